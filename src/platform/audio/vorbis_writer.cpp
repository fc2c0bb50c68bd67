/*
 * Turns interleaved 16-bit PCM into a complete Ogg Vorbis stream in memory and can write that
 * stream to a file. Samples go through the Vorbis analysis in chunks, come out as packets, are
 * packed into Ogg pages, and those pages are appended to the caller's string. The encoder object
 * holds the libvorbis and libogg state for one stream, so it must be initialised successfully
 * before encoding and is used for a single encode.
 */
#include "platform/audio/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "platform/sys/write_file.h"

namespace {

// Any fixed number: a file of one stream needs no unique serial, and a random
// one would make every run's bytes differ.
constexpr int kSerialNumber = 1;
// Frames handed to the encoder at a time.
constexpr size_t kChunkFrames = 4096;

// The encoder's state, cleared in the reverse order of its set-up.
class Encoder {
public:
    Encoder() {
        vorbis_info_init(&m_Info);
        vorbis_comment_init(&m_Comment);
    }
    ~Encoder() {
        // After a failed Init only the info and comment structures are cleared, since the other
        // three were never set up.
        if (m_Analysing) {
            ogg_stream_clear(&m_Stream);
            vorbis_block_clear(&m_Block);
            vorbis_dsp_clear(&m_Dsp);
        }
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool Init(int32_t channels, int32_t rate, float quality) {
        if (vorbis_encode_init_vbr(&m_Info, channels, rate, quality) != 0) return false;
        vorbis_analysis_init(&m_Dsp, &m_Info);
        vorbis_block_init(&m_Dsp, &m_Block);
        ogg_stream_init(&m_Stream, kSerialNumber);
        m_Analysing = true;
        return true;
    }

    void Encode(const int16_t* samples, size_t frames, int32_t channels, std::string* out) {
        ogg_packet id, comment, setup;
        vorbis_analysis_headerout(&m_Dsp, &m_Comment, &id, &comment, &setup);
        ogg_stream_packetin(&m_Stream, &id);
        ogg_stream_packetin(&m_Stream, &comment);
        ogg_stream_packetin(&m_Stream, &setup);
        // The headers end their page, so the audio starts on a page of its own
        // as decoders expect.
        Pages(true, out);
        for (size_t done = 0;;) {
            // With 10000 frames the passes take 4096, 4096, 1808 and then 0; with no frames the
            // first pass already ends the stream.
            const size_t n = std::min(kChunkFrames, frames - done);
            if (n > 0) {
                float** buffer = vorbis_analysis_buffer(&m_Dsp, static_cast<int>(n));
                for (size_t i = 0; i < n; ++i) {
                    const int16_t* frame = samples + (done + i) * static_cast<size_t>(channels);
                    // Splits the interleaved frame into one float array per channel: -32768
                    // becomes -1.0 and 16384 becomes 0.5.
                    for (int32_t c = 0; c < channels; ++c) buffer[c][i] = frame[c] / 32768.0f;
                }
                done += n;
            }
            // Zero frames marks the end of the stream.
            vorbis_analysis_wrote(&m_Dsp, static_cast<int>(n));
            // A chunk may complete several blocks or none, so the analysis is drained before more
            // samples go in.
            while (vorbis_analysis_blockout(&m_Dsp, &m_Block) == 1) {
                vorbis_analysis(&m_Block, nullptr);
                vorbis_bitrate_addblock(&m_Block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&m_Dsp, &packet)) {
                    ogg_stream_packetin(&m_Stream, &packet);
                    Pages(false, out);
                }
            }
            // Leaves only after the drain above, because the end mark itself releases the last
            // blocks.
            if (n == 0) break;
        }
        Pages(true, out);
    }

private:
    // The pages ready (all that is buffered when `flush`), appended to *out.
    void Pages(bool flush, std::string* out) {
        ogg_page page;
        // Without a flush, libogg holds packets back until a page is reasonably full. The page
        // points into the stream's own memory, so its bytes are copied out before the next call.
        while (flush ? ogg_stream_flush(&m_Stream, &page) : ogg_stream_pageout(&m_Stream, &page)) {
            out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    }

    vorbis_info m_Info;
    vorbis_comment m_Comment;
    vorbis_dsp_state m_Dsp{};
    vorbis_block m_Block{};
    ogg_stream_state m_Stream{};
    bool m_Analysing = false;
};

}  // namespace

bool GxSysEncodeVorbis(const int16_t* samples, size_t frames, int32_t channels, int32_t rate, float quality,
                       std::string* bytes, std::string* error) {
    bytes->clear();
    Encoder encoder;
    // The counts are tested first, so Init never sees a zero or negative one. On failure the
    // output stays empty.
    if (channels <= 0 || rate <= 0 || !encoder.Init(channels, rate, quality)) {
        *error = "the Vorbis encoder takes no " + std::to_string(channels) + " channel(s) at " +
                 std::to_string(rate) + " Hz and quality " + std::to_string(quality);
        return false;
    }
    encoder.Encode(samples, frames, channels, bytes);
    return true;
}

bool GxSysWriteVorbisFile(const std::string& path, const int16_t* samples, size_t frames, int32_t channels,
                          int32_t rate, float quality, std::string* error) {
    std::string bytes;
    // Encoding finishes before the file is opened, so refused settings never touch the path.
    if (!GxSysEncodeVorbis(samples, frames, channels, rate, quality, &bytes, error)) return false;
    GxSysWriteFile file;
    if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        *error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}
