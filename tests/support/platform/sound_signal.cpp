#include "support/platform/sound_signal.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<int16_t> GxTestSine(uint32_t frames, uint16_t channels, uint32_t rate, double hz,
                                double amplitude, bool stereoShift) {
    std::vector<int16_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
        double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (uint16_t c = 0; c < channels; ++c) {
            double shift = stereoShift && c == 1 ? std::numbers::pi / 2 : 0.0;
            out.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(phase + shift))));
        }
    }
    return out;
}

std::string GxTestEncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                            int64_t lastGranule) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), 0.4f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    auto flush = [&](bool all) {
        while (all ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    flush(true);

    const size_t frames = samples.size() / channels;
    size_t done = 0;
    ogg_packet packet;
    for (;;) {
        const size_t n = std::min<size_t>(4096, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                for (uint16_t c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                if (packet.e_o_s && lastGranule >= 0) packet.granulepos = lastGranule;
                ogg_stream_packetin(&stream, &packet);
                flush(false);
            }
        }
        if (n == 0) break;
    }
    flush(true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
