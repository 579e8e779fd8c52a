// Animation: named states with frames, played on the object's SpriteRenderer or Image.
//
// An animation set lives in assets/anim/<controller>.json:
//   {"default": "S", "states": {"S": {"frames": ["sprite", ...], "fps": 12, "loop": true,
//     "next": "T", "alpha": [from, to], "duration": seconds, "calmFps": 2, "calmAlpha": [from, to]}},
//    "triggers": {"name": "S"}}
// calmFps (looping states) and calmAlpha take over while the player asks for reduced motion.
// The end of a non-looping state fires the event bound to it in `events` (a "Component.Operation"
// on the same object), then moves to `next` if given.
#pragma once
#include <map>
#include <string>

#include "platform/fields.h"
#include "platform/object.h"

namespace sky {

struct AnimationSet;

class Animator : public Component {
public:
    ComponentKind kind() const override { return ComponentKind::Animator; }
    template <class B>
    static void Reflect(B& t) {
        SKY_FIELDS(t, controller, state, speed, unscaledTime, events);
        SKY_OPS(t, Play, SetTrigger);
    }
    std::string controller;          // animation set name
    std::string state;               // the last state played
    float speed = 1;
    bool unscaledTime = false;       // UI animations that run while the game is paused
    std::map<std::string, std::string> events;  // state name -> "Component.Operation"

    void Play(const std::string& stateName);
    // Enters the state from its start, even when it is the one playing.
    void Enter(const std::string& stateName);
    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    float stateTime = 0;  // seconds into the current state
    bool finished = false;

    void Awake() override;
    const AnimationSet* set_ = nullptr;
};

}  // namespace sky
