// The autoplay pilot: plays the game for demos, soak tests and balancing by pressing and
// releasing the same on-screen controls a player uses. It looks only at what is on screen
// (positions of hazards and pick-ups in the camera's view) and never touches the game's rules.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object.h"
#include "platform/types.h"

namespace sky {

class Engine;
class GameObject;
class Button;

class Autopilot {
public:
    // Call before each frame: decides and presses or releases controls for that frame.
    void BeforeFrame(Engine& e);

    // How many times the pilot pressed a retry after a run ended.
    int restarts = 0;
    long framesAlive = 0;

private:
    struct Box {
        float minx, maxx, miny, maxy;
    };
    struct Seen {
        Box box;
        float vx;  // units a second, from its last position
        bool hazard;
        int f0 = 0, f1 = 0;  // the frames ahead in which it is level with the chicken
    };
    // What the pilot sees of the chicken this frame: where it is, how fast it rises, its box.
    struct Sight {
        Vec3 p;
        float vy = 0;
        Box self{};
    };
    void Fly(Engine& e, GameObject& chicken);
    Sight Look(Engine& e, GameObject& chicken);  // also gathers seen_
    int BestTap(const Sight& s, float middle);
    float PlanCost(const Sight& s, int tap, float halfH, float middle) const;
    GameObject* FindButton(std::string_view hotkey, std::string_view opSuffix) const;
    bool Click(Engine& e, std::string_view opSuffix);
    void Hold(Engine& e, GameObject* control, bool down);

    std::vector<Button*> buttons_;  // the live buttons of this frame
    ObjectRef held_;                // the control held down now
    float lastY_ = 0;
    bool haveLastY_ = false;
    int cooldown_ = 0;   // frames until the next tap
    int clickWait_ = 0;  // frames until the next menu click
    int lastScene_ = -1;
    ObjectId chickenId_;
    float jumpSpeed_ = 22.f;  // learnt from what the jumps do
    float lastVy_ = 0;
    std::vector<Seen> seen_;
    std::vector<std::pair<uint64_t, float>> lastX_, nowX_;  // where each thing on screen was
};

}  // namespace sky
