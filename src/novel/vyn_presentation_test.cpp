// The conventions the novel built-ins share: position letters, resource
// names and the error-stop rule, wait holds, block lists and the voice
// look-ahead.
#include "novel/vyn_presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_config.h"
#include "script/value_test_util.h"
#include "support/novel/vyn_script_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

using K = GxKivTokenKind;

using gx_kiv_test::Int;
using gx_kiv_test::Str;

// The expected numbers come from a screen of 1280 by 720. For a width of 401, M gives (1280 - 401)
// / 2 = 439.5 and R gives 1280 - 401 = 879; for a height of 101, M gives 309.5 and B gives 619.
// Only N keeps the current 7 on both axes. A letter of the other axis, a lowercase letter or
// digits in a string leave x at 7 but put y at 0.
TEST(VynPresentationTest, PositionLettersPlaceAPictureOnTheScreen) {
    const struct {
        GxKivVariable value;
        float x;  // current 7, width 401
        float y;  // current 7, height 101
    } cases[] = {
        {Int(12), 12.0f, 12.0f},   {gx_kiv_test::Flt(2.5), 2.5f, 2.5f},
        {Str(u"L"), 0.0f, 0.0f},   {Str(u"M"), 439.5f, 309.5f},
        {Str(u"R"), 879.0f, 0.0f}, {Str(u"T"), 7.0f, 0.0f},
        {Str(u"B"), 7.0f, 619.0f}, {Str(u"N"), 7.0f, 7.0f},
        {Str(u"m"), 7.0f, 0.0f},   {Str(u"12"), 7.0f, 0.0f},
        {Str(u""), 7.0f, 0.0f},    {GxKivVariable(), 7.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.value.ToStr()));
        // Exact comparison is enough here, since halves such as 439.5 have an exact float form.
        EXPECT_EQ(VynResolvePosX(c.value, 7.0f, 401.0f), c.x);
        EXPECT_EQ(VynResolvePosY(c.value, 7.0f, 101.0f), c.y);
    }
}

// A ".." counts only as a whole path part, so "a..b" stays inside. Both slashes separate parts,
// and "sub\.." is refused although it would lead back to the folder itself. A leading slash or a
// drive letter is refused too.
TEST(VynPresentationTest, NamesOutsideTheGameFolderAreNotFiles) {
    const struct {
        GxWStringView name;
        bool inside;
    } cases[] = {
        {u"room", true},         {u"sub/room.png", true}, {u"a..b", true},     {u"", true},
        {u"../room", false},     {u"sub/../../x", false}, {u"..\\x", false},   {u"/etc/passwd", false},
        {u"\\server\\x", false}, {u"C:/x", false},        {u"sub\\..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(VynIsGameFolderName(c.name), c.inside) << GxWideToUtf8(c.name);
}

class VynPresentationScriptTest : public VynScriptFixture {
protected:
    // A call of a built-in as the script makes it, with the exec stack's top standing where the test says.
    VynCall Call(GxKivVariable& args) {
        return VynCall{m_Name, args, Worker(), Worker()->GetCurrentEntity(), &Worker()->GetExecStack()};
    }
    // Errors are reported under this name, as in the "test:missing[name]" expected below.
    GxWString m_Name = u"test";
};

TEST_F(VynPresentationScriptTest, AMissingFileStopsTheScriptOnlyWhereItsSwitchSays) {
    // Call hands over the worker's current entity and exec stack, so a script has to be loaded and
    // run first.
    Run({u"*start", u"'x"});
    GxKivVariable args;
    m_Game.Write("bgms/theme.ogg", "sound");
    GxWString path;
    EXPECT_TRUE(VynResolveResource(VynResourceKind::BGM, u"bgms/", u"theme", &path));
    EXPECT_EQ(path, u"bgms/theme.ogg");
    // The name alone decides: the path would lead back to the file written above, yet the ".."
    // makes the call fail. The path is still filled in, folder first, for the caller to report.
    EXPECT_FALSE(VynResolveResource(VynResourceKind::BGM, u"bgms/", u"../bgms/theme", &path));
    EXPECT_EQ(path, u"bgms/../bgms/theme") << "left as named";

    // Without "setting.ini" every switch is off; with it, the standing-picture and face switches default on.
    const VynResourceKind kinds[] = {VynResourceKind::BGM,   VynResourceKind::Voice, VynResourceKind::BG,
                                     VynResourceKind::Stand, VynResourceKind::Face,  VynResourceKind::Rule};
    // Both tables run parallel to kinds; true means that the script goes on. A missing rule
    // picture stops it in either pass.
    const bool withoutFile[] = {true, true, true, true, true, false};
    const bool withFile[] = {true, true, true, false, false, false};
    // The pass without the file has to come first, because the file stays in the game folder once
    // written.
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            // The file names none of the switches, so the second pass checks their defaults and
            // not values read from it.
            m_Game.WriteAnsi("setting.ini", "[SETTING]\nDebugModeFlag=0\n");
            *m_World.config = GxSystemConfig();
            ASSERT_TRUE(m_World.config->LoadSettingFile());
        } else {
            EXPECT_FALSE(m_World.config->LoadSettingFile());
        }
        for (size_t k = 0; k < std::size(kinds); ++k) {
            SCOPED_TRACE(std::to_string(pass) + " " + std::to_string(k));
            // The log grows over the whole test, so a report shows only as a rise in the count
            // during this one call.
            const size_t errors = m_Log.Errors().size();
            const bool goOn = VynMissingResource(Call(args), kinds[k], u"missing[%s]", u"name");
            EXPECT_EQ(goOn, pass == 0 ? withoutFile[k] : withFile[k]);
            const bool reported = m_Log.Errors().size() > errors;
            // Only the music of the kinds here goes on without a word.
            const bool alwaysReported = kinds[k] != VynResourceKind::BGM;
            // Three outcomes are told apart: music goes on silently, a voice goes on but is
            // reported, and a rule picture is reported and stops the script.
            EXPECT_EQ(reported, alwaysReported || !goOn);
            EXPECT_EQ(Kiv()->GetErrorFlag(), !goOn);
            // Clears the error flag for the next kind. Without it the stop for the rule picture,
            // last in pass 0, would still show when music opens pass 1 and expects no error.
            Kiv()->ResetRunState();
        }
    }
    EXPECT_TRUE(m_Log.HasError(u"test:missing[name]"));
}

// The stored value is the mask with bit 0 added: 0 becomes 1 and 2 becomes 3. An argument that was
// not given stands for 15, all four low bits.
TEST_F(VynPresentationScriptTest, AWaitStoresItsMaskWithBitOneAndMayHideTheWindow) {
    Run({u"*start", u"'x"});
    const struct {
        GxKivVariable hide;
        GxKivVariable mask;
        int32_t stored;
        bool hidden;
    } cases[] = {
        {GxKivVariable(), GxKivVariable(), 15, false},
        {Int(1), GxKivVariable(), 15, true},
        {Int(0), Int(0), 1, false},
        {Str(u""), Int(2), 3, false},
        {Str(u"0"), Str(u""), 15, false},
    };
    for (const auto& c : cases) {
        // Reset for each case, or the window hidden by the Int(1) row would still be hidden in the
        // next row, which expects it shown.
        m_Data.m_HiddenByCommand = false;
        GxKivVariable args;
        GxKivArgument(args, 0) = c.hide;
        GxKivArgument(args, 1) = c.mask;
        // The member pointer picks which hold receives the mask, so one function can serve every
        // kind of wait.
        VynSetWaitHold(Call(args), &GxUserDataHolds::m_Hold_EndOfBGM);
        EXPECT_EQ(m_Data.m_Holds.m_Hold_EndOfBGM, c.stored);
        EXPECT_EQ(m_Data.m_HiddenByCommand, c.hidden);
    }
}

// "testblock()": reads its block up to "endblock" into the list.
class BlockBuiltin {
public:
    bool Read(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
        // One object serves all three programs of the test, so names left from the block before
        // must not mix with the new ones.
        m_Lines.clear();
        return VynReadBlockList(VynCall{name, args, worker, entity, execStack}, u"endblock",
                                u"ENDBLOCK前有未处理的token[%s]", &m_Lines);
    }
    std::vector<GxWString> m_Lines;
};

TEST_F(VynPresentationScriptTest, ABlockTakesItsLinesUpToTheEndWordOrTheScriptsEnd) {
    BlockBuiltin block;
    // Called after each Load and before the Step that reaches the built-in.
    const auto bind = [&] { Bind(u"testblock", &block, &BlockBuiltin::Read); };
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        main.Line({GxTestToken(K::BuiltinName, u"testblock"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::ParenClose)});
        // Names are collected by token, not by line: this line gives two entries, the empty one
        // below gives none, and the command sign before "c" adds nothing.
        main.Line({GxTestToken(K::UnknownText, u"a"), GxTestToken(K::StrLiteral, u"b")});
        main.Line();
        main.Line({GxTestToken(K::CommandStart), GxTestToken(K::Text, u"c")});
        main.Line({GxTestToken(K::BuiltinName, u"endblock")});
        main.Text(u"after");
    });
    bind();
    // A single step runs the built-in together with its whole block.
    EXPECT_TRUE(Worker()->Step(GxGetKivSystem().GetBinder()));
    EXPECT_EQ(block.m_Lines, (std::vector<GxWString>{u"a", u"b", u"c"}));
    // Counting from 0: label 0, testblock 1, the block 2 to 4, endblock 5, and the text after it
    // 6.
    EXPECT_EQ(Worker()->GetExecStack().back().m_Position.m_Line, 6)
        << "the script goes on after the end word";

    // Without its end word: every name to the end of the script.
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        main.Line({GxTestToken(K::BuiltinName, u"testblock"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::ParenClose)});
        main.Line({GxTestToken(K::UnknownText, u"x")});
        main.Line({GxTestToken(K::UnknownText, u"y")});
    });
    bind();
    Worker()->Step(GxGetKivSystem().GetBinder());
    EXPECT_EQ(block.m_Lines, (std::vector<GxWString>{u"x", u"y"}));
    EXPECT_FALSE(Worker()->Step(GxGetKivSystem().GetBinder())) << "the script ends after the block";

    // Another command inside the block stops the script, naming it.
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        main.Line({GxTestToken(K::BuiltinName, u"testblock"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::ParenClose)});
        // The name "x" is accepted; the comma is neither a name nor the end word, and it is what
        // stops the read.
        main.Line({GxTestToken(K::UnknownText, u"x"), GxTestToken(K::Comma)});
    });
    bind();
    EXPECT_FALSE(Worker()->Step(GxGetKivSystem().GetBinder()));
    // The expected text ends at the bracket, so the test does not fix how the comma is written in
    // the report.
    EXPECT_TRUE(m_Log.HasError(u"ENDBLOCK前有未处理的token["));
    EXPECT_TRUE(Kiv()->GetErrorFlag());
}

TEST_F(VynPresentationScriptTest, AVoiceBelongsToTheNextLineWhenOnlyVoicesAndAssignmentsStandBetween) {
    const auto command = [](GxWStringView name) {
        return std::vector<GxKivToken>{GxTestToken(K::CommandStart), GxTestToken(K::BuiltinName, name)};
    };
    // Appends an empty line and then replaces its tokens, so an empty token list stands for an
    // empty line, as the second case needs.
    const auto addLine = [](GxTestKivScriptBuilder& script, const std::vector<GxKivToken>& tokens) {
        script.Line();
        script.Script().m_Lines.back().m_Tokens = tokens;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<GxKivToken>> between;  // lines after the voice, before the text
        bool bound;
    };
    // What stands between decides, not the distance. Every line in between must be passable, and a
    // single other command or statement leaves the voice unbound, even with the text right after
    // it.
    const std::vector<Case> cases = {
        {"the next line", {}, true},
        {"past another voice, an empty line, a label and an assignment",
         {command(u"vo_1"),
          {},
          {GxTestToken(K::LabelDeclaration, u"@l")},
          {GxTestToken(K::CommandStart), GxTestToken(K::VarName, u"a")}},
         true},
        {"not past a background change", {command(u"bg")}, false},
        {"not past a command of another kind",
         {{GxTestToken(K::CommandStart), GxTestToken(K::IntLiteral)}},
         false},
        {"not past a statement", {{GxTestToken(K::BuiltinName, u"bg")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set by the builder while Load runs, because the text's line depends on the case: 2 with
        // nothing between, 6 after the four lines of the second case.
        int32_t textLine = -1;
        Load([&](GxKiv& program) {
            GxTestKivScriptBuilder main(program, u"main");
            main.Label(u"start");
            addLine(main, command(u"vo"));
            for (const std::vector<GxKivToken>& line : c.between) addLine(main, line);
            main.Text(u"line");
            textLine = main.GetLastLine();
        });
        GxKivExecStack& stack = Worker()->GetExecStack();
        stack.back().m_Position.m_Line = 1;
        // -1 is the answer when no message line belongs to the voice.
        EXPECT_EQ(VynFindNextMessageLine(*Worker()->GetCurrentEntity(), stack), c.bound ? textLine : -1);
    }
    // A "msg" command is a message line too; the script's end is not.
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        main.Line({GxTestToken(K::CommandStart), GxTestToken(K::BuiltinName, u"vo")});
        main.Line({GxTestToken(K::CommandStart), GxTestToken(K::BuiltinName, u"msgn")});
    });
    GxKivExecStack& stack = Worker()->GetExecStack();
    stack.back().m_Position.m_Line = 1;
    EXPECT_EQ(VynFindNextMessageLine(*Worker()->GetCurrentEntity(), stack), 2);
    // The search starts after the current line: standing on the message line itself, it finds
    // nothing more before the script ends.
    stack.back().m_Position.m_Line = 2;
    EXPECT_EQ(VynFindNextMessageLine(*Worker()->GetCurrentEntity(), stack), -1);
}

}  // namespace
