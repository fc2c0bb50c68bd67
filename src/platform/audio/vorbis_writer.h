// Ogg Vorbis encoding of 16-bit PCM, for the tools that make game files.
//   GxSysEncodeVorbis, GxSysWriteVorbisFile
//
// The same samples and settings give the same bytes on one build of the
// encoder library: the stream's serial number is fixed and the comment header
// holds only the library's vendor string, so generated files can be compared
// byte for byte with committed ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `frames` frames of interleaved 16-bit samples (`channels` per frame) at
// `rate` Hz, encoded at variable bit rate of `quality` (-0.1 smallest to 1.0
// best) into a whole Ogg Vorbis stream in *bytes. False, with the reason in
// *error, when the encoder refuses the channel count, rate or quality.
bool GxSysEncodeVorbis(const int16_t* samples, size_t frames, int32_t channels, int32_t rate, float quality,
                       std::string* bytes, std::string* error);

// The same, written to the native path through GxSysWriteFile (the old file
// stays until the new one is complete). False, with the reason in *error,
// also when the file cannot be written.
bool GxSysWriteVorbisFile(const std::string& path, const int16_t* samples, size_t frames, int32_t channels,
                          int32_t rate, float quality, std::string* error);
