/*
 * Bridges the wait between asking the web page for a file and playing it. LaterFile passes a
 * checked name to the page's script and hands back the path it answers with; outside the browser
 * the path is empty. StreamOnArrival wraps such a path in a stream whose Read looks for the file
 * on each call and, once it is there, opens it and passes its frames on.
 */
#include "platform/sdl/later_files.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sky::sdl {

#ifdef __EMSCRIPTEN__
// The page answers with the path the file will have in the packed file system, or '' when it
// does not know the file; it starts the fetch unless one is under way or done.
EM_JS(char*, skyhen_later_file, (const char* relative), {
    var path = Module['laterFile'] ? Module['laterFile'](UTF8ToString(relative)) : "";
    var bytes = lengthBytesUTF8(path) + 1;
    var out = _malloc(bytes);
    stringToUTF8(path, out, bytes);
    return out;
});

std::filesystem::path LaterFile(const std::string& kind, const std::string& name, const std::string& ext) {
    // An empty name, or one with a slash or "..", gets the same empty path as a file the page does
    // not know.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
    char* answer = skyhen_later_file((kind + "/" + name + ext).c_str());
    std::filesystem::path path = answer ? answer : "";
    free(answer);
    return path;
}
#else
std::filesystem::path LaterFile(const std::string&, const std::string&, const std::string&) { return {}; }
#endif

namespace {
class ArrivingStream : public PcmStream {
public:
    ArrivingStream(std::filesystem::path path, StreamOpener open) : path_(std::move(path)), open_(open) {}
    int channels() const override { return 2; }
    size_t Read(int16_t* out, size_t frames) override {
        if (!inner_ && !failed_) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path_, ec)) {
                // Claiming a full read keeps the voice going, since 0 is what a finished stream
                // returns.
                std::fill_n(out, frames * 2, int16_t{0});
                return frames;
            }
            inner_ = open_(path_.string());
            failed_ = !inner_ || inner_->channels() < 1 || inner_->channels() > 2;
        }
        if (failed_) return 0;
        if (inner_->channels() == 2) return inner_->Read(out, frames);
        mono_.resize(frames);
        const size_t got = inner_->Read(mono_.data(), frames);
        // Each mono sample is written twice, so 5, 7 becomes 5, 5, 7, 7.
        for (size_t i = 0; i < got; ++i) out[2 * i] = out[2 * i + 1] = mono_[i];
        return got;
    }
    // Before the file is opened there is nothing to wind back, so this succeeds and the wait goes
    // on.
    bool Rewind() override { return !failed_ && (!inner_ || inner_->Rewind()); }
    bool failed() const override { return failed_ || (inner_ && inner_->failed()); }

private:
    std::filesystem::path path_;
    StreamOpener open_;
    std::unique_ptr<PcmStream> inner_;
    std::vector<int16_t> mono_;
    bool failed_ = false;
};
}  // namespace

std::unique_ptr<PcmStream> StreamOnArrival(std::filesystem::path path, StreamOpener open) {
    return std::make_unique<ArrivingStream>(std::move(path), open);
}

}  // namespace sky::sdl
