#pragma once

#include "Games/Components/Serialisation/ExportGUI.h"
#include "Games/Components/Serialisation/Image/Options.h"
#include "Util/ObjectRegistry.h"

namespace Display {
class HeightCache;
}

namespace Util {
class Config;
}

namespace Games::Components::Serialisation {

namespace Image {
class Exporter;
}

namespace Save {

class ImageData;

// The zoomable image export screen. The export renders with the GL context,
// so it runs on the main thread: started here and advanced a step in each
// update of the screen.
class ImageExport : public ExportGUI {
public:
    // Needs the height cache in the registry.
    ImageExport(Util::ObjectRegistry& registry, ImageData& data);
    ~ImageExport() override;

    bool runsOnMainThread() const override { return true; }
    void startOnMainThread(Simulation::Worlds::World& world) override;
    void markFinished() override;
    void markFailed() override;
    void update(const Simulation::Data::TimeElapsed& time) override;

    const Simulation::Export::Options& getOptions() const override { return options; }
    std::filesystem::path outputPath() const override;
    const Image::Options& imageOptions() const { return options; }
    bool isExporting() const { return exporter != nullptr; }

    // World units a finest tile covers for the panel's detail choice; a
    // choice off the list takes the nearest end.
    static float tileScale(int sizeIndex);

protected:
    void fillOptions() override;

private:
    ImageData& data;
    Display::HeightCache& heightCache;
    Image::Options options;
    std::unique_ptr<Image::Exporter> exporter;
};

} // namespace Save
} // namespace Games::Components::Serialisation
