/*
 * Walks the scene's objects and stops at the first button that answers "Back", skipping empty
 * references and objects without a button.
 */
#include "menus/scene_flow_util.h"

#include "platform/ui.h"

namespace game::menus {

bool BackHasAControl() {
    for (const sky::ObjectRef& ref : sky::Objects::All()) {
        const sky::GameObject* o = ref.get();
        const auto* b = o ? o->Get<sky::Button>() : nullptr;
        if (b && b->AnswersHotkey("Back")) return true;
    }
    return false;
}

}  // namespace game::menus
