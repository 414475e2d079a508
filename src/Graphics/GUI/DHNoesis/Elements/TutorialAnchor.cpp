/*
 * Shows an arrow in a page and keeps it known to the tutorial register while it is loaded. The
 * register is taken from currentTutorialRegister at construction and kept, so that global must be
 * set before a page creates anchors. Loading and unloading then add and remove the anchor under
 * its Id, and changes of Position rotate the arrow.
 */
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"

#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Transform.h"
#include "Util/Assert.h"

#include <map>

namespace Graphics::GUI::DHNoesis::Elements {

XAML_IMPLEMENT_TYPE(TutorialAnchor, "durnholt.TutorialAnchor", &Xaml::UserControl::StaticGetClassType())

const Xaml::DependencyProperty& TutorialAnchor::IdProperty() {
    static const auto& p =
        Xaml::DependencyProperty::Register(StaticGetClassType(), "Id", Xaml::ValueKind::String, {Xaml::Value(std::string())});
    return p;
}

const Xaml::DependencyProperty& TutorialAnchor::PositionProperty() {
    static const auto& p = Xaml::DependencyProperty::Register(
        StaticGetClassType(), "Position", Xaml::ValueKind::String,
        {Xaml::Value(std::string()), [](Xaml::DependencyObject& o, const Xaml::Value&, const Xaml::Value& position) {
             static_cast<TutorialAnchor&>(o).onPositionChanged(Xaml::asString(position));
         }});
    return p;
}

Xaml::BaseObject* TutorialAnchor::create() {
    DH_ASSERT(currentTutorialRegister != nullptr, "do not have current tutorial manager");
    return currentTutorialRegister ? new TutorialAnchor() : nullptr;
}

// The properties are registered before the component's markup loads. The handlers check the
// register for null, as the constructor itself doesn't insist on one.
TutorialAnchor::TutorialAnchor() : tutorialRegister(currentTutorialRegister) {
    IdProperty();
    PositionProperty();
    Xaml::GUI::LoadComponent(this, Xaml::Uri("controls/TutorialAnchor.xaml"));
    AddHandler(LoadedEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { onLoaded(); });
    AddHandler(UnloadedEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { onUnloaded(); });
}

void TutorialAnchor::onLoaded() {
    if (tutorialRegister)
        tutorialRegister->registerAnchor(getId(), this);
}

// Looks the Id up again, so it should not change between loading and unloading. The anchor passes
// itself along with the Id.
void TutorialAnchor::onUnloaded() {
    if (tutorialRegister)
        tutorialRegister->unregisterAnchor(getId(), this);
}

void TutorialAnchor::onPositionChanged(const std::string& position) {
    // The rotation is found by name in the loaded markup, so renaming "ArrowRotation" there stops
    // the arrow from turning.
    auto* rotation = FindName<Xaml::RotateTransform>("ArrowRotation");
    DH_ASSERT(rotation != nullptr, "could not find rotation");
    if (!rotation)
        return;
    // The arrow is drawn pointing down; Position is where it should point.
    static const std::map<std::string, double> angles = {{"Right", -90}, {"Left", 90}, {"Top", 180}, {"Bottom", 0}};
    // Positive angles turn clockwise, so 90 swings the downward arrow to the left. An unknown or
    // empty position keeps the current angle.
    if (auto found = angles.find(position); found != angles.end())
        rotation->SetAngle(found->second);
}

} // namespace Graphics::GUI::DHNoesis::Elements
