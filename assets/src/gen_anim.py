#!/usr/bin/env python3
"""Writes the animation sets in assets/anim/ (run: python3 assets/src/gen_anim.py)."""
import json
import os

ANIM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "anim")


def st(frames, fps=12, loop=True, nxt=None, alpha=None, duration=None, calm_fps=None, calm_alpha=None):
    """calm_fps / calm_alpha: what a blink or a flash does when the player asks for reduced
    motion (no more than a blink a second, a dimmer burst)."""
    s = {"frames": frames, "fps": fps, "loop": loop}
    if nxt:
        s["next"] = nxt
    if alpha:
        s["alpha"] = alpha
    if duration is not None:
        s["duration"] = duration
    if calm_fps is not None:
        s["calmFps"] = calm_fps
    if calm_alpha is not None:
        s["calmAlpha"] = calm_alpha
    return s


FLY = "Flying Animation (Prototype)"

SETS = {
    "chicken": {
        "default": FLY,
        "states": {
            FLY: st(["chicken_fly_1", "chicken_fly_2", "chicken_fly_3", "chicken_fly_2"], 12),
            "Player Jump Animation": st(["chicken_jump_1", "chicken_jump_2", "chicken_fly_1"], 12, False, FLY),
            "Player Glide Animation": st(["chicken_glide_1", "chicken_glide_2"], 8),
            "Player Hit animation": st(["chicken_hit_1", "chicken_hit_2"], 10, calm_fps=2),
            "Player Fever End Animation": st(["chicken_fever_end_1", "chicken_fever_end_2"], 8, calm_fps=2),
        },
        "triggers": {},
    },
    "chicken_fever": {
        "default": "Fever",
        "states": {"Fever": st(["chicken_fever_1", "chicken_fever_2", "chicken_fever_3", "chicken_fever_2"], 14)},
        "triggers": {},
    },
    "poof": {
        "default": "Poof",
        "states": {
            "Poof": st(["poof_1", "poof_2", "poof_3", "poof_4"], 12, False, "Idle", alpha=[1, 0.2]),
            "Idle": st(["poof_4"], 1, True, alpha=[0, 0]),
        },
        "triggers": {"Poof": "Poof"},
    },
    "menu_chicken": {
        "default": "Main Menu Chicken Animation 1",
        "states": {
            "Main Menu Chicken Animation 1": st(["chicken_idle_1"] * 5 + ["chicken_idle_2"], 6),
            "Main Menu Chicken Animation 2": st(["chicken_idle_1", "chicken_idle_1", "chicken_idle_2"], 4),
            "Main Menu Chicken Animation 3": st(["chicken_run_1", "chicken_run_2"], 12),
            "Main Menu Chicken Animation 4": st(["chicken_fly_1", "chicken_fly_2", "chicken_fly_3", "chicken_fly_2"], 14),
        },
        "triggers": {},
    },
    "fade": {
        "default": "Idle",
        "states": {
            "Idle": st(["fade"], 1, True, alpha=[0, 0]),
            "Fade Out": st(["fade"], 1, False, alpha=[0, 1], duration=0.5),
        },
        "triggers": {"Fade Out": "Fade Out"},
    },
    "fx_hit": {
        "default": "Burst",
        "states": {"Burst": st(["fx_hit_1", "fx_hit_2", "fx_hit_3"], 15, False, alpha=[1, 0.3], calm_alpha=[0.45, 0.1])},
        "triggers": {},
    },
    "fx_pickup": {
        "default": "Sparkle",
        "states": {"Sparkle": st(["fx_pickup_1", "fx_pickup_2", "fx_pickup_3"], 15, False, alpha=[1, 0.2])},
        "triggers": {},
    },
    "cutscene": {
        "default": "Opening",
        "states": {
            # The pictures are OpeningStory's; this only times the opening (four pictures of
            # 2.6 s and a moment on the last) and keeps the tap area invisible.
            "Opening": st(["fade"], 1, False, "Hold", alpha=[0, 0], duration=11.2),
            "Hold": st(["fade"], 1, True, alpha=[0, 0]),
        },
        "triggers": {},
    },
    "finger": {
        "default": "Tap",
        "states": {"Tap": st(["finger_hint", "finger_hint", "finger_hint_press"], 4)},
        "triggers": {},
    },
    "fever_aura": {
        "default": "Glow",
        "states": {"Glow": st(["fever_aura_1", "fever_aura_2"], 6, calm_fps=2)},
        "triggers": {},
    },
    "meteor": {
        "default": "Burn",
        "states": {"Burn": st(["meteor", "meteor_2"], 10)},
        "triggers": {},
    },
    "meteor_death": {
        "default": "Burn",
        "states": {"Burn": st(["meteor_death", "meteor_death_2"], 10)},
        "triggers": {},
    },
    "enemy_1": {
        "default": "Fly",
        "states": {"Fly": st(["enemy_1", "enemy_1_flap"], 6)},
        "triggers": {},
    },
    "enemy_2": {
        "default": "Fly",
        "states": {"Fly": st(["enemy_2", "enemy_2_flap"], 6)},
        "triggers": {},
    },
    "ufo": {
        "default": "Hover",
        "states": {"Hover": st(["ufo"], 1, True)},
        "triggers": {},
    },
}


def main():
    os.makedirs(ANIM, exist_ok=True)
    for name, data in SETS.items():
        with open(os.path.join(ANIM, name + ".json"), "w") as fh:
            json.dump(data, fh, indent=2)
            fh.write("\n")
    print("wrote %d animation sets" % len(SETS))


if __name__ == "__main__":
    main()
