// fuzz-link: durnholt_platform_xaml
// Pages come from the asset folder and from mods; no input may crash the loader.
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Xaml::XamlLimits limits;
    limits.maxBytes = 1u << 20;
    limits.maxElements = 20000;
    try {
        auto root = Xaml::XamlReader::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xaml",
                                            nullptr, limits);
        if (auto* element = dynamic_cast<Xaml::FrameworkElement*>(root.GetPtr())) {
            auto view = Xaml::GUI::CreateView(element);
            view->SetSize(320, 240);
            view->Update(0);
            view->MouseMove(10, 10);
            view->MouseButtonDown(10, 10, Xaml::MouseButton::Left);
            view->MouseButtonUp(10, 10, Xaml::MouseButton::Left);
            view->KeyDown(Xaml::Key_Tab);
            view->Char('a');
            view->MouseWheel(10, 10, -40);
            // Animations started by those states run on the clock.
            view->Update(0.5);
            view->Update(5);
        }
    } catch (const Xaml::XamlError&) {
    }
    return 0;
}
