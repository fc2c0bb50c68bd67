// Saving and loading values, tokens and variable tables through the binary and
// text forms of the content stream.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/content_text.h"
#include "script/token.h"
#include "script/value_test_util.h"
#include "script/variable_table.h"
#include "support/foundation/content_fixture.h"

namespace {

using namespace gx_kiv_test;

// One way of storing content: the writer, the reader that matches it and the four-letter mark
// expected of the stored data. The name becomes part of the test name.
struct IoForm {
    const char* name;
    GxTestContentWriter writer;
    GxTestContentReader reader;
    const char* magic;
};

// The binary file form, the compressed form, the text file form (UTF-8) and the
// in-memory text form (code page 932).
const IoForm kIoForms[] = {
    {"Binary", GxTestContentWriter::Binary, GxTestContentReader::Binary, "BKIV"},
    {"Compressed", GxTestContentWriter::Compressed, GxTestContentReader::Compressed, "ZKIV"},
    {"Text", GxTestContentWriter::Text, GxTestContentReader::Text, "TKIV"},
    {"String", GxTestContentWriter::String, GxTestContentReader::String, "TKIV"},
};

// What `write` stored in one form, ready to be read back after its header.
class Stored : public GxTestStoredContent {
public:
    Stored(const IoForm& form, const GxTestContentWrite& write)
        : GxTestStoredContent(form.writer, form.reader, form.magic, write) {}
};

class GxKivContentTest : public testing::TestWithParam<IoForm> {
protected:
    // Tells whether text passes through code page 932, where characters outside that page cannot
    // be stored; tests leave such characters out for this form.
    bool IsCodePage932() const { return GetParam().writer == GxTestContentWriter::String; }
};

// Runs every TEST_P of the class once per row of kIoForms. GoogleTest needs the returned names to
// be unique and made of letters, digits or underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Forms, GxKivContentTest, testing::ValuesIn(kIoForms),
                         [](const testing::TestParamInfo<IoForm>& info) {
                             return std::string(info.param.name);
                         });

// An array that covers the awkward cases of nesting: an array inside an array, element 2 left as
// Arr made it, an opcode as an element and an empty array at the end, where a wrong count would
// upset whatever is read next.
GxKivVariable MixedArray() {
    GxKivVariable inner = Arr(2);
    inner.SetElement(Str(u"内側"), 0);
    inner.SetElement(Flt(-0.0), 1);
    GxKivVariable outer = Arr(5);
    outer.SetElement(Int(1), 0);
    outer.SetElement(inner, 1);
    outer.SetElement(Opc(static_cast<int32_t>(GxKivOpcode::PushVar)), 3);
    outer.SetElement(Arr(0), 4);
    return outer;
}

TEST_P(GxKivContentTest, ValuesRoundTrip) {
    std::vector<GxKivVariable> values = {
        Int(0),
        Int(std::numeric_limits<int64_t>::min()),
        Int(std::numeric_limits<int64_t>::max()),
        Flt(0.1),
        Flt(-0.0),
        Flt(1e300),
        Flt(4.9e-324),
        Flt(std::bit_cast<double>(uint64_t{0x7FF8000000000123})),  // a NaN with a payload
        Str(u""),
        Str(u"台詞 \"quoted\"\ttab\\back\nline 'x'"),
        Ref(u"変数"),
        Opc(51),
        Null(),
        Other(99),
        MixedArray(),
    };
    // Both characters lie above U+FFFF and so take two UTF-16 units each, which checks that
    // surrogate pairs survive the forms that can hold them.
    if (!IsCodePage932()) values.push_back(Str(u"\U0002000B \U0001F600"));  // beyond code page 932
    Stored stored(GetParam(), [&](GxContentWriterBase& writer) {
        for (const GxKivVariable& v : values) EXPECT_TRUE(v.Save(writer));
    });
    GxContentReaderBase& reader = stored.Reader();
    for (const GxKivVariable& expected : values) {
        SCOPED_TRACE(Describe(expected));
        // Starts with a text so that a load which fails to replace the old type or content shows
        // up, most clearly for the Null and the empty string.
        GxKivVariable loaded = Str(u"old content");
        EXPECT_TRUE(loaded.Load(reader));
        ExpectSameValue(loaded, expected);
        if (expected.IsType(GxKivValueType::Float)) {
            // Compares bits because == is no use here: it calls -0.0 and 0.0 equal, and a NaN
            // unequal even to itself. The bits also show whether the payload 0x123 of the NaN was
            // kept.
            EXPECT_EQ(std::bit_cast<uint64_t>(loaded.ToFloat()), std::bit_cast<uint64_t>(expected.ToFloat()));
        }
    }
    EXPECT_EQ(reader.GetErrorCount(), 0);
    // Records carry no separator that the test could check, so reaching the end exactly is the
    // proof that each load took just what its save wrote.
    EXPECT_TRUE(reader.IsEnd());
}

TEST_P(GxKivContentTest, ANegativeArraySizeIsAReadErrorAndGivesAnEmptyArray) {
    Stored stored(GetParam(), [](GxContentWriterBase& writer) {
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(GxKivValueType::Array));
        writer.WriteS32("m_ArraySize", -3);
        // A complete record behind the bad count. It must load as Int(5) afterwards, which works
        // only if the failed load stopped right after the count.
        Int(5).Save(writer);
    });
    GxContentReaderBase& reader = stored.Reader();
    GxKivVariable loaded;
    EXPECT_FALSE(loaded.Load(reader));
    ExpectSameValue(loaded, Arr(0));
    GxKivVariable next;
    EXPECT_TRUE(next.Load(reader));  // nothing after the count was consumed
    ExpectSameValue(next, Int(5));
}

TEST_P(GxKivContentTest, AStoredArraySizeReservesNothingBeyondTheData) {
    Stored stored(GetParam(), [](GxContentWriterBase& writer) {
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(GxKivValueType::Array));
        // 16,777,216 elements are claimed and two are stored. The load has to grow the array as
        // elements arrive: it fails when the data runs out and keeps the two it has read.
        writer.WriteS32("m_ArraySize", 16 * 1024 * 1024);  // within the limit, but far beyond the data
        Int(1).Save(writer);
        Str(u"x").Save(writer);
    });
    GxKivVariable loaded;
    EXPECT_FALSE(loaded.Load(stored.Reader()));
    ASSERT_EQ(loaded.GetArraySize(), 2);  // the elements that were there
    ExpectSameValue(loaded.GetElements()[1], Str(u"x"));

    Stored over(GetParam(), [](GxContentWriterBase& writer) {
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(GxKivValueType::Array));
        writer.WriteS32("m_ArraySize", std::numeric_limits<int32_t>::max());
    });
    // A count above the limit is refused before an element is read. The variable still holds the
    // two elements of the first load, so the empty array also shows that a failed load drops the
    // old content.
    EXPECT_FALSE(loaded.Load(over.Reader()));
    ExpectSameValue(loaded, Arr(0));
}

TEST_P(GxKivContentTest, DeeplyNestedArraysAreRefusedWithoutExhaustingTheStack) {
    Stored stored(GetParam(), [](GxContentWriterBase& writer) {
        // Each pass opens an array whose single element is the next array, so the Null sits 5000
        // levels down. A load that recursed without a depth limit would use stack for each level;
        // this one must give up with false, leaving the outermost value an array.
        for (int i = 0; i < 5000; ++i) {
            writer.WriteU32("m_ValueType", static_cast<uint32_t>(GxKivValueType::Array));
            writer.WriteS32("m_ArraySize", 1);
        }
        Null().Save(writer);
    });
    GxKivVariable loaded;
    EXPECT_FALSE(loaded.Load(stored.Reader()));
    EXPECT_TRUE(loaded.IsType(GxKivValueType::Array));
}

TEST_P(GxKivContentTest, ARecordOfAnUnknownTypeKeepsItsCode) {
    Stored stored(GetParam(), [](GxContentWriterBase& writer) {
        // An unknown type is stored as its code alone, with no content behind it. The next record
        // therefore starts straight after the 77, and loading it into the same variable replaces
        // the unknown type.
        writer.WriteU32("m_ValueType", 77);
        Int(3).Save(writer);
    });
    GxContentReaderBase& reader = stored.Reader();
    GxKivVariable loaded;
    EXPECT_TRUE(loaded.Load(reader));
    EXPECT_EQ(loaded.GetValueType(), 77u);
    EXPECT_TRUE(loaded.Load(reader));
    ExpectSameValue(loaded, Int(3));
}

// A token with every optional part: a number, jump positions and a text. Positions 1 and 3 are
// left unset on purpose, and position 2 has a negative line, so defaults and negatives are both
// stored.
GxKivToken FullToken() {
    GxKivToken token;
    token.m_TokenTypeAndScope = 0x00030024;  // kind 36 with an upper half that must survive
    token.m_Int = -9;
    token.SetJumpPos(0, GxKivRunPos(12, 3));
    token.SetJumpPos(2, GxKivRunPos(-1, 0));
    token.SetStr(u"ラベル");
    return token;
}

void ExpectSameToken(const GxKivToken& actual, const GxKivToken& expected) {
    EXPECT_EQ(actual.m_TokenTypeAndScope, expected.m_TokenTypeAndScope);
    EXPECT_EQ(actual.m_Int, expected.m_Int);
    // The Has tests are compared apart from the contents, since a token without a text and one
    // with an empty text must stay different after loading.
    EXPECT_EQ(actual.HasJumps(), expected.HasJumps());
    for (int i = 0; i < GxKivToken::kJumpCount; ++i) EXPECT_EQ(actual.GetJumpPos(i), expected.GetJumpPos(i));
    EXPECT_EQ(actual.HasStr(), expected.HasStr());
    EXPECT_EQ(actual.GetStr(), expected.GetStr());
}

TEST_P(GxKivContentTest, TokensRoundTrip) {
    GxKivToken bare;
    bare.m_TokenTypeAndScope = static_cast<uint32_t>(GxKivTokenKind::Comma);
    GxKivToken emptyText = bare;
    emptyText.SetStr(u"");  // an empty text is still a text
    const std::vector<GxKivToken> tokens = {FullToken(), bare, emptyText};

    Stored stored(GetParam(), [&](GxContentWriterBase& writer) {
        for (const GxKivToken& token : tokens) EXPECT_TRUE(token.Save(writer));
    });
    GxContentReaderBase& reader = stored.Reader();
    for (const GxKivToken& expected : tokens) {
        // Loading bare into a full token catches a load that sets only the parts present in the
        // stream: the old number, jumps or text would remain.
        GxKivToken loaded = FullToken();  // loading starts from a reset token
        EXPECT_TRUE(loaded.Load(reader));
        ExpectSameToken(loaded, expected);
    }
    EXPECT_TRUE(reader.IsEnd());
}

TEST(GxKivContentTextTest, StoredKeysOfValuesAndTokens) {
    std::string text;
    GxContentStringWriter writer(&text);
    Flt(1.0).Save(writer);
    Opc(10).Save(writer);
    Str(u"a").Save(writer);
    GxKivVariable array = Arr(1);
    array.Save(writer);
    GxKivToken bare;
    bare.m_TokenTypeAndScope = 36;
    bare.Save(writer);
    FullToken().Save(writer);
    // Pins the keys, their order and the type codes of the text form. The float is stored as the
    // integer value of its bits: 1.0 is 0x3FF0000000000000, or 4607182418800017408. The bare token
    // has m_Flags 0 and stores nothing but its kind; the full one has 7 and adds the number, all
    // four jump positions and the text. A text's count is in bytes of code page 932, so the three
    // characters of the label give 6.
    EXPECT_EQ(text,
              "06\tm_ValueType\t10\n07\tm_IntOfFloat\t4607182418800017408\n"
              "06\tm_ValueType\t253\n07\tm_Int\t10\n"
              "06\tm_ValueType\t25\n18\tm_Str\t1\t\"a\"\n"
              "06\tm_ValueType\t39\n05\tm_ArraySize\t1\n06\tm_ValueType\t254\n"
              "15\tm_Flags\t0\n06\tm_TokenTypeAndScope\t36\n"
              "15\tm_Flags\t7\n06\tm_TokenTypeAndScope\t196644\n07\tm_Int\t-9\n"
              "05\tm_Line\t12\n05\tm_Pos\t3\n05\tm_Line\t0\n05\tm_Pos\t-1\n"
              "05\tm_Line\t-1\n05\tm_Pos\t0\n05\tm_Line\t0\n05\tm_Pos\t-1\n"
              "18\tm_Str\t6\t\"\x83\x89\x83\x78\x83\x8b\"\n");
}

// One variable of every scope, named after it.
GxKivVariableTable TableOfEveryScope() {
    GxKivVariableTable table;
    for (int32_t scope = 0; scope <= 10; ++scope) {
        const GxKivVariable value = Int(scope);
        GxKivVariableSet* variable = table.SetValue(GxKivGetScopeName(scope), -1, &value);
        // The scope is set by hand after SetValue so that it equals the stored value. A test can
        // then tell whether name, value and scope stayed together.
        variable->m_Scope = scope;
    }
    return table;
}

// Joins the names in table order with single spaces, so comparing the result checks the order as
// well as the selection; an empty table gives an empty text.
GxWString NamesOf(const GxKivVariableTable& table) {
    GxWString names;
    for (const GxKivVariableSet& variable : table.GetVariables()) {
        if (!names.empty()) names += u' ';
        names += variable.m_Name;
    }
    return names;
}

TEST_P(GxKivContentTest, TableSavesSelectBySaveKind) {
    const std::pair<int32_t, const char16_t*> kinds[] = {
        {0,
         u"NONE LOCAL STATIC_PERMAN STATIC_INGAME STATIC_NOSAVE GLOBAL_PERMAN GLOBAL_INGAME GLOBAL_NOSAVE "
         u"EXTERN_PERMAN EXTERN_INGAME EXTERN_NOSAVE"},
        {1, u""},
        {2, u"STATIC_PERMAN GLOBAL_PERMAN EXTERN_PERMAN"},
        {3, u"LOCAL STATIC_INGAME GLOBAL_INGAME EXTERN_INGAME"},
        {4, u"STATIC_NOSAVE GLOBAL_NOSAVE EXTERN_NOSAVE"},
        {5, u""},
    };
    const GxKivVariableTable source = TableOfEveryScope();
    for (const auto& [kind, names] : kinds) {
        SCOPED_TRACE(kind);
        // What a save of the kind writes...
        Stored selected(GetParam(), [&, kind = kind](GxContentWriterBase& writer) {
            EXPECT_TRUE(source.Save(writer, kind));
        });
        GxKivVariableTable written;
        EXPECT_TRUE(written.Load(selected.Reader(), 0));
        EXPECT_TRUE(selected.Reader().IsEnd());
        EXPECT_EQ(NamesOf(written), names);
        for (const GxKivVariableSet& variable : written.GetVariables()) {
            EXPECT_EQ(variable.m_Value.ToInt64(), variable.m_Scope);
        }
        // ...is what a load of the kind takes from a whole table.
        Stored whole(GetParam(), [&](GxContentWriterBase& writer) { source.Save(writer, 0); });
        GxKivVariableTable taken;
        EXPECT_TRUE(taken.Load(whole.Reader(), kind));
        // A load that selects by kind must still read the records it rejects. If it skipped their
        // bytes wrongly, later records would be misread and the end would not be reached.
        EXPECT_TRUE(whole.Reader().IsEnd());
        EXPECT_EQ(NamesOf(taken), names);
    }
}

TEST(GxKivContentTextTest, AnEmptySelectionIsACountOfZeroAlone) {
    std::string text;
    GxContentStringWriter writer(&text);
    // No scope belongs to kind 1. The count must therefore be that of the selected variables, 0,
    // and not the 11 in the table.
    TableOfEveryScope().Save(writer, 1);
    EXPECT_EQ(text, "05\tm_VariablesSize\t0\n");
}

TEST_P(GxKivContentTest, TableLoadsMergeSelectedRecords) {
    GxKivVariableTable saved;
    const GxKivVariable text = Str(u"saved"), number = Int(6), array = MixedArray();
    saved.SetValue(u"perman", -1, &text)->m_Scope = static_cast<int32_t>(GxKivScope::GlobalPerman);
    saved.SetValue(u"ingame", -1, &number)->m_Scope = static_cast<int32_t>(GxKivScope::GlobalInGame);
    saved.SetValue(u"fresh", -1, &array)->m_Scope = static_cast<int32_t>(GxKivScope::GlobalInGame);
    Stored stored(GetParam(), [&](GxContentWriterBase& writer) { saved.Save(writer, 0); });

    GxKivVariableTable table;
    table.SetTableKind(GxKivTableKind::Global);
    table.SetNull(u"first", -1);
    // Sets up one case of each sort for kind 3: "first" is not in the stream, "ingame" is in both
    // with another value and scope, "perman" is in both but not selected, and "fresh" is only in
    // the stream. Known names keep their place and new ones go to the end.
    table.SetValue(u"ingame", -1, &text)->m_Scope = static_cast<int32_t>(GxKivScope::Local);
    table.SetValue(u"perman", -1, &number);
    EXPECT_TRUE(table.Load(stored.Reader(), 3));

    EXPECT_EQ(NamesOf(table), u"first ingame perman fresh");
    const GxKivVariableSet* ingame = table.Find(u"ingame");
    ExpectSameValue(ingame->m_Value, Int(6));                             // the value is replaced...
    EXPECT_EQ(ingame->m_Scope, static_cast<int32_t>(GxKivScope::Local));  // ...the scope stays
    ExpectSameValue(table.Find(u"perman")->m_Value, Int(6));              // scope 5 is not in save kind 3
    const GxKivVariableSet* fresh = table.Find(u"fresh");
    EXPECT_EQ(fresh->m_Scope, static_cast<int32_t>(GxKivScope::GlobalInGame));
    ExpectSameValue(fresh->m_Value, array);
}

TEST_P(GxKivContentTest, DamagedTableCountsAreReadErrors) {
    Stored negative(GetParam(), [](GxContentWriterBase& writer) { writer.WriteS32("m_VariablesSize", -1); });
    GxKivVariableTable table;
    table.SetNull(u"kept", -1);
    EXPECT_FALSE(table.Load(negative.Reader(), 0));
    EXPECT_EQ(NamesOf(table), u"kept");

    Stored cut(GetParam(), [](GxContentWriterBase& writer) {
        // Unlike an oversized array count, this one is not refused at once: the single record
        // behind it is still merged. The load then fails for want of data, and neither "one" nor
        // the earlier "kept" is taken back.
        writer.WriteS32("m_VariablesSize", std::numeric_limits<int32_t>::max());
        GxKivVariableSet one;
        one.m_Name = u"one";
        one.Save(writer);
    });
    EXPECT_FALSE(table.Load(cut.Reader(), 0));
    EXPECT_EQ(NamesOf(table), u"kept one");
}

}  // namespace
