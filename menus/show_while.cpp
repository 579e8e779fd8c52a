/*
 * Resolves watched paths to cached references and switches the target to match their visibility
 * each late update.
 */
#include "menus/show_while.h"

namespace game {

bool AnyInView(const std::vector<std::string>& paths, std::vector<sky::ObjectRef>& cache) {
    cache.resize(paths.size());
    bool any = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Retried on every call while the reference is empty, so objects that appear later are
        // still found.
        if (!cache[i].get()) cache[i] = sky::Objects::Find(paths[i]);
        if (auto* o = cache[i].get(); o && o->activeInHierarchy()) any = true;
    }
    return any;
}

// An empty Any list keeps the target hidden; an empty None list blocks nothing.
bool ShowWhile::Wanted() { return AnyInView(Any, any_) && !AnyInView(None, none_); }

void ShowWhile::LateUpdate() {
    if (auto* t = Target.get()) {
        bool want = Wanted();
        if (t->activeSelf() != want) t->SetActive(want);
    }
}

}  // namespace game
