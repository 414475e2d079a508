#pragma once

#include "Games/Components/Settings/BillboardOption.h"
#include "Games/Components/Settings/DisplayOption.h"
#include "Games/Components/Settings/FloatOption.h"
#include "Games/Components/Settings/InputData.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/Media.h"
#include "Util/ObjectRegistry.h"

#include <string>

namespace Util {
class Config;
}

namespace Games::Components::Settings {

// The settings page's view model ("SettingsData"): one property per row, read
// from the configuration and the performance settings, written back at once.
class GUIData : public Noesis::Data {
public:
    GUIData(Util::ObjectRegistry& registry, const std::string& titleKey, const std::string& descriptionKey,
            const std::string& imagePath, Util::Config& config);

    void setSelectedTitle(const std::string& key) { selectedTitle.setKey(key); }
    void setSelectedDescription(const std::string& key) { selectedDescription.setKey(key); }
    void setSelectedImage(Xaml::BitmapImage* image);
    // Raises the four choices, so lists bound before their items show them.
    void showSelections();

    // The slider values from the configuration's performance record.
    void readPerformanceSettings();
    // The graphics rows into the record, saved, then read back.
    void writePerformanceSettings();

    // One slider: its value and the record's range.
    struct Slider {
        int value = 0, minimum = 0, maximum = 0;
    };

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    const std::string& getSelectedTitle() const { return selectedTitle.getValue(); }
    const std::string& getSelectedDescription() const { return selectedDescription.getValue(); }
    Xaml::BitmapImage* getSelectedImage() const { return selectedImage.GetPtr(); }
    Xaml::ObservableCollection<DisplayOption>* getDisplayOptions() const { return displayOptions.GetPtr(); }
    DisplayOption* getSelectedDisplayOption() const { return selectedDisplayOption.GetPtr(); }
    void setSelectedDisplayOption(DisplayOption* option);
    bool getVsync() const { return vsync; }
    void setVsync(bool value);
    // Four samples a pixel for the scene, or one; the display follows at its
    // next frame.
    bool getAntialiasing() const { return antialiasing; }
    void setAntialiasing(bool value);
    bool getAdvancedGraphicsOptions() const { return advanced; }
    void setAdvancedGraphicsOptions(bool value);
    Xaml::ObservableCollection<BillboardOption>* getBillboardOptions() const { return billboardOptions.GetPtr(); }
    BillboardOption* getSelectedBillboard() const { return selectedBillboard.GetPtr(); }
    void setSelectedBillboard(BillboardOption* option);
    Xaml::ObservableCollection<FloatOption>* getFrameDropOptions() const { return frameDropOptions.GetPtr(); }
    FloatOption* getSelectedFrameDrop() const { return selectedFrameDrop.GetPtr(); }
    void setSelectedFrameDrop(FloatOption* option);
    bool getCrashReportingEnabled() const;
    void setCrashReportingEnabled(bool value);
    bool getAnalyticsEnabled() const;
    void setAnalyticsEnabled(bool value);
    bool getFeedbackButton() const { return feedbackButton; }
    void setFeedbackButton(bool value);
    Xaml::ObservableCollection<FloatOption>* getUiScaleOptions() const { return uiScaleOptions.GetPtr(); }
    FloatOption* getSelectedUiScaleOption() const { return selectedUiScale.GetPtr(); }
    void setSelectedUiScaleOption(FloatOption* option);

    InputData* getInputData() const { return inputData.GetPtr(); }

    const Slider& slider(const std::string& name) const;
    void setSlider(const std::string& name, int value);

    // The option a stored value selects (the mend for values out of range included).
    static int displayIndex(int storedMode);
    static int billboardIndex(int storedViews);
    static int uiScaleIndex(float storedScale);
    static int frameDropIndex(float storedChance);

private:
    void registerType();

    Util::ObjectRegistry& registry;
    Util::Config& config;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Graphics::GUI::DHNoesis::LocalisedString selectedTitle;
    Graphics::GUI::DHNoesis::LocalisedString selectedDescription;
    Xaml::Ptr<Xaml::BitmapImage> selectedImage;
    Xaml::Ptr<Xaml::ObservableCollection<DisplayOption>> displayOptions;
    Xaml::Ptr<DisplayOption> selectedDisplayOption;
    Xaml::Ptr<Xaml::ObservableCollection<BillboardOption>> billboardOptions;
    Xaml::Ptr<BillboardOption> selectedBillboard;
    Xaml::Ptr<Xaml::ObservableCollection<FloatOption>> frameDropOptions;
    Xaml::Ptr<FloatOption> selectedFrameDrop;
    Xaml::Ptr<Xaml::ObservableCollection<FloatOption>> uiScaleOptions;
    Xaml::Ptr<FloatOption> selectedUiScale;
    Xaml::Ptr<InputData> inputData;
    bool vsync = false;
    bool antialiasing = true;
    bool advanced = false;
    bool feedbackButton = true;
    // By property name: "render_distance", "tree_render_distance", ...
    std::map<std::string, Slider> sliders;
};

} // namespace Games::Components::Settings
