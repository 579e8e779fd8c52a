// A new player's first run of the play scene, played through the on-screen controls as a person
// would: the tutorial cards paged through, then the chicken flown the way the cards teach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics.h"
#include "player/low_stamina_warning.h"
#include "player/player.h"
#include "run/countdown.h"
#include "run/game_maneger.h"
#include "support/harness.h"

namespace {

using sky::test::Harness;
using sky::test::HarnessOptions;

constexpr const char* kJump = "Canvas/Jump Button";

// The play scene on a fresh data folder: the tutorial comes up, is paged through, and the count
// runs out. Frames count from GO.
struct FirstRun {
    Harness h;
    game::Player* p = nullptr;
    game::GameManeger* gm = nullptr;
    bool holding = false;
    int frame = 0;  // since GO

    explicit FirstRun(uint64_t seed) : h(Options(seed)) {
        if (!h.LoadScene(2)) return;
        p = sky::test::On<game::Player>(h, "Player Character");
        gm = sky::test::On<game::GameManeger>(h, "Game Manager");
        auto* count = sky::test::On<game::Countdown>(h, "Countdown System");
        h.Step(90);  // a first look at the first card
        EXPECT_TRUE(gm->TutorialCheck) << "a first run shows the tutorial";
        for (int page = 0; page < 4; ++page) {
            h.Press("Canvas/Tutorial/Tutorial Next Button");
            h.Release("Canvas/Tutorial/Tutorial Next Button");
            h.Step(60);
        }
        int guard = 0;
        while (count->ReadyTime > 0 && guard++ < 600) h.Step();
        EXPECT_TRUE(p->JumpAble) << "the count never ended";
    }
    static HarnessOptions Options(uint64_t seed) {
        HarnessOptions o;
        o.seed = seed;
        return o;
    }
    float Y() const { return p->gameObject().position().y; }
    float Vy() const { return p->rb.get()->velocity.y; }
    void Hold(bool on) {
        if (on == holding) return;
        holding = on;
        if (on) h.Press(kJump);
        else h.Release(kJump);
    }
    void Step() {
        h.Step();
        ++frame;
    }
    bool Lost() const { return gm->PlayerDead || p->life <= 0; }
};

// How a first-time player flies once the cards are read: along the eggs ahead (they show the
// line), away from what is in the way, tapping to climb when the chicken has sunk below the
// line. One who hovers, as the second card teaches, hangs on the line while the stamina lasts
// and lets go when the bar warns. One who takes the hover card at its word holds from GO until
// the bar warns, then flies the same way.
struct Pilot {
    bool holdsFromGo = false;
    bool hovers = false;
    int tapUntil = -1;  // frame at which the current tap lets go
    bool hovering = false;
    bool started = false;
    std::mt19937 rng{1};
    int tapLen = -1;  // frames from the press of the next tap to its release

    static bool IsItem(const std::string& t) {
        return t == "Item1" || t == "Item2" || t == "Item3" || t == "SPItem" || t == "LifeItem";
    }
    static bool IsHazard(const std::string& t) {
        return t == "Obstacles" || t == "Obstacles2" || t == "Enemy" || t == "Enemy2" || t == "DeathEnemy";
    }

    // The height to fly at: the nearest egg ahead (else the middle of the sky), or the nearest
    // height to it where the chicken, bobbing from three under it to four over it, clears what lies
    // ahead.
    static float Line(FirstRun& r) {
        const sky::Vec3 me = r.p->gameObject().position();
        float best = 1e9f, egg = 3;
        std::vector<std::pair<float, float>> blocked;  // heights the chicken's centre must avoid
        r.h.engine().world().ForEachObject([&](sky::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            const sky::Vec3 at = o.position();
            if (IsItem(o.tag())) {
                const float dx = at.x - me.x;
                if (dx >= -1 && dx <= 14 && dx < best) {
                    best = dx;
                    egg = at.y;
                }
                return;
            }
            const auto* box = o.Get<sky::BoxTrigger>();
            if (!IsHazard(o.tag()) || !box || !box->enabled) return;
            const float cx = at.x + box->offset.x, cy = at.y + box->offset.y;
            const float hw = box->size.x / 2, hh = box->size.y / 2;
            if (cx + hw < me.x - 3 || cx - hw > me.x + 12) return;
            blocked.push_back({cy - hh - 2.5f, cy + hh + 2.5f});
        });
        auto clear = [&](float y) {
            for (auto [lo, hi] : blocked)
                if (y + 4 > lo && y - 3 < hi) return false;
            return y >= -1.5f && y <= 11.f;
        };
        for (float d = 0; d <= 14; d += 0.25f) {
            if (clear(egg + d)) return egg + d;
            if (clear(egg - d)) return egg - d;
        }
        return std::clamp(egg, -1.5f, 11.f);
    }

    void Fly(FirstRun& r) {
        const int f = r.frame;
        if (holdsFromGo && !started) {
            r.Hold(true);
            if (r.p->SP > 700) return;
            started = true;
            r.Hold(false);
            return;
        }
        if (tapUntil >= 0) {
            if (f >= tapUntil) {
                r.Hold(false);
                tapUntil = -1;
            }
            return;
        }
        const float line = Line(r);
        if (hovering) {
            if (r.p->SP <= 700 || r.Y() < line - 1.5f || r.Y() > line + 3) {
                r.Hold(false);  // lets go: a jump
                hovering = false;
            }
            return;
        }
        if (hovers && std::abs(r.Y() - line) < 1.5f && r.Vy() <= 0 && r.p->SP > 1500) {
            r.Hold(true);
            hovering = true;
            return;
        }
        // A tap jumps when the finger comes up: the press comes early enough that the chicken,
        // still falling, has sunk about three units under the line by then. Each jump lifts it
        // about six. Some taps are longer, and some come a frame or two late.
        if (tapLen < 0) tapLen = 4 + static_cast<int>(rng() % 6) + static_cast<int>(rng() % 3);
        const float t = tapLen / 60.f, g = 9.81f * 4.5f;
        if (r.Y() + r.Vy() * t - g * t * t / 2 < line - 3 && r.Vy() <= 2) {
            r.Hold(true);
            tapUntil = f + tapLen;
            tapLen = -1;
        }
    }
};

int Count(const std::vector<sky::PlayedSound>& sounds, const char* clip) {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](auto& s) { return s.clip == clip; }));
}

// The first run survives its own lesson: whichever way a new player takes the cards (only
// tapping, holding from GO as the hover card shows, tapping and hovering), no life goes in the
// start, and the chicken reaches the first Fever with lives left, and Fever starts at the
// button the third card points to. Each seed gives the player other reactions (a tap late by a
// frame or two, longer or shorter taps).
TEST(FirstRun, APlayerWhoFollowsTheCardsReachesTheFirstFever) {
    struct Case {
        const char* what;
        Pilot pilot;
    };
    const Case cases[] = {{"only taps", Pilot{}}, {"holds from GO", Pilot{true, true}}, {"taps and hovers", Pilot{false, true}}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            FirstRun r(seed);
            ASSERT_TRUE(r.p);
            Pilot pilot = c.pilot;
            pilot.rng.seed(static_cast<unsigned>(seed));
            float lifeAt10 = -1;
            while (r.frame < 60 * 90 && r.p->Fever < 800 && !r.Lost()) {
                pilot.Fly(r);
                r.Step();
                if (r.frame == 60 * 10) lifeAt10 = r.p->life;
            }
            EXPECT_EQ(lifeAt10, 3) << "a life went in the first ten seconds";
            ASSERT_GE(r.p->Fever, 800) << "no Fever after " << r.frame / 60.f << " s; life " << r.p->life;
            EXPECT_GT(r.p->life, 0);
            EXPECT_LT(r.frame, 60 * 80) << "the first Fever came late";
            r.Hold(false);
            r.Step();
            ASSERT_TRUE(r.h.Find("Canvas/Fever Button")->activeInHierarchy());
            r.h.Press("Canvas/Fever Button");
            r.h.Release("Canvas/Fever Button");
            r.Step();
            EXPECT_TRUE(r.p->FeverAble);
        }
    }
}

// The start cloud carries the chicken until its first climb, however long that takes: a player
// who does nothing is still on it twenty seconds after GO, one who holds the control from GO and
// never lets go sinks onto it and stays. After one tap it drifts off with the world, and a chicken
// left to fall from it loses the run in the fall, as the rules say.
TEST(FirstRun, TheStartCloudCarriesTheChickenUntilTheFirstTap) {
    for (bool holding : {false, true}) {
        SCOPED_TRACE(holding ? "holds from GO" : "does nothing");
        FirstRun r(1);
        ASSERT_TRUE(r.p);
        sky::GameObject* cloud = r.h.Find("Start Cloud");
        ASSERT_NE(cloud, nullptr);
        const float cloudX = cloud->position().x;
        if (holding) r.Hold(true);
        float lowest = 1e9f;
        for (int f = 0; f < 60 * 20; ++f) {
            r.Step();
            lowest = std::min(lowest, r.Y());
        }
        EXPECT_EQ(r.p->life, 3);
        EXPECT_FALSE(r.gm->PlayerDead);
        EXPECT_GT(lowest, -2) << "the chicken left the cloud";
        EXPECT_TRUE(cloud->activeInHierarchy());
        EXPECT_EQ(cloud->position().x, cloudX);
        if (holding) {
            EXPECT_LT(r.p->SP, 100) << "the hover was held";
        }
    }
    {
        SCOPED_TRACE("one tap, then nothing");
        FirstRun r(1);
        ASSERT_TRUE(r.p);
        r.Step();
        r.Hold(true);
        r.Step();
        r.Hold(false);
        int lostAt = -1;
        for (int f = 0; f < 60 * 12 && lostAt < 0; ++f) {
            r.Step();
            if (r.gm->PlayerDead) lostAt = r.frame;
        }
        ASSERT_GE(lostAt, 0) << "the chicken never fell";
        EXPECT_EQ(r.p->life, 0) << "a fall costs every life";
        EXPECT_GT(lostAt, 60 * 3) << "the cloud carried the chicken a while after the tap";
        EXPECT_FALSE(r.h.Find("Start Cloud")->activeInHierarchy() &&
                     r.h.Find("Start Cloud")->position().x > -30) << "the cloud is gone from under the chicken";
    }
}

// The SP bar warns when the stamina runs low: from the low mark it pulses, slowly, and a soft cue
// sounds once; it speaks again only after the stamina has come back up. None of it in Fever.
TEST(FirstRun, TheStaminaBarWarnsWhenLow) {
    FirstRun r(1);
    ASSERT_TRUE(r.p);
    auto* warning = sky::test::On<game::LowStaminaWarning>(r.h, "Canvas/SP Gauge");
    sky::GameObject* bar = r.h.Find("Canvas/SP Gauge");
    ASSERT_TRUE(warning && bar);
    r.h.audio().TakeSince();
    r.Hold(true);
    int warnedAt = -1, cues = 0, pulses = 0;
    float biggest = 1, lastScale = 1;
    bool growing = false;
    for (int f = 0; f < 60 * 5; ++f) {
        r.Step();
        cues += Count(r.h.audio().TakeSince(), "sp_low");
        if (warnedAt < 0 && warning->Warning) warnedAt = r.frame;
        const float scale = bar->transform().localScale.x;
        biggest = std::max(biggest, scale);
        if (scale > lastScale) growing = true;
        if (scale < lastScale && growing) {
            ++pulses;
            growing = false;
        }
        lastScale = scale;
        if (warnedAt < 0) {
            EXPECT_GT(r.p->SP, warning->LowAt) << "warned early";
        }
    }
    ASSERT_GE(warnedAt, 0) << "no warning while the hover emptied the bar";
    EXPECT_EQ(cues, 1) << "the cue sounds once, not every frame the bar is low";
    const float warnedFor = (r.frame - warnedAt) / 60.f;
    EXPECT_GE(pulses, 2);
    EXPECT_LE(pulses / warnedFor, 3) << "no faster than three pulses a second";
    EXPECT_LE(biggest, 1.1f);
    EXPECT_GT(biggest, 1.03f) << "the bar's pulse can be seen";

    // Let go and wait for the bar to fill: no cue while it refills, then the next low one speaks.
    r.Hold(false);
    for (int f = 0; f < 60 * 6; ++f) r.Step();
    EXPECT_FALSE(warning->Warning);
    EXPECT_EQ(bar->transform().localScale.x, 1);
    EXPECT_EQ(Count(r.h.audio().TakeSince(), "sp_low"), 0);
    r.Hold(true);
    for (int f = 0; f < 60 * 5; ++f) r.Step();
    EXPECT_EQ(Count(r.h.audio().TakeSince(), "sp_low"), 1);

    // In Fever the bar is full and says nothing.
    r.Hold(false);
    r.p->Fever = 800;
    r.Step();
    r.h.Press("Canvas/Fever Button");
    r.h.Release("Canvas/Fever Button");
    r.Step();
    ASSERT_TRUE(r.p->FeverAble);
    r.p->SP = 0;
    r.Step();
    EXPECT_FALSE(warning->Warning);
}

}  // namespace
