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
#include "platform/sdl/input_router.h"
#include "player/cam_shaker.h"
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
