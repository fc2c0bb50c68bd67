/*
 * Collects the fields of a WAVE file through chained setters and turns them into bytes in Build.
 * The setters only store values and check nothing, so their order matters just for
 * ChunkBeforeData, whose chunks are written in the order added. Build changes no member and can be
 * called again.
 */
#include "foundation/wav_writer.h"

#include "foundation/byte_order.h"

GxWavWriter::GxWavWriter(uint16_t channels, uint32_t rate, uint16_t bits)
    : m_Channels(channels), m_Bits(bits), m_Rate(rate) {}

GxWavWriter& GxWavWriter::Data(std::string pcm) {
    m_Pcm = std::move(pcm);
    return *this;
}
GxWavWriter& GxWavWriter::FormatTag(uint16_t tag) {
    m_Tag = tag;
    return *this;
}
GxWavWriter& GxWavWriter::ChunkBeforeData(const std::string& tag, const std::string& body) {
    m_Chunks.emplace_back(tag, body);
    return *this;
}
GxWavWriter& GxWavWriter::NoData() {
    m_NoData = true;
    return *this;
}
GxWavWriter& GxWavWriter::RiffSize(uint32_t size) {
    m_RiffSizeSet = true;
    m_RiffSize = size;
    return *this;
}
GxWavWriter& GxWavWriter::DataSize(uint32_t size) {
    m_DataSizeSet = true;
    m_DataSize = size;
    return *this;
}

std::string GxWavWriter::Build() const {
    std::string body = "WAVE";
    body += "fmt ";
    GxAppendLE<uint32_t>(body, 16);
    // Bytes per sample frame: 2 channels of 16 bits give 4.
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
        GxAppendLE<uint32_t>(body, m_DataSizeSet ? m_DataSize : static_cast<uint32_t>(m_Pcm.size()));
        body += m_Pcm;
    }
    std::string file = "RIFF";
    // The size counts from "WAVE" on, without the 8 bytes before it: 4 PCM bytes and no extra
    // chunk give 4 + 24 + 12 = 40.
    GxAppendLE<uint32_t>(file, m_RiffSizeSet ? m_RiffSize : static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string GxPcm16(const std::vector<int16_t>& samples) {
    std::string bytes;
    // The cast keeps the bit pattern: -2 becomes 0xFFFE, written as FE FF.
    for (int16_t s : samples) GxAppendLE<uint16_t>(bytes, static_cast<uint16_t>(s));
    return bytes;
}
