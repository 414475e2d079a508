#include "Graphics/GUI/DHNoesis/DHRenderContext.h"
#include "Graphics/GUI/DHNoesis/DHStream.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/Text.h"
#include "Platform/Xaml/GUI.h"
#include "Support/CraftedPng.h"
#include "Support/FakeOpener.h"
#include "Support/PeakMemory.h"
#include "Support/GLTest.h"
#include "UiFolder.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Graphics::GUI::DHNoesis;

namespace {

// Compares only the start, so a caller may leave off whatever follows the given text.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text, 0) == 0)
            return true;
    return false;
}

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(DHStream, ReadsLengthsAndTailsOfFiles) {
    TempFolder folder;
    write(folder.path() / "empty", "");
    write(folder.path() / "hundred", std::string(100, 'x'));
    auto empty = DHStream::open(folder.path() / "empty");
    ASSERT_TRUE(empty);
    char buffer[128];
    EXPECT_EQ(empty->GetLength(), 0u);
    EXPECT_EQ(empty->Read(buffer, 10), 0u);
    auto hundred = DHStream::open(folder.path() / "hundred");
    hundred->SetPosition(90);
    // From position 90 of 100 bytes only 10 are left, so asking for 100 gives a short read and not
    // a failure.
    EXPECT_EQ(hundred->Read(buffer, 100), 10u);
    // The stream is at its end by now, so there is nothing left to copy into the null buffer.
    EXPECT_EQ(hundred->Read(nullptr, 10), 0u);
    EXPECT_FALSE(DHStream::open(folder.path() / "missing"));
}

TEST(DHProviders, PathsNeverLeaveTheUiFolder) {
    TempFolder folder;
    write(folder.path() / "ui" / "pages" / "a.xaml", "<Grid/>");
    // This file exists, so a refusal below comes from where it lies and not from a missing file.
    write(folder.path() / "secret.xaml", "<Grid/>");
    DHXamlProvider provider(folder.path() / "ui");
    EXPECT_TRUE(provider.LoadXaml(Xaml::Uri("pages/a.xaml")));
    // A leading slash still counts from the UI folder, not from the root of the file system.
    EXPECT_TRUE(provider.LoadXaml(Xaml::Uri("/pages/a.xaml")));
    for (const char* escape : {"../secret.xaml", "pages/../../secret.xaml", "pages/../..", ""})
        EXPECT_FALSE(provider.LoadXaml(Xaml::Uri(escape))) << escape;
}

// A page's pictures come from the UI folder, which mods may fill: an image
// larger than a page can show is refused from its header, with its size in
// the log, before anything is decoded for it.
TEST(DHProviders, PageImagesLargerThanAPageShowsAreRefusedFromTheirHeader) {
    using TestSupport::lyingPng;
    // The size claimed in the header is independent of the data behind it. A PNG row starts with a
    // filter byte, so 64 rows of 63 grey pixels take 64 x 64 = 4096 bytes.
    const int side = DHTextureProvider::largestSide;
    struct Case {
        const char* name;
        TestSupport::Bytes bytes;
        std::string expected;
    };
    // 63 x 64 grey pixels are exactly the 4096 bytes of image data the
    // crafted file carries, so that one is a whole picture.
    const Case cases[] = {
        {"a small picture", lyingPng(63, 64, 8, 0), "read 63 x 64"},
        // Passes the bound, then falls short of its own size in the decoder.
        {"the bound's width, a few rows", lyingPng(uint32_t(side), 2, 8, 0),
         "not read: image 'images/big.png' could not be read: not enough pixels"},
        {"a pixel wider than the bound", lyingPng(uint32_t(side) + 1, 2, 8, 0),
         "not read: image 'images/big.png' is 2049 x 2 pixels, more than the 2048 x 2048 an image here may have"},
        {"30000 x 30000 claimed by a few KiB", lyingPng(30000, 30000, 8, 0),
         "not read: image 'images/big.png' is 30000 x 30000 pixels, more than the 2048 x 2048 an image here may have"},
        // The decoder's own size check refuses this one first and names
        // no better reason.
        {"30000 x 30000 in colour, too large for the decoder itself", lyingPng(30000, 30000, 8, 6),
         "not read: image 'images/big.png' could not be read: unknown image type"},
        {"not an image", TestSupport::Bytes(64, 'x'), "not read: image 'images/big.png' could not be read: unknown image type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write(folder.path() / "ui" / "images" / "big.png", std::string(c.bytes.begin(), c.bytes.end()));
        // A process of its own for each case keeps the growth in peak memory to this one load. The
        // result travels back as the text in outcome.said.
        const auto outcome = TestSupport::runInChild([&] {
            std::string logged;
            // Keeps the last message at error level, which is the reason for a refusal.
            Xaml::GUI::SetLogHandler([&](const char*, uint32_t, uint32_t level, const char*, const char* message) {
                if (level == Xaml::GUI::Error)
                    logged = message;
            });
            DHTextureProvider provider(folder.path() / "ui");
            const auto texture = provider.LoadTexture(Xaml::Uri("images/big.png"));
            if (texture)
                return "read " + std::to_string(texture->width) + " x " + std::to_string(texture->height);
            // A refusal that logged nothing gives the bare text, which no case expects, so a
            // silent refusal fails as well.
            return logged.empty() ? std::string("not read") : "not read: " + logged;
        });
        EXPECT_EQ(outcome.said, c.expected);
        if (TestSupport::peakMemoryMeaningful) {
            // Decoding 30000 x 30000 grey pixels would take about 900 MB, so staying below 16 MB
            // shows that the refusal came before any such allocation.
            EXPECT_LT(outcome.peakGrowthBytes, uint64_t(16) << 20);
        }
    }
}

TEST(DHProviders, OnlyRajdhaniIsServedInEveryWeight) {
    const auto fonts = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui" / "fonts";
    FontProvider provider(fonts);
    for (auto weight : {Xaml::FontWeight::Normal, Xaml::FontWeight::Bold}) {
        // Both weights are answered with the same Medium file, so asking for bold does not bring a
        // separate bold face.
        auto source = provider.MatchFont({}, "Rajdhani", weight, Xaml::FontStretch::Normal, Xaml::FontStyle::Normal);
        EXPECT_EQ(source.filename, "Rajdhani-Medium.woff");
        ASSERT_TRUE(source.file) << "run scripts/setup.sh and configure to get the font";
        // FreeType reads the package's WOFF file as it is.
        auto bytes = source.file->ReadAll(1u << 24);
        Xaml::Font font("Rajdhani", *bytes, 0);
        EXPECT_TRUE(font.IsValid());
        EXPECT_GT(font.Advance(font.GlyphIndex('R'), 20), 5);
    }
    // Names are compared with their case: the lower-case spelling gets no file and no fallback,
    // only a report.
    auto missing = provider.MatchFont({}, "rajdhani", Xaml::FontWeight::Normal, Xaml::FontStretch::Normal,
                                      Xaml::FontStyle::Normal);
    EXPECT_FALSE(missing.file);
    EXPECT_TRUE(reported("FontProvider::MatchFont: font not found rajdhani"));
}

TEST(DHManager, KeyTranslationFollowsTheTable) {
    // Several pairs are two ends of a run with one offset: 48 and 57 both lie 14 above their
    // results, 97 and 122 both 53, 282 and 293 both 192. 294, just past such an end, has no
    // translation.
    const std::vector<std::pair<int, std::optional<int>>> cases = {
        {8, 2}, {27, 13}, {48, 34}, {57, 43}, {97, 44}, {122, 69}, {256, 74}, {271, 6}, {282, 90}, {293, 101},
        {304, 116}, {319, 72}, {13, std::nullopt}, {32, std::nullopt}, {273, std::nullopt}, {294, std::nullopt}};
    for (auto [key, kit] : cases)
        EXPECT_EQ(translateKey(key), kit) << key;
}

// Pages may name any address: web addresses reach the desktop's opener, as
// one argument; folders, files and other schemes never leave the game.
TEST(DHManager, PagesOpenOnlyWebAddresses) {
    FakeOpener opener;
    Manager::initialise(std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui");
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/a?b=1;c", true},
        {"HTTP://example.org", true},
        {opener.folder.path().string(), false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.org", false},
        {"https://example.org/a b", false},
        {"--help", false},
        // Last, so that a refused address that was started anyway has written by now.
        {"https://example.org/last", true},
    };
    // Numbers the logs in the order of the cases, so that the final loop can match file run0 with
    // cases[0] and so on.
    int run = 0;
    for (const auto& c : cases) {
        const auto log = opener.logFor("run" + std::to_string(run++));
        Xaml::GUI::OpenUrl(c.url);
        // A refused address gives nothing to wait for, so it is judged only at the end, by the
        // absence of its log.
        if (c.opened) {
            ASSERT_TRUE(FakeOpener::waitForFile(log)) << c.url;
            // One line equal to the whole address shows that the question mark and the semicolon
            // arrived untouched.
            EXPECT_EQ(FakeOpener::read(log), c.url + "\n");
        }
    }
    opener.release();
    Manager::shutdownKit();
    // Refused addresses started nothing: every run that wrote was an opened one.
    for (int i = 0; i < run; ++i)
        EXPECT_EQ(std::filesystem::exists(opener.folder / ("run" + std::to_string(i))), cases[i].opened) << cases[i].url;
}

TEST(DHManager, InitialiseRegistersTheRenderContextByName) {
    // Nothing else in this test starts the manager, so the object has to live until the checks are
    // done.
    UiFolder ui;
    EXPECT_TRUE(Xaml::DynamicPtrCast<DHRenderContext>(Xaml::RenderContext::Create("DH")));
    EXPECT_FALSE(Xaml::RenderContext::Create("GL"));
}

TEST(DHManager, InitialiseLoadsTheGamesLanguages) {
    UiFolder ui;
    auto* data = Localisation::instance().getData();
    // Stops here when no data or language was loaded, as the lines below dereference both.
    ASSERT_TRUE(data && data->currentLanguage());
    EXPECT_EQ(data->currentLanguage()->getCode(), "en");
    EXPECT_EQ(data->currentLanguage()->getName(), "English");
    EXPECT_EQ(Localisation::instance().translate("map_size_2048"), "Huge (2048 × 2048)");
    EXPECT_EQ(ui.config->language(), "en");
}

class DHEffects : public GLTest {};

TEST_F(DHEffects, TintAndSaturationShadersCompileAndUnknownLabelsAreReported) {
    // Declared before the context, so it is destroyed after it.
    auto device = Xaml::GLFactory::CreateDevice(false);
    DHRenderContext context;
    context.setDevice(device.GetPtr());
    EXPECT_TRUE(context.CreatePixelShader("Tint", 0));
    EXPECT_TRUE(context.CreatePixelShader("Saturation", 0));
    // An unknown label still yields a shader. A misspelt one therefore shows up in the report and
    // not as a null result.
    EXPECT_TRUE(context.CreatePixelShader("Blur", 0));
    EXPECT_TRUE(reported("noesis: unknown shader label: Blur"));
}

} // namespace
