/*
 * Backs the settings page: loads the configuration into bound properties and writes changes back.
 * The constructor fills the option lists, then picks the stored choices in them through the index
 * helpers. The settings of the performance record travel together: writePerformanceSettings puts
 * the page's values into a copy of the record and hands it to the configuration, and
 * readPerformanceSettings loads the result back. Others, such as vertical sync and the interface
 * scale, go to the configuration one by one. The sliders share one map, keyed by property name.
 */
#include "Games/Components/Settings/GUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/Window.h"
#include "Util/Config.h"

#include <array>
#include <cmath>

namespace Games::Components::Settings {

namespace {

struct FloatChoice {
    const char* text;
    float value;
};

constexpr std::array<const char*, 3> displayModeKeys = {"WINDOWED", "FULLSCREEN_EXCLUSIVE", "FULLSCREEN_WINDOWED"};
// Label and stored chance belong together: "1%" stores 0.01. frameDropIndex falls back to a
// position in this list, so that number has to follow if the order changes.
constexpr std::array<FloatChoice, 4> frameDropChoices = {{{"0.01%", 0.0001f}, {"0.1%", 0.001f}, {"1%", 0.01f}, {"10%", 0.1f}}};
// Must stay in ascending order, because uiScaleIndex takes the first entry that is not below the
// stored scale.
constexpr std::array<FloatChoice, 6> uiScaleChoices = {
    {{"50%", 0.5f}, {"75%", 0.75f}, {"100%", 1.0f}, {"125%", 1.25f}, {"150%", 1.5f}, {"200%", 2.0f}}};

// The five distance rows and the transitions they set.
struct DistanceRow {
    const char* property;
    // A pointer to member, so that one loop can read or write the matching transition in whichever
    // record it is given.
    Util::PerformanceSettings::Transition Util::PerformanceSettings::*transition;
};
constexpr std::array<DistanceRow, 5> distanceRows = {{
    {"tree_render_distance", &Util::PerformanceSettings::biomeTreeBillboardBoundary},
    {"tree_detail_distance", &Util::PerformanceSettings::biomeTreeModelBillboardBoundary},
    {"shrubs_render_distance", &Util::PerformanceSettings::biomeShrubBillboardBoundary},
    {"shrubs_detail_distance", &Util::PerformanceSettings::biomeShrubModelBillboardBoundary},
    {"grass_render_distance", &Util::PerformanceSettings::grassBoundary},
}};
constexpr const char* renderDistance = "render_distance";
constexpr const char* plantDensity = "plant_density";

// The index must lie within the list; the index helpers below map stored values that are off the
// list into range.
template <typename Option>
Xaml::Ptr<Option> at(const Xaml::Ptr<Xaml::ObservableCollection<Option>>& list, int index) {
    return Xaml::Ptr<Option>(list->Get(index));
}

} // namespace

// The options are added in mode order, so mode and index are the same number; a stored 7 gives 1,
// exclusive fullscreen.
int GUIData::displayIndex(int storedMode) { return storedMode >= 0 && storedMode <= 2 ? storedMode : 1; }

// Views count from 1 and the list from 0: 3 views are entry 2, while 0 or 4 falls back to entry 0.
int GUIData::billboardIndex(int storedViews) { return storedViews >= 1 && storedViews <= 3 ? storedViews - 1 : 0; }

// Rounds up to the next offered scale: 0.6 gives index 1, 75%, and 3.0 gives the last, 200%. The
// loop leaves out the last entry because that one takes whatever remains.
int GUIData::uiScaleIndex(float storedScale) {
    for (int i = 0; i + 1 < static_cast<int>(uiScaleChoices.size()); ++i)
        if (storedScale <= uiScaleChoices[static_cast<size_t>(i)].value)
            return i;
    // Larger values, and a scale that is not a number.
    return static_cast<int>(uiScaleChoices.size()) - 1;
}

// Compared exactly, so a chance that is not offered, such as 0.05, selects index 2, "1%".
int GUIData::frameDropIndex(float storedChance) {
    for (size_t i = 0; i < frameDropChoices.size(); ++i)
        if (storedChance == frameDropChoices[i].value)
            return static_cast<int>(i);
    return 2;
}

GUIData::GUIData(Util::ObjectRegistry& registry, const std::string& titleKey, const std::string& descriptionKey,
                 const std::string& imagePath, Util::Config& config)
    : registry(registry), config(config), localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      selectedTitle(titleKey, "selected_title", *this),
      selectedDescription(descriptionKey, "selected_description", *this),
      selectedImage(Xaml::MakePtr<Xaml::BitmapImage>(imagePath)),
      displayOptions(Xaml::MakePtr<Xaml::ObservableCollection<DisplayOption>>()),
      billboardOptions(Xaml::MakePtr<Xaml::ObservableCollection<BillboardOption>>()),
      frameDropOptions(Xaml::MakePtr<Xaml::ObservableCollection<FloatOption>>()),
      uiScaleOptions(Xaml::MakePtr<Xaml::ObservableCollection<FloatOption>>()) {
    registerType();
    for (int mode = 0; mode < static_cast<int>(displayModeKeys.size()); ++mode)
        displayOptions->Add(Xaml::MakePtr<DisplayOption>(displayModeKeys[static_cast<size_t>(mode)], mode));
    // The list must be filled first, since the selection is one of its items.
    selectedDisplayOption = at(displayOptions, displayIndex(config.getInt("fullscreen")));
    for (int views = 1; views <= 3; ++views)
        billboardOptions->Add(Xaml::MakePtr<BillboardOption>(views));
    // Set on the member, not through the setter, so that building the page's data writes nothing
    // back.
    vsync = config.getBool("vertical_sync");
    antialiasing = config.getBool("antialiasing", true);
    for (const auto& choice : frameDropChoices)
        frameDropOptions->Add(Xaml::MakePtr<FloatOption>(choice.text, choice.value));
    feedbackButton = config.feedbackButtonEnabled();
    // Lets the input data show its own title, description and image through the page's selected_
    // properties.
    inputData = Xaml::MakePtr<InputData>(
        registry, [this](const std::string& title, const std::string& description, Xaml::BitmapImage* image) {
            setSelectedTitle(title);
            setSelectedDescription(description);
            setSelectedImage(image);
        });
    for (const auto& choice : uiScaleChoices)
        uiScaleOptions->Add(Xaml::MakePtr<FloatOption>(choice.text, choice.value));
    selectedUiScale = at(uiScaleOptions, uiScaleIndex(config.uiScale()));
    // Has to follow the filling of the billboard and frame-drop lists, as it selects items in
    // them.
    readPerformanceSettings();
}

void GUIData::registerType() {
    // Works on the raw class as well as the builder, because the slider properties are named at
    // run time and need functions in place of member pointers.
    Xaml::Reflection::RegisterType(typeid(GUIData), "SettingsData", nullptr, [](Xaml::TypeClass& raw) {
        Xaml::TypeClassBuilder<GUIData> type(raw);
        type.AddProperty("localisation", &GUIData::getLocalisation);
        type.AddProperty("selected_title", &GUIData::getSelectedTitle);
        type.AddProperty("selected_description", &GUIData::getSelectedDescription);
        type.AddProperty("selected_image", &GUIData::getSelectedImage);
        type.AddProperty("display_options", &GUIData::getDisplayOptions);
        type.AddProperty("selected_display_option", &GUIData::getSelectedDisplayOption,
                         &GUIData::setSelectedDisplayOption);
        type.AddProperty("vsync", &GUIData::getVsync, &GUIData::setVsync);
        type.AddProperty("antialiasing", &GUIData::getAntialiasing, &GUIData::setAntialiasing);
        type.AddProperty("advanced_graphics_options", &GUIData::getAdvancedGraphicsOptions,
                         &GUIData::setAdvancedGraphicsOptions);
        // The seven sliders, each with its range.
        std::vector<std::string> names = {renderDistance};
        for (const auto& row : distanceRows)
            names.emplace_back(row.property);
        names.emplace_back(plantDensity);
        // Each slider gives three properties, 21 in all, such as plant_density,
        // plant_density_minimum and plant_density_maximum. The functions capture the name by copy
        // because they outlive this local list, and they look the slider up on each access.
        for (const auto& name : names) {
            const auto of = [](const Xaml::BaseObject& o) -> const GUIData& { return static_cast<const GUIData&>(o); };
            raw.AddProperty({name, [name, of](const Xaml::BaseObject& o) { return Xaml::Value(of(o).slider(name).value); },
                             [name](Xaml::BaseObject& o, const Xaml::Value& v) {
                                 static_cast<GUIData&>(o).setSlider(name, Xaml::asInt(v));
                             }});
            raw.AddProperty({name + "_minimum",
                             [name, of](const Xaml::BaseObject& o) { return Xaml::Value(of(o).slider(name).minimum); }, {}});
            raw.AddProperty({name + "_maximum",
                             [name, of](const Xaml::BaseObject& o) { return Xaml::Value(of(o).slider(name).maximum); }, {}});
        }
        type.AddProperty("plant_billboard_options", &GUIData::getBillboardOptions);
        type.AddProperty("selected_plant_billboard", &GUIData::getSelectedBillboard, &GUIData::setSelectedBillboard);
        type.AddProperty("frame_drop_options", &GUIData::getFrameDropOptions);
        type.AddProperty("selected_frame_drop", &GUIData::getSelectedFrameDrop, &GUIData::setSelectedFrameDrop);
        type.AddProperty("crash_reporting_enabled", &GUIData::getCrashReportingEnabled,
                         &GUIData::setCrashReportingEnabled);
        type.AddProperty("analytics_enabled", &GUIData::getAnalyticsEnabled, &GUIData::setAnalyticsEnabled);
        type.AddProperty("feedback_button", &GUIData::getFeedbackButton, &GUIData::setFeedbackButton);
        type.AddProperty("input_data", &GUIData::getInputData);
        type.AddProperty("ui_scale_options", &GUIData::getUiScaleOptions);
        type.AddProperty("selected_ui_scale_option", &GUIData::getSelectedUiScaleOption,
                         &GUIData::setSelectedUiScaleOption);
    });
}

const GUIData::Slider& GUIData::slider(const std::string& name) const {
    // Static, so that the reference returned for an unknown name stays valid.
    static const Slider none;
    const auto found = sliders.find(name);
    return found == sliders.end() ? none : found->second;
}

void GUIData::setSlider(const std::string& name, int value) {
    const auto found = sliders.find(name);
    // An unknown name is ignored and adds no entry to the map, as sliders[name] would.
    if (found == sliders.end())
        return;
    found->second.value = value;
    OnPropertyChanged(name);
    writePerformanceSettings();
}

// Announces the four selections without changing them. The setters ignore the null from a list
// whose items are being set, so the choice is still held here, and this makes the lists read it
// again.
void GUIData::showSelections() {
    for (const char* property :
         {"selected_display_option", "selected_plant_billboard", "selected_frame_drop", "selected_ui_scale_option"})
        OnPropertyChanged(property);
}

void GUIData::setSelectedImage(Xaml::BitmapImage* image) {
    selectedImage = Xaml::Ptr<Xaml::BitmapImage>(image);
    OnPropertyChanged("selected_image");
}

void GUIData::setSelectedDisplayOption(DisplayOption* option) {
    // A list that lost its selection (its items being set) chose nothing.
    if (!option || option == selectedDisplayOption.GetPtr())
        return;
    selectedDisplayOption = Xaml::Ptr<DisplayOption>(option);
    OnPropertyChanged("selected_display_option");
    writePerformanceSettings();
}

void GUIData::setVsync(bool value) {
    vsync = value;
    OnPropertyChanged("vsync");
    config.setBool("vertical_sync", value);
    // The window is optional; without one only the stored setting changes. A swap interval of 1
    // waits for the display's refresh, 0 does not.
    if (auto* window = registry.find<Graphics::Window>())
        window->getAppWindow()->setSwapInterval(value ? 1 : 0);
}

void GUIData::setAntialiasing(bool value) {
    antialiasing = value;
    OnPropertyChanged("antialiasing");
    config.setBool("antialiasing", value);
}

void GUIData::setAdvancedGraphicsOptions(bool value) {
    advanced = value;
    OnPropertyChanged("advanced_graphics_options");
    writePerformanceSettings();
}

void GUIData::setSelectedBillboard(BillboardOption* option) {
    // A list that lost its selection (its items being set) chose nothing.
    if (!option || option == selectedBillboard.GetPtr())
        return;
    selectedBillboard = Xaml::Ptr<BillboardOption>(option);
    OnPropertyChanged("selected_plant_billboard");
    writePerformanceSettings();
}

void GUIData::setSelectedFrameDrop(FloatOption* option) {
    // A list that lost its selection (its items being set) chose nothing.
    if (!option || option == selectedFrameDrop.GetPtr())
        return;
    selectedFrameDrop = Xaml::Ptr<FloatOption>(option);
    OnPropertyChanged("selected_frame_drop");
    if (option)
        config.setFrameDropTargetChance(option->getValue());
}

// Neither of these two settings is held in this class: the getters ask the configuration each
// time, so there is no copy to keep in step.
bool GUIData::getCrashReportingEnabled() const { return config.crashReportingEnabled(); }
void GUIData::setCrashReportingEnabled(bool value) { config.setCrashReportingEnabled(value); }
bool GUIData::getAnalyticsEnabled() const { return config.analyticsEnabled(); }
void GUIData::setAnalyticsEnabled(bool value) { config.setAnalyticsEnabled(value); }

void GUIData::setFeedbackButton(bool value) {
    feedbackButton = value;
    OnPropertyChanged("feedback_button");
    config.setFeedbackButtonEnabled(value);
}

void GUIData::setSelectedUiScaleOption(FloatOption* option) {
    // A list that lost its selection (its items being set) chose nothing.
    if (!option || option == selectedUiScale.GetPtr())
        return;
    selectedUiScale = Xaml::Ptr<FloatOption>(option);
    OnPropertyChanged("selected_ui_scale_option");
    if (option)
        config.setUiScale(option->getValue());
}

// Loads the sliders, the billboard and frame-drop choices and the advanced switch from the
// configuration, both at construction and after each write.
void GUIData::readPerformanceSettings() {
    const Util::PerformanceSettings& record = config.performanceSettings;
    // A fraction in the record, a percentage on the slider: 0.5 becomes 50.
    sliders[renderDistance] = {static_cast<int>(record.singleConfig * 100.0f), 0, 100};
    for (const auto& row : distanceRows) {
        const auto& transition = record.*row.transition;
        // The bounds come from the record too. Fractions are cut off, so a centre of 120.7 shows
        // as 120.
        sliders[row.property] = {static_cast<int>(transition.centre), static_cast<int>(transition.minimum),
                                 static_cast<int>(transition.maximum)};
    }
    sliders[plantDensity] = {static_cast<int>(record.globalTreeDensity * 100.0f),
                             static_cast<int>(Util::PerformanceSettings::leastTreeDensity * 100.0f),
                             static_cast<int>(Util::PerformanceSettings::mostTreeDensity * 100.0f)};
    // Announced once the values are in place, because a bound slider reads its value in response.
    for (const auto& row : distanceRows)
        OnPropertyChanged(row.property);
    selectedBillboard = at(billboardOptions, billboardIndex(record.billboardNumberOfViews));
    advanced = record.advancedConfig;
    selectedFrameDrop = at(frameDropOptions, frameDropIndex(config.frameDropTargetChance()));
}

// Sends the page's performance settings to the configuration as one record. The sliders must have
// been loaded before, since sliders[...] makes a default entry for a missing name.
void GUIData::writePerformanceSettings() {
    // A copy of the current record, so that fields without a control on this page keep their
    // values.
    Util::PerformanceSettings record = config.performanceSettings;
    record.singleConfig = static_cast<float>(sliders[renderDistance].value) / 100.0f;
    for (const auto& row : distanceRows) {
        auto& transition = record.*row.transition;
        transition.centre = static_cast<float>(sliders[row.property].value);
        // The slider moves the middle of the transition and its length stays: centre 200 and
        // length 50 give start 225 and end 175.
        transition.start = transition.centre + transition.length / 2;
        transition.end = transition.centre - transition.length / 2;
    }
    record.globalTreeDensity = static_cast<float>(sliders[plantDensity].value) / 100.0f;
    if (selectedBillboard)
        record.billboardNumberOfViews = selectedBillboard->getValue();
    record.advancedConfig = advanced;
    config.setPerformanceSettings(record, true);
    // Read back so that the page follows what the configuration now holds.
    readPerformanceSettings();
}

} // namespace Games::Components::Settings
