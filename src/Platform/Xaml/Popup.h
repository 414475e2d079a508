#pragma once

#include "Platform/Xaml/UIElement.h"

#include <functional>
#include <vector>

namespace Xaml::Popup {

// A popup (an open drop-down list, a tooltip) is drawn above the whole page
// and is found under the pointer before anything else on it, free of its
// ancestors' clips; its parent, the owner, places it. A press outside both
// the popup and its owner calls the popup's dismiss function.
void Make(UIElement& element, std::function<void()> dismiss);
bool Is(const UIElement& element);
void Dismiss(UIElement& popup);

// The popups of a subtree that are shown now, in drawing order.
void CollectOpen(UIElement& root, std::vector<UIElement*>& found);
// The hit test of a popup from a view point: through its ancestors' offsets
// and scales, not their clips.
UIElement* HitTest(UIElement& popup, Point viewPoint);

} // namespace Xaml::Popup
