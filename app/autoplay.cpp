#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>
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
    if (!chicken) {
        // Menus: start a run as a player would; the opening: tap through.
        if (clickWait_ > 0) return;
        if (Click(e, "MainMenu.NormalMode") || Click(e, "MainMenuCam.SkipButtonDown") ||
            Click(e, "MainMenu.StartGame") || Click(e, "CutScene.SkipCutScene")) {
            clickWait_ = 20;
        }
        return;
    }
    // A run: page through the tutorial, restart after a game over or a clear.
    if (clickWait_ == 0 && (Click(e, "GameManeger.TutorialButton") || Click(e, "GameManeger.restartgame1") ||
                            Click(e, "GameManeger.restartgame3"))) {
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

    // What is on screen ahead of the chicken.
    std::vector<Box> hazards, pickups;
    for (Component* comp : e.world().componentsInOrder()) {
        auto* t = dynamic_cast<BoxTrigger*>(comp);
        if (!t || !t->isLive()) continue;
        GameObject& o = t->gameObject();
        bool hazard = IsHazard(o.tag()), pickup = IsPickup(o.tag());
        if (!hazard && !pickup) continue;
        Box b = BoxOf(o, *t);
        if (b.maxx < c.x - view.x || b.minx > c.x + view.x || b.maxy < c.y - view.y || b.miny > c.y + view.y) continue;
        if (b.maxx < p.x - 2.5f) continue;  // already behind
        (hazard ? hazards : pickups).push_back(b);
    }

    // Pick the height to be at: far from what is coming, near pick-ups, near where we are, and
    // near the middle of the playfield (the camera follows the chicken, so the screen alone
    // gives no "middle": hazards and pick-ups come in around heights -3 to 11).
    const float half = 1.6f;
    constexpr float kMiddle = 2.f, kLow = -9.f, kHigh = 11.f;
    float bottom = std::max(c.y - view.y + 2.5f, kLow), top = std::min(c.y + view.y - 2.5f, kHigh);
    if (bottom > top) bottom = top = std::clamp(p.y, kLow, kHigh);
    float bestY = p.y, bestScore = -1e9f;
    for (float y = bottom; y <= top; y += 0.5f) {
        float score = 0;
        for (const Box& h : hazards) {
            float ahead = std::max(0.f, h.minx - p.x);
            float urgency = 1.f / (1.f + ahead * 0.25f);
            float gap = std::max(h.miny - (y + half), (y - half) - h.maxy);
            if (gap < 0) score -= 100.f * urgency;
            else score -= 6.f * urgency / (0.5f + gap);
        }
        for (const Box& it : pickups) {
            float cy = (it.miny + it.maxy) * 0.5f;
            score += 2.f / (1.f + std::abs(cy - y));
        }
        score -= 0.08f * std::abs(y - p.y);
        score -= 0.15f * std::abs(y - kMiddle);
        if (score > bestScore) {
            bestScore = score;
            bestY = y;
        }
    }

    GameObject* feverJump = FindButton(e, "FeverJump", "");
    if (feverJump) {
        // During Fever the control is held to rise.
        Hold(e, feverJump, p.y < bestY);
        return;
    }
    GameObject* jump = FindButton(e, "Jump", "");
    if (!jump) {
        Hold(e, nullptr, false);
        return;
    }
    // The jump control pushes on release; holding it hovers. Tap when below the chosen height
    // and no longer rising; hover briefly when close to it.
    if (cooldown_ > 0) --cooldown_;
    if (held_) {
        bool keepHovering = std::abs(p.y - bestY) < 0.6f && cooldown_ > 0;
        if (!keepHovering) Hold(e, nullptr, false);  // the release is the jump
        return;
    }
    if (p.y < bestY - 0.4f && vy <= 0.5f && cooldown_ == 0) {
        Hold(e, jump, true);
        cooldown_ = p.y < bestY - 3.f ? 2 : 8;
    }
}

}  // namespace sky
