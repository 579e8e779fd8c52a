// The options panel, over the main menu and the pause menu: music and effects volume, sound
// on or off, full screen, reduced motion, the hold-free control and the assist speed
// (run/play_options.h), and vibration where the device has it (its row is shown only there, and
// the pointer passes over it elsewhere). Everything it shows is read from the settings
// store every frame and everything it changes is written there, so the window's keys (M, [ ],
// ; ') and the panel never disagree. Fingers use its buttons; keys and gamepads move a pointer
// with Up and Down, change the row with Left and Right, and confirm with the jump control.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace game {

class OptionsPanel : public sky::Component {
public:
    enum Row { Music, Effects, Sound, Fullscreen, Motion, HoldFree, Speed, Vibration, Done, kRows };

    sky::ObjectRef Panel;                // shown while open
    std::vector<std::string> Hosts;      // the panel stays open only while one of these is in view
    sky::Ref<sky::Image> MusicBar, EffectsBar;    // filled to the volume
    sky::Ref<sky::Text> MusicValue, EffectsValue; // "80%"
    sky::Ref<sky::Image> SoundSwitch, FullscreenSwitch, MotionSwitch, HoldFreeSwitch, SpeedSwitch, VibrationSwitch;
    std::string SwitchOn = "options_switch_on", SwitchOff = "options_switch_off";
    std::vector<sky::ObjectRef> Rows;    // in pointer order: the eight settings, then the back button
    sky::ObjectRef Pointer;              // marks the row the keys act on
    float PointerX = -285;               // the pointer's x beside each row
    int Step = 10;                       // percent a press changes a volume by
    bool IsOpen = false;
    int Focus = 0;
    bool ShowPointer = false;            // once a direction key has been used since opening

    void Start() override;
    void Update() override;

    void Open();
    void Close();
    void MusicDown() { ChangeVolume(true, -Step); }
    void MusicUp() { ChangeVolume(true, Step); }
    void EffectsDown() { ChangeVolume(false, -Step); }
    void EffectsUp() { ChangeVolume(false, Step); }
    void ToggleSound();
    void ToggleFullscreen();
    void ToggleMotion();
    void ToggleHoldFree();
    void ToggleSpeed();
    void ToggleVibration();  // a short vibration on a hit and as Fever starts (where the device has one)
    // What the jump control does on the row under the pointer.
    void Confirm();

    static void Reflect(sky::TypeBuilder<OptionsPanel>& t) {
        SKY_FIELDS(t,
            Panel, Hosts, MusicBar, EffectsBar, MusicValue, EffectsValue, SoundSwitch, FullscreenSwitch,
            MotionSwitch, HoldFreeSwitch, SpeedSwitch, VibrationSwitch, SwitchOn, SwitchOff, Rows, Pointer,
            PointerX, Step, IsOpen, Focus, ShowPointer);
        SKY_OPS(t,
            Open, Close, MusicDown, MusicUp, EffectsDown, EffectsUp, ToggleSound, ToggleFullscreen,
            ToggleMotion, ToggleHoldFree, ToggleSpeed, ToggleVibration, Confirm);
    }

private:
    void ChangeVolume(bool music, int by);
    void Adjust(int direction);  // Left (-1) or Right (+1) on the row under the pointer
    void Refresh();
    std::vector<sky::ObjectRef> hosts_;
};

}  // namespace game
