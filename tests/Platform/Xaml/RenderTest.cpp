/*
 * Draws small XAML pages through the GL renderer into a 256 x 128 texture and checks single pixels
 * or pixel counts against the places and colours the markup asks for. The fixture binds the
 * texture's framebuffer and installs the font and texture providers; render() parses a page, lays
 * it out and draws one frame, and readBack() returns the pixels with the top row first. Tests that
 * attach effects or change the page afterwards must run the renderer's steps again, in the same
 * order. For effects, HalfRed supplies the constants and Effects the shader that uses them.
 */
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Render/RenderDevice.h"
#include "Platform/Xaml/Render/ViewRenderer.h"
#include "Platform/Xaml/ShaderEffect.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "Support/GLTest.h"
#include "XamlTestSupport.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Xaml;

namespace {

// Serves one opaque green 8 x 8 picture made in memory, so the expected pixels depend on no image
// file. A path other than green.png gets no texture.
class SolidTextures : public TextureProvider {
public:
    std::optional<TextureData> LoadTexture(const Uri& uri) override {
        if (uri.GetPath() != "green.png")
            return std::nullopt;
        TextureData data;
        data.width = data.height = 8;
        // 8 x 8 = 64 pixels of four bytes make 256 bytes. Since all pixels are equal, stretching
        // the image cannot change the colour that is sampled.
        for (int i = 0; i < 64; ++i)
            data.pixels.insert(data.pixels.end(), {0, 255, 0, 255});
        return data;
    }
};

// Halves red: enough to see that the effect's shader and constants were used.
class HalfRed : public ShaderEffect {
public:
    HalfRed() : ShaderEffect("HalfRed") {}
    // The four floats fill the shader's vec4 scale. Only scale.x is read there, so a red of 255
    // comes out as about 128.
    std::vector<float> GetConstants() const override { return {0.5f, 0, 0, 0}; }
};

class Effects : public RenderContext {
public:
    // The device is kept as a plain pointer and must outlive this object. The tests declare the
    // device first, so it is destroyed last.
    explicit Effects(RenderDevice* device) : device(device) {}
    const char* Description() const override { return "test"; }
    // Builds the same shader whatever the label and index. It samples the element's picture,
    // multiplies red by scale.x, passes green and blue through, and then scales the result by the
    // alpha of the vertex colour.
    Ptr<PixelShader> CreatePixelShader(const char* label, uint8_t index) override {
        return GLFactory::CreatePixelShader(device, label, index, R"(#version 150
layout(std140) uniform Buffer1_ps { vec4 scale; };
uniform sampler2D pattern;
flat in vec4 color;
in vec2 uv0;
out vec4 fragColor;
void main() { vec4 t = texture(pattern, uv0); fragColor = vec4(t.r * scale.x, t.g, t.b, t.a) * color.a; }
)");
    }
    RenderDevice* device;
};

// Owns the framebuffer that the tests draw into and read from. It stays bound from SetUp to
// TearDown, so renderer and readBack() meet in it without passing it around.
class XamlRender : public GLTest {
protected:
    // Texture, viewport, view and read-back all share this size, so one page unit is one pixel and
    // the tests can use markup coordinates as pixel positions.
    static constexpr int width = 256, height = 128;

    void SetUp() override {
        GLTest::SetUp();
        // The providers are global to GUI and have to be in place before a page is loaded;
        // TearDown takes them out again.
        GUI::SetFontProvider(MakePtr<XamlTest::DejaVuFontProvider>());
        GUI::SetTextureProvider(MakePtr<SolidTextures>());
        glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        // A null pointer allocates the storage but leaves its contents undefined, which is why the
        // clear below is needed before the first page.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, width, height);
        // Opaque black: wherever a page draws nothing, red, green and blue read 0, which the
        // checks for bare places rely on.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &colour);
        GUI::SetFontProvider(nullptr);
        GUI::SetTextureProvider(nullptr);
    }

    // Pixels with the top row first, as the page sees them.
    std::vector<unsigned char> readBack() {
        // 256 x 128 x 4 = 131072 bytes. A row takes 1024 bytes, a multiple of GL's default pack
        // alignment of 4, so there is no padding between rows.
        std::vector<unsigned char> pixels(width * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<unsigned char> flipped(pixels.size());
        // GL's first row is the bottom one, so row 0 of the result is copied from row 127 and row
        // 127 from row 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(&pixels[(height - 1 - y) * width * 4], width * 4, &flipped[y * width * 4]);
        return flipped;
    }
    // Points at the red byte, with green, blue and alpha after it: (20, 20) is byte (20 * 256 +
    // 20) * 4 = 20560. The pointer lives only as long as the vector, and the coordinates must lie
    // inside the picture.
    static const unsigned char* at(const std::vector<unsigned char>& pixels, int x, int y) {
        return &pixels[(y * width + x) * 4];
    }
    // Asks for both red and blue above 128, so white text counts and the pure green image does
    // not.
    static int brightIn(const std::vector<unsigned char>& pixels, Rect r) {
        int count = 0;
        // The start is rounded down and the end is exclusive: x = 20.5 with width 10 visits
        // columns 20 to 30. The rectangle must lie inside the picture.
        for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x)
                count += at(pixels, x, y)[0] > 128 && at(pixels, x, y)[2] > 128;
        return count;
    }

    // Draws the body, wrapped in a Page, as one complete frame. The effects context may be null
    // for pages without effects; otherwise it is given to the device before the renderer is
    // initialised. The view is returned so that a test can find elements in it and draw further
    // frames.
    Ptr<View> render(const std::string& body, RenderContext* effects, Ptr<RenderDevice> device) {
        auto root = DynamicPtrCast<FrameworkElement>(
            XamlReader::Parse(std::string("<Page ") + XamlTest::header() + ">" + body + "</Page>", "render.xaml"));
        auto view = GUI::CreateView(root.GetPtr());
        view->SetSize(width, height);
        device->SetRenderContext(effects);
        view->GetRenderer()->Init(device.GetPtr());
        // The order matters: layout first, then the render tree built from it, then the offscreen
        // pictures for effects, and last the page itself, which uses those pictures.
        view->Update(0);
        view->GetRenderer()->UpdateRenderTree();
        view->GetRenderer()->RenderOffscreen();
        view->GetRenderer()->Render();
        return view;
    }

    unsigned framebuffer = 0, colour = 0;
};

TEST_F(XamlRender, TextAndImageAppearWhereLayoutPutThem) {
    auto device = GLFactory::CreateDevice(false);
    // Puts the GL state at known values before the renderer runs, so that the checks at the end of
    // the test have something to compare with.
    glUseProgram(0);
    glDisable(GL_BLEND);
    auto view = render(R"(<Canvas>
        <TextBlock x:Name="label" Canvas.Left="20" Canvas.Top="30" Text="HHHH" FontSize="32" Foreground="White"/>
        <Image x:Name="picture" Canvas.Left="180" Canvas.Top="40" Width="40" Height="40" Source="green.png" Stretch="Fill"/>
      </Canvas>)",
                       nullptr, device);
    const auto pixels = readBack();

    // The text's size depends on the font, so its rectangle is taken from the layout. The width
    // check then rules out an empty or collapsed rectangle before pixels are counted in it.
    const Rect text = view->GetContent()->FindName<FrameworkElement>("label")->GetViewBounds();
    ASSERT_GT(text.width, 40);
    EXPECT_GT(brightIn(pixels, text), 100) << "no white text where the text block is";
    // Column 17 is the last one counted and row 27 in the next check, a little short of the text's
    // left edge at 20 and top at 30, which leaves room for smoothed glyph edges.
    EXPECT_EQ(brightIn(pixels, {0, 0, 18, 128}), 0) << "white pixels left of the text";
    EXPECT_EQ(brightIn(pixels, {20, 0, 100, 28}), 0) << "white pixels above the text";

    // The image covers columns 180 to 219 and rows 40 to 79. These points are its centre and two
    // spots near opposite corners.
    for (auto [x, y] : {std::pair{182, 42}, {200, 60}, {218, 78}}) {
        EXPECT_GT(at(pixels, x, y)[1], 240) << x << "," << y;
        EXPECT_LT(at(pixels, x, y)[0], 10) << x << "," << y;
    }
    // One point beyond each side, about four pixels out: left, above, right and below.
    for (auto [x, y] : {std::pair{176, 60}, {200, 36}, {224, 60}, {200, 84}})
        EXPECT_LT(at(pixels, x, y)[1], 10) << "green outside the image at " << x << "," << y;

    // The GL state the renderer changed is back.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(XamlRender, ClippedContentIsCutAtTheClipsEdge) {
    auto device = GLFactory::CreateDevice(false);
    // The border covers columns 10 to 69 and rows 10 to 49; the image starts at (40, 30) and
    // reaches to (99, 89). Only their overlap may be green, so (69, 49) is its last pixel, while
    // (71, 40) and (50, 51) lie on the image but past the clip.
    auto view = render(R"(<Canvas>
        <Border Canvas.Left="10" Canvas.Top="10" Width="60" Height="40" ClipToBounds="True">
          <Canvas><Image Canvas.Left="30" Canvas.Top="20" Width="60" Height="60" Source="green.png" Stretch="Fill"/></Canvas>
        </Border>
      </Canvas>)",
                       nullptr, device);
    const auto pixels = readBack();
    EXPECT_GT(at(pixels, 50, 40)[1], 240) << "inside the clip";
    EXPECT_GT(at(pixels, 69, 49)[1], 240) << "the clip's last pixel";
    EXPECT_LT(at(pixels, 71, 40)[1], 10) << "right of the clip";
    EXPECT_LT(at(pixels, 50, 51)[1], 10) << "below the clip";
}

TEST_F(XamlRender, RoundedCornersLeaveTheCornerPixelsAlone) {
    auto device = GLFactory::CreateDevice(false);
    // The returned view is dropped at once; the frame is already in the framebuffer, so reading it
    // back still works.
    render(R"(<Canvas>
        <Border Canvas.Left="10" Canvas.Top="10" Width="60" Height="60" CornerRadius="20" Background="#00FF00"/>
        <Border Canvas.Left="100" Canvas.Top="10" Width="60" Height="60" CornerRadius="20" BorderBrush="#00FF00"
                BorderThickness="4"/>
      </Canvas>)",
           nullptr, device);
    const auto pixels = readBack();
    // The corner's arc is centred at (30, 30) with radius 20. The middle of pixel (12, 12) is 17.5
    // away in each direction, about 24.7 in all, and so outside it.
    EXPECT_LT(at(pixels, 12, 12)[1], 10) << "the rounded-off corner";
    EXPECT_GT(at(pixels, 40, 40)[1], 240);
    EXPECT_GT(at(pixels, 40, 11)[1], 240) << "the straight top edge";
    // The frame's top band covers rows 10 to 13, and the border has no background, so its centre
    // shows the black page.
    EXPECT_GT(at(pixels, 130, 11)[1], 240) << "the frame's top";
    EXPECT_LT(at(pixels, 130, 40)[1], 10) << "the frame's inside";
    EXPECT_LT(at(pixels, 102, 12)[1], 10) << "outside the frame's corner";
}

TEST_F(XamlRender, NestedEffectsEachApplyTheirShader) {
    auto device = GLFactory::CreateDevice(false);
    Effects effects(device.GetPtr());
    auto view = render(R"(<Canvas>
        <Border x:Name="outer" Canvas.Left="10" Canvas.Top="10" Width="60" Height="60" Background="#FF00FF">
          <Border x:Name="inner" Width="20" Height="20" HorizontalAlignment="Right" VerticalAlignment="Bottom" Background="#FF00FF"/>
        </Border>
      </Canvas>)",
                       &effects, device);
    // The first frame was drawn without effects. They are set afterwards, and the frame is drawn
    // again with the layout that render() made.
    for (const char* name : {"outer", "inner"})
        view->GetContent()->FindName<FrameworkElement>(name)->SetValue(UIElement::EffectProperty(),
                                                                        Ptr<BaseObject>(new HalfRed()));
    // Removes the plain frame, so the pixels read below come from the frame with effects alone.
    glClear(GL_COLOR_BUFFER_BIT);
    view->GetRenderer()->UpdateRenderTree();
    view->GetRenderer()->RenderOffscreen();
    view->GetRenderer()->Render();
    const auto pixels = readBack();
    // The inner border covers 50 to 69 both ways, so (20, 20) lies on the outer one alone: 255 *
    // 0.5 is about 128. At (60, 60) the inner result is part of the outer picture and is halved
    // again, to about 64. The tolerance of 3 allows for rounding.
    EXPECT_NEAR(at(pixels, 20, 20)[0], 128, 3) << "halved once";
    EXPECT_NEAR(at(pixels, 60, 60)[0], 64, 3) << "halved by both";
    EXPECT_GT(at(pixels, 60, 60)[2], 250);
}

TEST_F(XamlRender, AnEffectDrawsItsElementThroughTheContextsShader) {
    auto device = GLFactory::CreateDevice(false);
    Effects effects(device.GetPtr());
    HalfRed* effect = new HalfRed();
    auto view = render(R"(<Canvas>
        <Border x:Name="plain" Canvas.Left="10" Canvas.Top="10" Width="40" Height="40" Background="#ff00ff"/>
        <Border x:Name="tinted" Canvas.Left="100" Canvas.Top="10" Width="40" Height="40" Background="#ff00ff"/>
      </Canvas>)",
                       &effects, device);
    view->GetContent()->FindName<FrameworkElement>("tinted")->SetValue(UIElement::EffectProperty(), Ptr<BaseObject>(effect));
    glClear(GL_COLOR_BUFFER_BIT);
    view->GetRenderer()->UpdateRenderTree();
    view->GetRenderer()->RenderOffscreen();
    view->GetRenderer()->Render();
    const auto pixels = readBack();
    // Both borders have the same brush, so the effect alone accounts for the difference in red.
    // Blue must stay full, which shows that the shader changed only red.
    EXPECT_GT(at(pixels, 30, 30)[0], 250);
    EXPECT_NEAR(at(pixels, 120, 30)[0], 128, 3);
    EXPECT_GT(at(pixels, 120, 30)[2], 250);
}

// What has no opacity is left out of the drawing; the part of a text that
// does show (its outline, or its fill) must still be drawn, and a wholly
// clear text leaves the page as it was.
TEST_F(XamlRender, OnlyTheVisiblePartsOfATextAreDrawn) {
    struct Case {
        const char* name;
        const char* element;
        // The page under the text; the text is drawn in the other of black and white.
        bool whitePage;
        // Where the visible part lies (empty: nothing is to be seen).
        Rect shown;
    };
    // The rectangle for the outlined texts starts ten units left of and above the text's position,
    // leaving room for the stroke.
    const std::vector<Case> cases = {
        {"a clear fill with a white outline",
         R"(<TextBlock Canvas.Left="20" Canvas.Top="30" Text="HHHH" FontSize="32" Foreground="#00FFFFFF" Stroke="White"
                       StrokeThickness="2"/>)",
         false, {10, 20, 140, 60}},
        {"a white fill with a clear outline",
         R"(<TextBlock Canvas.Left="20" Canvas.Top="30" Text="HHHH" FontSize="32" Foreground="White" Stroke="#00FFFFFF"
                       StrokeThickness="2"/>)",
         false, {10, 20, 140, 60}},
        {"a clear text on a white page",
         R"(<TextBlock Canvas.Left="20" Canvas.Top="30" Text="HHHH" FontSize="32" Foreground="Transparent"/>)", true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = GLFactory::CreateDevice(false);
        // The target is not cleared between cases; the canvas background paints over what the case
        // before left.
        render(std::string("<Canvas Background=\"") + (c.whitePage ? "White" : "Black") + "\">" + c.element + "</Canvas>",
               nullptr, device);
        const auto pixels = readBack();
        // Counts pixels whose red lies on the other side of 128 from the page: bright ones on a
        // black page, dark ones on a white page.
        const auto marked = [&](Rect r) {
            int count = 0;
            for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
                for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x)
                    count += (at(pixels, x, y)[0] > 128) != c.whitePage;
            return count;
        };
        if (!c.shown.IsEmpty())
            EXPECT_GT(marked(c.shown), 50) << "the visible part is missing";
        // The shown rectangle lies within the picture, so equal counts for both mean that no
        // marked pixel is outside it.
        EXPECT_EQ(marked({0, 0, width, height}), c.shown.IsEmpty() ? 0 : marked(c.shown)) << "marks elsewhere";
    }
}

// Offscreen pictures are kept from frame to frame. Each case changes the
// page between two frames; the second frame must show the page as it is now
// and keep pictures of exactly its effects' current sizes.
TEST_F(XamlRender, KeptEffectPicturesFollowThePageFromFrameToFrame) {
    struct Case {
        const char* name;
        // Done to the element "tinted" (40 x 40, with an effect) between the frames.
        std::function<void(FrameworkElement&)> change;
        // The sizes the device must hold after the second frame; empty when no effect is left.
        std::vector<std::pair<int, int>> pictures;
        // A pixel of the second frame and its red and blue.
        int x, y, red, blue;
    };
    // The element starts at x = 100. At width 70 it reaches column 169, so 165 was bare in the
    // first frame; at width 20 it ends at 119, so 130 must be black again.
    const std::vector<Case> cases = {
        {"unchanged", [](FrameworkElement&) {}, {{40, 40}}, 120, 30, 128, 255},
        {"grown: the picture is remade at the new size and the effect covers all of it",
         [](FrameworkElement& e) { e.SetValue(FrameworkElement::WidthProperty(), 70.0f); }, {{70, 40}}, 165, 30, 128, 255},
        {"shrunk: nothing of the old picture is left beyond the element",
         [](FrameworkElement& e) { e.SetValue(FrameworkElement::WidthProperty(), 20.0f); }, {{20, 40}}, 130, 30, 0, 0},
        {"the effect goes: its picture is freed and the element is drawn plain",
         [](FrameworkElement& e) { e.SetValue(UIElement::EffectProperty(), Ptr<BaseObject>()); }, {}, 120, 30, 255, 255},
        {"the content changes at the same size: the kept picture shows the new content",
         [](FrameworkElement& e) {
             // Yellow at an unchanged 40 x 40: the picture's size gives no hint that it is out of
             // date, only its pixels do. Red is halved to 128 and blue drops to 0.
             e.SetValue(Border::BackgroundProperty(), Ptr<BaseObject>(new SolidColorBrush(Color{1, 1, 0, 1})));
         },
         {{40, 40}}, 120, 30, 128, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = GLFactory::CreateDevice(false);
        Effects effects(device.GetPtr());
        auto view = render(R"(<Canvas>
            <Border x:Name="tinted" Canvas.Left="100" Canvas.Top="10" Width="40" Height="40" Background="#ff00ff"/>
          </Canvas>)",
                           &effects, device);
        auto& tinted = *view->GetContent()->FindName<FrameworkElement>("tinted");
        tinted.SetValue(UIElement::EffectProperty(), Ptr<BaseObject>(new HalfRed()));
        // Unlike the tests above, this calls Update too, because a changed width has to go through
        // layout before the render tree is built.
        const auto frame = [&] {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            view->Update(0);
            view->GetRenderer()->UpdateRenderTree();
            view->GetRenderer()->RenderOffscreen();
            view->GetRenderer()->Render();
            return readBack();
        };
        frame();
        // Makes sure a 40 x 40 picture exists before the change, so the second frame really has
        // something to keep, remake or free.
        ASSERT_EQ(device->PictureSizes(view->GetRenderer()->GetRenderTree()), (std::vector<std::pair<int, int>>{{40, 40}}));
        c.change(tinted);
        const auto pixels = frame();
        EXPECT_EQ(device->PictureSizes(view->GetRenderer()->GetRenderTree()), c.pictures);
        EXPECT_NEAR(at(pixels, c.x, c.y)[0], c.red, 3);
        EXPECT_NEAR(at(pixels, c.x, c.y)[2], c.blue, 3);
    }
}

// Pages share one device: each keeps its own pictures, and a page that goes
// frees them.
TEST_F(XamlRender, EachPageKeepsItsOwnPicturesUntilItGoes) {
    auto device = GLFactory::CreateDevice(false);
    Effects effects(device.GetPtr());
    // The width is filled in below, 30 for one page and 50 for the other, so the picture sizes
    // tell which page a picture belongs to.
    const char* page = R"(<Canvas>
        <Border x:Name="tinted" Canvas.Left="10" Canvas.Top="10" Width="%d" Height="20" Background="#ff00ff"/>
      </Canvas>)";
    char first[512], second[512];
    std::snprintf(first, sizeof first, page, 30);
    std::snprintf(second, sizeof second, page, 50);
    auto one = render(first, &effects, device);
    auto two = render(second, &effects, device);
    for (View* view : {one.GetPtr(), two.GetPtr()}) {
        view->GetContent()->FindName<FrameworkElement>("tinted")->SetValue(UIElement::EffectProperty(),
                                                                            Ptr<BaseObject>(new HalfRed()));
        view->GetRenderer()->UpdateRenderTree();
    }
    // The pages take turns for two rounds, so each draws again after the other has used the shared
    // device. Neither may push out the other's picture.
    for (int frame = 0; frame < 2; ++frame)
        for (View* view : {one.GetPtr(), two.GetPtr()}) {
            view->GetRenderer()->RenderOffscreen();
            view->GetRenderer()->Render();
        }
    EXPECT_EQ(device->PictureSizes(one->GetRenderer()->GetRenderTree()), (std::vector<std::pair<int, int>>{{30, 20}}));
    EXPECT_EQ(device->PictureSizes(two->GetRenderer()->GetRenderTree()), (std::vector<std::pair<int, int>>{{50, 20}}));

    // Pictures are looked up by render tree. The reference is taken before Shutdown and used after
    // it to ask for the pictures of the page that went.
    const DrawingContext& tree = one->GetRenderer()->GetRenderTree();
    one->GetRenderer()->Shutdown();
    EXPECT_TRUE(device->PictureSizes(tree).empty());
    EXPECT_EQ(device->PictureSizes(two->GetRenderer()->GetRenderTree()).size(), 1u);
}

} // namespace
