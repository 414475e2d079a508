#pragma once

#include "Games/Components/Settings/InputMappingOverlay.h"
#include "Games/Components/Settings/InputMappingSection.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace Graphics {
class Window;
}

namespace Games::Components::Settings {

// The input-mapping page: the actions by section and the recording of a new
// combination for one of them. While recording, its handlers sit on top of
// the window's escape, key-down and key-up stacks and see every key first.
class InputData : public Noesis::Data, public Util::Listener {
public:
    using Explain = std::function<void(const std::string& titleKey, const std::string& descriptionKey,
                                       Xaml::BitmapImage* image)>;

    InputData(Util::ObjectRegistry& registry, Explain explain);

    void inputMappingStarted(Util::Input::Action action, InputMapping& mapping);
    void inputMappingHovered(Util::Input::Action action, InputMapping& mapping);
    bool finishRecording(Util::Input::Action action);
    void cancelRecording();
    bool onRecordingKeyDown(const Util::Input::Combination& combination);
    bool onRecordingKeyUp(const Util::Input::Combination& combination);

    InputMappingOverlay* getOverlay() const { return overlay.GetPtr(); }
    Xaml::ObservableCollection<InputMappingSection>* getSections() const { return sections.GetPtr(); }
    bool isRecording() const { return escapeConnection != nullptr; }
    const std::set<int>& getRecorded() const { return recorded; }

private:
    void dropConnections();

    Graphics::Window& window;
    Xaml::Ptr<InputMappingOverlay> overlay;
    Xaml::Ptr<Xaml::ObservableCollection<InputMappingSection>> sections;
    std::unique_ptr<Util::Listener> escapeConnection, keyDownConnection, keyUpConnection;
    bool restart = true;
    std::set<int> recorded;
    Xaml::Ptr<InputMapping> pendingMapping;
    Util::Input::Action pendingAction = Util::Input::Action::EscapeRelease;
    Explain explain;
};

} // namespace Games::Components::Settings
