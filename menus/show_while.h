// Shows an object while any of a set of other objects is in view and none of another set is:
// the options buttons, which appear over the pause menu in a run and over the main menu at
// rest. The watched objects are named by path and looked up as the game runs, so one scene
// fragment serves scenes that have only some of them.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace game {

class ShowWhile : public sky::Component {
public:
    sky::ObjectRef Target;
    std::vector<std::string> Any;   // shown while one of these is in view...
    std::vector<std::string> None;  // ...and none of these

    // After every update, so the target follows what the frame ends with.
    void LateUpdate() override;
    bool Wanted();

    static void Reflect(sky::TypeBuilder<ShowWhile>& t) {
        SKY_FIELDS(t, Target, Any, None);
    }

private:
    std::vector<sky::ObjectRef> any_, none_;
};

// Whether one of the objects named by `paths` is in view; `cache` keeps what was found.
bool AnyInView(const std::vector<std::string>& paths, std::vector<sky::ObjectRef>& cache);

}  // namespace game
