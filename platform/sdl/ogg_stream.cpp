#include "platform/sdl/ogg_stream.h"

#include <SDL.h>

#if SKYHEN_HAVE_VORBISFILE
#include <vorbis/vorbisfile.h>
#elif defined(__EMSCRIPTEN__)
// The browser build's SDL_mixer carries stb_vorbis, reading through SDL_RWops; its header is
// installed beside SDL_mixer's (tools/web/build-deps.sh). Only the declarations are taken here.
#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_SDL 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#include <stb_vorbis.h>
#endif

namespace sky::sdl {

namespace {
// A stream of this build's decoder over `path`, if it holds what the mixer plays as stored.
template <class Stream>
[[maybe_unused]] std::unique_ptr<PcmStream> OpenChecked(const std::string& path, OggInfo& info, std::string& error) {
    auto stream = std::make_unique<Stream>();
    if (!stream->Open(path, info)) {
        error = "not an Ogg Vorbis file";
        return nullptr;
    }
    if (info.rate != SoftMixer::kRate || (info.channels != 1 && info.channels != 2)) {
        error = "not 44100 Hz mono or stereo";
        return nullptr;
    }
    return stream;
}
}  // namespace

#if SKYHEN_HAVE_VORBISFILE
namespace {
class OggStream : public PcmStream {
public:
    OggStream() = default;
    ~OggStream() override {
        if (open_) ov_clear(&file_);
    }
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the file and reads its headers; false when it is not Ogg Vorbis.
    bool Open(const std::string& path, OggInfo& info) {
        open_ = ov_fopen(path.c_str(), &file_) == 0;
        if (!open_) return false;
        const vorbis_info* vi = ov_info(&file_, -1);
        info.channels = channels_ = vi ? vi->channels : 0;
        info.rate = vi ? vi->rate : 0;
        info.frames = ov_pcm_total(&file_, -1);
        return true;
    }
    int channels() const override { return channels_; }
    size_t Read(int16_t* out, size_t frames) override {
        if (failed_) return 0;
        const size_t frameBytes = 2 * static_cast<size_t>(channels_);
        size_t got = 0;
        // ov_read hands out at most one decoded packet a call.
        while (got < frames) {
            int section = 0;
            const long n = ov_read(&file_, reinterpret_cast<char*>(out + got * static_cast<size_t>(channels_)),
                                   static_cast<int>((frames - got) * frameBytes), SDL_BYTEORDER == SDL_BIG_ENDIAN, 2,
                                   1, &section);
            if (n == OV_HOLE) continue;  // a gap in the data: what follows still plays
            if (n < 0) {
                failed_ = true;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n) / frameBytes;
        }
        return got;
    }
    bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }
    bool failed() const override { return failed_; }

private:
    OggVorbis_File file_{};
    bool open_ = false;
    int channels_ = 0;
    bool failed_ = false;
};
}  // namespace

bool OggStreaming() { return true; }

std::unique_ptr<PcmStream> OpenOggStream(const std::string& path, OggInfo& info, std::string& error) {
    return OpenChecked<OggStream>(path, info, error);
}
#elif defined(__EMSCRIPTEN__)
namespace {
class StbOggStream : public PcmStream {
public:
    StbOggStream() = default;
    ~StbOggStream() override {
        if (file_) stb_vorbis_close(file_);
    }
    StbOggStream(const StbOggStream&) = delete;
    StbOggStream& operator=(const StbOggStream&) = delete;

    bool Open(const std::string& path, OggInfo& info) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return false;
        int error = 0;
        file_ = stb_vorbis_open_rwops(rw, 1, &error, nullptr);  // closes rw when it is closed
        if (!file_) return false;  // the reader was closed with it
        const stb_vorbis_info vi = stb_vorbis_get_info(file_);
        info.channels = channels_ = vi.channels;
        info.rate = static_cast<long>(vi.sample_rate);
        info.frames = stb_vorbis_stream_length_in_samples(file_);
        return true;
    }
    int channels() const override { return channels_; }
    size_t Read(int16_t* out, size_t frames) override {
        if (failed_) return 0;
        size_t got = 0;
        while (got < frames) {
            const int n = stb_vorbis_get_samples_short_interleaved(
                file_, channels_, out + got * static_cast<size_t>(channels_),
                static_cast<int>((frames - got) * static_cast<size_t>(channels_)));
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // The end of the file and a broken stream both give nothing; only the second is an error
        // (the reader's error is cleared as it is read).
        if (got == 0) {
            const int why = stb_vorbis_get_error(file_);
            failed_ = why != VORBIS__no_error && why != VORBIS_need_more_data && why != VORBIS_unexpected_eof;
        }
        return got;
    }
    bool Rewind() override { return stb_vorbis_seek_start(file_) != 0; }
    bool failed() const override { return failed_; }

private:
    stb_vorbis* file_ = nullptr;
    int channels_ = 0;
    bool failed_ = false;
};
}  // namespace

bool OggStreaming() { return true; }

std::unique_ptr<PcmStream> OpenOggStream(const std::string& path, OggInfo& info, std::string& error) {
    return OpenChecked<StbOggStream>(path, info, error);
}
#else
bool OggStreaming() { return false; }

std::unique_ptr<PcmStream> OpenOggStream(const std::string&, OggInfo&, std::string& error) {
    error = "this build decodes Ogg Vorbis only whole";
    return nullptr;
}
#endif

}  // namespace sky::sdl
