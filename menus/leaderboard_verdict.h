// The line under the score on the result screens that says what the online service made of the
// run: checking it, its place on the board ("#12 today"), or why it counts for nothing there
// ("Not verified: assist was on"). Blank when the game plays offline.
#pragma once
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class RunVerdict : public sky::Component {
public:
    sky::Ref<sky::Text> Label;

    void Update() override;

    static void Reflect(sky::TypeBuilder<RunVerdict>& t) { SKY_FIELDS(t, Label); }
};

}  // namespace game
