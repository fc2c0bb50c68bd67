// Sound signals for tests: a sine generator and an Ogg Vorbis encoder of
// 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `frames` frames of a sine (every channel the same unless `stereoShift`
// shifts the right channel's phase by a quarter turn).
std::vector<int16_t> GxTestSine(uint32_t frames, uint16_t channels, uint32_t rate, double hz,
                                double amplitude, bool stereoShift = false);

// An Ogg Vorbis file of the interleaved 16-bit samples (quality 0.4). A
// `lastGranule` of 0 or more replaces the position stored with the last packet
// (which gives the stream's length when the stream spans several pages).
std::string GxTestEncodeOgg(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate,
                            int64_t lastGranule = -1);
