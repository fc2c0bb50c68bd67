/*
 * Makes sound data in memory: WAV files, 16-bit PCM bytes, sine samples and Ogg Vorbis streams.
 * The WAV writer's setters just store values and return the writer, and Build() lays the stored
 * parts out without changing them, so only the order of the extra chunks matters. Samples are
 * interleaved by channel, both in what the sine generator returns and in what the encoder takes.
 */
#include "support/sound_fixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/byte_order.h"

GxTestWavWriter::GxTestWavWriter(uint16_t channels, uint32_t rate, uint16_t bits)
    : m_Channels(channels), m_Bits(bits), m_Rate(rate) {}

GxTestWavWriter& GxTestWavWriter::Data(std::string pcm) {
    m_Pcm = std::move(pcm);
    return *this;
}
GxTestWavWriter& GxTestWavWriter::FormatTag(uint16_t tag) {
    m_Tag = tag;
    return *this;
}
GxTestWavWriter& GxTestWavWriter::ChunkBeforeData(const std::string& tag, const std::string& body) {
    m_Chunks.emplace_back(tag, body);
    return *this;
}
GxTestWavWriter& GxTestWavWriter::NoData() {
    m_NoData = true;
    return *this;
}
GxTestWavWriter& GxTestWavWriter::RiffSize(uint32_t size) {
    // The flag marks the override, not the value, so a size of 0 can be forced too; DataSize()
    // works the same way.
    m_RiffSizeSet = true;
    m_RiffSize = size;
    return *this;
}
GxTestWavWriter& GxTestWavWriter::DataSize(uint32_t size) {
    m_DataSizeSet = true;
    m_DataSize = size;
    return *this;
}

std::string GxTestWavWriter::Build() const {
    std::string body = "WAVE";
    body += "fmt ";
    GxAppendLE<uint32_t>(body, 16);
    // Bytes per frame: 2 channels of 16 bits give 2 * 16 / 8 = 4, so the byte rate at 44100 Hz is
    // 176400.
    const auto block = static_cast<uint16_t>(m_Channels * m_Bits / 8);
    GxAppendLE<uint16_t>(body, m_Tag);
    GxAppendLE<uint16_t>(body, m_Channels);
    GxAppendLE<uint32_t>(body, m_Rate);
    GxAppendLE<uint32_t>(body, m_Rate * block);
    GxAppendLE<uint16_t>(body, block);
    GxAppendLE<uint16_t>(body, m_Bits);
    for (const auto& [tag, chunk] : m_Chunks) {
        body += tag;
        GxAppendLE<uint32_t>(body, static_cast<uint32_t>(chunk.size()));
        body += chunk;  // no pad byte, as the reader expects
    }
    if (!m_NoData) {
        body += "data";
        // A forced size changes this field alone; the PCM bytes after it are still written in
        // full.
        GxAppendLE<uint32_t>(body, m_DataSizeSet ? m_DataSize : static_cast<uint32_t>(m_Pcm.size()));
        body += m_Pcm;
    }
    std::string file = "RIFF";
    // The size counts from "WAVE" on, without the tag and the field itself: 4 PCM bytes and no
    // extra chunks give 4 + 24 + 8 + 4 = 40.
    GxAppendLE<uint32_t>(file, m_RiffSizeSet ? m_RiffSize : static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string GxTestPcm16(const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t s : samples) GxAppendLE<uint16_t>(bytes, static_cast<uint16_t>(s));
    return bytes;
}

std::vector<int16_t> GxTestSine(uint32_t frames, uint16_t channels, uint32_t rate, double hz,
                                double amplitude, bool stereoShift) {
    std::vector<int16_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
        double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (uint16_t c = 0; c < channels; ++c) {
            // The second channel runs a quarter period ahead: at phase 0 the first is 0 and the
            // second at full amplitude.
            double shift = stereoShift && c == 1 ? std::numbers::pi / 2 : 0.0;
            // The amplitude must stay within 32767 for the rounded value to fit the cast.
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
    // With `all` set, partly filled pages are forced out as well; otherwise libogg hands over a
    // page when enough data has gathered.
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
    // Vorbis audio must begin on a fresh page, so the headers are flushed before any audio packet
    // goes in.
    flush(true);

    const size_t frames = samples.size() / channels;
    size_t done = 0;
    ogg_packet packet;
    for (;;) {
        // 5000 frames go in as 4096, then 904; the next n is 0, which tells the encoder that the
        // input has ended and lets it give out its last packets.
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
                // The granule position of the last packet tells a decoder where the sound ends, so
                // a value below the frame count cuts the tail. A negative lastGranule keeps the
                // encoder's own.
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
    // The block and the DSP state were set up from info, so it is cleared last.
    vorbis_info_clear(&info);
    return out;
}
