// Fixtures for tests that read or write typed content streams:
//   GxTestFillBuffer      - a GxBinBuffer holding given bytes (a "loaded file")
//   GxTestBytes           - bytes from a list of numbers, for byte-exact expectations
//   GxTestBinaryRecords   - the bytes a record writes through the in-memory binary writer
//   GxTestWriteContent    - the bytes a record writes through any writer (the file
//                           writers go through a file in a temporary folder)
//   GxTestContentSource   - any reader over bytes that it keeps alive
//   kGxTestSaveForms      - the writer and reader pairs saved records round-trip through
//   GxTestStoredContent   - what a record wrote after a header in one form, read back
//                           by that form's reader placed after the header
//   GxTestLastTextKeys    - the last keys of a text-form stream, in order
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bin_buffer.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"

using GxTestContentWrite = std::function<void(GxContentWriterBase&)>;

enum class GxTestContentWriter { Binary, Compressed, Memory, Text, String };
enum class GxTestContentReader { Binary, Compressed, Text, String };

// A writer and the reader of what it writes.
struct GxTestContentForm {
    GxTestContentWriter writer;
    GxTestContentReader reader;
};
// The forms saved records round-trip through: binary in memory, text in a string.
inline constexpr GxTestContentForm kGxTestSaveForms[] = {
    {GxTestContentWriter::Memory, GxTestContentReader::Binary},
    {GxTestContentWriter::String, GxTestContentReader::String},
};

const char* GxTestContentWriterName(GxTestContentWriter form);
const char* GxTestContentReaderName(GxTestContentReader form);

void GxTestFillBuffer(GxBinBuffer& buffer, std::string_view bytes);
std::string GxTestBytes(std::initializer_list<int> bytes);

std::string GxTestBinaryRecords(const GxTestContentWrite& write);
std::string GxTestWriteContent(GxTestContentWriter form, const GxTestContentWrite& write);
// The keys of the last `count` value lines of a text-form stream
// ("tag<TAB>key<TAB>value"), in order; all of them when there are fewer.
std::vector<std::string> GxTestLastTextKeys(std::string_view text, size_t count);

class GxTestContentSource {
public:
    GxTestContentSource(GxTestContentReader form, std::string bytes, bool reportErrors = true);
    GxTestContentSource(const GxTestContentSource&) = delete;
    GxTestContentSource& operator=(const GxTestContentSource&) = delete;
    GxContentReaderBase& operator*() { return *m_Reader; }
    GxContentReaderBase* operator->() { return m_Reader.get(); }

private:
    std::string m_Bytes;
    GxBinBuffer m_Buffer;
    std::unique_ptr<GxContentReaderBase> m_Reader;
};

// Writes a header and then what `write` adds through the writer of one form,
// and opens the matching reader on it, placed after the header (a quiet one:
// tests read its errors from the log capture and the error count).
class GxTestStoredContent {
public:
    GxTestStoredContent(GxTestContentWriter writer, GxTestContentReader reader, const char* magic,
                        const GxTestContentWrite& write);
    GxContentReaderBase& Reader() { return *m_Source; }

private:
    GxTestContentSource m_Source;
};
