/*
 * Edits the sound, display and play settings from buttons or from a pointer moved by keys. Both
 * ways end in the same Toggle methods and ChangeVolume, which write the setting and then call
 * Refresh to redraw the bars, switches and pointer from the current values. Update does nothing
 * while the panel is closed; while open it first closes with its hosts, then handles the keys,
 * then refreshes. Focus indexes Rows, and Confirm and Adjust choose by it, so Rows must keep the
 * order of the Row enum.
 */
#include "menus/options_panel.h"

#include <algorithm>

#include "menus/show_while.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/settings.h"
#include "run/play_options.h"
#include "run/play_rules.h"

namespace game {

namespace {
// Clamped on reading too, so a stored value out of range can't overfill a bar or carry into the
// next change: 130 reads as 100.
int Volume(bool music) {
    int v = sky::Settings::GetInt(music ? sky::kMusicVolumeKey : sky::kEffectsVolumeKey,
                                  music ? sky::kDefaultMusicVolume : sky::kDefaultEffectsVolume);
    return std::clamp(v, 0, 100);
}
// The key holds mute, so 0 means the sound is on; with nothing stored, both this and vibration
// read as on.
bool SoundOn() { return sky::Settings::GetInt(sky::kMuteKey, 0) == 0; }
bool VibrationOn() { return sky::Settings::GetInt(sky::kVibrationKey, 1) != 0; }
}  // namespace

void OptionsPanel::Start() {
    play_rules::Show(Panel, IsOpen);
}

void OptionsPanel::Open() {
    IsOpen = true;
    Focus = 0;
    ShowPointer = false;
    play_rules::Show(Panel, true);
    Refresh();
}

void OptionsPanel::Close() {
    IsOpen = false;
    play_rules::Show(Panel, false);
}

void OptionsPanel::ChangeVolume(bool music, int by) {
    int v = std::clamp(Volume(music) + by, 0, 100);
    sky::Settings::SetInt(music ? sky::kMusicVolumeKey : sky::kEffectsVolumeKey, v);
    // Turning a level up while the sound is off is a request to hear it.
    if (by > 0 && !SoundOn()) sky::Settings::SetInt(sky::kMuteKey, 0);
    Refresh();
}

void OptionsPanel::ToggleSound() {
    sky::Settings::SetInt(sky::kMuteKey, SoundOn() ? 1 : 0);
    Refresh();
}

void OptionsPanel::ToggleFullscreen() {
    sky::Display::SetFullscreen(!sky::Display::fullscreen());
    Refresh();
}

void OptionsPanel::ToggleMotion() {
    sky::Display::SetReducedMotion(!sky::Display::reducedMotion());
    Refresh();
}

void OptionsPanel::ToggleHoldFree() {
    play_options::SetHoldFree(!play_options::HoldFree());
    Refresh();
}

void OptionsPanel::ToggleSpeed() {
    play_options::SetAssistSpeed(!play_options::AssistSpeed());
    Refresh();
}

void OptionsPanel::ToggleVibration() {
    sky::Settings::SetInt(sky::kVibrationKey, VibrationOn() ? 0 : 1);
    Refresh();
}

void OptionsPanel::Confirm() {
    if (!IsOpen) return;
    // The Up key is also a jump key; here it only moves the pointer.
    if (sky::Input::GetKey(sky::Key::Up)) return;
    switch (Focus) {
    // At 100 a change of -100 brings the level to 0. Below that one Step is added and clamped:
    // with a Step of 10, 95 stops at 100, and the next press wraps.
    case Music: ChangeVolume(true, Volume(true) >= 100 ? -100 : Step); break;  // steps round
    case Effects: ChangeVolume(false, Volume(false) >= 100 ? -100 : Step); break;
    case Sound: ToggleSound(); break;
    case Fullscreen: ToggleFullscreen(); break;
    case Motion: ToggleMotion(); break;
    case HoldFree: ToggleHoldFree(); break;
    case Speed: ToggleSpeed(); break;
    case Vibration: ToggleVibration(); break;
    default: Close(); break;
    }
}

void OptionsPanel::Adjust(int direction) {
    switch (Focus) {
    case Music: ChangeVolume(true, direction * Step); break;
    case Effects: ChangeVolume(false, direction * Step); break;
    // Right turns a switch on, Left turns it off.
    case Sound:
        // Toggles only when the state differs from the one asked for: with the sound on, Right
        // compares true with true and changes nothing.
        if (SoundOn() != (direction > 0)) ToggleSound();
        break;
    case Fullscreen:
        if (sky::Display::fullscreen() != (direction > 0)) ToggleFullscreen();
        break;
    case Motion:
        if (sky::Display::reducedMotion() != (direction > 0)) ToggleMotion();
        break;
    case HoldFree:
        if (play_options::HoldFree() != (direction > 0)) ToggleHoldFree();
        break;
    case Speed:
        if (play_options::AssistSpeed() != (direction > 0)) ToggleSpeed();
        break;
    case Vibration:
        if (VibrationOn() != (direction > 0)) ToggleVibration();
        break;
    default: break;
    }
}

void OptionsPanel::Update() {
    if (!IsOpen) return;
    // Resumed with P or the gamepad's Start, or the menu moved on: the panel goes with its host.
    if (!Hosts.empty() && !AnyInView(Hosts, hosts_)) {
        Close();
        return;
    }
    using sky::Input::GetKeyDown;
    // At least 1, so the remainder below never divides by zero when Rows is empty.
    const int rows = std::max(1, static_cast<int>(Rows.size()));
    if (GetKeyDown(sky::Key::Down) || GetKeyDown(sky::Key::Up)) {
        // The first press shows the pointer where it is; later ones move it, past rows not shown.
        if (ShowPointer) {
            // Up adds rows - 1, which after the remainder is one step back without going negative:
            // with 9 rows, row 0 goes to (0 + 8) % 9 = 8.
            const int step = GetKeyDown(sky::Key::Down) ? 1 : rows - 1;
            // One full round at most, so the search ends even if every row is hidden; Focus is
            // then back where it began.
            for (int tries = 0; tries < rows; ++tries) {
                Focus = (Focus + step) % rows;
                const auto* row = Focus < static_cast<int>(Rows.size()) ? Rows[static_cast<size_t>(Focus)].get() : nullptr;
                // An empty reference also ends the search; only a row that exists and is switched
                // off is passed over.
                if (!row || row->activeSelf()) break;
            }
        }
        ShowPointer = true;
    }
    if (GetKeyDown(sky::Key::Left) || GetKeyDown(sky::Key::Right)) {
        ShowPointer = true;
        Adjust(GetKeyDown(sky::Key::Right) ? 1 : -1);
    }
    Refresh();
}

void OptionsPanel::Refresh() {
    const int music = Volume(true), effects = Volume(false);
    if (auto* b = MusicBar.get()) b->fillAmount = static_cast<float>(music) / 100.f;
    if (auto* b = EffectsBar.get()) b->fillAmount = static_cast<float>(effects) / 100.f;
    if (auto* t = MusicValue.get()) t->text = std::to_string(music) + "%";
    if (auto* t = EffectsValue.get()) t->text = std::to_string(effects) + "%";
    auto show = [&](sky::Ref<sky::Image>& image, bool on) {
        if (auto* i = image.get()) i->sprite = on ? SwitchOn : SwitchOff;
    };
    show(SoundSwitch, SoundOn());
    show(FullscreenSwitch, sky::Display::fullscreen());
    show(MotionSwitch, sky::Display::reducedMotion());
    show(HoldFreeSwitch, play_options::HoldFree());
    show(SpeedSwitch, play_options::AssistSpeed());
    show(VibrationSwitch, VibrationOn());
    // The vibration row only where the device vibrates.
    if (Vibration < static_cast<int>(Rows.size())) play_rules::Show(Rows[Vibration], sky::Input::CanVibrate());
    // While the sound is off the level bars are greyed: they keep their levels for later.
    const sky::Color lit{1, 1, 1, SoundOn() ? 1.f : 0.4f};
    if (auto* b = MusicBar.get()) b->color = lit;
    if (auto* b = EffectsBar.get()) b->color = lit;

    // Focus is brought into range before it is used as an index. With no rows it becomes 0, the
    // lookup below gives null, and the pointer is hidden.
    Focus = std::clamp(Focus, 0, std::max(0, static_cast<int>(Rows.size()) - 1));
    if (auto* p = Pointer.get()) {
        auto* row = Focus < static_cast<int>(Rows.size()) ? Rows[static_cast<size_t>(Focus)].get() : nullptr;
        p->SetActive(ShowPointer && row);
        // Only the row's local height is copied, so the pointer and the rows must share one parent
        // space to line up.
        if (row) p->setLocalPosition({PointerX, row->localPosition().y, 0});
    }
}

}  // namespace game
