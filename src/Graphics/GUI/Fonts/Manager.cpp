#include "Graphics/GUI/Fonts/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/Font.h"

namespace Graphics::GUI::Fonts {

namespace {

struct Face {
    const char* name;      // what the windows ask for
    const char* family;    // the installed face drawn for it
    float size;
};

constexpr Face faces[] = {
    {"HelveticaNeueMed", "DejaVu Sans", 13},
    {"HelveticaNeueMed", "DejaVu Sans", 18},
    {"HelveticaNeueMed", "DejaVu Sans", 32},
    {"AurulentSansMono-Regular", "DejaVu Sans Mono", 18},
};

// A font file placed in the asset folder under the name wins over the system face.
std::filesystem::path fileFor(const Face& face) {
    if (auto placed = Kit::Assets::find(std::filesystem::path("fonts") / (std::string(face.name) + ".ttf")))
        return *placed;
    return Kit::Font::findFile(face.family);
}

} // namespace

Manager& Manager::instance() {
    static Manager manager;
    return manager;
}

std::vector<ImGui::FontEntry> Manager::fontList() const {
    std::vector<ImGui::FontEntry> list;
    for (const Face& face : faces)
        list.emplace_back(fileFor(face), face.size, face.name);
    return list;
}

} // namespace Graphics::GUI::Fonts
