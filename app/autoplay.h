// The autoplay pilot: plays the game for demos, soak tests and balancing by pressing and
// releasing the same on-screen controls a player uses. It looks only at what is on screen
// (positions of hazards and pick-ups in the camera's view) and never touches the game's rules.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/object.h"

namespace sky {

class Engine;
class GameObject;

class Autopilot {
public:
    // Call before each frame: decides and presses or releases controls for that frame.
    void BeforeFrame(Engine& e);

    // What the pilot saw last; for reports.
    int restarts = 0;
    long framesAlive = 0;

private:
    void Fly(Engine& e, GameObject& chicken);
    bool Click(Engine& e, const std::string& operationSuffix);
    void Hold(Engine& e, GameObject* control, bool down);

    GameObject* held_ = nullptr;  // the control held down now (valid within one frame only)
    std::string heldName_;
    float lastY_ = 0;
    bool haveLastY_ = false;
    int cooldown_ = 0;      // frames until the next tap
    int clickWait_ = 0;     // frames until the next menu click
    int lastScene_ = -1;
    ObjectId chickenId_;
    float jumpSpeed_ = 22.f;  // learnt from what the jumps do
    float lastVy_ = 0;
    std::unordered_map<uint64_t, float> lastX_;  // where each thing on screen was last frame
};

}  // namespace sky
