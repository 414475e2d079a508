#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Signal.h"

namespace Games::Components::Serialisation::Save {

// The export progress panel ("ExportData"): how far the running export is,
// and its one button: it cancels the export while it runs and closes the
// panel once it is done, and is labelled for what it does.
class ExportData : public Noesis::Data {
public:
    ExportData();

    // A new fraction is announced; the export counts as finished exactly
    // while the fraction is 1.
    void setProgress(float value);
    void setVisible(bool value);
    // The finished export took the place of an earlier one of its name.
    void setReplaced(bool value);

    float getProgress() const { return progress; }
    bool isFinished() const { return finished; }
    bool isRunning() const { return !finished; }
    bool isVisible() const { return visible; }
    bool isReplaced() const { return replaced; }
    Xaml::DelegateCommand* getFinishCommand() const { return finishCommand.GetPtr(); }

    Util::Signal<bool> finishRequested;

private:
    float progress = 0;
    bool finished = false;
    bool visible = false;
    bool replaced = false;
    Xaml::Ptr<Xaml::DelegateCommand> finishCommand;
};

} // namespace Games::Components::Serialisation::Save
