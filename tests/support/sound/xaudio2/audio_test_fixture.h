// The set-up of the voice back end's tests: a game folder, the fake clock, a
// pull-mode mixer, an installed and started manager, captured logs, and sound
// files whose samples count their frames.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "sound/xaudio2/audio_manager.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/wav_writer.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"

class GxAudioBackEndTest : public ::testing::Test {
protected:
    GxAudioBackEndTest() {
        GxSetSkipSlightError(false);
        GxAudioSetManager(&manager);
    }
    ~GxAudioBackEndTest() override {
        manager.Term();
        GxAudioSetManager(nullptr);
        GxSetSkipSlightError(true);
    }

    // The sample of frame `i` of a counting sound.
    static int16_t Sample(uint32_t i) { return static_cast<int16_t>(i % 30011 - 15000); }
    // Frames [begin, end) of a counting sound.
    static std::vector<int16_t> Counting(uint32_t begin, uint32_t end) {
        std::vector<int16_t> out;
        for (uint32_t i = begin; i < end; ++i) out.push_back(Sample(i));
        return out;
    }
    // A 16-bit mono WAV at `rate` whose samples count its `frames` frames.
    void WriteCounting(const std::string& name, uint32_t frames, uint32_t rate = 44100) {
        game.Write(name, GxTestWavWriter(1, rate, 16).Data(GxTestPcm16(Counting(0, frames))).Build());
    }
    // The left channel of what was pulled, cut before the silence at its end.
    static std::vector<int16_t> Heard(const std::vector<int16_t>& pulled) {
        std::vector<int16_t> left = GxTestChannel(pulled, 0);
        left.resize(GxTestSoundLength(pulled));
        return left;
    }

    GxTestGameFolder game;
    GxFakeClock clock;
    GxTestPullMixer pull;
    GxTestLogCapture log;
    GxAudioManager manager;
};
