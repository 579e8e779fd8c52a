// Per-frame presentation steps run by the world after the late updates.
#pragma once

namespace sky {
class Animator;
class AudioSource;

// Advances the animator by dt seconds: frames, opacity, end events and follow-on states.
void AdvanceAnimator(Animator& a, float dt);
// Starts, stops and re-levels the source's voice to match its state (music objects sound
// exactly while live).
void SyncAudio(AudioSource& s);
}  // namespace sky
