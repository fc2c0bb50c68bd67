/*
 * Builds a pack file in memory as a header, an index and the file data, in that order. The setters
 * and Add only collect settings and files, and can be chained; the bytes are laid out when Build
 * runs. Index entries vary in length with their encoded names, so the offset helpers encode the
 * names again to find an entry and agree with a build only under the same name setting.
 */
#include "support/foundation/pack_writer.h"

#include "foundation/byte_order.h"
#include "foundation/pack_scramble.h"
#include "foundation/text_convert.h"

GxTestPackWriter& GxTestPackWriter::SetScrambled(bool scrambled) {
    m_Scrambled = scrambled;
    return *this;
}

GxTestPackWriter& GxTestPackWriter::SetWideNames(bool wide) {
    m_WideNames = wide;
    return *this;
}

GxTestPackWriter& GxTestPackWriter::Add(const GxWString& name, const std::string& data, uint64_t timeStamp) {
    m_Files.push_back({name, data, timeStamp});
    return *this;
}

std::string GxTestPackWriter::NameBytes(const GxWString& name) const {
    std::string bytes;
    if (m_WideNames) {
        for (GxWChar c : name) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        // The terminator is one two-byte unit here and a single byte in the other form. The name
        // "ab" takes 6 bytes wide, padded to 8, or 3 bytes narrow, padded to 4.
        bytes.append(2, '\0');
    } else {
        bytes = GxWideToAnsi(name);
        bytes.push_back('\0');
    }
    while (bytes.size() % 4 != 0) bytes.push_back('\0');  // pad the entry to whole words
    return bytes;
}

size_t GxTestPackWriter::EntryLength(size_t i) const {
    return kEntryNameAt + NameBytes(m_Files[i].name).size();
}

size_t GxTestPackWriter::EntryOffset(size_t i) const {
    size_t offset = kHeaderSize;
    // With a narrow first name "ab", entry 0 takes 32 + 4 = 36 bytes, so entry 1 starts at 48 + 36
    // = 84.
    for (size_t k = 0; k < i; ++k) offset += EntryLength(k);
    return offset;
}

std::string GxTestPackWriter::Build() const {
    std::string index;
    std::string data;
    for (const File& f : m_Files) {
        std::string name = NameBytes(f.name);
        std::string entry(kEntryNameAt, '\0');
        GxPutLE<uint32_t>(entry, kEntryLengthAt, static_cast<uint32_t>(kEntryNameAt + name.size()));
        GxPutLE<uint32_t>(entry, kEntryFileSizeAt, static_cast<uint32_t>(f.data.size()));
        GxPutLE<uint64_t>(entry, kEntryTimeAt, f.timeStamp);
        // Taken before this file's body is appended, so it counts from the start of the data
        // section: after a first file of 5 bytes, the second gets 5.
        GxPutLE<uint64_t>(entry, kEntryOffsetAt, data.size());
        entry += name;
        std::string body = f.data;
        // Comes after the fields and name are in place, because the scramble covers the whole
        // entry. The header stays plain.
        if (m_Scrambled) {
            // Each entry and each file is scrambled on its own, counting from its first byte.
            GxPackDescramble(reinterpret_cast<uint8_t*>(entry.data()), entry.size(), 0);
            GxPackDescramble(reinterpret_cast<uint8_t*>(body.data()), body.size(), 0);
        }
        index += entry;
        data += body;
    }
    std::string header(kHeaderSize, '\0');
    header.replace(0, 6, "GXPACK");
    GxPutLE<uint32_t>(header, kWideNamesAt, m_WideNames ? 1 : 0);
    GxPutLE<uint32_t>(header, kScrambledAt, m_Scrambled ? 1 : 0);
    GxPutLE<uint32_t>(header, kEntryCountAt, static_cast<uint32_t>(m_Files.size()));
    GxPutLE<uint32_t>(header, kIndexSizeAt, static_cast<uint32_t>(index.size()));
    GxPutLE<uint64_t>(header, kDataBaseAt, kHeaderSize + index.size());
    return header + index + data;
}
