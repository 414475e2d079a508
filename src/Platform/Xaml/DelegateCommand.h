/*
 * Builds a command from two stored functions, one that does the work and one that says whether it
 * may run, behind an interface whose callers need to know neither.
 */
#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Value.h"

#include <functional>

namespace Xaml {

class ICommand : public BaseObject {
public:
    virtual bool CanExecute(const Value& parameter) const = 0;
    virtual void Execute(const Value& parameter) = 0;
};

// A command whose work is a function of the view model that owns it.
class DelegateCommand : public ICommand {
public:
    using ExecuteFunc = std::function<void(const Value& parameter)>;
    using CanExecuteFunc = std::function<bool(const Value& parameter)>;

    DelegateCommand() = default;
    explicit DelegateCommand(ExecuteFunc execute) : execute(std::move(execute)) {}

    void SetExecuteFunc(ExecuteFunc value) { execute = std::move(value); }
    void SetCanExecuteFunc(CanExecuteFunc value) { canExecute = std::move(value); }

    // A command without a predicate can run; the || also stops an empty std::function from being
    // called, which would throw.
    bool CanExecute(const Value& parameter) const override { return !canExecute || canExecute(parameter); }
    void Execute(const Value& parameter) override {
        // Asks again, so a caller that skipped CanExecute cannot run a refused command.
        if (execute && CanExecute(parameter))
            execute(parameter);
    }

private:
    ExecuteFunc execute;
    CanExecuteFunc canExecute;
};

} // namespace Xaml
