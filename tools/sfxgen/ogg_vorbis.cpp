/*
 * Encodes one channel of float samples as an Ogg Vorbis file. WriteOggVorbis feeds the samples to
 * the encoder in chunks, the encoder gives back blocks, the blocks become packets, and the packets
 * are gathered into pages that WritePage puts in the file. Encoder owns the library state for the
 * whole call, so each early return releases it.
 */
#include "ogg_vorbis.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <vorbis/vorbisenc.h>

namespace sfx {

namespace {
// The encoder's state, released however the writing ends.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once the matching init calls are done, so the destructor never clears state that was not
    // set up.
    bool analysing = false, streaming = false;
    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        // Released in reverse order of setup; `info` goes last because the analysis state refers
        // to it.
        if (streaming) ogg_stream_clear(&stream);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The library structs point to one another and own memory, so a copy would point into the
    // original and free its memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// FNV-1a: the same number for the same name on every machine.
int SerialOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Dropping the top bit keeps the number from being negative.
    return static_cast<int>(h & 0x7FFFFFFF);
}

// A failed write leaves the stream in a failed state, so one check covers both parts.
bool WritePage(std::ofstream& out, const ogg_page& page) {
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    return static_cast<bool>(out);
}
}  // namespace

// The file is opened, and an old one emptied, only after the encoder has accepted the settings. A
// failed write can leave a partial file behind.
bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& samples, int rate, float quality,
                    std::string& error) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0) {
        error = "the Vorbis encoder refuses quality " + std::to_string(quality);
        return false;
    }
    vorbis_comment_add_tag(&e.comment, "TITLE", file.stem().string().c_str());
    vorbis_comment_add_tag(&e.comment, "ARTIST", "Skyhen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.analysing = true;
    ogg_stream_init(&e.stream, SerialOf(file.filename().string()));
    e.streaming = true;

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot be created";
        return false;
    }
    ogg_packet header, commentPacket, codebooks;
    // A decoder needs these three packets first, in this order.
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentPacket);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    bool ok = true;
    // The headers on pages of their own, so the sound starts on a fresh page.
    while (ok && ogg_stream_flush(&e.stream, &page) != 0) ok = WritePage(out, page);

    constexpr size_t kChunk = 4096;
    size_t at = 0;
    bool ended = false;
    // Runs until the page marked as the last is written, not until the samples run out: 10000
    // samples go in as 4096, 4096, 1808 and then 0. Empty input goes straight to the end mark.
    while (ok && !ended) {
        const size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // the end of the sound
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        }
        // The encoder may need more samples before it can give a block; then the outer loop brings
        // the next chunk.
        while (ok && vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ok && ogg_stream_pageout(&e.stream, &page) != 0) {
                    ok = WritePage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // Flushing here lets an error in the last buffered bytes reach the result.
    if (ok) ok = static_cast<bool>(out.flush());
    if (!ok) error = "cannot be written";
    return ok;
}

}  // namespace sfx
