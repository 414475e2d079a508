/*
 * Holds one cell's pattern and selection and turns the page's commands into calls on the two
 * handlers it was given. The cell decides nothing itself: left and right clicks share one handler,
 * told apart by a flag, and the owner answers by calling the setters, which notify the page.
 */
#include "Games/Components/GameUI/RainfallSeasonData.h"

namespace Games::Components::GameUI {

RainfallSeasonData::RainfallSeasonData(int pattern, int position, bool selected, bool yearly, ClickHandler click,
                                       DragHandler drag)
    : pattern(pattern), position(position), selected(selected), yearly(yearly),
      leftClick(Xaml::MakePtr<Xaml::DelegateCommand>()), rightClick(Xaml::MakePtr<Xaml::DelegateCommand>()),
      dragEnter(Xaml::MakePtr<Xaml::DelegateCommand>()), click(std::move(click)), drag(std::move(drag)) {
    Xaml::Reflection::RegisterType<RainfallSeasonData>(
        "RainfallSeasonData", [](Xaml::TypeClassBuilder<RainfallSeasonData>& builder) {
            builder.AddProperty("index", &RainfallSeasonData::getIndex, &RainfallSeasonData::setIndex);
            builder.AddProperty("selected", &RainfallSeasonData::getSelected, &RainfallSeasonData::setSelected);
            builder.AddProperty("LeftClickCommand", &RainfallSeasonData::getLeftClick);
            builder.AddProperty("RightClickCommand", &RainfallSeasonData::getRightClick);
            builder.AddProperty("DragEnterCommand", &RainfallSeasonData::getDragEnter);
            builder.AddProperty("yearly", &RainfallSeasonData::yearly);
        });
    // The this-> is needed: the constructor's parameter of the same name hides the member and has
    // already been moved from.
    leftClick->SetExecuteFunc([this](const Xaml::Value& parameter) { this->click(*this, parameter, true); });
    rightClick->SetExecuteFunc([this](const Xaml::Value& parameter) { this->click(*this, parameter, false); });
    dragEnter->SetExecuteFunc([this](const Xaml::Value&) { this->drag(*this); });
}

void RainfallSeasonData::setPattern(int value) {
    pattern = value;
    // The page sees the pattern as the one-based "index", so pattern 3 is announced under that
    // name and read as 4.
    OnPropertyChanged("index");
}

void RainfallSeasonData::setSelected(bool value) {
    selected = value;
    OnPropertyChanged("selected");
}

} // namespace Games::Components::GameUI
