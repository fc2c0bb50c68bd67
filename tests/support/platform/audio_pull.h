// A pull-mode mixer installed for the life of a test, with helpers that pull
// mixed frames and look at them. Header-only.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/sys/event.h"

class GxTestPullMixer {
public:
    GxTestPullMixer() { GxSysAudioSetMixer(&m_Mixer); }
    ~GxTestPullMixer() { GxSysAudioSetMixer(nullptr); }
    GxTestPullMixer(const GxTestPullMixer&) = delete;
    GxTestPullMixer& operator=(const GxTestPullMixer&) = delete;

    GxSysAudioMixer& Mixer() { return m_Mixer; }

    // `frames` stereo frames, interleaved.
    std::vector<int16_t> Pull(uint32_t frames) {
        std::vector<int16_t> out(size_t{frames} * 2);
        m_Mixer.Pull(out.data(), frames);
        return out;
    }

    // Pulls in steps of `step` frames; after each step waits until the
    // consumer thread of `event` has taken every signal and waits again, so a
    // refill thread keeps up exactly as it would in real time.
    std::vector<int16_t> PullSettled(uint32_t frames, uint32_t step, GxSysEvent& event) {
        std::vector<int16_t> out;
        out.reserve(size_t{frames} * 2);
        while (frames > 0) {
            uint32_t n = frames < step ? frames : step;
            std::vector<int16_t> part = Pull(n);
            out.insert(out.end(), part.begin(), part.end());
            event.WaitUntilDrained(5000);
            frames -= n;
        }
        return out;
    }

private:
    GxSysAudioMixer m_Mixer{GxSysAudioMixer::Mode::Pull};
};

// One channel (0 left, 1 right) of interleaved stereo frames.
inline std::vector<int16_t> GxTestChannel(const std::vector<int16_t>& frames, int channel) {
    std::vector<int16_t> out;
    out.reserve(frames.size() / 2);
    for (size_t i = static_cast<size_t>(channel); i < frames.size(); i += 2) out.push_back(frames[i]);
    return out;
}

// The number of leading frames before only silence follows.
inline size_t GxTestSoundLength(const std::vector<int16_t>& frames) {
    size_t n = frames.size() / 2;
    while (n > 0 && frames[2 * n - 1] == 0 && frames[2 * n - 2] == 0) --n;
    return n;
}

// The strength of one frequency in a signal (Goertzel), for pitch checks.
inline double GxTestToneLevel(const std::vector<int16_t>& samples, double hz, double rate) {
    double w = 2.0 * std::numbers::pi * hz / rate, c = 2.0 * std::cos(w), s1 = 0.0, s2 = 0.0;
    for (int16_t x : samples) {
        double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) /
           static_cast<double>(samples.size() ? samples.size() : 1);
}
