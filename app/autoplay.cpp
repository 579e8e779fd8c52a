#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sky {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool IsHazard(const std::string& tag) {
    return tag == "Obstacles" || tag == "Obstacles2" || tag == "Enemy" || tag == "Enemy2" || tag == "DeathEnemy";
}

// The plans fly the chicken forward this many frames, under the game's gravity.
constexpr int kHorizon = 50;
constexpr float kGravity = 44.1f, kStep = 1.f / 60.f;

bool IsPickup(const std::string& tag) {
    return tag == "Item1" || tag == "Item2" || tag == "Item3" || tag == "SPItem" || tag == "LifeItem" ||
           tag == "FeverItem";
}

}  // namespace

GameObject* Autopilot::FindButton(std::string_view hotkey, std::string_view opSuffix) const {
    for (Button* b : buttons_) {
        if (!b->interactable) continue;
        if (!hotkey.empty() && b->hotkey == hotkey) return &b->gameObject();
        if (!opSuffix.empty() && (EndsWith(b->onClick, opSuffix) || EndsWith(b->onDown, opSuffix)))
            return &b->gameObject();
    }
    return nullptr;
}

void Autopilot::Hold(Engine& e, GameObject* control, bool down) {
    GameObject* held = held_.get();
    if (down && control) {
        if (held == control) return;
        if (held) e.ReleaseButton(*held);
        e.PressButton(*control);
        held_ = control->ref();
        return;
    }
    if (held) e.ReleaseButton(*held);
    held_.reset();
}

bool Autopilot::Click(Engine& e, std::string_view opSuffix) {
    GameObject* b = FindButton({}, opSuffix);
    if (!b) return false;
    e.PressButton(*b);
    e.ReleaseButton(*b);
    return true;
}

void Autopilot::BeforeFrame(Engine& e) {
    // What a player could touch this frame.
    static const std::type_index kButton = typeid(Button);
    buttons_.clear();
    for (Component* c : e.world().componentsInOrder())
        if (c->type() && c->type()->cppType == kButton && c->isLive()) buttons_.push_back(static_cast<Button*>(c));

    if (e.activeScene() != lastScene_) {
        lastScene_ = e.activeScene();
        held_.reset();
        haveLastY_ = false;
        clickWait_ = 30;
    }
    if (clickWait_ > 0) --clickWait_;
    GameObject* chicken = e.world().FindByName("Player Character").get();
    if (chicken && chicken->ref().id() != chickenId_) {
        // A new run (a restart reloads the scene under the same index).
        chickenId_ = chicken->ref().id();
        held_.reset();
        haveLastY_ = false;
        lastX_.clear();
        cooldown_ = 0;
    }
    if (!chicken) {
        // Menus: start a run as a player would; the opening: tap through.
        if (clickWait_ > 0) return;
        if (Click(e, "MainMenu.NormalMode") || Click(e, "MainMenuCam.Skip") || Click(e, "MainMenu.StartGame") ||
            Click(e, "CutScene.GameStart"))
            clickWait_ = 20;
        return;
    }
    // A run: page through the tutorial, retry after a game over or a clear.
    if (clickWait_ == 0 && Click(e, "GameManeger.TutorialButton")) {
        clickWait_ = 20;
        return;
    }
    if (clickWait_ == 0 && (Click(e, "GameManeger.restartgame1") || Click(e, "GameManeger.restartgame2") ||
                            Click(e, "GameManeger.restartgame3") || Click(e, "GameManeger.restartgame4"))) {
        Hold(e, nullptr, false);
        clickWait_ = 20;
        ++restarts;
        return;
    }
    Fly(e, *chicken);
}

void Autopilot::Fly(Engine& e, GameObject& chicken) {
    ++framesAlive;
    if (GameObject* fever = FindButton("Fever", {})) {
        e.PressButton(*fever);
        e.ReleaseButton(*fever);
    }
    const Sight sight = Look(e, chicken);

    constexpr float kMiddle = 2.f;  // the middle of the playfield: the camera follows the chicken
    if (GameObject* feverJump = FindButton("FeverJump", {})) {
        // Fever: nothing can hurt; hold the rise control to stay near the middle.
        Hold(e, feverJump, sight.p.y < kMiddle);
        return;
    }
    GameObject* jump = FindButton("Jump", {});
    if (!jump) {
        Hold(e, nullptr, false);
        return;
    }
    if (held_.get()) {  // letting go of last frame's press is the jump
        Hold(e, nullptr, false);
        return;
    }
    const int bestPlan = BestTap(sight, kMiddle);
    if (cooldown_ > 0) --cooldown_;
    if (bestPlan == 0) {
        Hold(e, jump, true);  // let go next frame: a tap
        cooldown_ = 6;
    }
}

Autopilot::Sight Autopilot::Look(Engine& e, GameObject& chicken) {
    OrthoCamera* cam = Render::MainCamera();
    Sight s;
    s.p = chicken.position();
    const Vec3 p = s.p;
    Vec2 view = cam ? cam->halfExtents() : Vec2{8, 14};
    Vec3 c = cam ? cam->gameObject().position() : p;
    s.vy = haveLastY_ ? (p.y - lastY_) * 60.f : 0.f;
    lastY_ = p.y;
    haveLastY_ = true;
    // Learn how hard a jump pushes from what the last one did.
    if (s.vy > jumpSpeed_ * 0.5f && s.vy > lastVy_ + 5.f && s.vy < 60.f)
        jumpSpeed_ = std::clamp(0.8f * jumpSpeed_ + 0.2f * s.vy, 10.f, 40.f);
    lastVy_ = s.vy;

    // What is on screen, with how fast each thing comes at us.
    seen_.clear();
    nowX_.clear();
    s.self = Box{p.x - 1.5f, p.x + 1.5f, p.y - 1.35f, p.y + 1.35f};
    static const std::type_index kTrigger = typeid(BoxTrigger);
    for (Component* comp : e.world().componentsInOrder()) {
        if (!comp->type() || comp->type()->cppType != kTrigger || !comp->isLive()) continue;
        auto* t = static_cast<BoxTrigger*>(comp);
        GameObject& o = t->gameObject();
        Vec3 op = o.position(), sc = o.lossyScale();
        float cx = op.x + t->offset.x * sc.x, cy = op.y + t->offset.y * sc.y;
        float hw = std::abs(t->size.x * sc.x) * 0.5f, hh = std::abs(t->size.y * sc.y) * 0.5f;
        Box b{cx - hw, cx + hw, cy - hh, cy + hh};
        if (&o == &chicken) {
            s.self = b;
            continue;
        }
        bool hazard = IsHazard(o.tag());
        if (!hazard && !IsPickup(o.tag())) continue;
        if (b.maxx < c.x - view.x || b.minx > c.x + view.x || b.maxy < c.y - view.y || b.miny > c.y + view.y) continue;
        if (b.maxx < p.x - 3.f) continue;  // already behind
        uint64_t key = (static_cast<uint64_t>(o.ref().id().index) << 32) | o.ref().id().generation;
        float vx = 0;
        for (auto& [k, x] : lastX_)
            if (k == key) {
                vx = (cx - x) * 60.f;
                break;
            }
        nowX_.push_back({key, cx});
        seen_.push_back({b, vx, hazard});
    }
    lastX_.swap(nowX_);
    return s;
}

// Plan: try a tap in each of the next 30 frames, or none; fly each plan forward under gravity
// against where everything on screen will be, and take the safest. Every frame of the window is
// a candidate, so a plan to tap "in six frames" is still on the list as "in five" next frame and
// the tap is not put off for ever. Returns the frame of the tap (0: now), or -1 for none.
int Autopilot::BestTap(const Sight& s, float middle) {
    const int horizon = kHorizon;
    const float dt = kStep;
    const Vec3 p = s.p;
    const float halfW = (s.self.maxx - s.self.minx) * 0.5f, halfH = (s.self.maxy - s.self.miny) * 0.5f;
    // When each thing is level with the chicken (it moves in a straight line, so that is one
    // run of frames); only those count in the plans below.
    size_t relevant = 0;
    for (Seen& sn : seen_) {
        sn.f0 = horizon + 1;
        sn.f1 = 0;
        for (int f = 1; f <= horizon; ++f) {
            float shift = sn.vx * (f * dt);
            if (sn.box.maxx + shift < p.x - halfW || sn.box.minx + shift > p.x + halfW) continue;
            sn.f0 = std::min(sn.f0, f);
            sn.f1 = f;
        }
        if (sn.f0 <= horizon) seen_[relevant++] = sn;
    }
    seen_.resize(relevant);
    float bestCost = 1e30f;
    int bestPlan = -1;
    for (int tap = -1; tap <= 30; ++tap) {
        if (cooldown_ > 0 && tap == 0) continue;
        float cost = PlanCost(s, tap, halfH, middle);
        if (cost < bestCost) {
            bestCost = cost;
            bestPlan = tap;
        }
    }
    return bestPlan;
}

// What a plan risks: hazards it flies into or near, pick-ups it misses, the fall and the ceiling,
// and how far from the middle it ends.
float Autopilot::PlanCost(const Sight& s, int tap, float halfH, float middle) const {
    const float g = kGravity, dt = kStep;
    const int horizon = kHorizon;
    float y = s.p.y, v = s.vy, cost = 0;
    for (int f = 1; f <= horizon; ++f) {
        if (tap >= 0 && f == tap + 2) v = jumpSpeed_;  // pressed at `tap`, released a frame later
        else v -= g * dt;
        y += v * dt;
        const float weight = 1.f - 0.6f * f / horizon;  // near dangers count most
        for (const Seen& sn : seen_) {
            if (f < sn.f0 || f > sn.f1) continue;
            bool overlap = !(sn.box.miny > y + halfH || sn.box.maxy < y - halfH);
            if (sn.hazard && overlap) {
                cost += 40.f * weight;
            } else if (sn.hazard) {
                float gap = std::max(sn.box.miny - (y + halfH), (y - halfH) - sn.box.maxy);
                cost += 1.5f * weight / (0.3f + gap);
            } else if (overlap) {
                cost -= 3.f * weight;
            }
        }
        if (y < -10.f) cost += (10.f + 6.f * (-10.f - y)) * weight;  // the fall below the city
        if (y > 12.5f) cost += 5.f * weight;                             // the ceiling
    }
    cost += 0.15f * std::abs(y - middle);
    return cost;
}

}  // namespace sky
