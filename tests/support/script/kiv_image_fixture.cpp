/*
 * Builds a small script program and turns programs into image data for tests of loading and
 * saving. GxTestSaveKivImage passes the program's own Save to GxTestWriteKivImage, which puts the
 * header for the chosen form in front of it; a test can also pass content of its own there to
 * write an image by hand. Ready-made images come from the script folder of the test data instead.
 */
#include "support/script/kiv_image_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <iterator>

#include "script/kiv_image.h"
#include "support/platform/test_data.h"
#include "support/script/kiv_program_builder.h"

namespace {

GxKivVariable Value(int64_t v) {
    GxKivVariable x;
    x.SetInt(v);
    return x;
}

GxKivVariable Text(GxWStringView v) {
    GxKivVariable x;
    x.SetStr(v);
    return x;
}

}  // namespace

// The two scripts together declare one variable in each of nine scopes: main has the static and
// global ones, sub the extern ones. The values cover integers, strings, a float, an array and
// unset variables.
void GxTestBuildSampleProgram(GxKiv& kiv) {
    using K = GxKivTokenKind;
    using S = GxKivScope;
    GxTestKivScriptBuilder main(kiv, u"main");
    main.Label(u"start")
        .Variable(u"counter", S::StaticInGame, Value(3))
        .Variable(u"seen", S::StaticPerman, GxKivVariable(), 4)
        .Variable(u"scratch", S::StaticNoSave, Text(u"tmp"))
        .Line({GxTestToken(K::BuiltinName, u"print", 2), GxTestToken(K::ParenOpen),
               GxTestToken(K::StrLiteral, u"hi"), GxTestToken(K::ParenClose), GxTestToken(K::Semicolon)})
        .Line()
        .Label(u"@again");
    // Jump targets are set on named tokens before these go into the line. The positions are
    // written by hand, so they need checking when the lines change.
    GxKivToken condition = GxTestToken(K::If);
    condition.SetJumpPos(1, GxKivRunPos(6, 1));
    GxKivToken open = GxTestToken(K::BlockOpen);
    open.SetJumpPos(0, GxKivRunPos(7, 0));
    GxKivVariable ratio;
    ratio.SetFloat(0.25);
    // A token carries a 64-bit integer, so the float literal travels as its bit pattern: 0.25 is
    // 0x3FD0000000000000.
    main.Line({condition, GxTestToken(K::VarName, u"counter"), open})
        .Line({GxTestToken(K::FloatLiteral, {}, std::bit_cast<int64_t>(0.25))})
        .Line({GxTestToken(K::BlockClose, {}, 3)})
        .Text(u"「テキスト」\tand \"quotes\"")
        .Variable(u"ratio", S::GlobalInGame, ratio)
        .Variable(u"flags", S::GlobalPerman, GxKivVariable(), 8)
        .Variable(u"session", S::GlobalNoSave, Value(-1));

    GxTestKivScriptBuilder sub(kiv, u"sub");
    GxKivVariable list;
    list.MakeArray(2);
    list.SetElement(Text(u"a"), 0);
    list.SetElement(Value(9), 1);
    // The label @again also exists in main, so the same name occurs in two scripts. The value 1 <<
    // 40 does not fit in 32 bits and would show a truncated token field.
    sub.Label(u"@again")
        .Text(u"sub")
        .Label(u"sub_entry")
        .Variable(u"player", S::ExternInGame, Text(u"名前"))
        .Variable(u"cleared", S::ExternPerman, list)
        .Variable(u"volume", S::ExternNoSave, Value(80))
        .Line({GxTestToken(K::Text, u"end", static_cast<int64_t>(1) << 40)});

    // The object is reused, so msg keeps related index 7 and type 3 from print. Index 2 matches
    // the print token in main.
    GxKivBuiltinDefinition builtin;
    builtin.m_Name = u"print";
    builtin.m_BuiltinIndex = 2;
    builtin.m_RelatedIndex = 7;
    builtin.m_BuiltinType = 3;
    EXPECT_TRUE(kiv.AddBuiltinDefinition(builtin));
    builtin.m_Name = u"msg";
    builtin.m_BuiltinIndex = 5;
    EXPECT_TRUE(kiv.AddBuiltinDefinition(builtin));
}

std::string GxTestWriteKivImage(GxTestContentWriter form, const GxTestContentWrite& content,
                                uint32_t version) {
    // Binary is the default; the text and string forms share one magic.
    const char* magic = kGxKivBinaryMagic;
    if (form == GxTestContentWriter::Text || form == GxTestContentWriter::String) magic = kGxKivTextMagic;
    if (form == GxTestContentWriter::Compressed) magic = kGxKivCompressedMagic;
    return GxTestWriteContent(form, [&](GxContentWriterBase& writer) {
        EXPECT_TRUE(writer.WriteHeader(magic, version));
        content(writer);
    });
}

std::string GxTestSaveKivImage(const GxKiv& kiv, GxTestContentWriter form, uint32_t version) {
    return GxTestWriteKivImage(
        form, [&](GxContentWriterBase& writer) { EXPECT_TRUE(kiv.Save(writer)); }, version);
}

std::string GxTestReadScriptData(const std::string& name) {
    return GxTestReadData("script/" + name);
}

std::string GxTestReadSmallKivImage() {
    return GxTestReadScriptData("kivcode_small.qvb");
}
