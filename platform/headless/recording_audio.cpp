/*
 * Logs one-shot clips and voice starts in one list, and keeps the voices still live in another.
 */
#include "platform/headless/recording_audio.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace sky {

void RecordingAudio::Record(const std::string& clip, float volume) {
    if (!keep) return;
    Engine* e = Engine::current();
    played_.push_back({clip, volume, e ? e->frameCount() : 0});
}

void RecordingAudio::PlayOnce(const std::string& clip, float volume) { Record(clip, volume); }

int RecordingAudio::StartVoice(const std::string& clip, float volume, bool /*loop*/) {
    Record(clip, volume);
    // Even with keep off, a voice, looping or not, counts as live until StopVoice.
    voices_.push_back(nextVoice_);
    return nextVoice_++;
}

void RecordingAudio::SetVoiceVolume(int /*voice*/, float /*volume*/) {}

void RecordingAudio::StopVoice(int voice) {
    // An unknown or already stopped voice matches nothing, so the call changes nothing.
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

std::vector<PlayedSound> RecordingAudio::TakeSince() {
    std::vector<PlayedSound> out;
    // The swap empties played_, so no sound is handed out twice.
    out.swap(played_);
    return out;
}

}  // namespace sky
