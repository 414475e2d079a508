#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Signal.h"

#include <string>

namespace Games::Components::Serialisation::Save {

// The save panel ("SaveData"): the save's name, the warning that a save of
// that name exists, why the name cannot be saved under, and the new-version, cancel and save commands.
class SaveData : public Noesis::Data {
public:
    SaveData();

    // A different name is stored, announced and passed on; an empty one is
    // announced and passed on every time, so the overwrite check runs again.
    void setFilename(const std::string& value);
    void setOverwriteWarningVisible(bool value);
    // Why the name cannot be saved under; empty hides the line.
    void setNameProblem(const std::string& value);
    void setVisible(bool value);

    const std::string& filename() const { return name; }
    bool isOverwriteWarningVisible() const { return overwriteWarningVisible; }
    const std::string& getNameProblem() const { return nameProblem; }
    bool hasNameProblem() const { return !nameProblem.empty(); }
    bool isVisible() const { return visible; }
    Xaml::DelegateCommand* getNewVersionCommand() const { return newVersionCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }
    Xaml::DelegateCommand* getSaveCommand() const { return saveCommand.GetPtr(); }

    Util::Signal<bool> newVersionRequested;
    Util::Signal<bool> cancelRequested;
    Util::Signal<bool> saveRequested;
    Util::Signal<std::string> filenameChanged;

private:
    std::string name = "example filename";
    bool overwriteWarningVisible = false;
    std::string nameProblem;
    bool visible = false;
    Xaml::Ptr<Xaml::DelegateCommand> newVersionCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
    Xaml::Ptr<Xaml::DelegateCommand> saveCommand;
};

} // namespace Games::Components::Serialisation::Save
