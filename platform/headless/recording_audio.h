// The headless sound card: hears nothing, remembers everything, for the runner's @sounds.
#pragma once
#include <string>
#include <vector>

#include "platform/audio.h"

namespace sky {

struct PlayedSound {
    std::string clip;
    float volume = 1;
    long frame = 0;
};

class RecordingAudio : public AudioOut {
public:
    void PlayOnce(const std::string& clip, float volume) override;
    int StartVoice(const std::string& clip, float volume, bool loop) override;
    void SetVoiceVolume(int voice, float volume) override;
    void StopVoice(int voice) override;

    // Every clip played or voice started since the previous call, oldest first.
    std::vector<PlayedSound> TakeSince();
    const std::vector<PlayedSound>& played() const { return played_; }
    // Whether clips are remembered at all: a session that never asks for @sounds keeps none,
    // so an hour of play does not hoard them.
    bool keep = true;
    // Voices started and not yet stopped.
    int liveVoices() const { return static_cast<int>(voices_.size()); }

private:
    void Record(const std::string& clip, float volume);
    std::vector<PlayedSound> played_;
    std::vector<int> voices_;
    int nextVoice_ = 1;
};

}  // namespace sky
