// Every value type through every writer and every reader that reads its form,
// and damaged files of each form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "support/foundation/content_fixture.h"

namespace {

using Writer = GxTestContentWriter;
using Reader = GxTestContentReader;

// One record holding a value of every tag, with values the text form's six
// decimals carry exactly.
struct Sample {
    GxVector2 v2;
    GxVector3 v3;
    GxVector4 v4;
    GxQuat quat;
    GxFColor color;
    GxMatrix matrix;
    GxRect rect;
    GxFRect frect;
    GxPoint2 p2;
    GxPoint3 p3;
    GxPoint4 p4;
    std::vector<uint8_t> blob;

    // Every member gets a fixed value, so the Sample made for writing and the one made for
    // comparing hold the same data without being passed along.
    Sample() {
        v2.x = 0.25f, v2.y = -8.0f;
        v3.x = 1.0f, v3.y = -2.5f, v3.z = 3.0f;
        v4.x = 4.0f, v4.y = 5.5f, v4.z = -6.0f, v4.w = 7.125f;
        quat.x = 0.5f, quat.y = -0.5f, quat.z = 0.0f, quat.w = 0.75f;
        color.r = 0.0f, color.g = 0.5f, color.b = 1.0f, color.a = 0.25f;
        // Treats the matrix as 16 consecutive floats starting at m11. Element 0 becomes -3.0 and
        // element 15 becomes 4.5, so no two elements are equal and a swapped pair shows up.
        float* m = &matrix.m11;
        for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) * 0.5f - 3.0f;
        // The two ends of the 32-bit range go through as rectangle edges, next to a plain negative
        // and a plain positive value.
        rect.left = INT32_MIN, rect.top = -1, rect.right = INT32_MAX, rect.bottom = 640;
        frect.left = 1.5f, frect.top = 2.5f, frect.right = -3.5f, frect.bottom = 1280.0f;
        p2.x = -5, p2.y = 6;
        p3.x = 7, p3.y = -8, p3.z = 9;
        p4.x = 10, p4.y = 11, p4.z = -12, p4.w = 13;
        // The cast keeps the low byte: i = 6 gives 222, and i = 7 gives 259, stored as 3. The size
        // of 70 is also relied on by DamagedLengthsAndTagsFailToLoad, which searches for it in the
        // binary and the text file.
        for (int i = 0; i < 70; ++i) blob.push_back(static_cast<uint8_t>(i * 37));
    }
};

// Besides kanji it holds a tab and line breaks, which the text form also uses between its fields
// and records, and quotes and backslashes. They must come back as characters of the string and not
// split the record.
const GxWString kWideText = u"\u65E5\u672C \"q\" \\ \t\n'x'\r";  // code page 932 holds all of it
// The end is a backslash followed by the letter n, two characters and not a line break. A reader
// that undoes escapes once too often would turn them into one.
const std::string kAnsiText = "\x93\xfa\x96\x7b\\n";             // the same kanji in code page 932

// Keys and order must match ReadSample call for call. A value added here also changes the record
// count that SkipValueWalksEveryForm expects.
void WriteSample(GxContentWriterBase& w, const Sample& s) {
    w.WriteS8("m_S8", -128);
    w.WriteU8("m_U8", 255);
    w.WriteS16("m_S16", -32768);
    w.WriteU16("m_U16", 65535);
    w.WriteS32("m_S32", INT32_MIN);
    w.WriteU32("m_U32", UINT32_MAX);
    w.WriteS64("m_S64", INT64_MIN);
    w.WriteU64("m_U64", UINT64_MAX);
    w.WriteF32("m_F32", -1.5f);
    w.WriteF64("m_F64", 1234.5);
    w.WriteBool("m_Bool", true);
    w.WriteBit32("m_Bits", 0xDEADBEEFu);
    w.WriteVector2("m_V2", s.v2);
    w.WriteVector3("m_V3", s.v3);
    w.WriteVector4("m_V4", s.v4);
    w.WriteQuat("m_Quat", s.quat);
    w.WriteFColor("m_Color", s.color);
    w.WriteMatrix("m_Matrix", s.matrix);
    w.WriteRect("m_Rect", s.rect);
    w.WriteFRect("m_FRect", s.frect);
    w.WritePoint2("m_P2", s.p2);
    w.WritePoint3("m_P3", s.p3);
    w.WritePoint4("m_P4", s.p4);
    w.WriteString("m_Wide", kWideText);
    w.WriteStringA("m_Ansi", kAnsiText);
    w.WriteBinary("m_Blob", s.blob.data(), static_cast<uint32_t>(s.blob.size()));
    w.ListBegin("m_List", "GxS32", 2);
    for (int32_t i = 0; i < 2; ++i) {
        // The item calls bracket an element but add no record of their own: this list counts as
        // four records, its begin, two elements and its end.
        w.ListItemBegin();
        w.WriteS32("", 100 + i);
        w.ListItemEnd();
    }
    w.ListEnd();
    // A root with one child: the child's stratum opens before the root's closes, so the reader has
    // to keep track of depth.
    w.TreeBegin("m_Tree", "Node");
    w.TreeStratumBegin();
    w.WriteU8("m_ChildCount", 1);
    w.TreeStratumBegin();
    w.WriteU8("m_ChildCount", 0);
    w.TreeStratumEnd();
    w.TreeStratumEnd();
    w.TreeEnd();
}

// Compares raw memory, so unlike == on floats it tells -0.0 from 0.0, and it covers every byte of
// the type, including those no test sets by name.
template <typename T>
bool SameBytes(const T& a, const T& b, size_t size = sizeof(T)) {
    return std::memcmp(&a, &b, size) == 0;
}

// The names of the values that did not come back as written; a list loop stops
// at the first error, as a record reader must on a damaged count.
std::vector<std::string> ReadSample(GxContentReaderBase& r, const Sample& s) {
    std::vector<std::string> wrong;
    // The read happens while the argument is evaluated, and a mismatch only records a name. Later
    // values are therefore still read, and one run can report several failures.
    auto check = [&](bool same, const char* name) {
        if (!same) wrong.push_back(name);
    };
    check(r.GetS8("m_S8") == -128, "s8");
    check(r.GetU8("m_U8") == 255, "u8");
    check(r.GetS16("m_S16") == -32768, "s16");
    check(r.GetU16("m_U16") == 65535, "u16");
    check(r.GetS32("m_S32") == INT32_MIN, "s32");
    check(r.GetU32("m_U32") == UINT32_MAX, "u32");
    check(r.GetS64("m_S64") == INT64_MIN, "s64");
    check(r.GetU64("m_U64") == UINT64_MAX, "u64");
    check(r.GetF32("m_F32") == -1.5f, "f32");
    check(r.GetF64("m_F64") == 1234.5, "f64");
    check(r.GetBool("m_Bool"), "bool");
    check(r.GetBit32("m_Bits") == 0xDEADBEEFu, "bit32");
    check(SameBytes(r.GetVector2("m_V2"), s.v2), "vector2");
    check(SameBytes(r.GetVector3("m_V3"), s.v3), "vector3");  // w comes back 0 as written
    check(SameBytes(r.GetVector4("m_V4"), s.v4), "vector4");
    check(SameBytes(r.GetQuat("m_Quat"), s.quat), "quat");
    check(SameBytes(r.GetFColor("m_Color"), s.color), "fcolor");
    check(SameBytes(r.GetMatrix("m_Matrix"), s.matrix), "matrix");
    check(SameBytes(r.GetRect("m_Rect"), s.rect), "rect");
    check(SameBytes(r.GetFRect("m_FRect"), s.frect), "frect");
    check(SameBytes(r.GetPoint2("m_P2"), s.p2), "point2");
    check(SameBytes(r.GetPoint3("m_P3"), s.p3), "point3");
    check(SameBytes(r.GetPoint4("m_P4"), s.p4), "point4");
    check(r.GetString("m_Wide") == kWideText, "wide string");
    check(r.GetStringA("m_Ansi") == kAnsiText, "ansi string");
    GxBinBuffer blob;
    // The order of the conditions matters: the size is compared before memcmp runs, so a blob that
    // came back shorter is not read past its end.
    check(r.ReadBinary("m_Blob", blob) && blob.GetSize() == s.blob.size() &&
              std::memcmp(blob.GetData(), s.blob.data(), s.blob.size()) == 0,
          "blob");
    uint32_t count = 0;
    // The count comes from the file. An error counted anywhere earlier in the record keeps the
    // loop below from starting, and the first failed element ends it, so a huge count costs no
    // long run.
    check(r.ListBegin("m_List", &count) && count == 2, "list begin");
    for (uint32_t i = 0; i < count && r.GetErrorCount() == 0; ++i) {
        r.ListItemBegin();
        check(r.GetS32("") == static_cast<int32_t>(100 + i), "list element");
        r.ListItemEnd();
    }
    check(r.ListEnd(), "list end");
    check(r.TreeBegin("m_Tree"), "tree begin");
    // If the stratum does not open, && skips the read of its child count, and the one entry "root"
    // stands for both failures.
    check(r.TreeStratumBegin() && r.GetU8("m_ChildCount") == 1, "root");
    check(r.TreeStratumBegin() && r.GetU8("m_ChildCount") == 0, "child");
    check(r.TreeStratumEnd() && r.TreeStratumEnd() && r.TreeEnd(), "tree end");
    // Catches a failed read whose fallback value happened to equal the expected one, which the
    // comparisons above would let pass.
    check(r.GetErrorCount() == 0, "error count");
    // The record must use up the whole stream, so leftover data also counts as a mismatch.
    check(r.IsEnd(), "end");
    return wrong;
}

// Forms that kPairs reads with each other's readers share a magic: Binary with Memory, and Text
// with String. The tests pass the writer's form for both writing and reading, so the two sides
// agree.
const char* MagicFor(Writer form) {
    switch (form) {
        case Writer::Binary:
        case Writer::Memory:
            return "BTEST";
        case Writer::Compressed:
            return "ZTEST";
        case Writer::Text:
        case Writer::String:
            return "TTEST";
    }
    // Reached only for a value outside the enumerators, since each case above returns.
    return "";
}

// Builds a complete file in memory: header with version 100, then one Sample. The damage tests
// change copies of this result.
std::string WriteSampleFile(Writer form) {
    Sample sample;
    return GxTestWriteContent(form, [&](GxContentWriterBase& w) {
        w.WriteHeader(MagicFor(form), 100);
        WriteSample(w, sample);
    });
}

// The owner's load: header, record, and no error.
bool LoadSample(Reader form, const std::string& bytes, const char* magic) {
    // The last argument is false wherever this file reads data that may fail to load; tests that
    // expect no error leave it out.
    GxTestContentSource in(form, bytes, false);
    uint32_t version = 0;
    // A refused header ends the load before any value is read. Tests that want the record code to
    // run after a bad header must use a reader directly.
    if (!in->ReadHeader(magic, &version)) return false;
    Sample sample;
    return ReadSample(*in, sample).empty() && in->GetErrorCount() == 0;
}

struct StreamFormPair {
    Writer writer;
    Reader reader;
};

// Crossing Memory with the Binary reader, and Text with String in both directions, shows that what
// one of them writes the other can read.
const StreamFormPair kPairs[] = {
    {Writer::Binary, Reader::Binary},         {Writer::Memory, Reader::Binary},
    {Writer::Compressed, Reader::Compressed}, {Writer::Text, Reader::Text},
    {Writer::Text, Reader::String},           {Writer::String, Reader::String},
    {Writer::String, Reader::Text},
};

TEST(ContentStreamTest, EveryValueRoundTripsThroughEveryForm) {
    for (const StreamFormPair& pair : kPairs) {
        SCOPED_TRACE(std::string(GxTestContentWriterName(pair.writer)) + " -> " +
                     GxTestContentReaderName(pair.reader));
        std::string bytes = WriteSampleFile(pair.writer);
        ASSERT_FALSE(bytes.empty());
        GxTestContentSource in(pair.reader, bytes);
        uint32_t version = 0;
        EXPECT_TRUE(in->ReadHeader(MagicFor(pair.writer), &version));
        EXPECT_EQ(version, 100u);
        Sample sample;
        // Comparing with an empty list, instead of asking whether the result is empty, makes a
        // failure print the names of the values that went wrong.
        EXPECT_EQ(ReadSample(*in, sample), std::vector<std::string>());
        // Peeking after the last record has to be harmless and gives a marker that depends on the
        // form: 255 for binary and compressed, 0 for text.
        EXPECT_EQ(in->PeekType(),
                  pair.reader == Reader::Binary || pair.reader == Reader::Compressed ? 255 : 0);
    }
}

TEST(ContentStreamTest, SkipValueWalksEveryForm) {
    // After the header: 26 values, 4 list records and 8 tree records.
    for (const StreamFormPair& pair : kPairs) {
        SCOPED_TRACE(GxTestContentWriterName(pair.writer));
        GxTestContentSource in(pair.reader, WriteSampleFile(pair.writer));
        uint32_t version = 0;
        ASSERT_TRUE(in->ReadHeader(MagicFor(pair.writer), &version));
        int records = 0;
        while (!in->IsEnd() && records < 100) records += in->SkipValue() ? 1 : 0;
        // The list gives its begin, two elements and its end. The tree gives its begin and end,
        // two stratum begins, two stratum ends and two child counts.
        EXPECT_EQ(records, 26 + 4 + 8);
        EXPECT_EQ(in->GetErrorCount(), 0);
    }
}

TEST(ContentStreamTest, SkipToStratumEndPassesNestedStrataAndListsAndStopsInStep) {
    // The inner stratum and the list each bring an end record before the one that counts, so a
    // skip that stops at the first end would leave the reader too early.
    const GxTestContentWrite write = [](GxContentWriterBase& w) {
        w.WriteHeader("BSK", 1);
        w.TreeStratumBegin();  // the reader stands inside this one
        w.WriteString("LayerName", u"gone");
        w.TreeStratumBegin();
        w.WriteS32("m_Inner", 1);
        w.TreeStratumEnd();
        w.ListBegin("m_List", "", 2);
        w.WriteS32("", 2);
        w.WriteS32("", 3);
        w.ListEnd();
        w.TreeStratumEnd();
        w.WriteS32("m_After", 42);
    };
    for (const StreamFormPair& pair : kPairs) {
        SCOPED_TRACE(GxTestContentWriterName(pair.writer));
        const std::string bytes = GxTestWriteContent(pair.writer, write);
        {
            GxTestContentSource in(pair.reader, bytes);
            ASSERT_TRUE(in->ReadHeader("BSK", nullptr));
            ASSERT_TRUE(in->TreeStratumBegin());
            EXPECT_TRUE(GxContentSkipToStratumEnd(*in));
            // Reading m_After straight away shows that the skip consumed the outer stratum's end
            // record and nothing beyond it.
            EXPECT_EQ(in->GetS32("m_After"), 42);
            EXPECT_EQ(in->GetErrorCount(), 0);
        }
        // Cut before the stratum's end: the skip fails and counts it.
        GxTestContentSource cut(pair.reader, bytes.substr(0, bytes.size() / 2), false);
        // The results are ignored on purpose: depending on the form, half a file may already fail
        // here. The skip must report failure either way.
        cut->ReadHeader("BSK", nullptr);
        cut->TreeStratumBegin();
        EXPECT_FALSE(GxContentSkipToStratumEnd(*cut));
        EXPECT_GT(cut->GetErrorCount(), 0);
    }
}

// Damaged files: each must fail its load (a false header or a non-zero error
// count), and none may crash or read outside its buffer (run under ASan).
struct FileForm {
    Writer writer;
    Reader reader;
    bool detectsEveryCut;  // the text form cannot see a number cut short on its last line
};

const FileForm kFileForms[] = {
    {Writer::Binary, Reader::Binary, true},
    {Writer::Compressed, Reader::Compressed, true},
    {Writer::Text, Reader::Text, false},
};

TEST(ContentStreamTest, TruncatedFilesFailToLoad) {
    for (const FileForm& form : kFileForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        std::string full = WriteSampleFile(form.writer);
        const char* magic = MagicFor(form.writer);
        // Without this check a file that never loads would make every expectation below pass for
        // the wrong reason.
        ASSERT_TRUE(LoadSample(form.reader, full, magic));
        for (size_t length = 0; length < full.size(); ++length) {
            // True for cuts that lose whole lines. In "ab\ncd\n" those are the cuts at 0 and 3;
            // the cuts at 1, 2, 4 and 5 fall inside a line or just before its break.
            bool atLineStart = length == 0 || full[length - 1] == '\n';
            // The load runs for every cut, even where its result is not judged, so a crash would
            // still show.
            bool loaded = LoadSample(form.reader, full.substr(0, length), magic);
            if (form.detectsEveryCut || atLineStart) {
                EXPECT_FALSE(loaded) << "cut at " << length;
            }
        }
    }
}

TEST(ContentStreamTest, DamagedBytesNeverCrashAReader) {
    for (const FileForm& form : kFileForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        std::string full = WriteSampleFile(form.writer);
        for (size_t at = 0; at < full.size(); ++at) {
            // Inverts all bits, the top bit or the lowest bit of one byte: 0x46 becomes 0xB9, 0xC6
            // or 0x47.
            for (uint8_t flip : {0xFF, 0x80, 0x01}) {
                std::string damaged = full;
                damaged[at] = static_cast<char>(damaged[at] ^ flip);
                // The result is not checked, because this test is about surviving the damage, not
                // about detecting it.
                LoadSample(form.reader, damaged, MagicFor(form.writer));
                GxTestContentSource walk(form.reader, damaged, false);
                uint32_t version = 0;
                // The walk goes on even when the header is refused, which takes SkipValue over
                // data that LoadSample would have given up on.
                walk->ReadHeader(MagicFor(form.writer), &version);
                // The limit ends the walk even if a failing SkipValue makes no progress.
                for (int i = 0; i < 1000 && !walk->IsEnd(); ++i) walk->SkipValue();
            }
        }
    }
}

// Damage at the places a reader must not trust.
struct Damage {
    const char* name;
    Writer writer;
    size_t offset;
    std::string bytes;
};

// Gives the first match, so the pattern must not occur earlier in the file by chance.
size_t Find(const std::string& text, const std::string& what) {
    return text.find(what);
}

TEST(ContentStreamTest, DamagedLengthsAndTagsFailToLoad) {
    std::string binary = WriteSampleFile(Writer::Binary);
    std::string text = WriteSampleFile(Writer::Text);
    // The blob's record: tag 0x1B then its length 70 (0x46).
    size_t blob = Find(binary, GxTestBytes({0x1B, 0, 0, 0, 0x46}));
    // The tag is followed by a length stored high byte first, so a string shorter than 256 starts
    // with three zero bytes.
    size_t wide = Find(binary, GxTestBytes({0x1A, 0, 0, 0}));
    ASSERT_NE(blob, std::string::npos);
    ASSERT_NE(wide, std::string::npos);
    // Offsets add the distance from the match to the damaged field: 1 steps over a binary tag or a
    // line break, 2 turns m_S32 into m_X32, and 7 steps over "m_Blob" and its tab, so 70 becomes
    // 99. Offset 20 is fixed instead of searched for, so a change to the header or the first
    // records moves what it hits.
    const Damage damages[] = {
        {"binary magic", Writer::Binary, 0, "X"},
        {"binary blob length", Writer::Binary, blob + 1, GxTestBytes({0xFF, 0xFF, 0xFF, 0xF0})},
        {"binary string length", Writer::Binary, wide + 1, GxTestBytes({0x7F, 0xFF, 0xFF, 0xFF})},
        {"binary unknown tag", Writer::Binary, 20, GxTestBytes({0x63})},
        {"text magic", Writer::Text, 0, "X"},
        {"text tag", Writer::Text, Find(text, "\n05\t") + 1, "zz"},
        {"text key", Writer::Text, Find(text, "m_S32") + 2, "X"},
        {"text blob length", Writer::Text, Find(text, "m_Blob\t70") + 7, "99"},
    };
    for (const Damage& d : damages) {
        // Each case starts from a fresh copy, so damages do not add up.
        std::string bytes = d.writer == Writer::Binary ? binary : text;
        ASSERT_LE(d.offset + d.bytes.size(), bytes.size()) << d.name;
        // Old and new bytes have equal length, so everything after the damage keeps its place and
        // only the chosen field is wrong.
        bytes.replace(d.offset, d.bytes.size(), d.bytes);
        EXPECT_FALSE(
            LoadSample(d.writer == Writer::Binary ? Reader::Binary : Reader::Text, bytes, MagicFor(d.writer)))
            << d.name;
    }
}

}  // namespace
