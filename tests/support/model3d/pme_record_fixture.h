// Round trips and damage for the model records, in the three forms the model
// files use (text, binary, compressed), each stream behind a header:
//   kGxTestPmeForms  - the forms
//   GxTestPmeWrite   - the bytes a record's write makes (expected to succeed)
//   GxTestPmeRead    - reads them back: the read's result with no error counted
//   GxTestPmeDamage  - reads every cut and every byte-flipped copy; a cut
//                      binary stream must fail, and nothing may crash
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
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const bool ok = GxTestPmeRead(form, bytes.substr(0, cut), read);
        if (form.reader == GxTestContentReader::Binary) EXPECT_FALSE(ok) << "cut at " << cut;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        GxTestPmeRead(form, flipped, read);
    }
}
