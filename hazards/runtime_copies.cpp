/*
 * Keeps a list of the copies it has made and, before making another, destroys those that have been
 * switched off.
 */
#include "hazards/runtime_copies.h"

#include <algorithm>

namespace game {

void RuntimeCopies::Sweep() {
    made_.erase(std::remove_if(made_.begin(), made_.end(),
                               [](sky::ObjectRef& r) {
                                   sky::GameObject* o = r.get();
                                   if (!o) return true;  // destroyed already (a hit, a scene change)
                                   // An active copy is still in use and stays listed.
                                   if (o->activeSelf()) return false;
                                   sky::Objects::Destroy(o);
                                   return true;
                               }),
                made_.end());
}

sky::ObjectRef RuntimeCopies::Make(const sky::TemplateRef& t, sky::Vec3 at) {
    // Cleaning happens only here, so a switched-off copy stays until the next Make.
    Sweep();
    sky::ObjectRef copy = sky::Scenes::Instantiate(t, at);
    if (copy.get()) made_.push_back(copy);
    return copy;
}

}  // namespace game
