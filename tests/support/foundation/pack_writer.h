// Writes pack files (".gxp") for tests in the layout the file layer reads, with
// the engine's scramble. No pack tool is part of the system; this is the one
// writer, and it shares the scramble (GxPackDescramble) with the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

class GxTestPackWriter {
public:
    // Header fields (offsets in the file).
    static constexpr size_t kWideNamesAt = 12;
    static constexpr size_t kScrambledAt = 20;
    static constexpr size_t kEntryCountAt = 24;
    static constexpr size_t kIndexSizeAt = 28;
    static constexpr size_t kDataBaseAt = 40;
    static constexpr size_t kHeaderSize = 48;
    // Index entry fields (offsets in the entry).
    static constexpr size_t kEntryLengthAt = 0;
    static constexpr size_t kEntryFileSizeAt = 4;
    static constexpr size_t kEntryTimeAt = 16;
    static constexpr size_t kEntryOffsetAt = 24;
    static constexpr size_t kEntryNameAt = 32;

    GxTestPackWriter& SetScrambled(bool scrambled);
    // UTF-16LE names; otherwise names are written in code page 932.
    GxTestPackWriter& SetWideNames(bool wide);
    GxTestPackWriter& Add(const GxWString& name, const std::string& data,
                          uint64_t timeStamp = 0x01D0'0000'0000'0001);

    // The whole pack file.
    std::string Build() const;
    // Where index entry i starts in the built file, and its length.
    size_t EntryOffset(size_t i) const;
    size_t EntryLength(size_t i) const;

    // Little-endian patches for tests that damage a pack on purpose.

private:
    struct File {
        GxWString name;
        std::string data;
        uint64_t timeStamp;
    };
    std::string NameBytes(const GxWString& name) const;

    bool m_Scrambled = false;
    bool m_WideNames = false;
    std::vector<File> m_Files;
};
