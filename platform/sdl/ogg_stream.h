// Ogg Vorbis clips for the mixer: a tune is decoded as it plays, a short clip decoded whole.
// The desktop build decodes with libvorbisfile, the browser build with the stb_vorbis its
// SDL_mixer carries; where neither is there OpenOggStream says so and the clip is decoded whole
// by SDL_mixer instead.
#pragma once
#include <memory>
#include <string>

#include "platform/sdl/soft_mixer.h"

namespace sky::sdl {

struct OggInfo {
    int channels = 0;
    long rate = 0;
    long long frames = 0;  // the clip's length in frames, -1 when unknown
};

// Whether this build decodes Ogg Vorbis itself (and so can stream it).
bool OggStreaming();
// Opens `path` for streaming; nullptr with `error` set when it is not an Ogg Vorbis file this
// mixer plays as stored (44100 Hz, mono or stereo) or cannot be read. `info` gets what the file
// holds either way, when it could be read.
std::unique_ptr<PcmStream> OpenOggStream(const std::string& path, OggInfo& info, std::string& error);

}  // namespace sky::sdl
