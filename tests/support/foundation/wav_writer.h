// The tests' names for the WAV writer of the foundation.
#pragma once

#include "foundation/wav_writer.h"

using GxTestWavWriter = GxWavWriter;

inline std::string GxTestPcm16(const std::vector<int16_t>& samples) {
    return GxPcm16(samples);
}
