/*
 * Turns content records into bytes and back, so a test can run one record callback through several
 * stream forms. The binary, compressed and text writers go through a temporary file that is
 * committed and read back, while the memory and string writers stay in memory. The resulting bytes
 * feed a content source, which owns them together with the reader opened on them. Stored content
 * chains both halves: it writes a header and the record, then reads the header back so that the
 * caller starts at the record.
 */
#include "support/foundation/content_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "foundation/content_text.h"
#include "platform/sys/write_file.h"
#include "support/platform/temp_folder.h"

const char* GxTestContentWriterName(GxTestContentWriter form) {
    switch (form) {
        case GxTestContentWriter::Binary:
            return "binary writer";
        case GxTestContentWriter::Compressed:
            return "compressed writer";
        case GxTestContentWriter::Memory:
            return "in-memory binary writer";
        case GxTestContentWriter::Text:
            return "text writer";
        case GxTestContentWriter::String:
            return "string writer";
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler that
    // checks enum switches can point out a newly added form that has no name here.
    return "";
}

const char* GxTestContentReaderName(GxTestContentReader form) {
    switch (form) {
        case GxTestContentReader::Binary:
            return "binary reader";
        case GxTestContentReader::Compressed:
            return "compressed reader";
        case GxTestContentReader::Text:
            return "text reader";
        case GxTestContentReader::String:
            return "string reader";
    }
    return "";
}

void GxTestFillBuffer(GxBinBuffer& buffer, std::string_view bytes) {
    uint8_t* data = buffer.Allocate(static_cast<uint32_t>(bytes.size()));
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
}

std::string GxTestBytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Gathers the key of each line that has a tab, then trims the list from the front. Lines without a
// tab are skipped and do not count.
std::vector<std::string> GxTestLastTextKeys(std::string_view text, size_t count) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then passes the size
        // and the loop ends.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) {
            const std::string_view rest = line.substr(tab + 1);
            // For "tag<TAB>key<TAB>value" the rest is "key<TAB>value" and the cut falls at 3,
            // leaving "key". Without a second tab, the whole rest is the key.
            keys.emplace_back(rest.substr(0, rest.find('\t')));
        }
        start = end + 1;
    }
    // With keys a, b, c and a count of 2, one key is erased and b, c remain in order.
    if (keys.size() > count) keys.erase(keys.begin(), keys.end() - static_cast<std::ptrdiff_t>(count));
    return keys;
}

std::string GxTestBinaryRecords(const GxTestContentWrite& write) {
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    write(writer);
    // The length is passed explicitly, so zero bytes inside the records do not end the string
    // early.
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetUsedSize());
}

namespace {

// Writes through a file writer the way a save does: writer gone first, then commit.
template <typename Writer>
std::string WriteThroughFile(const GxTestContentWrite& write) {
    // Declared before the file, so the file object is destroyed before the folder that holds it.
    GxTestTempFolder folder;
    GxSysWriteFile file;
    // A failed open or commit gives an empty string, which a caller cannot tell from a record that
    // wrote nothing.
    if (!file.Open((folder.Native() / "content.dat").string())) return {};
    {
        Writer writer(&file);
        write(writer);
    }
    if (!file.Commit()) return {};
    return folder.ReadFile("content.dat");
}

}  // namespace

std::string GxTestWriteContent(GxTestContentWriter form, const GxTestContentWrite& write) {
    switch (form) {
        case GxTestContentWriter::Binary:
            return WriteThroughFile<GxContentBinaryWriter>(write);
        case GxTestContentWriter::Compressed:
            return WriteThroughFile<GxContentCompressedBinaryWriter>(write);
        case GxTestContentWriter::Text:
            return WriteThroughFile<GxContentTextWriter>(write);
        case GxTestContentWriter::Memory:
            return GxTestBinaryRecords(write);
        case GxTestContentWriter::String: {
            std::string text;
            GxContentStringWriter writer(&text);
            write(writer);
            return text;
        }
    }
    return {};
}

GxTestContentSource::GxTestContentSource(GxTestContentReader form, std::string bytes, bool reportErrors)
    : m_Bytes(std::move(bytes)) {
    // Filled before any reader is made, since all forms but String read from this buffer; String
    // reads m_Bytes itself. The reader is the last member declared, so it is destroyed before
    // both.
    GxTestFillBuffer(m_Buffer, m_Bytes);
    switch (form) {
        case GxTestContentReader::Binary:
            m_Reader = std::make_unique<GxContentBinaryReader>(m_Buffer, reportErrors);
            break;
        case GxTestContentReader::Compressed:
            m_Reader = std::make_unique<GxContentCompressedBinaryReader>(m_Buffer, reportErrors);
            break;
        case GxTestContentReader::Text:
            m_Reader = std::make_unique<GxContentTextReader>(m_Buffer, reportErrors);
            break;
        case GxTestContentReader::String:
            m_Reader = std::make_unique<GxContentStringReader>(m_Bytes, reportErrors);
            break;
    }
}

GxTestStoredContent::GxTestStoredContent(GxTestContentWriter writer, GxTestContentReader reader,
                                         const char* magic, const GxTestContentWrite& write)
    : m_Source(reader,
               GxTestWriteContent(writer,
                                  [&](GxContentWriterBase& w) {
                                      w.WriteHeader(magic, 100);
                                      write(w);
                                  }),
               false) {
    uint32_t version = 0;
    // Consumes the header, which leaves the reader at the first thing the callback wrote. A
    // mismatch is recorded as a test failure but does not stop the test; the version is not
    // checked.
    EXPECT_TRUE(m_Source->ReadHeader(magic, &version));
}
