#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"

#include <functional>

namespace Games::Components::GameUI {

// One cell of the rainfall panel ("RainfallSeasonData"): the pattern that
// falls in an eighth of the year, or the yearly cell (pattern 8).
class RainfallSeasonData : public Noesis::Data {
public:
    // The cell, the command's parameter, and true for the left button.
    using ClickHandler = std::function<void(RainfallSeasonData&, const Xaml::Value&, bool)>;
    using DragHandler = std::function<void(RainfallSeasonData&)>;

    RainfallSeasonData(int pattern, int position, bool selected, bool yearly, ClickHandler click, DragHandler drag);

    void setPattern(int value);
    void setSelected(bool value);
    // The page's one-based "index": writing it stores value - 1, so a write
    // of what was read keeps the pattern.
    int getIndex() const { return pattern + 1; }
    void setIndex(int value) { setPattern(value - 1); }
    bool getSelected() const { return selected; }
    Xaml::DelegateCommand* getLeftClick() const { return leftClick.GetPtr(); }
    Xaml::DelegateCommand* getRightClick() const { return rightClick.GetPtr(); }
    Xaml::DelegateCommand* getDragEnter() const { return dragEnter.GetPtr(); }

    int pattern;
    int position;
    bool selected;
    bool yearly;

private:
    Xaml::Ptr<Xaml::DelegateCommand> leftClick;
    Xaml::Ptr<Xaml::DelegateCommand> rightClick;
    Xaml::Ptr<Xaml::DelegateCommand> dragEnter;
    ClickHandler click;
    DragHandler drag;
};

} // namespace Games::Components::GameUI
