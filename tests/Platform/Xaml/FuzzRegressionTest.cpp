// The pages the XAML fuzz target was seeded with or once crashed on: each is
// shown (or refused with its file and line) in a child, so a crash fails the
// case instead of ending the suite.
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "Support/FuzzInputs.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Xaml;

namespace {

// As the fuzz target drives a page: show it, point, click, type, scroll and
// run its clock.
std::string driven(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    try {
        auto root = DynamicPtrCast<FrameworkElement>(XamlReader::Parse(text, file.filename().string()));
        if (!root)
            return "not an element";
        auto view = GUI::CreateView(root.GetPtr());
        view->SetSize(320, 240);
        view->Update(0);
        view->MouseMove(10, 10);
        view->MouseButtonDown(10, 10, MouseButton::Left);
        view->MouseButtonUp(10, 10, MouseButton::Left);
        view->KeyDown(Key_Tab);
        view->Char('a');
        view->MouseWheel(10, 10, -40);
        view->Update(0.5);
        view->Update(5);
        return "shown";
    } catch (const XamlError& error) {
        return std::string("refused: ") + error.what();
    }
}

TEST(XamlFuzzInputs, SeedsAreShownAndCrashersAreShownOrRefused) {
    TestSupport::expectFuzzInputsHandled("XamlReader", driven, "shown", "refused: ");
}

} // namespace
