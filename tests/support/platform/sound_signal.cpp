/*
 * Generates interleaved 16-bit sine samples and turns such samples into an Ogg Vorbis stream held
 * in a string. It can then patch the position in the stream's last page, so a test can make the
 * stated length differ from the real one.
 */
#include "support/platform/sound_signal.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/vorbis_writer.h"

std::vector<int16_t> GxTestSine(uint32_t frames, uint16_t channels, uint32_t rate, double hz,
                                double amplitude, bool stereoShift) {
    std::vector<int16_t> out;
    for (uint32_t i = 0; i < frames; ++i) {
        double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (uint16_t c = 0; c < channels; ++c) {
            double shift = stereoShift && c == 1 ? std::numbers::pi / 2 : 0.0;
            // The amplitude is in sample units, so it must stay within 32767 to fit the cast.
            out.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(phase + shift))));
        }
    }
    return out;
}

std::string GxTestEncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                            int64_t lastGranule) {
    std::string out, error;
    // Zero channels is ruled out before the division that turns samples into frames.
    if (channels == 0 || !GxSysEncodeVorbis(samples.data(), samples.size() / channels, channels,
                                            static_cast<int32_t>(rate), 0.4f, &out, &error))
        return {};
    if (lastGranule < 0) return out;
    // The last page ends with the last packet, so its position is that packet's.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(out.size()));
    std::copy(out.begin(), out.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(out.size()));
    ogg_page page, last{};
    while (ogg_sync_pageout(&sync, &page) == 1) last = page;
    // The page points into the sync buffer: rewrite it there, then copy it back over its bytes.
    for (int i = 0; i < 8; ++i) last.header[6 + i] = static_cast<unsigned char>(lastGranule >> (8 * i));
    // The checksum covers the header, so it follows the change of position.
    ogg_page_checksum_set(&last);
    // The last page closes the stream: with 5000 bytes, a 900-byte body and a 30-byte header, the
    // header goes back at offset 4070.
    const size_t end = out.size() - static_cast<size_t>(last.body_len);
    std::copy(last.header, last.header + last.header_len,
              out.begin() + static_cast<std::ptrdiff_t>(end) - last.header_len);
    ogg_sync_clear(&sync);
    return out;
}
