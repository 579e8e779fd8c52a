// The hazards a spawner copies from a template at run time, with no pool behind them. A copy
// flies past the chicken and switches itself off, and nothing ever switches it on again; left
// alone, such copies would pile up for as long as a stage runs (a long Hard stage made thousands).
// So each copy found switched off is destroyed when the spawner makes its next one, and the
// number of copies stays near the number in flight.
#pragma once
#include <vector>

#include "platform/object.h"
#include "platform/scenes.h"

namespace game {

class RuntimeCopies {
public:
    // A copy of `t` at `at`, woken; the copies made before that are switched off are removed.
    sky::ObjectRef Make(const sky::TemplateRef& t, sky::Vec3 at);

    // Copies of this spawner still in the scene, on or off.
    size_t count() const { return made_.size(); }

private:
    void Sweep();
    std::vector<sky::ObjectRef> made_;
};

}  // namespace game
