/*
 * Runs a Dear ImGui context and its plot context on a kit window. Window events are written into
 * the IO state, newFrame opens a frame, the developer windows add to it, and render closes and
 * draws it and queues the next. framePending tells the two halves apart, so neither runs twice in
 * a row. initialize must come before the event handlers; the frame, resize and key reset calls do
 * nothing until then. Event and frame methods first make their contexts current, as the libraries
 * work on one global current context. Characters the fonts lack are collected and loaded before
 * the next frame.
 */
#include "Graphics/GUI/ImGui/Context.h"

#include "Graphics/GUI/ImGui/Renderer.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/Assets.h"
#include "Platform/Kit/Clipboard.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/KeyCodes.h"
#include "Platform/Kit/Window.h"
#include "Platform/Plot/Context.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Xaml/Text.h"
#include "Util/Assert.h"
#include "Util/Config.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace ImGui {

namespace {

// Chinese, Japanese and Korean for the developer windows, whose DejaVu faces
// lack them.
constexpr const char* fallbackFamily = "Noto Sans CJK";

// What current() reports. The destructor resets it if it names the dying context, so it never
// keeps that pointer.
Context::Current currentRecord;
int nextId = 1;

constexpr int keyTableSize = int(sizeof(ImGuiIO::KeysDown) / sizeof(bool));

// Dear ImGui's keys and the kit codes that drive them; page up and down stay unmapped.
constexpr std::pair<ImGuiKey, int> keyMap[] = {
    {ImGuiKey_Tab, 9},          {ImGuiKey_LeftArrow, 276}, {ImGuiKey_RightArrow, 275}, {ImGuiKey_UpArrow, 273},
    {ImGuiKey_DownArrow, 274},  {ImGuiKey_Home, 278},      {ImGuiKey_End, 279},        {ImGuiKey_Insert, 277},
    {ImGuiKey_Delete, 127},     {ImGuiKey_Backspace, 8},   {ImGuiKey_Space, 32},       {ImGuiKey_Enter, 13},
    {ImGuiKey_Escape, 27},      {ImGuiKey_A, 97},          {ImGuiKey_C, 99},           {ImGuiKey_V, 118},
    {ImGuiKey_X, 120},          {ImGuiKey_Y, 121},         {ImGuiKey_Z, 122},
};

// Codes index the table unchecked, so they must lie inside it.
bool held(const ImGuiIO& io, std::initializer_list<int> codes) {
    for (int code : codes)
        if (io.KeysDown[code])
            return true;
    return false;
}

void setClipboard(void*, const char* text) { Kit::Clipboard::setString(text ? text : ""); }

const char* getClipboard(void*) {
    // Static because Dear ImGui reads the returned pointer after this function ends; the next call
    // overwrites it.
    static std::string text;
    text = Kit::Clipboard::getString();
    return text.c_str();
}

} // namespace

Context::Context() : id(nextId++) {}

// The alive flag drops first, so a newFrame still queued with the app finds it false and leaves
// this object alone.
Context::~Context() {
    *alive = false;
    if (imguiContext) {
        // The layout is read from the current context, so it must be made current and saved before
        // it is destroyed.
        SetCurrentContext(imguiContext);
        saveLayout();
        DestroyContext(imguiContext);
    }
    if (plotContext)
        Plot::DestroyContext(plotContext);
    if (currentRecord.context == this)
        currentRecord = this == &instance() ? Current{} : Current{&instance(), true};
    fonts.clear();
    for (auto& connection : connections)
        connection.disconnect();
    renderer.reset();
}

// Written like the other settings files, whole or not at all: a full disk
// keeps the old layout instead of leaving an empty file.
void Context::saveLayout() const {
    // A failure here is not lost: the write below then fails too and is reported.
    std::error_code ignored;
    std::filesystem::create_directories(layoutPath.parent_path(), ignored);
    size_t size = 0;
    const char* text = SaveIniSettingsToMemory(&size);
    // Caught here because the destructor calls this, and an exception leaving a destructor ends
    // the program.
    try {
        Files::writeAtomically(layoutPath, std::string_view(text ? text : "", text ? size : 0));
    } catch (const Files::WriteError& error) {
        Util::reportError(fmt::format("the developer windows' layout was not saved: {}", error.what()));
    }
}

Context& Context::instance() {
    static Context context;
    return context;
}

Context::Current Context::current() { return currentRecord; }

std::filesystem::path Context::layoutFile() { return Util::Config::userDataPath() / "imgui.ini"; }

std::filesystem::path Context::defaultLayoutFile() { return Kit::Assets::primaryDirectory() / "imgui.ini"; }

// Both are switched together, so that plots land in the frame of the same context.
void Context::makeContextsCurrent() {
    SetCurrentContext(imguiContext);
    Plot::SetCurrentContext(plotContext);
}

void Context::initialize(const Options& options) {
    imguiContext = CreateContext();
    plotContext = Plot::CreateContext();
    makeContextsCurrent();
    window = options.window;
    // Current before the renderer is made, so its graphics objects belong to this window's
    // context.
    if (window)
        window->makeCurrent();
    renderer = std::make_shared<Renderer>();
    GetStyle() = options.style;

    ImGuiIO& io = GetIO();
    // In pixels, not window units; setMousePosition scales the mouse to match.
    if (window)
        io.DisplaySize = ImVec2(float(window->toPixels(window->getSize()).x), float(window->toPixels(window->getSize()).y));
    // Stands in until render has measured a frame, as Dear ImGui needs a positive step.
    io.DeltaTime = 1.0f / 60.0f;
    // Turns off Dear ImGui's own loading and saving of the layout, which initialize and saveLayout
    // do instead.
    io.IniFilename = nullptr;
    for (const auto& [key, code] : keyMap)
        io.KeyMap[key] = code;

    std::error_code error;
    layoutPath = layoutFile();
    // The user's layout wins over the one in the assets. With neither, nothing is loaded and the
    // windows choose their own places.
    const auto layout = std::filesystem::exists(layoutPath, error) ? layoutPath : defaultLayoutFile();
    if (std::filesystem::exists(layout, error))
        LoadIniSettingsFromDisk(layout.string().c_str());

    // Kept so that addRequestedGlyphs can load the same fonts again.
    fontOptions = options;
    loadFonts(options);
    renderer->initFontTexture();

    io.SetClipboardTextFn = setClipboard;
    io.GetClipboardTextFn = getClipboard;

    if (window) {
        connectWindow(*window);
        if (options.autoRender) {
            Kit::Window* target = window;
            // Mostly a fallback: render has already queued the next frame, and if that one has
            // run, this call does nothing.
            connections.push_back(window->getSignalDraw().connect([this] { newFrame(); }));
            connections.push_back(window->getSignalPostDraw().connect([this] { render(); }));
            connections.push_back(
                window->getSignalResize().connect([this, target] { resize(target->toPixels(target->getSize())); }));
        }
        // A key released while another window has the focus sends no key-up here, so after
        // switching away with Alt held it would stay down.
        connections.push_back(window->getSignalBlur().connect([this] { resetKeys(); }));
        connections.push_back(window->getSignalFocus().connect([this] { resetKeys(); }));
    }
}

void Context::loadFonts(const Options& options) {
    // Atlas and map are emptied together; ask getFont again after a load instead of keeping its
    // pointer.
    renderer->clearFonts();
    fonts.clear();
    std::filesystem::path fallback;
    // Looked up only once a character needs it. If the font is missing, the path stays empty and
    // the main faces load without it.
    if (!fallbackGlyphs.empty()) {
        try {
            fallback = Kit::Font::findFile(fallbackFamily);
        } catch (const Kit::FontException& missing) {
            Util::reportError(fmt::format("the developer windows' fallback font is missing: {}", missing.what()));
        }
    }
    // Dear ImGui takes ranges as first and last pairs ended by 0, so 0x4E2D and 0x65E5 become
    // 0x4E2D, 0x4E2D, 0x65E5, 0x65E5, 0.
    std::vector<ImWchar> ranges;
    for (const ImWchar code : fallbackGlyphs)
        ranges.insert(ranges.end(), {code, code});
    ranges.push_back(0);
    for (const FontEntry& font : options.fontList) {
        ImFont* loaded = renderer->addFont(font.path, font.size, options.getFontGlyphRanges(font.name),
                                           options.mergeFonts);
        // Merging goes into the font added last, so the fallback must directly follow its face.
        if (!fallback.empty())
            renderer->addFont(fallback, font.size, ranges.data(), true);
        // The size is cut to a whole number for the key, and of two entries with the same key the
        // first is kept.
        fonts.emplace(std::make_pair(font.name, int(font.size)), loaded);
    }
}

// True only if all loaded fonts have the character. The range test comes before the cast, which
// would turn 0x1F600 into 0xF600 and find the wrong glyph.
bool Context::hasGlyph(char32_t code) const {
    return std::all_of(fonts.begin(), fonts.end(), [code](const auto& entry) {
        return code <= 0xFFFF && entry.second->FindGlyphNoFallback(ImWchar(code)) != nullptr;
    });
}

// Only notes what is missing, so it can be called in the middle of a frame; the atlas changes at
// the next newFrame.
void Context::requestGlyphs(const std::string& utf8) {
    if (!imguiContext)
        return;
    for (const char32_t code : Xaml::DecodeUtf8(utf8)) {
        // Dear ImGui's characters are 16-bit here; the rest cannot be drawn.
        if (code < 0x80 || code > 0xFFFF || hasGlyph(code))
            continue;
        const auto character = ImWchar(code);
        const auto known = [character](const std::vector<ImWchar>& list) {
            return std::find(list.begin(), list.end(), character) != list.end();
        };
        // The second test matters for a character the fallback font lacks as well: without it,
        // each request would load all the fonts again.
        if (!known(requestedGlyphs) && !known(fallbackGlyphs))
            requestedGlyphs.push_back(character);
    }
}

// Between frames, when the atlas is not in use: the fonts are loaded again
// whole with the characters merged in, and their files' bytes let go once
// the texture is made.
void Context::addRequestedGlyphs() {
    if (requestedGlyphs.empty())
        return;
    // The list grows and is never replaced, because loadFonts starts from an empty atlas and must
    // merge the earlier characters again.
    fallbackGlyphs.insert(fallbackGlyphs.end(), requestedGlyphs.begin(), requestedGlyphs.end());
    std::sort(fallbackGlyphs.begin(), fallbackGlyphs.end());
    requestedGlyphs.clear();
    loadFonts(fontOptions);
    renderer->initFontTexture();
    GetIO().Fonts->ClearInputData();
}

// The handlers capture this object, so the connections are kept for the destructor to cut. A
// second call adds a window's events without dropping the first's.
void Context::connectWindow(Kit::Window& target) {
    window = &target;
    connections.push_back(target.getSignalMouseDown().connect([this](Kit::MouseEvent& e) { mouseDown(e); }));
    connections.push_back(target.getSignalMouseDrag().connect([this](Kit::MouseEvent& e) { mouseMove(e); }));
    connections.push_back(target.getSignalMouseMove().connect([this](Kit::MouseEvent& e) { mouseMove(e); }));
    connections.push_back(target.getSignalMouseUp().connect([this](Kit::MouseEvent& e) { mouseUp(e); }));
    connections.push_back(target.getSignalMouseWheel().connect([this](Kit::MouseEvent& e) { mouseWheel(e); }));
    connections.push_back(target.getSignalKeyDown().connect([this](Kit::KeyEvent& e) { keyDown(e); }));
    connections.push_back(target.getSignalKeyUp().connect([this](Kit::KeyEvent& e) { keyUp(e); }));
}

// Recorded even before initialize, when there are no library contexts to switch to yet.
void Context::makeCurrent() {
    if (imguiContext)
        makeContextsCurrent();
    currentRecord = {this, true};
}

// Name and size must both match a loaded entry; there is no nearest size, and the result is
// otherwise null.
ImFont* Context::getFont(const std::string& name, int size) const {
    const auto found = fonts.find({name, size});
    return found == fonts.end() ? nullptr : found->second;
}

// At a content scale of 2, an event at (100, 50) becomes (200, 100), in the pixels of DisplaySize.
void Context::setMousePosition(const Kit::MouseEvent& event) {
    const float scale = window ? window->getContentScale() : 1.0f;
    GetIO().MousePos = ImVec2(float(event.getX()) * scale, float(event.getY()) * scale);
}

void Context::mouseDown(Kit::MouseEvent& event) {
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    setMousePosition(event);
    if (event.isLeft()) {
        io.MouseDown[0] = true;
        io.MouseDown[1] = false;
        // Remembers the press for newFrame, in case the button is up again before a frame has seen
        // it.
        pressedSinceFrame = {true, false};
    } else if (event.isRight()) {
        io.MouseDown[0] = false;
        io.MouseDown[1] = true;
        pressedSinceFrame = {false, true};
    }
    // Dear ImGui settles this flag in NewFrame, so the answer rests on the last frame begun, not
    // on this press.
    event.setHandled(io.WantCaptureMouse);
}

void Context::mouseMove(Kit::MouseEvent& event) {
    makeContextsCurrent();
    setMousePosition(event);
    event.setHandled(GetIO().WantCaptureMouse);
}

// Releases both buttons, whichever came up; pressedSinceFrame stays, so a quick click still
// counts.
void Context::mouseUp(Kit::MouseEvent& event) {
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    io.MouseDown[0] = false;
    io.MouseDown[1] = false;
    event.setHandled(io.WantCaptureMouse);
}

void Context::mouseWheel(Kit::MouseEvent& event) {
    makeContextsCurrent();
    wheelSteps = int(event.getWheelIncrement());
    event.setHandled(GetIO().WantCaptureMouse);
}

void Context::keyDown(Kit::KeyEvent& event) {
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    const int code = event.getCode();
    if (code >= 0 && code < keyTableSize)
        io.KeysDown[code] = true;
    const char32_t character = event.getCharUtf32();
    // KeyCtrl is still the state before this key, as updateModifiers runs below. Pressing Ctrl
    // alone is therefore not listed as a key pressed with Ctrl.
    if (!io.KeyCtrl && character >= 1 && character <= 255) {
        io.AddInputCharacter(unsigned(character));
    } else if (io.KeyCtrl && code != 309 && code != 310) {
        // Key repeat sends the same code again; it is listed once.
        if (std::find(keysPressedWithCtrl.begin(), keysPressedWithCtrl.end(), code) == keysPressedWithCtrl.end())
            keysPressedWithCtrl.push_back(code);
    }
    updateModifiers();
    event.setHandled(io.WantCaptureKeyboard);
}

void Context::keyUp(Kit::KeyEvent& event) {
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    const int code = event.getCode();
    if (code >= 0 && code < keyTableSize)
        io.KeysDown[code] = false;
    // A letter released after Ctrl would otherwise never see its key-up.
    for (int pressed : keysPressedWithCtrl)
        if (pressed >= 0 && pressed < keyTableSize)
            io.KeysDown[pressed] = false;
    keysPressedWithCtrl.clear();
    updateModifiers();
}

// Worked out from KeysDown, so it must run after the table changes. With 305 and 306 both down,
// releasing one leaves KeyCtrl set.
void Context::updateModifiers() {
    ImGuiIO& io = GetIO();
    io.KeyCtrl = held(io, {305, 306});
    io.KeyShift = held(io, {303, 304});
    io.KeyAlt = held(io, {307, 308});
    io.KeySuper = held(io, {309, 310, 311, 312});
}

void Context::resetKeys() {
    if (!imguiContext)
        return;
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    for (bool& down : io.KeysDown)
        down = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

void Context::newFrame() {
    if (!framePending || !imguiContext)
        return;
    makeContextsCurrent();
    ImGuiIO& io = GetIO();
    std::array<bool, 2> held{};
    // A click that went down and up since the last frame has MouseDown false but pressedSinceFrame
    // true. This frame sees it pressed and the next one released, so it is not lost.
    for (std::size_t button = 0; button < held.size(); ++button) {
        held[button] = io.MouseDown[button];
        io.MouseDown[button] = held[button] || pressedSinceFrame[button];
    }
    pressedSinceFrame = {};
    // Must come before NewFrame, which locks the font atlas until the frame is rendered.
    addRequestedGlyphs();
    NewFrame();
    // The frame has read the buttons; from here on they are as the mouse left them.
    for (std::size_t button = 0; button < held.size(); ++button)
        io.MouseDown[button] = held[button];
    framePending = false;
}

void Context::resize(glm::ivec2 size) {
    if (!imguiContext)
        return;
    makeContextsCurrent();
    GetIO().DisplaySize = ImVec2(float(size.x), float(size.y));
    newFrame();
}

void Context::render() {
    if (!imguiContext || framePending)
        return;
    makeContextsCurrent();
    EndFrame();
    ImGuiIO& io = GetIO();
    // The first render has no previous one to measure from: its reading is 0.
    io.DeltaTime = timerStarted ? float(double(frameTimer.elapsedMicroseconds()) / 1e6) : 0.0f;
    timerStarted = true;
    // Added after EndFrame, which clears the wheel, so the next NewFrame sees these steps.
    io.MouseWheel += float(wheelSteps);
    wheelSteps = 0;
    // Catches the first render and two renders within one microsecond, as a step of 0 is not
    // allowed.
    if (io.DeltaTime <= 0.0f)
        io.DeltaTime = 1.0f / 60.0f;
    frameTimer.restart();
    Render();
    renderer->render(GetDrawData());
    // Set before queueing, since newFrame returns at once while it is false.
    framePending = true;
    queueNewFrame();
}

// Dispatched instead of called, so the frame opens after the current draw is done. Without an app,
// it opens at the next draw signal or direct call.
void Context::queueNewFrame() {
    auto* app = Kit::App::get();
    if (!app)
        return;
    // The token is checked before this object is touched, as the context may be destroyed before
    // the app runs the callback.
    app->dispatchAsync([this, token = std::weak_ptr<bool>(alive)] {
        if (auto live = token.lock(); live && *live)
            newFrame();
    });
}

} // namespace ImGui
