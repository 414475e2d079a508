/*
 * Connects the window to the XAML pages. The static initialise has to run before a Manager is
 * built, since the constructor creates its render context from a component registered there.
 * Window signals then arrive in the handlers, which pass them through offer to the visible screens
 * in list order, while createView and renderView make and draw the pages. Views and interfaces are
 * separate lists tied by the weak handle in Interface, and removeInterface takes a screen out of
 * both. The shown scale depends on the chosen scale and the window size last drawn to, so a change
 * of either is pushed to the views.
 */
#include "Graphics/GUI/DHNoesis/Manager.h"

#include "Graphics/GUI/DHNoesis/Elements/EventCommands.h"

#include "Graphics/GLState.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/ImageCache.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/NineSlice/NineSliceImage.h"

#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Render/ViewRenderer.h"
#include "Platform/Xaml/Theme.h"
#include "Util/Assert.h"
#include "Util/OS.h"
#include "Util/Time.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>

namespace Graphics::GUI::DHNoesis {

// Four unbroken ranges are mapped by offset and the table covers single codes. Code 99, for
// example, lies in 97 to 122 and gives 44 + 99 - 97 = 46. A code found in neither gives nothing,
// and onKeyDown then offers only the character.
std::optional<int> translateKey(int key) {
    static const std::map<int, int> table = {
        {8, 2},     {9, 3},     {12, 5},    {19, 7},    {27, 13},   {127, 32},  {266, 88},  {267, 89},
        {268, 84},  {269, 87},  {270, 85},  {271, 6},   {277, 31},  {278, 22},  {279, 21},  {280, 19},
        {281, 20},  {300, 114}, {301, 8},   {302, 115}, {303, 117}, {304, 116}, {305, 119}, {306, 118},
        {307, 121}, {308, 120}, {311, 70},  {312, 71},  {316, 30},  {319, 72}};
    if (key >= 48 && key <= 57)
        return 34 + key - 48;
    if (key >= 97 && key <= 122)
        return 44 + key - 97;
    if (key >= 256 && key <= 265)
        return 74 + key - 256;
    if (key >= 282 && key <= 293)
        return 90 + key - 282;
    if (auto found = table.find(key); found != table.end())
        return found->second;
    return std::nullopt;
}

void Manager::initialise(const std::filesystem::path& uiRoot, Util::Config& config) {
    Xaml::GUI::SetLogHandler([](const char*, uint32_t, uint32_t level, const char*, const char* message) {
        if (level == Xaml::GUI::Error)
            DH_ASSERT(false, fmt::format("noesis error: {}", message));
    });
    Xaml::GUI::Init();
    Xaml::GUI::LoadApplicationResources(Xaml::Theme::DarkBlue());
    Xaml::GUI::SetXamlProvider(Xaml::MakePtr<DHXamlProvider>(uiRoot));
    Xaml::GUI::SetTextureProvider(Xaml::MakePtr<DHTextureProvider>(uiRoot));
    // Pages may name any address; only web addresses leave the game.
    Xaml::GUI::SetOpenUrlCallback([](const char* url) {
        // The tests run left to right: null is caught before it is read, and only a web address
        // reaches shellOpen. A failed open is reported with the same message.
        if (!url || !Util::OS::isWebAddress(url) || !Util::OS::shellOpen(url))
            Util::reportError(fmt::format("refused to open address {}", url ? url : ""));
    });
    // The constructor asks for this context by the name DH and stops if it cannot get it.
    Xaml::RegisterComponent("DHRenderContext", [] { return new DHRenderContext(); });
    Xaml::RegisterComponent<TintEffect>();
    Xaml::RegisterComponent<SaturationEffect>();
    TintEffect::ColorProperty();
    SaturationEffect::SaturationProperty();
    Xaml::RegisterComponent<NineSlice::NineSliceImage>();
    NineSlice::NineSliceImage::registerProperties();
    Xaml::RegisterComponent<Elements::TutorialNotification>();
    Elements::EventCommands::registerProperties();
    Xaml::RegisterComponent(Elements::TutorialAnchor::StaticGetClassType().GetName(), &Elements::TutorialAnchor::create);
    // Gives loadImage the same root as the XAML and texture providers, so a path means the same
    // file to all three.
    ImageCache::instance().setRoot(uiRoot);
    Localisation::instance().load(uiRoot / "localisation", config);
}

void Manager::shutdownKit() { Xaml::GUI::Shutdown(); }

Manager::Manager(Kit::Window& window, const std::filesystem::path& uiRoot, Util::Config& config)
    : fontProvider(Xaml::MakePtr<FontProvider>(uiRoot / "fonts")) {
    renderDevice = Xaml::GLFactory::CreateDevice(false);
    renderContext = Xaml::DynamicPtrCast<DHRenderContext>(Xaml::RenderContext::Create("DH"));
    DH_REQUIRE(static_cast<bool>(renderContext), "the UI kit is not initialised: no render context DH");
    renderContext->setDevice(renderDevice.GetPtr());
    renderDevice->SetRenderContext(renderContext.GetPtr());
    const glm::ivec2 size = window.getSize();
    windowSize = size;
    resetGLState(size.x, size.y);
    // The handlers capture this, so the connections are kept for the destructor to cut; a window
    // that outlives the manager must not call into it.
    windowConnections = {
        window.getSignalKeyDown().connect([this](Kit::KeyEvent& e) { onKeyDown(e); }),
        window.getSignalKeyUp().connect([this](Kit::KeyEvent& e) { onKeyUp(e); }),
        window.getSignalMouseDown().connect([this](Kit::MouseEvent& e) { onMouseDown(e); }),
        window.getSignalMouseDrag().connect([this](Kit::MouseEvent& e) { onMouseDrag(e); }),
        window.getSignalMouseMove().connect([this](Kit::MouseEvent& e) { onMouseMove(e); }),
        window.getSignalMouseUp().connect([this](Kit::MouseEvent& e) { onMouseUp(e); }),
        window.getSignalMouseWheel().connect([this](Kit::MouseEvent& e) { onMouseWheel(e); }),
    };
    Xaml::GUI::SetFontProvider(fontProvider);
    currentTutorialRegister = &tutorials;
    // Assigned without setScale, as there are no views to rescale yet. The signal reports later
    // changes only, so the starting value is read here.
    uiScale = config.uiScale();
    config.uiScaleChanged.connect(*this, [this](const float& scale) { setScale(scale); });
}

Manager::~Manager() {
    if (!shutDown)
        shutdown();
    // Another register may have taken the place since; only a pointer to our own member would
    // dangle and is cleared.
    if (currentTutorialRegister == &tutorials)
        currentTutorialRegister = nullptr;
    for (auto& connection : windowConnections)
        connection.disconnect();
}

void Manager::addInterface(Interface& interface) { interfaces.push_back(&interface); }

void Manager::offerFirst(Interface& interface) {
    const auto found = std::find(interfaces.begin(), interfaces.end(), &interface);
    // Moves one screen to the front and keeps the order of the rest: with A, B, C, offering C
    // first gives C, A, B. A screen that was never added changes nothing.
    if (found != interfaces.end())
        std::rotate(interfaces.begin(), found, found + 1);
}

void Manager::removeInterface(Interface& interface) {
    // Handles are compared as shared pointers, so this finds the very handle createView returned.
    // A screen whose view is already gone skips this part.
    if (auto view = interface.view.lock()) {
        const auto before = views.size();
        views.erase(std::remove(views.begin(), views.end(), view), views.end());
        DH_ASSERT(views.size() != before, "could not erase");
    }
    const auto before = interfaces.size();
    interfaces.erase(std::remove(interfaces.begin(), interfaces.end(), &interface), interfaces.end());
    DH_ASSERT(interfaces.size() != before, "could not find interface");
}

ViewHandle Manager::createView(const std::string& xamlPath) {
    auto root = Xaml::GUI::LoadXaml<Xaml::FrameworkElement>(xamlPath.c_str());
    // A page that does not load shows as an empty view, its error already reported.
    if (!root)
        root = Xaml::MakePtr<Xaml::Grid>();
    auto view = Xaml::GUI::CreateView(root.GetPtr());
    view->SetFlags(Xaml::RenderFlags_PPAA | Xaml::RenderFlags_LCD);
    view->GetRenderer()->Init(renderDevice.GetPtr());
    // Starts with the pointer outside the page, so no control shows it as over before a real move
    // arrives.
    view->MouseMove(offPage, offPage);
    view->SetScale(getShownScale());
    auto handle = std::make_shared<Xaml::Ptr<Xaml::View>>(view);
    // The list shares ownership with the caller, so the view lives until removeInterface or
    // shutdown drops this handle and the caller drops its own.
    views.push_back(handle);
    return handle;
}

void Manager::renderView(Xaml::View& view, glm::ivec2 size, glm::ivec2 offset, glm::ivec2 windowSize) {
    Kit::gl::ScopedDebugGroup group("Noesis Render");
    // The window size feeds getShownScale, so a resize rescales all views here, before this one is
    // laid out and drawn.
    if (windowSize != this->windowSize) {
        this->windowSize = windowSize;
        showScale();
    }
    GLint framebuffer = 0;
    // Offscreen rendering may bind framebuffers of its own, so the caller's target is remembered
    // and bound again before the page itself is drawn.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    view.Update(Util::Time::sinceStart().milliseconds / 1000.0);
    view.GetRenderer()->UpdateRenderTree();
    view.GetRenderer()->RenderOffscreen();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    // OpenGL counts y from the bottom while the offset counts from the top. In a window 720 high,
    // a view 200 high at offset 100 starts at 720 - 100 - 200 = 420.
    glViewport(offset.x, windowSize.y - offset.y - size.y, size.x, size.y);
    // A colour mask or scissor left over from earlier drawing would cut into the page.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    view.GetRenderer()->Render(false, false);
}

// Makes a brush at the first request for its type and hands out the same one afterwards. The map
// keeps the ownership, so the pointer is borrowed and shutdown releases the map's hold on it.
Xaml::SolidColorBrush* Manager::textColour(int type) {
    if (auto found = textBrushes.find(type); found != textBrushes.end())
        return found->second.GetPtr();
    static const std::map<int, Xaml::Color> colours = {{0, {1, 1, 1, 1}},
                                                       {1, {0.49f, 1, 0.24f, 1}},
                                                       {2, {1, 0.97f, 0.25f, 1}},
                                                       {3, {1, 0.48f, 0.25f, 1}},
                                                       {4, {1, 0.25f, 0.26f, 1}}};
    auto colour = colours.find(type);
    DH_ASSERT(colour != colours.end(), "unknown text colour");
    // An unknown type falls back to white, and that brush is cached under the type as well.
    auto brush = Xaml::MakePtr<Xaml::SolidColorBrush>(colour != colours.end() ? colour->second : Xaml::Color{1, 1, 1, 1});
    textBrushes[type] = brush;
    return brush.GetPtr();
}

void Manager::setScale(float scale) {
    // The chosen scale is kept as given, not cut down to fit, so that enlarging the window brings
    // the chosen size back.
    uiScale = scale;
    showScale();
}

void Manager::showScale() {
    const float shown = getShownScale();
    for (auto& view : views)
        (*view)->SetScale(shown);
}

float Manager::fittingScale(float chosen, glm::ivec2 window) {
    // With no usable window size yet there is nothing to fit into, and a zero would shrink the
    // pages to nothing.
    if (window.x <= 0 || window.y <= 0)
        return chosen;
    // The tighter direction decides. A 1280 by 720 window gives 1.25 across and 1.125 down, so a
    // chosen 1.5 is shown at 1.125 while a chosen 1 stays 1.
    const float fits = std::min(float(window.x) / float(smallestLayout.x), float(window.y) / float(smallestLayout.y));
    return std::min(chosen, fits);
}

namespace {

// Searches the visual tree depth first and stops at the first running animation; an idle tree is
// walked in full.
bool animatesBelow(const Xaml::UIElement& element) {
    if (element.HasRunningAnimations())
        return true;
    for (int i = 0; i < element.GetVisualChildrenCount(); ++i)
        if (const Xaml::UIElement* child = element.GetVisualChild(i); child && animatesBelow(*child))
            return true;
    return false;
}

} // namespace

bool Manager::animating() const {
    for (const auto& view : views)
        if (view && *view)
            if (const Xaml::FrameworkElement* content = (*view)->GetContent(); content && animatesBelow(*content))
                return true;
    return false;
}

void Manager::shutdown() {
    // This empties the shared singleton, not just this manager's part: translate returns empty
    // texts until load runs again.
    Localisation::instance().clear();
    renderContext.Reset();
    renderDevice.Reset();
    views.clear();
    // Keeps the destructor from running the shutdown a second time.
    shutDown = true;
    ImageCache::instance().clear();
    textBrushes.clear();
}

Xaml::Ptr<Xaml::BitmapImage> loadImage(const std::string& path) { return ImageCache::instance().get(path); }

// Walks the screens in list order until one takes the event, which is then marked as handled for
// the window. If none does, the event stays unhandled.
template <typename Operation>
void Manager::offer(Kit::Event& event, Operation operation) {
    // A screen's handler may close other screens (or itself); one removed
    // since the walk began may be destroyed already and is not called.
    const std::vector<Interface*> walk(interfaces);
    for (Interface* interface : walk) {
        if (std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end())
            continue;
        // Asked right before the call, so a screen that an earlier handler has just hidden is
        // passed over.
        if (!interface->isVisible())
            continue;
        if (operation(*interface)) {
            event.setHandled();
            return;
        }
    }
}

void Manager::onKeyDown(Kit::KeyEvent& event) {
    if (auto key = translateKey(event.getCode()))
        offer(event, [&](Interface& i) { return i.keyDown(*key); });
    // Offered even when a screen took the key, since key and character are separate inputs; a text
    // field may need both from one press.
    offer(event, [&](Interface& i) { return i.character(static_cast<uint32_t>(event.getCharUtf32())); });
}

void Manager::onKeyUp(Kit::KeyEvent& event) {
    if (auto key = translateKey(event.getCode()))
        offer(event, [&](Interface& i) { return i.keyUp(*key); });
}

void Manager::onMouseMove(Kit::MouseEvent& event) {
    mousePosition = event.getPos();
    // Runs before the move is offered, so hidden pages lose the pointer before a visible one
    // reacts to it.
    leaveHiddenScreens();
    offer(event, [&](Interface& i) { return i.mouseMove(event); });
}

// A screen put away gets no more pointer moves, so the button clicked last
// would still wear its pointer-over face when the screen came back; the
// pointer is taken off its page once, at the first move after it hid.
void Manager::leaveHiddenScreens() {
    for (Interface* interface : interfaces) {
        if (interface->isVisible()) {
            // Set for every visible screen, whether or not the move reaches it, because offer may
            // stop at an earlier one.
            interface->pointerMayBeOver = true;
            continue;
        }
        if (!interface->pointerMayBeOver)
            continue;
        // Cleared so that further moves leave the hidden page alone until it has been visible
        // during a move again.
        interface->pointerMayBeOver = false;
        if (auto held = interface->view.lock(); held && *held)
            (*held)->MouseMove(offPage, offPage);
    }
}

// Screens have no drag input of their own and get a drag as an ordinary move.
void Manager::onMouseDrag(Kit::MouseEvent& event) { offer(event, [&](Interface& i) { return i.mouseMove(event); }); }
void Manager::onMouseDown(Kit::MouseEvent& event) { offer(event, [&](Interface& i) { return i.mouseDown(event); }); }
void Manager::onMouseUp(Kit::MouseEvent& event) { offer(event, [&](Interface& i) { return i.mouseUp(event); }); }
void Manager::onMouseWheel(Kit::MouseEvent& event) { offer(event, [&](Interface& i) { return i.mouseWheel(event); }); }

} // namespace Graphics::GUI::DHNoesis
