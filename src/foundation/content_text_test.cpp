/*
 * Pins down the text form in both directions: the exact text the string writer produces, and the
 * values, error counts, messages and position a reader has after each call. Input that a writer
 * can produce comes from Text, while damaged or unusual input is spelled out by hand. Readers are
 * used as a stream, so the order of the calls in a test matters, and a read that fails on purpose
 * also moves on by one line. The locale test changes a setting of the whole process and puts it
 * back.
 */
#include "foundation/content_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <functional>
#include <string>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

using ContentTextWrite = std::function<void(GxContentWriterBase&)>;

// Collects what the given calls write, starting from an empty string. The results of the write
// calls are not looked at, so a refused write shows up only as missing text.
std::string Text(const ContentTextWrite& write) {
    std::string text;
    GxContentStringWriter writer(&text);
    write(writer);
    return text;
}

TEST(ContentTextWriterTest, WritesOneLinePerValue) {
    GxVector3 pos = {};
    pos.x = 1, pos.y = 2, pos.z = 3;
    GxRect rect = {};
    rect.left = -1, rect.bottom = 7;
    GxMatrix identity;
    struct LineCase {
        const char* name;
        ContentTextWrite write;
        std::string text;
    };
    const LineCase cases[] = {
        {"header", [](auto& w) { w.WriteHeader("TGD", 100); }, "TGD\t100\n"},
        {"s32", [](auto& w) { w.WriteS32("m_Alpha", -2); }, "05\tm_Alpha\t-2\n"},
        {"s8", [](auto& w) { w.WriteS8("k", -128); }, "01\tk\t-128\n"},
        {"u8", [](auto& w) { w.WriteU8("k", 200); }, "02\tk\t200\n"},
        {"u32", [](auto& w) { w.WriteU32("k", 4294967295u); }, "06\tk\t4294967295\n"},
        {"s64", [](auto& w) { w.WriteS64("k", INT64_MIN); }, "07\tk\t-9223372036854775808\n"},
        {"u64", [](auto& w) { w.WriteU64("k", UINT64_MAX); }, "08\tk\t18446744073709551615\n"},
        {"f32", [](auto& w) { w.WriteF32("k", 0.0000001f); }, "09\tk\t0.000000\n"},
        {"f64", [](auto& w) { w.WriteF64("k", 1234.5678912); }, "0a\tk\t1234.567891\n"},
        {"bool", [](auto& w) { w.WriteBool("k", true); }, "0b\tk\t1\n"},
        {"bit32", [](auto& w) { w.WriteBit32("k", 0x80000000u); }, "15\tk\t2147483648\n"},
        {"vector3", [&](auto& w) { w.WriteVector3("m_Pos", pos); },
         "0d\tm_Pos\t1.000000\t2.000000\t3.000000\n"},
        {"rect", [&](auto& w) { w.WriteRect("r", rect); }, "12\tr\t-1\t0\t0\t7\n"},
        {"matrix", [&](auto& w) { w.WriteMatrix("m", identity); },
         "11\tm\t1.000000\t0.000000\t0.000000\t0.000000\t0.000000\t1.000000\t0.000000\t0.000000"
         "\t0.000000\t0.000000\t1.000000\t0.000000\t0.000000\t0.000000\t0.000000\t1.000000\n"},
        {"empty list", [](auto& w) { w.ListBegin("m_ActionList", "", 0), w.ListEnd(); },
         "20\tm_ActionList\t\t0\t{\n21\t}\n"},
        {"tree",
         [](auto& w) { w.TreeBegin("t", "Node"), w.TreeStratumBegin(), w.TreeStratumEnd(), w.TreeEnd(); },
         "22\tt\tNode\t{\n24\t{\n25\t}\n23\t}\n"},
        {"string", [](auto& w) { w.WriteString("s", u"a\"b\\"); }, "18\ts\t6\t\"a\\\"b\\\\\"\n"},
        {"escapes", [](auto& w) { w.WriteStringA("s", "\n\r\f\t'"); }, "18\ts\t10\t\"\\n\\r\\f\\t\\'\"\n"},
        {"empty blob", [](auto& w) { w.WriteBinary("b", "", 0); }, "1b\tb\t0\n"},
    };
    for (const LineCase& c : cases) EXPECT_EQ(Text(c.write), c.text) << c.name;
}

TEST(ContentTextWriterTest, WritesBlobsThirtyTwoBytesALine) {
    // One byte more than a full line, so that the second line holds a single byte. That byte is 32
    // * 8 = 256, which is cut to 00.
    uint8_t blob[33];
    for (int i = 0; i < 33; ++i) blob[i] = static_cast<uint8_t>(i * 8);
    std::string text = Text([&](auto& w) { w.WriteBinary("m_Data", blob, 33); });
    std::string first;
    for (int i = 0; i < 32; ++i) first += GxFormatStringA("%02x", blob[i]);
    EXPECT_EQ(text, "1b\tm_Data\t33\n" + first + "\n00\n");
}

TEST(ContentTextWriterTest, RefusesHeaderNamesLongerThanFifteen) {
    GxTestLogCapture log;
    std::string text;
    GxContentStringWriter writer(&text);
    // The name has 16 characters, one over the limit. The text must stay empty: a refused header
    // may not leave part of a line behind.
    EXPECT_FALSE(writer.WriteHeader("T123456789012345", 100));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(log.HasError(u"GxContentStringWriter/Header String Too Long(Limit=15 Chars)\n"));
}

TEST(ContentTextReaderTest, ReadsWhatTheStringWriterWrote) {
    uint8_t blob[70];
    // 70 bytes make two full lines and one of 6 bytes. Values counting down from 255 make a
    // swapped or shifted byte visible in the comparison.
    for (int i = 0; i < 70; ++i) blob[i] = static_cast<uint8_t>(255 - i);
    std::string text = Text([&](auto& w) {
        w.WriteHeader("TVOS", 100);
        w.WriteString("s", u"a\"b\\");
        w.WriteBinary("b", blob, sizeof blob);
        w.WriteBinary("e", blob, 0);
        w.WriteS16("n", -300);
    });
    GxContentStringReader in(text, true);
    uint32_t version = 0;
    EXPECT_TRUE(in.ReadHeader("TVOS", &version));
    EXPECT_EQ(version, 100u);
    EXPECT_EQ(in.GetString("s"), u"a\"b\\");
    GxBinBuffer out;
    ASSERT_TRUE(in.ReadBinary("b", out));
    ASSERT_EQ(out.GetSize(), sizeof blob);
    EXPECT_EQ(std::memcmp(out.GetData(), blob, sizeof blob), 0);
    // The empty blob has no data line; if the reader took one anyway, the read of "n" below would
    // miss its line. Reusing the buffer also shows that its earlier 70 bytes are gone.
    EXPECT_TRUE(in.ReadBinary("e", out));
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_EQ(in.GetS16("n"), -300);
    EXPECT_EQ(in.GetErrorCount(), 0);
    EXPECT_TRUE(in.IsEnd());
    EXPECT_EQ(in.PeekType(), 0);
}

TEST(ContentTextReaderTest, KeepsDoubleByteCharactersWhole) {
    // 0x95 0x5C is one Shift-JIS character whose second byte is a backslash.
    const std::string sjis = "\x95\x5C\x83\x41";
    // Covers both the pointer and the std::string overload. The length 4 counts bytes, and the
    // backslash byte inside the first character is not doubled as a real backslash would be.
    std::string text = Text([&](auto& w) { w.WriteStringA("s", sjis.c_str()), w.WriteStringA("s", sjis); });
    EXPECT_EQ(text, "18\ts\t4\t\"" + sjis + "\"\n18\ts\t4\t\"" + sjis + "\"\n");
    GxContentStringReader in(text, true);
    EXPECT_EQ(in.GetStringA("s"), sjis);
    EXPECT_EQ(in.GetString("s"), u"\u8868\u30A2");
}

TEST(ContentTextReaderTest, ChecksKeysWhileAskedTo) {
    GxTestLogCapture log;
    std::string text = Text([](auto& w) { w.WriteS32("m_Alpha", 1), w.WriteS32("m_Alpha", 2); });
    GxContentStringReader checked(text, true);
    // An arbitrary start value that shows a failed read leaves the variable alone.
    int32_t value = 5;
    EXPECT_FALSE(checked.ReadS32("m_Beta", &value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(checked.GetErrorCount(), 1);
    EXPECT_EQ(log.Errors().back(), u"GxContentStringReader/ValueName does not match Line=1\n");
    EXPECT_EQ(checked.GetS32("m_Alpha"), 2);  // the failed read consumed its line only

    // Checking is on only for the value 1, so 2 has to behave like 0.
    for (int32_t off : {0, 2}) {
        GxContentStringReader unchecked(text, true);
        unchecked.SetCheckNames(off);
        EXPECT_EQ(unchecked.GetS32("m_Beta"), 1);
        EXPECT_EQ(unchecked.GetErrorCount(), 0);
    }
}

TEST(ContentTextReaderTest, ReportsErrorsWithTheirLineNumbers) {
    GxTestLogCapture log;
    GxBinBuffer file;
    GxTestFillBuffer(file, "TGD\t100\n05\tm_A\t1\n0d\tm_P\t1.0\t2.0\n1a\tm_S\t2\t\"ok\"\n");
    GxContentTextReader in(file, true);
    uint32_t version = 0;
    EXPECT_FALSE(in.ReadHeader("TPD", &version));
    float f = 0;
    EXPECT_FALSE(in.ReadF32("m_A", &f));
    GxVector3 v = {};
    EXPECT_FALSE(in.ReadVector3("m_P", &v));  // a field is missing
    EXPECT_EQ(in.GetS32("m_S"), 0);
    EXPECT_EQ(in.GetString("m_S"), u"");  // past the end
    EXPECT_EQ(in.GetErrorCount(), 5);
    const std::vector<GxWString> expected = {
        u"GxContentTextReader/FileHeader Isn't TPD Line=1\n",
        u"GxContentTextReader/ValueType Isn't VALTYPE_GxF32 Line=2\n",
        u"GxContentTextReader/ValueType Isn't VALTYPE_GxVector3 Line=3\n",
        u"GxContentTextReader/ValueType Isn't VALTYPE_GxS32 Line=4\n",
        u"GxContentTextReader/ValueType Isn't VALTYPE_GxStringSJIS or VALTYPE_GxStringUTF8 Line=4\n",
    };
    // Compares the whole list, so an additional or reordered message fails the test as well.
    EXPECT_EQ(log.Errors(), expected);
}

TEST(ContentTextReaderTest, TakesCarriageReturnLineFeedsAsLineFeeds) {
    // Written by hand because the writer ends its lines with a line feed alone.
    const std::string text = "TGD\t100\r\n05\tm_A\t-7\r\n1a\tm_S\t2\t\"ok\"\r\n";
    GxContentStringReader in(text, true);
    uint32_t version = 0;
    EXPECT_TRUE(in.ReadHeader("TGD", &version));
    EXPECT_EQ(in.GetS32("m_A"), -7);
    EXPECT_EQ(in.GetStringA("m_S"), "ok");
    EXPECT_EQ(in.GetErrorCount(), 0);
}

TEST(ContentTextReaderTest, PeeksAndSkipsWithoutLosingItsPlace) {
    // 40 bytes take two data lines, so skipping only the line with the tag would leave the reader
    // in the middle of the blob.
    uint8_t blob[40] = {};
    std::string text = Text([&](auto& w) {
        w.WriteBinary("b", blob, sizeof blob);
        w.ListBegin("l", "", 1), w.WriteU8("", 9), w.ListEnd();
    });
    GxContentStringReader in(text, true);
    EXPECT_EQ(in.PeekType(), VALTYPE_GxBinary);
    EXPECT_EQ(in.PeekType(), VALTYPE_GxBinary);
    EXPECT_TRUE(in.SkipValue());  // with its two data lines
    EXPECT_TRUE(in.SkipValue());  // the list bracket alone
    // Skipping a list passes over its opening line, not its contents, so the element and the
    // closing bracket are still there to be read.
    EXPECT_EQ(in.GetU8(""), 9);
    EXPECT_TRUE(in.ListEnd());
    EXPECT_EQ(in.PeekType(), 0);
    EXPECT_TRUE(in.IsEnd());
    EXPECT_EQ(in.GetErrorCount(), 0);
}

TEST(ContentTextReaderTest, ParsesNumbersLikeTheCRuntime) {
    const std::string text =
        "05\tk\t  +12abc\n"     // atoi stops at the first non-digit
        "05\tk\t99999999999\n"  // out of range saturates
        "06\tk\t-1\n"           // strtoul wraps a negative number
        "01\tk\t300\n"          // stored in the destination's width
        "0b\tk\t2\n"            // any non-zero number is true
        "0a\tk\t  -2.5e1x\n"
        "05\tk\t\n";  // no digits
    GxContentStringReader in(text, true);
    EXPECT_EQ(in.GetS32("k"), 12);
    EXPECT_EQ(in.GetS32("k"), INT32_MAX);
    EXPECT_EQ(in.GetU32("k"), 4294967295u);
    // 300 - 256 = 44: the number is cut to 8 bits, not limited to 127.
    EXPECT_EQ(in.GetS8("k"), 44);
    EXPECT_TRUE(in.GetBool("k"));
    EXPECT_EQ(in.GetF64("k"), -25.0);
    // The value field is empty but present, so the line has its three fields and gives 0 without
    // an error.
    EXPECT_EQ(in.GetS32("k"), 0);
    EXPECT_EQ(in.GetErrorCount(), 0);
}

TEST(ContentTextReaderTest, RefusesABlobLargerThanTheText) {
    const std::string text = "1b\tb\t4000000000\n0001\n";
    GxContentStringReader in(text, false);
    GxBinBuffer out;
    EXPECT_FALSE(in.ReadBinary("b", out));
    EXPECT_EQ(out.GetSize(), 0u);
    // The error is counted although reporting is switched off.
    EXPECT_EQ(in.GetErrorCount(), 1);
}

// The text form is the same whatever numeric locale the process runs in.
TEST(ContentTextFormTest, IgnoresTheProcessLocale) {
    // The result is copied because the string setlocale returns may be overwritten by the next
    // call.
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale changes nothing, so the skip needs no restoring.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma-decimal locale installed";
    std::string text = Text([](auto& w) { w.WriteF64("f", 2.5), w.WriteF32("f", -0.25f); });
    GxContentStringReader in(text, true);
    // Reading has to happen while the comma locale is still active, otherwise only the writer
    // would be tested. The locale is put back before the checks.
    double d = in.GetF64("f");
    float f = in.GetF32("f");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "0a\tf\t2.500000\n09\tf\t-0.250000\n");
    // 2.5 and -0.25 are exact both in binary and in six decimals, so they can be compared for
    // equality.
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, -0.25f);
}

}  // namespace
