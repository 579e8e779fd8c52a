// Fills a reference the scene left empty: the object of the usual name first, then the first
// object carrying the component. A play scene is written as separate fragments, and some
// collaborators (the achievement store) survive from an earlier scene, so run control looks
// up at start what its scene does not name.
#pragma once
#include <string_view>

#include "platform/object.h"

namespace game::run_detail {

template <class T>
void FindIfEmpty(sky::Ref<T>& ref, std::string_view objectName, std::string_view typeName) {
    if (ref.get()) return;
    if (!objectName.empty())
        if (auto* o = sky::Objects::Find(objectName).get())
            if (auto* c = o->template Get<T>()) { ref = sky::Ref<T>(c); return; }
    if (auto* o = sky::Objects::FindWithComponent(typeName).get())
        if (auto* c = o->template Get<T>()) ref = sky::Ref<T>(c);
}

inline void Show(const sky::ObjectRef& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

}  // namespace game::run_detail
