// Writes a mono clip as Ogg Vorbis (libvorbisenc), for the tunes: a tenth of their WAV size.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sfx {

// The Vorbis quality the tunes are stored at (-0.1 … 1.0 in libvorbis's scale; assets/sounds.md
// says how it was chosen).
constexpr float kTuneQuality = 0.4f;

// Writes `samples` (mono, at `rate`, in -1 … 1) to `file` at `quality`. The stream's serial
// number comes from the file's name, so the same sound always gives the same bytes. On failure
// returns false and says why in `error`.
bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int rate, float quality,
                    std::string& error);

}  // namespace sfx
