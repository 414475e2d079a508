#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Support/GLTest.h"

#include <string>

namespace {

using ImGuiHelpersTest = GLTest;

// Types far more than the field can take in one frame into a focused field
// (focusing selects the old text, which the typing replaces).
std::string typeInto(std::string text, bool multiline) {
    auto context = makeTestContext({400, 300});
    for (int frame = 0; frame < 4; ++frame) {
        ImGui::Begin("typing");
        if (frame == 0)
            ImGui::SetKeyboardFocusHere();
        if (frame == 2)
            for (int i = 0; i < 300; ++i)
                ImGui::GetIO().AddInputCharacter('x');
        multiline ? ImGui::InputTextMultiline("##field", &text) : ImGui::InputText("##field", &text);
        ImGui::End();
        context->render();
        context->newFrame();
    }
    context->render();
    return text;
}

TEST_F(ImGuiHelpersTest, AnEditGrowsTheTextByWhatItsBufferLeavesRoomFor) {
    struct Case {
        std::string start;
        bool multiline;
        size_t length;
    };
    for (const Case& c : {Case{"", false, 127}, Case{"abc", false, 130}, Case{"abc", true, 303}}) {
        const std::string edited = typeInto(c.start, c.multiline);
        EXPECT_EQ(edited.size(), c.length) << c.start << " " << c.multiline;
    }
}

} // namespace
