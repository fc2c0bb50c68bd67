/*
 * Pins the byte layout of the binary content stream and how its reader behaves on good, mismatched
 * and damaged input. Most tests hand a lambda to GxTestBinaryRecords, which runs it on a writer
 * and returns the bytes, then read those bytes back through a GxTestContentSource; damaged or
 * legacy streams are spelled out with GxTestBytes or cut with substr. Since records carry no keys
 * or outer length, a test often places a known number after the value under test: reading it back
 * proves that the position landed exactly on the next tag. Error counts are checked along with
 * values, because a failed read returns a default or leaves its output alone.
 */
#include "foundation/content_binary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

using Write = GxTestContentWrite;
constexpr GxTestContentReader kBinary = GxTestContentReader::Binary;

// One write call and the exact bytes it must produce; `name` labels the failing case, since the
// checks run in a loop.
struct ByteCase {
    const char* name;
    Write write;
    std::string bytes;
};

// Expected bytes are literals, not the result of a read, so a writer and reader that changed
// together would still fail here. In the list case 258 is 0x00000102, hence the bytes 0, 0, 1, 2
// after tag 0x20; the key, the type name and the item calls add nothing. String counts leave out
// the closing zero byte: "ab" has count 2 but three bytes after it.
TEST(ContentBinaryWriterTest, WritesRecordsByteForByte) {
    GxVector3 v3 = {};
    v3.x = 1.0f;
    v3.y = -2.0f;
    v3.z = 0.5f;
    v3.w = 9.0f;  // not carried
    GxRect rect = {};
    rect.left = 1;
    rect.top = -1;
    rect.right = 256;
    rect.bottom = 0;
    const uint8_t blob[3] = {0xDE, 0xAD, 0x00};
    const ByteCase cases[] = {
        {"s32", [](auto& w) { w.WriteS32("m_Alpha", -2); }, GxTestBytes({0x05, 0xFF, 0xFF, 0xFF, 0xFE})},
        {"f32", [](auto& w) { w.WriteF32("", 1.0f); }, GxTestBytes({0x09, 0x3F, 0x80, 0x00, 0x00})},
        {"header", [](auto& w) { w.WriteHeader("BGD", 100); },
         std::string("BGD") + std::string(13, '\0') + GxTestBytes({0, 0, 0, 0x64})},
        {"wide string", [](auto& w) { w.WriteString("", u"ab"); },
         GxTestBytes({0x1A, 0, 0, 0, 2, 0x61, 0x62, 0})},
        {"empty string", [](auto& w) { w.WriteString("", GxWString()); }, GxTestBytes({0x1A, 0, 0, 0, 0, 0})},
        // 8-bit text is code page 932 and goes out as UTF-8: katakana A is E3 82 A2.
        {"ansi string", [](auto& w) { w.WriteStringA("", "\x83\x41"); },
         GxTestBytes({0x1A, 0, 0, 0, 3, 0xE3, 0x82, 0xA2, 0})},
        {"u16", [](auto& w) { w.WriteU16("", 0x1234); }, GxTestBytes({0x04, 0x12, 0x34})},
        {"s64", [](auto& w) { w.WriteS64("", -1); },
         GxTestBytes({0x07, 255, 255, 255, 255, 255, 255, 255, 255})},
        {"f64", [](auto& w) { w.WriteF64("", 2.0); }, GxTestBytes({0x0A, 0x40, 0, 0, 0, 0, 0, 0, 0})},
        {"bool", [](auto& w) { w.WriteBool("", true); }, GxTestBytes({0x0B, 1})},
        {"bit32", [](auto& w) { w.WriteBit32("", 0x80000001u); }, GxTestBytes({0x15, 0x80, 0, 0, 1})},
        {"vector3", [&](auto& w) { w.WriteVector3("", v3); },
         GxTestBytes({0x0D, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0x3F, 0, 0, 0})},
        {"rect", [&](auto& w) { w.WriteRect("", rect); },
         GxTestBytes({0x12, 0, 0, 0, 1, 255, 255, 255, 255, 0, 0, 1, 0, 0, 0, 0, 0})},
        {"blob", [&](auto& w) { w.WriteBinary("", blob, 3); },
         GxTestBytes({0x1B, 0, 0, 0, 3, 0xDE, 0xAD, 0})},
        {"list",
         [](auto& w) { w.ListBegin("m_List", "type", 258), w.ListItemBegin(), w.ListItemEnd(), w.ListEnd(); },
         GxTestBytes({0x20, 0, 0, 1, 2, 0x21})},
        {"tree", [](auto& w) { w.TreeBegin("", ""), w.TreeStratumBegin(), w.TreeStratumEnd(), w.TreeEnd(); },
         GxTestBytes({0x22, 0x24, 0x25, 0x23})},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(GxTestBinaryRecords(c.write), c.bytes) << c.name;
    }
}

// The magic field is 16 bytes and keeps a zero at its end, so 15 characters is the limit. The
// accepted header is 16 + 4 = 20 bytes.
TEST(ContentBinaryWriterTest, RefusesHeaderNamesLongerThanFifteen) {
    GxTestLogCapture log;
    std::string fifteen(15, 'B');
    EXPECT_EQ(GxTestBinaryRecords([&](auto& w) { EXPECT_TRUE(w.WriteHeader(fifteen.c_str(), 1)); }).size(),
              20u);
    // A refused header must have no side effect: no bytes go out and the version stays 0.
    std::string bytes = GxTestBinaryRecords([&](auto& w) {
        EXPECT_FALSE(w.WriteHeader((fifteen + "X").c_str(), 1));
        EXPECT_EQ(w.GetVersion(), 0u);
    });
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(log.HasError(u"GxContentAutoExtendBinaryWriter/Header String Too Long(Limit=15 Chars)\n"));
}

// Vector3 and Vector4 records differ by one 4-byte word, so reading one as the other must still
// consume what was stored, not what was asked for. The numbers 11 and 12 behind the first two
// vectors would come out wrong if the position were off by that word.
TEST(ContentBinaryReaderTest, AcceptsTheVectorWidenings) {
    GxVector4 v4 = {};
    v4.x = 1, v4.y = 2, v4.z = 3, v4.w = 4;
    GxVector3 v3 = {};
    v3.x = 5, v3.y = 6, v3.z = 7;
    GxTestContentSource in(kBinary, GxTestBinaryRecords([&](auto& w) {
                               w.WriteVector3("", v3), w.WriteS32("", 11);
                               w.WriteVector4("", v4), w.WriteS32("", 12);
                               w.WriteVector4("", v4), w.WriteVector4("", v4);
                           }));

    GxVector4 wide = {};
    // A Vector3 record has no w, so this 42 must survive the read.
    wide.w = 42;
    EXPECT_TRUE(in->ReadVector4("", &wide));
    EXPECT_EQ(wide.x, 5);
    EXPECT_EQ(wide.y, 6);
    EXPECT_EQ(wide.z, 7);
    EXPECT_EQ(wide.w, 42);
    EXPECT_EQ(in->GetS32(""), 11);

    GxVector3 narrow = {};
    // Here the 42 must not survive: w is set to 0, and the stored 4 is consumed but dropped.
    narrow.w = 42;
    EXPECT_TRUE(in->ReadVector3("", &narrow));
    EXPECT_EQ(narrow.x, 1);
    EXPECT_EQ(narrow.y, 2);
    EXPECT_EQ(narrow.z, 3);
    EXPECT_EQ(narrow.w, 0);
    EXPECT_EQ(in->GetS32(""), 12);

    // The last two records are both Vector4, read once as a quaternion and once as a colour, with
    // x, y, z, w landing in r, g, b, a order.
    GxQuat q = in->GetQuat("");
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.w, 4);
    GxFColor c = in->GetFColor("");
    EXPECT_EQ(c.r, 1);
    EXPECT_EQ(c.a, 4);
    EXPECT_EQ(in->GetErrorCount(), 0);
    EXPECT_TRUE(in->IsEnd());
    // Peeking at the end gives 255, which marks the end and is no record's tag.
    EXPECT_EQ(in->PeekType(), 255);
}

TEST(ContentBinaryReaderTest, IgnoresKeys) {
    GxTestContentSource in(kBinary, GxTestBinaryRecords([](auto& w) { w.WriteS32("m_Alpha", 9); }));
    EXPECT_EQ(in->GetS32("m_Other"), 9);
    EXPECT_EQ(in->GetErrorCount(), 0);
}

// Covers the different ways a record's length is found: fixed by the tag, taken from a count (with
// a closing zero byte for strings but not for blobs), or nothing beyond the tag, as for a list
// end. The 77 behind each record is read correctly only if the skip was exact.
TEST(ContentBinaryReaderTest, SkipValueLeavesTheReaderAtTheNextRecord) {
    const uint8_t blob[40] = {1, 2, 3};
    GxMatrix m;
    struct SkipCase {
        const char* name;
        Write write;
    };
    const SkipCase cases[] = {
        {"bit32", [](auto& w) { w.WriteBit32("", 0xFFFFFFFFu); }},
        {"string", [](auto& w) { w.WriteString("", u"skipped text"); }},
        {"blob", [&](auto& w) { w.WriteBinary("", blob, sizeof blob); }},
        {"empty blob", [&](auto& w) { w.WriteBinary("", blob, 0); }},
        {"matrix", [&](auto& w) { w.WriteMatrix("", m); }},
        {"u8", [](auto& w) { w.WriteU8("", 200); }},
        {"list end", [](auto& w) { w.ListEnd(); }},
    };
    for (const SkipCase& c : cases) {
        GxTestContentSource in(kBinary,
                               GxTestBinaryRecords([&](auto& w) { c.write(w), w.WriteS32("", 77); }));
        EXPECT_TRUE(in->SkipValue()) << c.name;
        EXPECT_EQ(in->GetS32(""), 77) << c.name;
        EXPECT_EQ(in->GetErrorCount(), 0) << c.name;
    }

    // A list's opening bracket is skipped alone; its elements follow.
    GxTestContentSource list(kBinary, GxTestBinaryRecords([](auto& w) {
                                 w.ListBegin("", "", 1), w.WriteS32("", 5), w.ListEnd();
                             }));
    EXPECT_TRUE(list->SkipValue());
    EXPECT_EQ(list->GetS32(""), 5);
    EXPECT_TRUE(list->ListEnd());

    // Tag 20 has no value type but carries 16 bytes.
    GxTestContentSource old(kBinary,
                            GxTestBytes({20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 2, 9}));
    // The skip must cover the tag and its 16 bytes, 17 in all, to reach the U8 record {2, 9}.
    EXPECT_TRUE(old->SkipValue());
    EXPECT_EQ(old->GetU8(""), 9);
}

// The default mismatch behaviour: the tag is gone, the payload is not, and the output keeps its
// old value. The record is 05 00 00 00 07, so after the failed read the next byte is 0, which
// PeekType reports as a tag.
TEST(ContentBinaryReaderTest, WrongTypeCountsAnErrorAndConsumesTheTag) {
    GxTestLogCapture log;
    GxTestContentSource in(kBinary, GxTestBinaryRecords([](auto& w) { w.WriteS32("", 7); }));
    float f = 3.0f;
    EXPECT_FALSE(in->ReadF32("", &f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(in->GetErrorCount(), 1);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], u"GxContentBinaryReader/ValueType Isn't VALTYPE_GxF32\n");
    // The payload is now taken for the next tag: the stream is out of step.
    EXPECT_EQ(in->PeekType(), 0);
}

// The counterpart of the test above. Each failed read now moves past the whole record it met,
// whatever its size, and counts a single error, so four mismatches leave the reader at the final
// S32.
TEST(ContentBinaryReaderTest, WithMismatchesSkippedAWrongTypeLeavesTheStreamInStep) {
    GxTestLogCapture log;
    GxTestContentSource in(kBinary, GxTestBinaryRecords([](auto& w) {
                               w.WriteS32("", 7);
                               w.WriteString("", u"name");
                               w.WriteVector3("", GxVector3{1, 2, 3});
                               w.WriteBool("", true);
                               w.WriteS32("", 9);
                           }));
    in->SetSkipMismatches(true);
    bool b = false;
    float f = 3.0f;
    GxMatrix m;
    EXPECT_FALSE(in->ReadBool("", &b));    // an S32
    EXPECT_FALSE(in->ReadF32("", &f));     // a string
    EXPECT_FALSE(in->ReadMatrix("", &m));  // a vector
    EXPECT_EQ(in->GetStringA(""), "");     // a Bool
    EXPECT_EQ(in->GetS32(""), 9) << "still in step";
    EXPECT_TRUE(in->IsEnd());
    EXPECT_FALSE(b);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(in->GetErrorCount(), 4);
    EXPECT_EQ(log.Errors().size(), 4u);
}

// The Get calls have no success flag, so their fallback values matter: identity for quaternions
// and matrices, opaque white for colours, empty for strings. Every block opens a fresh source
// because a failed read eats the tag and would spoil the next check.
TEST(ContentBinaryReaderTest, FailedValueReadsReturnTheirDefaults) {
    std::string s32 = GxTestBinaryRecords([](auto& w) { w.WriteS32("", 1); });
    {
        GxTestContentSource in(kBinary, s32, false);
        GxQuat q = in->GetQuat("");
        EXPECT_EQ(q.x, 0);
        EXPECT_EQ(q.y, 0);
        EXPECT_EQ(q.z, 0);
        EXPECT_EQ(q.w, 1);
        EXPECT_EQ(in->GetErrorCount(), 1);
    }
    {
        GxTestContentSource in(kBinary, s32, false);
        GxFColor c = in->GetFColor("");
        EXPECT_EQ(c.r, 1);
        EXPECT_EQ(c.g, 1);
        EXPECT_EQ(c.b, 1);
        EXPECT_EQ(c.a, 1);
    }
    {
        GxTestContentSource in(kBinary, s32, false);
        GxMatrix m = in->GetMatrix("");
        GxMatrix identity;
        EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);
    }
    {
        GxTestContentSource in(kBinary, s32, false);
        EXPECT_EQ(in->GetString(""), u"");
        EXPECT_EQ(in->GetErrorCount(), 1);
    }
}

// One read at the end counts two errors: the missing tag is an overrun, and the 255 returned in
// its place then fails the type check. SkipValue expects no type, so it adds just one more, making
// three.
TEST(ContentBinaryReaderTest, ReadingAtTheEndCountsOverrunAndType) {
    GxTestLogCapture log;
    GxTestContentSource in(kBinary, "");
    EXPECT_EQ(in->GetS32(""), 0);
    EXPECT_EQ(in->GetErrorCount(), 2);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], u"GxContentBinaryReader/ReadPos Overrun\n");
    EXPECT_EQ(log.Errors()[1], u"GxContentBinaryReader/ValueType Isn't VALTYPE_GxS32\n");
    EXPECT_FALSE(in->SkipValue());
    EXPECT_EQ(in->GetErrorCount(), 3);
}

TEST(ContentBinaryReaderTest, AValueCutShortCountsEachMissingWord) {
    std::string bytes = GxTestBinaryRecords([](auto& w) {
        GxVector3 v = {};
        v.x = 1, v.y = 2, v.z = 3;
        w.WriteVector3("", v);
    });
    // Keeps 7 of the 13 bytes: the tag, all of x and half of y. Words are read one by one, so x is
    // stored while y and z keep 8 and 9, and the two missing words count one error each.
    GxTestContentSource in(kBinary, bytes.substr(0, 1 + 4 + 2), false);
    GxVector3 v = {};
    v.y = 8, v.z = 9;
    EXPECT_FALSE(in->ReadVector3("", &v));
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 8);
    EXPECT_EQ(v.z, 9);
    EXPECT_EQ(in->GetErrorCount(), 2);
}

TEST(ContentBinaryReaderTest, LengthsAreCheckedAgainstTheRemainingBytes) {
    // A string claiming 0x7FFFFFFF bytes: nothing is allocated, the position
    // stays after the count.
    GxTestContentSource huge(kBinary, GxTestBytes({0x1A, 0x7F, 0xFF, 0xFF, 0xFF, 'a', 0}), false);
    EXPECT_EQ(huge->GetStringA(""), "");
    EXPECT_EQ(huge->GetErrorCount(), 1);
    // The tag and count are consumed but no text, so the next byte seen is the first letter.
    EXPECT_EQ(huge->PeekType(), 'a');

    // A count of 0xFFFFFFFF also guards against arithmetic that wraps: adding to it in 32 bits
    // would give a small number that passes a length check.
    GxTestContentSource blob(kBinary, GxTestBytes({0x1B, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), false);
    GxBinBuffer out;
    EXPECT_FALSE(blob->ReadBinary("", out));
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_EQ(blob->GetErrorCount(), 1);

    // The text ends at its first zero byte; the position moves past all n bytes.
    GxTestContentSource nul(kBinary, GxTestBytes({0x1A, 0, 0, 0, 3, 'a', 0, 'b', 0, 0x02, 7}), false);
    EXPECT_EQ(nul->GetStringA(""), "a");
    // Count 3 plus the terminator makes four bytes to pass, though the text handed back is one
    // letter long.
    EXPECT_EQ(nul->GetU8(""), 7);
    EXPECT_EQ(nul->GetErrorCount(), 0);

    // The text is all there but its terminator is missing: the text is read, the
    // missing byte counts, and the position stops at the end.
    GxTestContentSource cut(kBinary, GxTestBytes({0x1A, 0, 0, 0, 2, 'o', 'k'}), false);
    EXPECT_EQ(cut->GetStringA(""), "ok");
    EXPECT_EQ(cut->GetErrorCount(), 1);
    EXPECT_TRUE(cut->IsEnd());
    EXPECT_EQ(cut->PeekType(), 255);
}

// The stored tag decides how bytes are decoded and the method called decides the encoding
// returned. All four records hold the same katakana letter, so both tags must give U+30A2 as wide
// text and 83 41 as 8-bit text.
TEST(ContentBinaryReaderTest, ReadsStringsOfBothTags) {
    // Tag 24 holds code page 932, tag 26 UTF-8.
    GxTestContentSource in(
        kBinary, GxTestBytes({0x18, 0, 0, 0, 2, 0x83, 0x41, 0, 0x1A, 0, 0, 0, 3, 0xE3, 0x82, 0xA2, 0,
                              0x18, 0, 0, 0, 2, 0x83, 0x41, 0, 0x1A, 0, 0, 0, 3, 0xE3, 0x82, 0xA2, 0}));
    EXPECT_EQ(in->GetString(""), u"\u30A2");
    EXPECT_EQ(in->GetString(""), u"\u30A2");
    EXPECT_EQ(in->GetStringA(""), "\x83\x41");
    std::string ansi;
    in->ReadStringA("", ansi);
    EXPECT_EQ(ansi, "\x83\x41");
    EXPECT_EQ(in->GetErrorCount(), 0);
}

// The magic is compared before the position moves, which lets a caller try several names on one
// stream. The U8 behind the header shows that the successful attempt consumed exactly 20 bytes.
TEST(ContentBinaryReaderTest, ChecksTheHeader) {
    GxTestLogCapture log;
    std::string bytes = GxTestBinaryRecords([](auto& w) { w.WriteHeader("BGD", 100), w.WriteU8("", 3); });
    GxTestContentSource in(kBinary, bytes);
    uint32_t version = 0;
    EXPECT_FALSE(in->ReadHeader("BPD", &version));
    EXPECT_TRUE(log.HasError(u"GxContentBinaryReader/FileHeader Isn't BPD\n"));
    // A wrong magic consumes nothing, so the right one still reads.
    EXPECT_TRUE(in->ReadHeader("BGD", &version));
    EXPECT_EQ(version, 100u);
    EXPECT_EQ(in->GetVersion(), 100u);
    EXPECT_EQ(in->GetU8(""), 3);
    EXPECT_EQ(in->GetErrorCount(), 1);

    // 15 bytes cannot hold the magic field; the 18 bytes further down hold it but just two of the
    // four version bytes.
    GxTestContentSource shortHeader(kBinary, bytes.substr(0, 15), false);
    EXPECT_FALSE(shortHeader->ReadHeader("BGD", &version));
    GxTestContentSource noVersion(kBinary, bytes.substr(0, 18), false);
    EXPECT_FALSE(noVersion->ReadHeader("BGD", &version));
    EXPECT_EQ(noVersion->GetErrorCount(), 1);

    // Sixteen non-zero bytes: the sixteenth is not part of the magic.
    GxTestContentSource full(kBinary, std::string(16, 'B') + GxTestBytes({0, 0, 0, 1}), false);
    EXPECT_TRUE(full->ReadHeader(std::string(15, 'B').c_str(), &version));
}

TEST(ContentBinaryReaderTest, ReadsBracketsAndLists) {
    GxTestContentSource in(kBinary, GxTestBinaryRecords([](auto& w) {
                               w.ListBegin("m_Empty", "", 0), w.ListEnd();
                               w.TreeBegin("m_Tree", ""), w.TreeStratumBegin(), w.WriteS8("", -3),
                                   w.TreeStratumEnd(), w.TreeEnd();
                           }));
    // Starts at 99 so that a count of 0 is known to come from the stream.
    uint32_t count = 99;
    EXPECT_TRUE(in->ListBegin("", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(in->ListEnd());
    EXPECT_TRUE(in->TreeBegin(""));
    EXPECT_TRUE(in->TreeStratumBegin());
    EXPECT_EQ(in->GetS8(""), -3);
    // The next tag is 0x25, the stratum end, where 0x23 is wanted; brackets are checked like other
    // tags.
    EXPECT_FALSE(in->TreeEnd());  // the stratum is still open
    EXPECT_EQ(in->GetErrorCount(), 1);
}

// Reading such a buffer directly gives no end after the last record: the unused capacity follows
// as zero bytes, seen as tag 0. Code that loops until IsEnd would run on into them.
TEST(ContentBinaryReaderTest, ReadsAnAutoExtendBufferUpToItsCapacity) {
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    writer.WriteS32("", 5);
    // Without spare capacity the checks below would prove nothing, so the test stops here.
    ASSERT_GT(buffer.GetSize(), buffer.GetUsedSize());
    GxContentBinaryReader in(buffer, false);
    EXPECT_EQ(in.GetS32(""), 5);
    EXPECT_EQ(in.PeekType(), 0);
    EXPECT_FALSE(in.IsEnd());
}

}  // namespace
