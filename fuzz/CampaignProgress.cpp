// fuzz-link: durnholt_util
// fuzz-sources: src/Games/Components/CampaignData/Progress.cpp src/Games/Components/CampaignData/SidebarConfig.cpp src/Games/Components/GameUI/SidebarButton.cpp
// The campaign progress from arbitrary bytes: a damaged "campaign.sav" is
// refused with an error (the program's, or the number conversion's of a
// button name), never a crash or a huge block.
#include "Games/Components/CampaignData/Progress.h"
#include "Util/Serialisation/FileStream.h"

#include <cstring>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto block = std::unique_ptr<uint8_t[]>(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    Util::Serialisation::FileStream stream(std::move(block), size);
    try {
        Games::Components::CampaignData::readProgress(stream);
    } catch (const std::exception&) {
    }
    return 0;
}
