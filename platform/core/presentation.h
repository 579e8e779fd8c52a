// Per-frame presentation steps run by the world after the late updates.
#pragma once
#include <string>
#include <vector>

namespace sky {
class Animator;
class AudioSource;
class Engine;

// Advances the animator by dt seconds: frames, opacity, end events and follow-on states.
void AdvanceAnimator(Animator& a, float dt);
// Starts, stops and re-levels the source's voice to match its state (music objects sound
// exactly while live).
void SyncAudio(AudioSource& s);
// Every sprite the animation set `controller` can show, each once; empty when the set is
// missing or broken (logged once, as for an animator).
std::vector<std::string> AnimationSetSprites(Engine& e, const std::string& controller);
}  // namespace sky
