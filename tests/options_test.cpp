// The options panel over the pause menu and the main menu: its buttons write the settings
// store (the one place the sound and display follow), the keys and the gamepad move through it,
// it leaves with its host; and what reduced motion changes.
#include <gtest/gtest.h>

#include <string>

#include "menus/main_menu.h"
#include "menus/options_panel.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/core/world.h"
#include "platform/sdl/input_router.h"
#include "player/cam_shaker.h"
#include "player/player.h"
#include "run/game_maneger.h"
#include "run/play_options.h"
#include "run/pause_system.h"
#include "support/harness.h"

namespace sky {
namespace {

using game::OptionsPanel;
const std::string kRows = "Options/Options Panel/Frame/";

void Tap(test::Harness& h, const std::string& button) {
    h.Press(button);
    h.Step();
    h.Release(button);
    h.Step();
}

bool Live(test::Harness& h, const std::string& path) {
    GameObject* o = h.Find(path);
    return o && o->activeInHierarchy();
}

OptionsPanel& Panel(test::Harness& h) { return *h.Find("Options")->Get<OptionsPanel>(); }

int Stored(const char* key) { return Settings::GetInt(key, -1); }

TEST(Options, OverThePauseMenuItsButtonsWriteTheStoreAndItLeavesWithThePause) {
    test::Harness h;
    Settings::SetInt("TutorialTime", 1);
    ASSERT_TRUE(h.LoadScene(2));
    h.Step(190);  // past the start count
    EXPECT_FALSE(Live(h, "Options/Options Button"));
    Tap(h, "Canvas/Pause Button");
    ASSERT_TRUE(Live(h, "Options/Options Button"));
    Tap(h, "Options/Options Button");
    EXPECT_TRUE(Panel(h).IsOpen);
    EXPECT_TRUE(Live(h, "Options/Options Panel"));
    EXPECT_FALSE(Live(h, "Options/Options Button"));

    for (int i = 0; i < 3; ++i) Tap(h, kRows + "Music Row/Down Button");
    EXPECT_EQ(Stored(kMusicVolumeKey), 50);
    for (int i = 0; i < 9; ++i) Tap(h, kRows + "Music Row/Up Button");
    EXPECT_EQ(Stored(kMusicVolumeKey), 100);  // no higher
    for (int i = 0; i < 11; ++i) Tap(h, kRows + "Effects Row/Down Button");
    EXPECT_EQ(Stored(kEffectsVolumeKey), 0);  // no lower
    EXPECT_EQ(h.Find(kRows + "Music Row/Value")->Get<Text>()->text, "100%");
    EXPECT_FLOAT_EQ(h.Find(kRows + "Effects Row/Bar/Fill")->Get<Image>()->fillAmount, 0.f);

    Tap(h, kRows + "Sound Row/Switch");
    EXPECT_EQ(Stored(kMuteKey), 1);
    EXPECT_EQ(h.Find(kRows + "Sound Row/Switch")->Get<Image>()->sprite, "options_switch_off");
    Tap(h, kRows + "Effects Row/Up Button");  // turning a level up asks to hear it
    EXPECT_EQ(Stored(kMuteKey), 0);
    EXPECT_EQ(Stored(kEffectsVolumeKey), 10);

    Tap(h, kRows + "Fullscreen Row/Switch");
    Tap(h, kRows + "Motion Row/Switch");
    EXPECT_EQ(Stored(Display::kFullscreenKey), 1);
    EXPECT_TRUE(Display::fullscreen());  // with no window, the stored choice
    EXPECT_TRUE(Display::reducedMotion());
    EXPECT_EQ(h.Find(kRows + "Motion Row/Switch")->Get<Image>()->sprite, "options_switch_on");
    Tap(h, kRows + "Hold-Free Row/Switch");
    Tap(h, kRows + "Speed Row/Switch");
    EXPECT_EQ(Stored(game::play_options::kHoldFreeKey), 1);
    EXPECT_EQ(Stored(game::play_options::kAssistSpeedKey), 1);
    EXPECT_EQ(h.Find(kRows + "Speed Row/Switch")->Get<Image>()->sprite, "options_switch_on");
    // Another writer (the window's M key) is shown at once.
    Settings::SetInt(kMuteKey, 1);
    h.Step();
    EXPECT_EQ(h.Find(kRows + "Sound Row/Switch")->Get<Image>()->sprite, "options_switch_off");

    // P resumes through the pause menu; the panel goes with it instead of hanging over the run.
    h.Find("Game Manager")->Get<game::PauseSystem>()->resumegame();
    h.Step(2);
    EXPECT_FALSE(Panel(h).IsOpen);
    EXPECT_FALSE(Live(h, "Options/Options Panel"));
    EXPECT_FALSE(Live(h, "Options/Options Button"));
}

TEST(Options, KeysAndTheGamepadMoveThePointerChangeTheRowAndCloseIt) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    h.Step(400);  // the menu at rest
    ASSERT_TRUE(Live(h, "Options/Menu Options Button"));
    // Tab and the gamepad's Back reach the gear; with the panel up, Back and the jump control
    // reach the panel's own controls, not the menu's underneath.
    EXPECT_EQ(sdl::InputRouter::FindHotkey(h.engine(), {"Options"})->gameObject().name(), "Menu Options Button");
    Tap(h, "Options/Menu Options Button");
    ASSERT_TRUE(Panel(h).IsOpen);
    EXPECT_EQ(sdl::InputRouter::FindHotkey(h.engine(), {"Back"})->gameObject().name(), "Back Button");
    EXPECT_EQ(sdl::InputRouter::FindHotkey(h.engine(), {"Jump"})->gameObject().name(), "Confirm");
    EXPECT_EQ(sdl::InputRouter::FindHotkey(h.engine(), {"Options"}), nullptr);

    OptionsPanel& p = Panel(h);
    EXPECT_FALSE(Live(h, kRows + "Pointer"));  // fingers need no pointer
    h.TapKey(Key::Down);                        // the first press shows it where it is
    EXPECT_TRUE(Live(h, kRows + "Pointer"));
    EXPECT_EQ(p.Focus, OptionsPanel::Music);
    h.TapKey(Key::Down);
    EXPECT_EQ(p.Focus, OptionsPanel::Effects);
    EXPECT_FLOAT_EQ(h.Find(kRows + "Pointer")->localPosition().y, h.Find(kRows + "Effects Row")->localPosition().y);
    h.TapKey(Key::Left);
    EXPECT_EQ(Stored(kEffectsVolumeKey), 90);
    h.TapKey(Key::Down);
    h.TapKey(Key::Left);  // Left turns a switch off, Right on
    EXPECT_EQ(Stored(kMuteKey), 1);
    h.TapKey(Key::Right);
    EXPECT_EQ(Stored(kMuteKey), 0);
    Tap(h, kRows + "Confirm");  // the jump control on a switch flips it
    EXPECT_EQ(Stored(kMuteKey), 1);
    // The Up key is a jump key too: its jump press (as the window routes it) only moves the
    // pointer, it does not flip the switch.
    h.engine().KeyDown(Key::Up);
    p.Confirm();
    h.Step();
    h.engine().KeyUp(Key::Up);
    EXPECT_EQ(Stored(kMuteKey), 1);
    EXPECT_EQ(p.Focus, OptionsPanel::Effects);
    // Escape (or B) is the panel's now: the menu does not quit under it.
    h.TapKey(Key::Back);
    EXPECT_FALSE(h.engine().quitRequested());
    for (int i = 0; i < 2; ++i) h.TapKey(Key::Up);  // Effects -> Music -> Back (wraps)
    EXPECT_EQ(p.Focus, OptionsPanel::Done);
    Tap(h, kRows + "Confirm");
    EXPECT_FALSE(p.IsOpen);
    EXPECT_TRUE(Live(h, "Options/Menu Options Button"));
}

// The vibration switch is offered only where the device vibrates (a phone's browser); elsewhere
// its row is hidden and the pointer passes over it.
TEST(Options, TheVibrationRowOnlyWhereTheDeviceVibratesAndThePointerPassesOverItElsewhere) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    h.Step(400);
    Tap(h, "Options/Menu Options Button");
    OptionsPanel& p = Panel(h);
    ASSERT_TRUE(p.IsOpen);
    EXPECT_FALSE(Live(h, kRows + "Vibration Row"));
    h.TapKey(Key::Down);  // shows the pointer on Music
    for (int i = 0; i < 6; ++i) h.TapKey(Key::Down);
    EXPECT_EQ(p.Focus, OptionsPanel::Speed);
    h.TapKey(Key::Down);
    EXPECT_EQ(p.Focus, OptionsPanel::Done);  // over the hidden row
    h.TapKey(Key::Up);
    EXPECT_EQ(p.Focus, OptionsPanel::Speed);

    h.engine().SetCanVibrate(true);
    h.Step();
    ASSERT_TRUE(Live(h, kRows + "Vibration Row"));
    EXPECT_EQ(h.Find(kRows + "Vibration Row/Switch")->Get<Image>()->sprite, "options_switch_on");  // on unless turned off
    Tap(h, kRows + "Vibration Row/Switch");
    EXPECT_EQ(Stored(kVibrationKey), 0);
    EXPECT_EQ(h.Find(kRows + "Vibration Row/Switch")->Get<Image>()->sprite, "options_switch_off");
    h.TapKey(Key::Down);
    EXPECT_EQ(p.Focus, OptionsPanel::Vibration);
    EXPECT_FLOAT_EQ(h.Find(kRows + "Pointer")->localPosition().y, h.Find(kRows + "Vibration Row")->localPosition().y);
    h.TapKey(Key::Right);
    EXPECT_EQ(Stored(kVibrationKey), 1);
    Tap(h, kRows + "Confirm");
    EXPECT_EQ(Stored(kVibrationKey), 0);
}

TEST(Options, TheMenuGearWaitsForTheMenuAndStepsAsideForItsPanels) {
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    h.Step();
    EXPECT_FALSE(Live(h, "Options/Menu Options Button"));  // the camera is still rising
    h.Step(400);
    EXPECT_TRUE(Live(h, "Options/Menu Options Button"));
    auto* menu = h.Find("Canvas")->Get<game::MainMenu>();
    menu->EnterCredits();
    h.Step();
    EXPECT_FALSE(Live(h, "Options/Menu Options Button"));
    menu->ExitCredits();
    h.Step();
    EXPECT_TRUE(Live(h, "Options/Menu Options Button"));
    EXPECT_FALSE(Live(h, "Options/Options Button"));  // the pause menu's, never in the menu
}

// With reduced motion the camera holds still (and the run draws the same random numbers),
// blinks slow to a beat a second and the hit burst is dimmer.
TEST(ReducedMotion, NoShakeTheSameRandomNumbersSlowerBlinksDimmerFlashes) {
    struct Seen {
        Vec3 camera;
        int nextRandom;
        std::string blink;
        float flash;
    };
    auto run = [](bool calm) {
        test::Harness h;
        Display::SetReducedMotion(calm);
        EXPECT_TRUE(h.LoadScene(std::string(SKYHEN_TEST_DATA) + "/options/calm.json"));
        h.Step();
        h.Find("Main Camera")->Get<game::CamShaker>()->Shake(1);
        h.Step(12);  // 0.2 s
        Seen s{h.Find("Main Camera")->localPosition(), Random::Range(0, 1000000),
               h.Find("Blink")->Get<SpriteRenderer>()->sprite, h.Find("Flash")->Get<SpriteRenderer>()->color.a};
        return s;
    };
    Seen moving = run(false), calm = run(true);
    EXPECT_NE(moving.camera.x, 0.f);
    EXPECT_EQ(calm.camera.x, 0.f);
    EXPECT_EQ(calm.camera.y, 0.f);
    EXPECT_EQ(calm.nextRandom, moving.nextRandom);
    EXPECT_EQ(moving.blink, "fever_aura_2");  // 6 frames a second
    EXPECT_EQ(calm.blink, "fever_aura_1");    // 2 frames a second
    EXPECT_LT(calm.flash, moving.flash * 0.6f);
}

}  // namespace
}  // namespace sky

namespace sky {
namespace {

// The play scene past its count, with the play options as given.
struct OptionsRun {
    test::Harness h;
    game::Player* p = nullptr;
    game::GameManeger* gm = nullptr;
    OptionsRun(bool holdFree, bool assist) {
        Settings::SetInt("TutorialTime", 1);
        game::play_options::SetHoldFree(holdFree);
        game::play_options::SetAssistSpeed(assist);
        if (!h.LoadScene(2)) return;
        p = h.Find("Player Character")->Get<game::Player>();
        gm = h.Find("Game Manager")->Get<game::GameManeger>();
        for (int guard = 0; !p->JumpAble && guard < 600; ++guard) h.Step();
        EXPECT_TRUE(p->JumpAble) << "the count never ended";
        h.Step(10);
    }
    void Tap(const char* control) {
        h.Press(control);
        h.Step();
        h.Release(control);
        h.Step();
    }
    float Vy() { return p->rb.get()->velocity.y; }
    std::string Sprite(const char* control) { return h.Find(control)->Get<Image>()->sprite; }
};

// With the hold-free control a tap starts the hover and the next tap lets go (a jump), and the
// same for the Fever rise; the control shows pressed while a tap holds. Without it a tap is a
// jump, as ever.
TEST(PlayOptions, HoldFreeATapHoldsAndTheNextLetsGo) {
    {
        SCOPED_TRACE("without");
        OptionsRun r(false, false);
        ASSERT_TRUE(r.p);
        r.Tap("Canvas/Jump Button");
        EXPECT_FALSE(r.p->Jumpdelay);
        EXPECT_GT(r.Vy(), 5) << "a tap jumps";
    }
    SCOPED_TRACE("hold-free");
    OptionsRun r(true, false);
    ASSERT_TRUE(r.p);
    const float sp = r.p->SP;
    r.Tap("Canvas/Jump Button");
    EXPECT_TRUE(r.p->Jumpdelay);
    EXPECT_TRUE(r.p->Glide);
    r.h.Step(60);
    EXPECT_TRUE(r.p->Glide) << "still hovering a second after the tap";
    EXPECT_LT(r.p->SP, sp - 500) << "the hover drains the stamina";
    EXPECT_EQ(r.Sprite("Canvas/Jump Button"), "btn_jump_pressed");
    r.h.Press("Canvas/Jump Button");
    r.h.Step();
    EXPECT_FALSE(r.p->Jumpdelay);
    EXPECT_GT(r.Vy(), 5) << "the next tap lets go: a jump";
    r.h.Release("Canvas/Jump Button");
    r.h.Step();
    EXPECT_FALSE(r.p->Jumpdelay) << "its release changes nothing";
    EXPECT_EQ(r.Sprite("Canvas/Jump Button"), "btn_jump");

    r.p->Fever = 800;
    r.h.Step();
    r.Tap("Canvas/Fever Button");
    ASSERT_TRUE(r.p->FeverAble);
    r.h.Step(3);
    const float y = r.p->gameObject().position().y;
    r.Tap("Canvas/Fever Jump Button");
    r.h.Step(5);
    EXPECT_TRUE(r.p->CanFeverJump) << "rising with no finger on the control";
    EXPECT_GT(r.p->gameObject().position().y, y + 1);
    r.Tap("Canvas/Fever Jump Button");
    EXPECT_FALSE(r.p->CanFeverJump);
}

// The assist speed plays the run at 75 % (the window's frames a second; each frame is as ever),
// says so on the HUD, and marks the run assisted; the result screens and the menu play at full
// speed. Without it nothing of that happens.
TEST(PlayOptions, TheAssistSpeedSlowsTheRunShowsOnTheHudAndMarksItAssisted) {
    for (bool assist : {false, true}) {
        SCOPED_TRACE(assist ? "assist speed" : "full speed");
        OptionsRun r(false, assist);
        ASSERT_TRUE(r.gm);
        EXPECT_FLOAT_EQ(Display::gameSpeed(), assist ? 0.75f : 1.f);
        EXPECT_EQ(r.h.Find("Canvas/Assist Speed Label")->activeInHierarchy(), assist);
        EXPECT_EQ(r.gm->Assisted, assist);
        r.p->life = 0;
        r.h.Step(2);
        ASSERT_TRUE(r.gm->PlayerDead);
        EXPECT_FLOAT_EQ(Display::gameSpeed(), 1.f) << "the result screen at full speed";
        EXPECT_EQ(r.gm->Assisted, assist) << "the run stays assisted";
        ASSERT_TRUE(r.h.LoadScene(1));
        EXPECT_FLOAT_EQ(Display::gameSpeed(), 1.f);
    }
}

}  // namespace
}  // namespace sky

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/offscreen.h"

namespace sky {
namespace {

// Flashes as the game draws them: the mean relative luminance of every quarter of the screen
// (half its width by half its height, at eighths of the screen apart, and quarter-high bands
// and quarter-wide columns), frame by frame. A flash is a pair of opposite changes of at least
// a tenth of full luminance while the darker of them is under 0.8; what counts is the most
// flashes any such area shows in any one second.
class FlashMeter {
public:
    explicit FlashMeter(Engine& e) : r_(e, kW, kH) {}
    bool ok() const { return r_.ok(); }

    void Frame() {
        r_.Render();
        std::vector<double> sum((kW + 1) * (kH + 1), 0.0);  // summed-area table of luminance
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint32_t p = r_.Pixel(x, y);
                double l = 0.2126 * Lin((p >> 16) & 255) + 0.7152 * Lin((p >> 8) & 255) + 0.0722 * Lin(p & 255);
                sum[(y + 1) * (kW + 1) + x + 1] = l + sum[y * (kW + 1) + x + 1] + sum[(y + 1) * (kW + 1) + x] -
                                                  sum[y * (kW + 1) + x];
            }
        auto mean = [&](int x0, int y0, int w, int h) {
            auto at = [&](int x, int y) { return sum[y * (kW + 1) + x]; };
            return (at(x0 + w, y0 + h) - at(x0, y0 + h) - at(x0 + w, y0) + at(x0, y0)) / (w * h);
        };
        std::vector<double> areas;
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) areas.push_back(mean(i * kW / 8, j * kH / 8, kW / 2, kH / 2));
        for (int j = 0; j <= 6; ++j) areas.push_back(mean(0, j * kH / 8, kW, kH / 4));
        for (int i = 0; i <= 6; ++i) areas.push_back(mean(i * kW / 8, 0, kW / 4, kH));
        series_.push_back(areas);
    }

    // The most flashes a second any area showed.
    int MostPerSecond() const {
        int most = 0;
        if (series_.empty()) return 0;
        for (size_t a = 0; a < series_[0].size(); ++a) {
            // The frames of each change of at least a tenth, up or down, against the extreme
            // the luminance reached since the last one.
            std::vector<size_t> changes;
            double low = series_[0][a], high = low;
            int direction = 0;
            for (size_t f = 1; f < series_.size(); ++f) {
                const double l = series_[f][a];
                low = std::min(low, l);
                high = std::max(high, l);
                if (direction <= 0 && l - low >= 0.1 && low < 0.8) {
                    changes.push_back(f);
                    direction = 1;
                    high = l;
                } else if (direction >= 0 && high - l >= 0.1 && l < 0.8) {
                    changes.push_back(f);
                    direction = -1;
                    low = l;
                }
            }
            // Two opposite changes make a flash; count them in every second.
            for (size_t i = 0; i < changes.size(); ++i) {
                size_t j = i;
                while (j < changes.size() && changes[j] < changes[i] + 60) ++j;
                most = std::max(most, static_cast<int>((j - i) / 2));
            }
        }
        return most;
    }

private:
    static constexpr int kW = 140, kH = 256;  // a fifth of the canvas, enough for means
    static double Lin(uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    sdl::OffscreenRenderer r_;
    std::vector<std::vector<double>> series_;
};

// Neither the Fever phase (its aura, its look, the world at three times the speed) nor a hit
// (the burst, the dizzy chicken, the shaking view) flashes more than three times a second over
// a quarter of the screen, measured from the frames the game draws.
TEST(Flashes, NoEffectFlashesMoreThanThreeTimesASecondOverAQuarterOfTheScreen) {
    {
        // The meter itself: the options panel's dimming, on and off five times a second over
        // the whole screen, is five flashes a second.
        OptionsRun r(false, false);
        ASSERT_TRUE(r.p);
        FlashMeter meter(r.h.engine());
        GameObject* dim = r.h.Find("Options/Options Panel");
        for (int f = 0; f < 120; ++f) {
            dim->SetActive(f % 12 < 6);
            r.h.Step();
            meter.Frame();
        }
        EXPECT_EQ(meter.MostPerSecond(), 5);
        dim->SetActive(false);
    }
    struct Case {
        const char* what;
        bool fever;
    };
    for (Case c : {Case{"Fever", true}, Case{"a hit", false}}) {
        SCOPED_TRACE(c.what);
        OptionsRun r(false, false);
        ASSERT_TRUE(r.p);
        FlashMeter meter(r.h.engine());
        ASSERT_TRUE(meter.ok());
        if (c.fever) {
            r.p->Fever = 800;
            r.h.Step();
            r.h.Press("Canvas/Fever Button");
            r.h.Release("Canvas/Fever Button");
        } else {
            GameObject& thing = r.h.engine().world().CreateObject("Test Thing");
            thing.setTag("Obstacles");
            r.p->OnTriggerEnter2D(thing);
        }
        for (int f = 0; f < 60 * (c.fever ? 8 : 4); ++f) {
            if (c.fever && f % 30 == 0) r.h.Press("Canvas/Fever Jump Button");
            if (c.fever && f % 30 == 15) r.h.Release("Canvas/Fever Jump Button");
            r.h.Step();
            meter.Frame();
        }
        EXPECT_LE(meter.MostPerSecond(), 3);
    }
}

}  // namespace
}  // namespace sky

#include <SDL.h>

namespace sky {
namespace {

// Escape, through the window's router: the key goes down in one frame and up in the next.
void Escape(test::Harness& h, sdl::InputRouter& router) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_ESCAPE;
    router.Handle(ev);
    h.Step();
    ev.type = SDL_KEYUP;
    router.Handle(ev);
    h.Step();
}

// Escape first closes what is open over the menu (a panel, an overlay), and is the Back key
// that signs out, saves and quits only from the menu itself.
TEST(BackKey, EscapeClosesAnOpenPanelFirstAndQuitsOnlyFromTheMenu) {
    struct Panel {
        const char* what;
        const char* open;   // the operation that opens it
        const char* shown;  // what is on screen while it is open
    };
    const Panel panels[] = {
        {"credits", "Canvas/MainMenu.EnterCredits", "Canvas/Credits"},
        {"awards", "Canvas/MainMenu.EnterAchieve", "Canvas/Achievements Panel"},
        {"tutorial", "Canvas/MainMenu.TutorialButton1", "Canvas/Tutorial Objects"},
        {"options", "Options/OptionsPanel.Open", "Options/Options Panel"},
        {"boards", "Leaderboard/LeaderboardScreen.Open", "Leaderboard Panel"},
    };
    test::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    sdl::InputRouter router(h.engine());
    h.Step(400);  // the menu at rest
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(CallOperation(p.open), "");
        h.Step();
        ASSERT_TRUE(Live(h, p.shown));
        Escape(h, router);
        EXPECT_FALSE(Live(h, p.shown)) << "Escape closes it";
        EXPECT_FALSE(h.engine().quitRequested()) << "and does not quit";
    }
    // A panel over a panel: the boards' name panel closes first, then the boards.
    ASSERT_EQ(CallOperation("Leaderboard/LeaderboardScreen.Open"), "");
    h.Step();
    ASSERT_EQ(CallOperation("Leaderboard/LeaderboardName.Open"), "");
    h.Step();
    ASSERT_TRUE(Live(h, "Leaderboard Name Panel"));
    Escape(h, router);
    EXPECT_FALSE(Live(h, "Leaderboard Name Panel"));
    EXPECT_TRUE(Live(h, "Leaderboard Panel"));
    Escape(h, router);
    EXPECT_FALSE(Live(h, "Leaderboard Panel"));
    EXPECT_FALSE(h.engine().quitRequested());

    // The tutorial opens on its first page again.
    ASSERT_EQ(CallOperation("Canvas/MainMenu.TutorialButton1"), "");
    h.Step();
    EXPECT_TRUE(Live(h, "Canvas/Tutorial Objects/Tutorial Page 1"));
    EXPECT_EQ(h.Find("Canvas")->Get<game::MainMenu>()->TutorialButtonCount, 1);
    Escape(h, router);

    Escape(h, router);
    EXPECT_TRUE(h.engine().quitRequested()) << "with nothing open Escape is the Back key";
}

}  // namespace
}  // namespace sky
