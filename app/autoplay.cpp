#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/physics.h"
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

bool IsPickup(const std::string& tag) {
    return tag == "Item1" || tag == "Item2" || tag == "Item3" || tag == "SPItem" || tag == "LifeItem" ||
           tag == "FeverItem";
}

struct Box {
    float minx, maxx, miny, maxy;
};

Box BoxOf(const GameObject& o, const BoxTrigger& t) {
    Vec3 p = o.position(), s = o.lossyScale();
    float cx = p.x + t.offset.x * s.x, cy = p.y + t.offset.y * s.y;
    float hw = std::abs(t.size.x * s.x) * 0.5f, hh = std::abs(t.size.y * s.y) * 0.5f;
    return {cx - hw, cx + hw, cy - hh, cy + hh};
}

// A live button, found by the hotkey it answers to or the operation it is bound to.
GameObject* FindButton(Engine& e, std::string_view hotkey, std::string_view opSuffix) {
    GameObject* found = nullptr;
    e.world().ForEachObject([&](GameObject& o) {
        if (found) return;
        auto* b = o.Get<Button>();
        if (!b || !b->isLive() || !b->interactable) return;
        if (!hotkey.empty() && b->hotkey == hotkey) found = &o;
        else if (!opSuffix.empty() && (EndsWith(b->onClick, opSuffix) || EndsWith(b->onDown, opSuffix))) found = &o;
    });
    return found;
}

}  // namespace

void Autopilot::Hold(Engine& e, GameObject* control, bool down) {
    if (down && control) {
        if (held_ != control || heldName_ != control->name()) {
            if (held_) {
                if (GameObject* old = e.world().FindPath(heldName_).get()) e.ReleaseButton(*old);
            }
            e.PressButton(*control);
            held_ = control;
            heldName_ = control->name();
        }
        return;
    }
    if (held_) {
        if (GameObject* old = e.world().FindPath(heldName_).get()) e.ReleaseButton(*old);
        held_ = nullptr;
        heldName_.clear();
    }
}

bool Autopilot::Click(Engine& e, const std::string& operationSuffix) {
    GameObject* b = FindButton(e, "", operationSuffix);
    if (!b) return false;
    e.PressButton(*b);
    e.ReleaseButton(*b);
    return true;
}

void Autopilot::BeforeFrame(Engine& e) {
    if (e.activeScene != lastScene_) {
        lastScene_ = e.activeScene;
        held_ = nullptr;
        heldName_.clear();
        haveLastY_ = false;
        clickWait_ = 30;
    }
    if (clickWait_ > 0) --clickWait_;
    GameObject* chicken = e.world().FindByName("Player Character").get();
    if (chicken && chicken->ref().id() != chickenId_) {
        // A new run (a restart reloads the scene under the same index).
        chickenId_ = chicken->ref().id();
        held_ = nullptr;
        heldName_.clear();
        haveLastY_ = false;
        lastX_.clear();
        cooldown_ = 0;
    }
    if (!chicken) {
        // Menus: start a run as a player would; the opening: tap through.
        if (clickWait_ > 0) return;
        if (Click(e, "MainMenu.NormalMode") || Click(e, "MainMenuCam.Skip") || Click(e, "MainMenu.StartGame") ||
            Click(e, "CutScene.GameStart")) {
            clickWait_ = 20;
        }
        return;
    }
    // A run: page through the tutorial, restart after a game over or a clear.
    if (clickWait_ == 0 && Click(e, "GameManeger.TutorialButton")) {
        clickWait_ = 20;
        return;
    }
    if (clickWait_ == 0 && (Click(e, "GameManeger.restartgame1") || Click(e, "GameManeger.restartgame3"))) {
        if (held_) Hold(e, nullptr, false);
        clickWait_ = 20;
        ++restarts;
        return;
    }
    Fly(e, *chicken);
}

void Autopilot::Fly(Engine& e, GameObject& chicken) {
    ++framesAlive;
    if (GameObject* fever = FindButton(e, "Fever", "")) {
        e.PressButton(*fever);
        e.ReleaseButton(*fever);
    }
    OrthoCamera* cam = Render::MainCamera();
    Vec3 p = chicken.position();
    Vec2 view = cam ? cam->halfExtents() : Vec2{8, 14};
    Vec3 c = cam ? cam->gameObject().position() : p;
    float vy = haveLastY_ ? (p.y - lastY_) * 60.f : 0.f;
    lastY_ = p.y;
    haveLastY_ = true;
    // Learn how hard a jump pushes from what the last one did.
    if (vy > jumpSpeed_ * 0.5f && vy > lastVy_ + 5.f && vy < 60.f)
        jumpSpeed_ = std::clamp(0.8f * jumpSpeed_ + 0.2f * vy, 10.f, 40.f);
    lastVy_ = vy;

    // What is on screen, with how fast each thing comes at us (from its last position).
    struct Seen {
        Box box;
        float vx;
        bool hazard;
    };
    std::vector<Seen> seen;
    std::unordered_map<uint64_t, float> nowX;
    Box self{p.x - 1.5f, p.x + 1.5f, p.y - 1.35f, p.y + 1.35f};
    for (Component* comp : e.world().componentsInOrder()) {
        auto* t = dynamic_cast<BoxTrigger*>(comp);
        if (!t || !t->isLive()) continue;
        GameObject& o = t->gameObject();
        if (&o == &chicken) {
            self = BoxOf(o, *t);
            continue;
        }
        bool hazard = IsHazard(o.tag()), pickup = IsPickup(o.tag());
        if (!hazard && !pickup) continue;
        Box b = BoxOf(o, *t);
        if (b.maxx < c.x - view.x || b.minx > c.x + view.x || b.maxy < c.y - view.y || b.miny > c.y + view.y) continue;
        if (b.maxx < p.x - 3.f) continue;  // already behind
        uint64_t key = (static_cast<uint64_t>(o.ref().id().index) << 32) | o.ref().id().generation;
        float cx = (b.minx + b.maxx) * 0.5f;
        float vx = 0;
        if (auto it = lastX_.find(key); it != lastX_.end()) vx = (cx - it->second) * 60.f;
        nowX[key] = cx;
        seen.push_back({b, vx, hazard});
    }
    lastX_.swap(nowX);

    GameObject* feverJump = FindButton(e, "FeverJump", "");
    constexpr float kMiddle = 2.f;
    if (feverJump) {
        // Fever: nothing can hurt; hold the rise control to stay near the middle.
        Hold(e, feverJump, p.y < kMiddle);
        return;
    }
    GameObject* jump = FindButton(e, "Jump", "");
    if (!jump) {
        Hold(e, nullptr, false);
        return;
    }
    if (held_) {  // the release of last frame's press is the jump
        Hold(e, nullptr, false);
        return;
    }

    // Plan: try jumping now, a little later, or not at all; fly each plan forward under
    // gravity against where everything will be, and take the safest.
    const float g = 44.1f, dt = 1.f / 60.f;
    const int horizon = 50;
    const float halfW = (self.maxx - self.minx) * 0.5f, halfH = (self.maxy - self.miny) * 0.5f;
    // Every frame of the next half second is a candidate, so a plan to tap "in six frames"
    // is still on the list as "in five" next frame and the tap is not put off for ever.
    float bestCost = 1e30f;
    int bestPlan = -1;
    for (int tap = -1; tap <= 30; ++tap) {
        if (cooldown_ > 0 && tap == 0) continue;
        float y = p.y, v = vy, cost = 0;
        for (int f = 1; f <= horizon; ++f) {
            if (tap >= 0 && f == tap + 2) v = jumpSpeed_;  // pressed at `tap`, released a frame later
            else v -= g * dt;
            y += v * dt;
            float t = f * dt;
            float weight = 1.f - 0.6f * f / horizon;  // near dangers count most
            for (const Seen& s : seen) {
                float shift = s.vx * t;
                float minx = s.box.minx + shift, maxx = s.box.maxx + shift;
                if (maxx < p.x - halfW || minx > p.x + halfW) continue;
                bool overlap = !(s.box.miny > y + halfH || s.box.maxy < y - halfH);
                if (s.hazard && overlap) cost += 40.f * weight;
                else if (s.hazard) {
                    float gap = std::max(s.box.miny - (y + halfH), (y - halfH) - s.box.maxy);
                    cost += 1.5f * weight / (0.3f + gap);
                } else if (overlap) cost -= 3.f * weight;
            }
            if (y < -10.f) cost += (10.f + 6.f * (-10.f - y)) * weight;  // the fall below the city
            if (y > 12.5f) cost += 5.f * weight;                             // the ceiling
        }
        cost += 0.15f * std::abs(y - kMiddle);

        if (cost < bestCost) {
            bestCost = cost;
            bestPlan = tap;
        }
    }
    if (cooldown_ > 0) --cooldown_;
    if (bestPlan == 0) {
        Hold(e, jump, true);  // released next frame: a tap
        cooldown_ = 6;
    }
}

}  // namespace sky
