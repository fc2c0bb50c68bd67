// RIFF WAVE files as bytes, for our tools (the demo's sounds) and the tests
// (every field settable, or damageable), and 16-bit samples as little-endian
// bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GxWavWriter {
public:
    GxWavWriter(uint16_t channels, uint32_t rate, uint16_t bits);

    // The PCM bytes of the "data" chunk.
    GxWavWriter& Data(std::string pcm);
    GxWavWriter& FormatTag(uint16_t tag);
    // A chunk of another kind, placed between "fmt " and "data".
    GxWavWriter& ChunkBeforeData(const std::string& tag, const std::string& body);
    // Leaves the "data" chunk out.
    GxWavWriter& NoData();
    // Writes this value in place of the true RIFF size.
    GxWavWriter& RiffSize(uint32_t size);
    // Writes this value in place of the true "data" size.
    GxWavWriter& DataSize(uint32_t size);

    std::string Build() const;

private:
    uint16_t m_Channels, m_Bits, m_Tag = 1;
    uint32_t m_Rate;
    std::string m_Pcm;
    std::vector<std::pair<std::string, std::string>> m_Chunks;
    bool m_NoData = false;
    bool m_RiffSizeSet = false, m_DataSizeSet = false;
    uint32_t m_RiffSize = 0, m_DataSize = 0;
};

// Samples as little-endian bytes.
std::string GxPcm16(const std::vector<int16_t>& samples);
