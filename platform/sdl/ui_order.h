// The order in which UI is drawn, shared by the renderer and the pointer hit test: canvases by
// sortingOrder (then creation order); within one, parents before children and siblings in
// order, so the last object drawn is the one on top. A nested Canvas draws on its own turn.
#pragma once
#include <functional>
#include <vector>

#include "platform/types.h"

namespace sky {
class World;
class Canvas;
class GameObject;
class Button;
}

namespace sky::sdl {

std::vector<Canvas*> CanvasesInOrder(const World& world);
// Calls `fn` for every live object under the canvas (the canvas object first), in drawing order.
void WalkCanvas(Canvas& canvas, const std::function<void(GameObject&)>& fn);

// Every live UI object with a RectTransform, the topmost first (canvases from the last drawn,
// within one the reverse of drawing order), until `fn` returns true.
void WalkTopmostFirst(const World& world, const std::function<bool(GameObject&)>& fn);

// The button a finger at `point` (canvas pixels, y up) lands on: the topmost raycast target
// under it, then the nearest button at or above it. A target that is not part of a button
// (a panel) blocks what lies below. Null when no live, interactable button is hit.
Button* HitButton(const World& world, Vec2 point);

}  // namespace sky::sdl
