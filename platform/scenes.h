// Scene loading by index, templates and their copies.
#pragma once
#include <memory>
#include <string>

#include "platform/object.h"

namespace sky {

struct TemplateData;

// A reference to a template (a JSON object tree under scenes/templates/<name>.json), as loaded
// by one engine. It reads as empty with no engine in scope; in another engine it is a
// programmer's mistake (an assertion) and reads as empty too.
struct TemplateRef {
    std::shared_ptr<const TemplateData> data;
    std::string name;
    explicit operator bool() const;
};

namespace Scenes {
// Loads at once: every object not marked to survive is destroyed at the end of this frame and
// the new scene's objects are made now.
void LoadScene(int index);
// Loads at the end of the frame ("in the background").
void LoadSceneAsync(int index);
int activeSceneIndex();
// A copy of the template, at the template's own position, or at `position` with no rotation.
ObjectRef Instantiate(const TemplateRef& t);
ObjectRef Instantiate(const TemplateRef& t, Vec3 position);
ObjectRef Instantiate(const TemplateRef& t, Vec3 position, ObjectRef parent);
// A request to collect unused memory before loading (caches of unused assets are dropped).
void RequestGarbageCollection();
// Says which scene will load next (after a fade, say), so a backend can get its pictures ready
// meanwhile. Changes nothing in the game.
void PrepareScene(int index);
}  // namespace Scenes

}  // namespace sky
