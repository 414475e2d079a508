#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Providers.h"

#include <functional>
#include <string>

namespace Xaml {

class FrameworkElement;
class ResourceDictionary;
class View;

// The kit's process-wide set-up and entry points.
namespace GUI {

using LogHandler = std::function<void(const char* file, uint32_t line, uint32_t level, const char* channel,
                                      const char* message)>;
enum LogLevel : uint32_t { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

void SetLogHandler(LogHandler handler);
void Log(uint32_t level, const std::string& message, const char* file = "", uint32_t line = 0);

void Init();
void Shutdown();
bool IsInitialised();

void SetXamlProvider(Ptr<XamlProvider> provider);
void SetTextureProvider(Ptr<TextureProvider> provider);
void SetFontProvider(Ptr<FontProvider> provider);
XamlProvider* GetXamlProvider();
TextureProvider* GetTextureProvider();
FontProvider* GetFontProvider();

using OpenUrlCallback = std::function<void(const char* url)>;
void SetOpenUrlCallback(OpenUrlCallback callback);
// Hands an address to the installed callback (links in pages end here).
void OpenUrl(const std::string& url);

void LoadApplicationResources(Ptr<ResourceDictionary> resources);
ResourceDictionary* GetApplicationResources();

// Loads a page through the XAML provider; nothing when the file is missing or
// malformed (the reason goes to the log handler at error level).
Ptr<BaseObject> LoadXaml(const Uri& uri);
template <typename T>
Ptr<T> LoadXaml(const char* uri) { return DynamicPtrCast<T>(LoadXaml(Uri(uri))); }

// Loads a user control's own XAML into it: the file's root must be of the
// control's class (or named by its x:Class), and its children and properties
// are applied to the given object.
bool LoadComponent(BaseObject* component, const Uri& uri);

Ptr<View> CreateView(FrameworkElement* content);

} // namespace GUI

} // namespace Xaml
