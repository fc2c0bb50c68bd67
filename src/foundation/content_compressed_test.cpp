/*
 * Checks the compressed content form both ways: a small fixed file is built, then compared at byte
 * offsets, read back, or damaged and read. The file is a 28-byte header followed by one zlib
 * stream, which inflates to the same records the binary form would hold. ReadHeader is the call
 * that inflates the stream, so reads made before it, or after it has refused the file, find no
 * data. Failures are judged by the return value, the error count and the exact log lines.
 */
#include "foundation/content_compressed.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/byte_order.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

constexpr GxTestContentReader kCompressed = GxTestContentReader::Compressed;

// Takes the base writer so that the same records can go through the compressed and the plain
// binary form and their sizes be compared. The numbers repeat 0 to 6, which gives deflate
// something to shrink.
void WriteRecords(GxContentWriterBase& w) {
    for (int32_t i = 0; i < 200; ++i) w.WriteS32("", i % 7);
    w.WriteString("m_Name", u"compressed");
}

std::string CompressedFile() {
    return GxTestWriteContent(GxTestContentWriter::Compressed, [](auto& w) {
        w.WriteHeader("ZGEO", 100);
        WriteRecords(w);
    });
}

TEST(ContentCompressedWriterTest, WritesItsHeaderLittleEndianBeforeTheStream) {
    std::string file = CompressedFile();
    std::string records = GxTestBinaryRecords([](auto& w) { WriteRecords(w); });
    ASSERT_GE(file.size(), 28u);
    // The magic fills a 16-byte field padded with zeros: 4 letters and 12 zeros here. This is why
    // a name may have at most 15 characters.
    EXPECT_EQ(file.substr(0, 16), std::string("ZGEO") + std::string(12, '\0'));
    EXPECT_EQ(GxGetLE<uint32_t>(file, 16), 100u);
    EXPECT_EQ(GxGetLE<uint32_t>(file, 20), records.size());  // the binary records, no binary header
    // 28 is the 16-byte magic plus three 4-byte fields: version at 16, inflated size at 20,
    // deflated size at 24.
    EXPECT_EQ(GxGetLE<uint32_t>(file, 24), file.size() - 28);
    EXPECT_LT(file.size(), records.size());  // 200 small numbers compress well

    GxTestContentSource in(kCompressed, file);
    uint32_t version = 0;
    ASSERT_TRUE(in->ReadHeader("ZGEO", &version));
    EXPECT_EQ(version, 100u);
    for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(in->GetS32(""), i % 7);
    EXPECT_EQ(in->GetString("m_Name"), u"compressed");
    EXPECT_TRUE(in->IsEnd());
    EXPECT_EQ(in->GetErrorCount(), 0);
}

TEST(ContentCompressedWriterTest, AHeaderAloneIsAnEmptyStream) {
    std::string file =
        GxTestWriteContent(GxTestContentWriter::Compressed, [](auto& w) { w.WriteHeader("ZCLS", 7); });
    // zlib's stream of no input at the default level.
    const std::string empty = GxTestBytes({0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    // A header with no records still carries a whole zlib stream, so the file is 28 + 8 = 36 bytes
    // while the inflated size at offset 20 is 0.
    ASSERT_EQ(file.size(), 28 + empty.size());
    EXPECT_EQ(GxGetLE<uint32_t>(file, 20), 0u);
    EXPECT_EQ(GxGetLE<uint32_t>(file, 24), empty.size());
    EXPECT_EQ(file.substr(28), empty);

    GxTestContentSource in(kCompressed, file);
    uint32_t version = 0;
    EXPECT_TRUE(in->ReadHeader("ZCLS", &version));
    EXPECT_EQ(version, 7u);
    EXPECT_TRUE(in->IsEnd());
    EXPECT_EQ(in->GetErrorCount(), 0);
}

TEST(ContentCompressedWriterTest, FlushesOnceAndCountsFailures) {
    GxTestLogCapture log;
    GxTestTempFolder folder;
    GxSysWriteFile file;
    ASSERT_TRUE(file.Open((folder.Native() / "model.geo").string()));
    GxContentCompressedBinaryWriter writer(&file);
    // This name has 16 characters, one over the limit. The refusal leaves the writer usable, as
    // the next header is accepted.
    EXPECT_FALSE(writer.WriteHeader("Z23456789012345X", 100));
    EXPECT_TRUE(log.HasError(u"GxContentCompressedBinaryWriter/Header String Too Long(Limit=15 Chars)\n"));
    EXPECT_TRUE(writer.WriteHeader("ZGEO", 100));
    EXPECT_TRUE(writer.WriteU8("", 1));
    EXPECT_TRUE(writer.Flush());
    EXPECT_FALSE(writer.Flush());  // nothing new since
    // Neither the refused name nor the flush that had nothing to write shows in the error count.
    EXPECT_EQ(writer.GetErrorCount(), 0);

    // A file that fails: the flush is counted as the writer's error.
    GxSysWriteFile closed;
    writer.SetTarget(&closed);
    // The write succeeds although the target was never opened, because records are held in memory
    // until Flush. A bad target therefore shows only at Flush, whose result must be checked.
    EXPECT_TRUE(writer.WriteU8("", 2));
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.GetErrorCount(), 1);

    GxContentCompressedBinaryWriter noFile(nullptr);
    EXPECT_TRUE(noFile.WriteU8("", 1));
    EXPECT_FALSE(noFile.Flush());
}

TEST(ContentCompressedReaderTest, RefusesAShortHeader) {
    GxTestLogCapture log;
    // 27 bytes is one short of the full header, the largest size that must still be refused.
    GxTestContentSource in(kCompressed, CompressedFile().substr(0, 27));
    uint32_t version = 0;
    EXPECT_FALSE(in->ReadHeader("ZGEO", &version));
    EXPECT_EQ(in->GetErrorCount(), 1);
    EXPECT_EQ(log.Errors(), std::vector<GxWString>{u"GxContentCompressedBinaryReader/Header Size Error\n"});
}

TEST(ContentCompressedReaderTest, RefusesAnotherMagic) {
    GxTestLogCapture log;
    GxTestContentSource in(kCompressed, CompressedFile());
    uint32_t version = 0;
    EXPECT_FALSE(in->ReadHeader("ZCLS", &version));
    EXPECT_TRUE(log.HasError(u"GxContentCompressedBinaryReader/FileHeader Isn't ZCLS\n"));
    // Nothing was inflated: reads find no data.
    EXPECT_EQ(in->GetS32(""), 0);
    EXPECT_TRUE(log.HasError(u"GxContentCompressedBinaryReader/ReadPos Overrun\n"));
}

TEST(ContentCompressedReaderTest, ReportsADamagedStreamAndReadsOn) {
    GxTestLogCapture log;
    std::string file = CompressedFile();
    // XOR with a value other than zero is sure to change the byte, so the check sum can no longer
    // match, while the deflated data before it stays whole.
    file.back() = static_cast<char>(file.back() ^ 0x55);  // the stream's check sum
    GxTestContentSource in(kCompressed, file);
    uint32_t version = 0;
    // ReadHeader still returns true for a damaged stream. A caller that looks only at this result
    // misses the damage; the error count tells of it.
    EXPECT_TRUE(in->ReadHeader("ZGEO", &version));
    EXPECT_EQ(in->GetErrorCount(), 1);
    EXPECT_TRUE(log.HasError(u"GxContentCompressedBinaryReader/Uncompress Failed Code(-3)\n"));
}

TEST(ContentCompressedReaderTest, DoesNotTrustTheUncompressedSize) {
    // One false value for the inflated size field, with what ReadHeader must return and the single
    // line it must log.
    struct SizeCase {
        const char* name;
        uint32_t claimed;
        bool headerRead;
        const char16_t* message;
    };
    std::string file = CompressedFile();
    uint32_t real = GxGetLE<uint32_t>(file, 20);
    // Deflate can expand its input about 1032 times at most, so a 100-byte stream could justify a
    // claim of 103200 bytes but not 103201. The first two cases are over that limit and fail the
    // header. The last two pass it, so ReadHeader returns true and the fault appears only as a
    // counted, logged error.
    const SizeCase cases[] = {
        // More than deflate can make of the stream: refused before allocating.
        {"huge", 0xFFFFFFF0u, false, u"GxContentCompressedBinaryReader/Header Size Error\n"},
        {"beyond the ratio", static_cast<uint32_t>((file.size() - 28) * 1032 + 1), false,
         u"GxContentCompressedBinaryReader/Header Size Error\n"},
        // Plausible but wrong: the stream does not fill it, or does not fit it.
        {"too large", real + 10, true, u"GxContentCompressedBinaryReader/Uncompress Failed Code(-3)\n"},
        {"too small", real - 10, true, u"GxContentCompressedBinaryReader/Uncompress Failed Code(-5)\n"},
    };
    for (const SizeCase& c : cases) {
        GxTestLogCapture log;
        std::string damaged = file;
        // Only the size at offset 20 changes; the stream and its own length stay correct, so each
        // failure comes from the claim alone.
        GxPutLE<uint32_t>(damaged, 20, c.claimed);
        GxTestContentSource in(kCompressed, damaged);
        uint32_t version = 0;
        EXPECT_EQ(in->ReadHeader("ZGEO", &version), c.headerRead) << c.name;
        EXPECT_EQ(in->GetErrorCount(), 1) << c.name;
        EXPECT_EQ(log.Errors(), std::vector<GxWString>{c.message}) << c.name;
    }
}

TEST(ContentCompressedReaderTest, InflatesANewSourceAfterSetRange) {
    std::string first = CompressedFile();
    std::string second = GxTestWriteContent(GxTestContentWriter::Compressed, [](auto& w) {
        w.WriteHeader("ZGEO", 101);
        w.WriteU16("", 4242);
    });
    GxTestContentSource in(kCompressed, first);
    uint32_t version = 0;
    ASSERT_TRUE(in->ReadHeader("ZGEO", &version));
    // Hands over the second file as compressed source and drops the records inflated from the
    // first. The reader does not own this memory, so the string has to outlive the reads below.
    in->SetRange(second.data(), second.size());
    EXPECT_EQ(in->GetU16(""), 0);  // not inflated before its header is read
    EXPECT_TRUE(in->ReadHeader("ZGEO", &version));
    EXPECT_EQ(version, 101u);
    EXPECT_EQ(in->GetU16(""), 4242);
    EXPECT_EQ(in->GetErrorCount(), 2);  // the early read's overrun and type errors
}

}  // namespace
