#include "player/life_loss_mark.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display.h"
#include "platform/time.h"
#include "player/player.h"

namespace game {

namespace {
constexpr sky::Color kBlink{1, 0.35f, 0.3f, 1};
constexpr float kBlinkPeriod = 0.2f;  // seconds of one red-and-white blink of the icon
constexpr float kCalmBlinkPeriod = 1.0f;
}  // namespace

void LifeLossMark::Update() {
    auto* p = Player.get();
    auto* mark = Mark.get();
    if (!p || !mark) return;
    if (!seen_) {
        // The controller's start sets the life before the first update of anyone.
        seen_ = true;
        lastLife_ = p->life;
        home_ = mark->gameObject().localPosition();
        colour_ = mark->color;
        mark->gameObject().SetActive(false);
        return;
    }
    // Life falls only by whole points (half points come from items and only go up).
    const float life = std::max(p->life, 0.f);
    if (life < lastLife_ - 0.25f) {
        const int lost = static_cast<int>(std::lround(lastLife_ - life));
        mark->text = "-" + std::to_string(lost);
        left_ = ShowTime;
        mark->gameObject().SetActive(true);
    }
    lastLife_ = life;

    if (left_ <= 0) return;
    left_ -= sky::Time::deltaTime();
    auto* icon = Icon.get();
    if (left_ <= 0) {
        left_ = 0;
        mark->gameObject().SetActive(false);
        mark->gameObject().setLocalPosition(home_);
        if (icon) icon->color = sky::Color{1, 1, 1, 1};
        return;
    }
    const float done = ShowTime > 0 ? 1 - left_ / ShowTime : 1;  // 0 at the start, 1 at the end
    mark->gameObject().setLocalPosition(home_ + sky::Vec3{0, Rise * done, 0});
    sky::Color c = colour_;
    c.a = colour_.a * std::clamp(1.6f - 1.6f * done, 0.f, 1.f);  // full for the first third, then fades
    mark->color = c;
    if (icon) {
        // With reduced motion the icon blinks once a second instead of five times.
        const float period = sky::Display::reducedMotion() ? kCalmBlinkPeriod : kBlinkPeriod;
        const bool red = std::fmod(left_, period) > period / 2;
        icon->color = red ? kBlink : sky::Color{1, 1, 1, 1};
    }
}

void LifeLossMark::Reflect(sky::TypeBuilder<LifeLossMark>& t) {
    SKY_FIELDS(t, Player, Mark, Icon, ShowTime, Rise);
}

}  // namespace game
