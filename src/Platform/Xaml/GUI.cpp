/*
 * Holds the kit's process-wide set-up in one State object and loads images and XAML through the
 * providers installed there. A load asks for the provider at the moment it runs, so providers must
 * be set before the first page or image is needed. LoadXaml builds a new object tree, while
 * LoadComponent fills an object that already exists. Missing files and XAML errors go to the log
 * handler and come back as null or false.
 */
#include "Platform/Xaml/GUI.h"

#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/Text.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"

namespace Xaml {

namespace {

// The getters hand out plain pointers from here, which do not keep a provider or the resources
// alive once a setter or Shutdown replaces them.
struct State {
    GUI::LogHandler log;
    bool initialised = false;
    Ptr<XamlProvider> xaml;
    Ptr<TextureProvider> textures;
    Ptr<FontProvider> fonts;
    GUI::OpenUrlCallback openUrl;
    Ptr<ResourceDictionary> application;
};

// Created on first call, so it is ready even for code that runs during static initialisation.
State& state() {
    static State instance;
    return instance;
}

} // namespace

// Images decode on first use, through whichever texture provider is installed then.
const TextureData& BitmapImage::GetData() {
    if (!loaded) {
        // Set before the attempt, so a failed image is not tried again and warns once, even if a
        // provider is installed later.
        loaded = true;
        if (TextureProvider* provider = GUI::GetTextureProvider())
            if (auto decoded = provider->LoadTexture(Uri(uri)))
                data = std::move(*decoded);
        if (data.width == 0)
            GUI::Log(GUI::Warning, "image '" + uri + "' could not be loaded");
    }
    return data;
}

namespace GUI {

void SetLogHandler(LogHandler handler) { state().log = std::move(handler); }

void Log(uint32_t level, const std::string& message, const char* file, uint32_t line) {
    // Without a handler the message is dropped. The text pointers are good only during the call,
    // so a handler must copy what it keeps.
    if (state().log)
        state().log(file, line, level, "", message.c_str());
}

void Init() { state().initialised = true; }

// The log handler is left in place, so messages logged during and after shutdown still reach it.
void Shutdown() {
    auto& s = state();
    s.xaml.Reset();
    s.textures.Reset();
    s.fonts.Reset();
    s.application.Reset();
    s.openUrl = nullptr;
    Fonts::Clear();
    s.initialised = false;
}

bool IsInitialised() { return state().initialised; }

void SetXamlProvider(Ptr<XamlProvider> provider) { state().xaml = std::move(provider); }
void SetTextureProvider(Ptr<TextureProvider> provider) { state().textures = std::move(provider); }
void SetFontProvider(Ptr<FontProvider> provider) {
    state().fonts = std::move(provider);
    // Done after the switch, so that anything Fonts looks up from here on comes from the new
    // provider.
    Fonts::Clear();
}
XamlProvider* GetXamlProvider() { return state().xaml.GetPtr(); }
TextureProvider* GetTextureProvider() { return state().textures.GetPtr(); }
FontProvider* GetFontProvider() { return state().fonts.GetPtr(); }

void SetOpenUrlCallback(OpenUrlCallback callback) { state().openUrl = std::move(callback); }

void OpenUrl(const std::string& url) {
    if (state().openUrl)
        state().openUrl(url.c_str());
}

void LoadApplicationResources(Ptr<ResourceDictionary> resources) { state().application = std::move(resources); }
ResourceDictionary* GetApplicationResources() { return state().application.GetPtr(); }

Ptr<BaseObject> LoadXaml(const Uri& uri) {
    XamlProvider* provider = GetXamlProvider();
    Ptr<Stream> stream = provider ? provider->LoadXaml(uri) : nullptr;
    if (!stream) {
        Log(Error, "XAML '" + uri.Str() + "' not found");
        return nullptr;
    }
    // One set of limits bounds both the bytes read and the parse.
    const XamlLimits limits;
    auto bytes = stream->ReadAll(static_cast<uint32_t>(limits.maxBytes));
    stream->Close();
    if (!bytes) {
        Log(Error, uri.Str() + ": the file is too large");
        return nullptr;
    }
    try {
        // Only a XamlError is turned into a log entry and null; other exceptions pass on to the
        // caller.
        return XamlReader::Parse(std::string(bytes->begin(), bytes->end()), uri.Str(), nullptr, limits);
    } catch (const XamlError& error) {
        Log(Error, error.what(), error.GetFile().c_str(), static_cast<uint32_t>(error.GetLine()));
        return nullptr;
    }
}

// The component must not be null, as its reference count is read directly. After a parse error the
// result is false, but nothing already applied to the component is undone here.
bool LoadComponent(BaseObject* component, const Uri& uri) {
    XamlProvider* provider = GetXamlProvider();
    Ptr<Stream> stream = provider ? provider->LoadXaml(uri) : nullptr;
    // The read is bounded at 16 times 1,048,576, or 16,777,216 bytes.
    auto bytes = stream ? stream->ReadAll(16u << 20) : std::nullopt;
    if (!bytes) {
        Log(Error, "XAML '" + uri.Str() + "' not found");
        return false;
    }
    // A control still in its constructor has no holder yet: the loader's own
    // references must not be the last ones.
    const bool fresh = component->GetNumReferences() == 0;
    if (fresh)
        component->AddReference();
    bool loaded = true;
    try {
        XamlReader::Parse(std::string(bytes->begin(), bytes->end()), uri.Str(), component);
    } catch (const XamlError& error) {
        Log(Error, error.what(), error.GetFile().c_str(), static_cast<uint32_t>(error.GetLine()));
        loaded = false;
    }
    // Reached after a XamlError too, so the extra reference is given back on both paths.
    if (fresh)
        component->ReleaseShield();
    return loaded;
}

Ptr<View> CreateView(FrameworkElement* content) {
    // No content gives no view, so the result of a failed load can be passed straight in.
    if (!content)
        return nullptr;
    return MakePtr<View>(Ptr<FrameworkElement>(content));
}

} // namespace GUI

} // namespace Xaml
