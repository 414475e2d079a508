/*
 * Turns a tutorial name into a ready script. The name is looked up in a table of factories, and
 * the chosen factory collects the signal bundles its script needs and passes them to the
 * constructor. Nothing is resolved until a factory runs, so an absent owner matters just to the
 * tutorials that use it. The context is needed only during that call.
 */
#include "Games/Components/Tutorials/Scripts.h"

#include "Controls/World.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/Tutorials/Desert.h"
#include "Games/Components/Tutorials/Fjords.h"
#include "Games/Components/Tutorials/Introduction.h"
#include "Games/Components/Tutorials/Islands.h"
#include "Games/Components/Tutorials/Mills.h"
#include "Games/Components/Tutorials/Roads.h"
#include "Games/Components/Tutorials/ScenarioFirst.h"
#include "Games/Components/Tutorials/Settlements.h"
#include "Games/Components/Tutorials/Snowy.h"
#include "Games/Components/Tutorials/Temple.h"

#include <functional>
#include <map>

namespace Games::Components::Tutorials {

namespace {

// Turns an optional pointer from the context into a reference, throwing ObjectNotFound named after
// the missing type, so the event bundles are never built from null.
template <typename T>
T& required(T* object) {
    if (!object)
        throw ObjectNotFound(Util::OS::typeName(typeid(T)));
    return *object;
}

CameraEvents cameraEvents(const ScriptContext& context) { return CameraEvents::from(required(context.camera)); }

EditEvents editEvents(const ScriptContext& context) { return EditEvents::from(required(context.worldControls)); }

using Factory = std::function<std::unique_ptr<Tutorial>(const ScriptContext&)>;

const std::map<std::string, Factory>& scripts() {
    // Built on first use and kept for the rest of the program. The lambdas capture nothing and
    // take the context as an argument, so no registry or camera from an earlier play mode lingers
    // in the table.
    static const std::map<std::string, Factory> table = {
        {"introduction",
         [](const ScriptContext& c) {
             // C++ does not fix the order in which these arguments are evaluated, so when several
             // owners are missing, which one the exception names is not certain.
             return std::make_unique<Introduction>(cameraEvents(c), editEvents(c), SidebarEvents::from(c.registry),
                                                   ToolbarEvents::from(c.registry));
         }},
        {"scenario_first",
         [](const ScriptContext& c) {
             return std::make_unique<ScenarioFirst>(cameraEvents(c), editEvents(c), SidebarEvents::from(c.registry),
                                                    ToolbarEvents::from(c.registry));
         }},
        {"settlements",
         [](const ScriptContext& c) {
             return std::make_unique<Settlements>(SettlementEvents::from(c.registry), ToolbarEvents::from(c.registry));
         }},
        {"roads",
         [](const ScriptContext& c) {
             return std::make_unique<Roads>(SettlementEvents::from(c.registry), SidebarEvents::from(c.registry),
                                            editEvents(c));
         }},
        {"fjords",
         [](const ScriptContext& c) {
             return std::make_unique<Fjords>(SettlementEvents::from(c.registry), SidebarEvents::from(c.registry));
         }},
        {"desert",
         [](const ScriptContext& c) {
             return std::make_unique<Desert>(SettlementEvents::from(c.registry), SidebarEvents::from(c.registry),
                                             editEvents(c));
         }},
        {"islands",
         [](const ScriptContext& c) {
             return std::make_unique<Islands>(SettlementEvents::from(c.registry), SidebarEvents::from(c.registry),
                                              editEvents(c));
         }},
        {"mills", [](const ScriptContext& c) { return std::make_unique<Mills>(SettlementEvents::from(c.registry)); }},
        {"temple", [](const ScriptContext& c) { return std::make_unique<Temple>(SettlementEvents::from(c.registry)); }},
        {"snowy",
         [](const ScriptContext& c) {
             return std::make_unique<Snowy>(SidebarEvents::from(c.registry), TemperatureEvents::from(c.registry));
         }},
    };
    return table;
}

} // namespace

std::unique_ptr<Tutorial> makeTutorial(const std::string& name, const ScriptContext& context) {
    const auto found = scripts().find(name);
    // An unknown name gives null without touching the context, whereas a known name with a missing
    // owner throws. Callers have to allow for both outcomes.
    return found == scripts().end() ? nullptr : found->second(context);
}

} // namespace Games::Components::Tutorials
