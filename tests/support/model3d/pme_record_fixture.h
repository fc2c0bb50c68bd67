// Round trips and damage for the model records, in the three forms the model
// files use (text, binary, compressed), each stream behind a header:
//   kGxTestPmeForms  - the forms
//   GxTestPmeWrite   - the bytes a record's write makes (expected to succeed)
//   GxTestPmeRead    - reads them back: the read's result with no error counted
//   GxTestPmeDamage  - reads every cut and every byte-flipped copy; nothing
//                      may crash, and the read must answer false for: a cut
//                      binary or compressed stream, a text stream cut before
//                      its last line, a flipped byte of the header's magic (in
//                      every form), and in the compressed form a flipped
//                      byte of the uncompressed size or of the zlib stream
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/foundation/content_fixture.h"

struct GxTestPmeForm {
    const char* name;
    GxTestContentWriter writer;
    GxTestContentReader reader;
};

inline constexpr GxTestPmeForm kGxTestPmeForms[] = {
    {"binary", GxTestContentWriter::Binary, GxTestContentReader::Binary},
    {"compressed", GxTestContentWriter::Compressed, GxTestContentReader::Compressed},
    {"text", GxTestContentWriter::Text, GxTestContentReader::Text},
};

inline constexpr const char* kGxTestPmeMagic = "PMETEST";

inline std::string GxTestPmeWrite(const GxTestPmeForm& form,
                                  const std::function<bool(GxContentWriterBase&)>& write) {
    return GxTestWriteContent(form.writer, [&](GxContentWriterBase& writer) {
        writer.WriteHeader(kGxTestPmeMagic, 100);
        EXPECT_TRUE(write(writer));
    });
}

inline bool GxTestPmeRead(const GxTestPmeForm& form, const std::string& bytes,
                          const std::function<bool(GxContentReaderBase&)>& read) {
    GxTestContentSource source(form.reader, bytes, false);
    uint32_t version = 0;
    if (!source->ReadHeader(kGxTestPmeMagic, &version)) return false;
    const bool ok = read(*source);
    return ok && source->GetErrorCount() == 0;
}

inline void GxTestPmeDamage(const GxTestPmeForm& form, const std::string& bytes,
                            const std::function<bool(GxContentReaderBase&)>& read) {
    const bool text = form.reader == GxTestContentReader::Text;
    const bool compressed = form.reader == GxTestContentReader::Compressed;
    // A text stream cut within its last line may read as whole: a number cut
    // short is still a number, and the line end is not needed.
    const size_t content = bytes.find_last_not_of(" \t\r\n");
    const size_t lastLine = content == std::string::npos ? 0 : bytes.rfind('\n', content);
    const size_t wholeFrom = lastLine == std::string::npos ? 0 : lastLine + 1;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const bool ok = GxTestPmeRead(form, bytes.substr(0, cut), read);
        if (!text || cut < wholeFrom) EXPECT_FALSE(ok) << form.name << " cut at " << cut;
    }
    // The compressed header: 16 bytes of magic (the name, then padding that is
    // not read), the version (any is read), the uncompressed size (checked
    // against the stream), the compressed size (the stream's own end is what
    // counts), then the zlib stream, which checks every byte.
    constexpr size_t kUncompressedSizeAt = 20, kStreamAt = 28;
    const size_t magic = std::string(kGxTestPmeMagic).size();
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        const bool ok = GxTestPmeRead(form, flipped, read);
        const bool checked = at >= kStreamAt || (at >= kUncompressedSizeAt && at < kUncompressedSizeAt + 4);
        if (at < magic || (compressed && checked))
            EXPECT_FALSE(ok) << form.name << " byte " << at << " flipped";
    }
}
