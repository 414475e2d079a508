#pragma once

#include "Platform/Xaml/RoutedEvent.h"
#include "Platform/Xaml/UIElement.h"

namespace Xaml {

enum DragDropEffects : int { DragDropEffects_None = 0, DragDropEffects_Copy = 1, DragDropEffects_Move = 2, DragDropEffects_Link = 4 };

struct DragEventArgs : MouseEventArgs {
    DragEventArgs(const RoutedEvent& event, UIElement* source, Point position, Ptr<BaseObject> data, int allowedEffects)
        : MouseEventArgs(event, source, position), data(std::move(data)), allowedEffects(allowedEffects),
          effects(allowedEffects) {}
    Ptr<BaseObject> data;
    int allowedEffects;
    // What the target would do with the data; a handler narrows it.
    mutable int effects;
};

// Dragging data from an element to another that allows drops. The drag runs
// with the pointer: moves raise DragEnter, DragOver and DragLeave on the
// elements that allow drops, the release raises Drop, Escape cancels. The
// call returns at once (the game's frame loop goes on meanwhile); the target
// learns of the drop through its Drop event.
namespace DragDrop {

extern const RoutedEvent DragEnterEvent, DragOverEvent, DragLeaveEvent, DropEvent;
const DependencyProperty& AllowDropProperty();

bool DoDragDrop(UIElement* source, Ptr<BaseObject> data, int allowedEffects);
// Whether a drag is running in the tree of an element.
bool IsDragging(const UIElement* element);

// The view's part: pointer moves, the release and cancelling.
void Move(UIElement* root, UIElement* over, Point position);
bool Drop(UIElement* root, UIElement* over, Point position);
void Cancel(UIElement* root);

} // namespace DragDrop

} // namespace Xaml
