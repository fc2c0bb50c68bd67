// The novel worker over text-form compiled images through the main scene:
// text lines split into speaker and message by the name mode, marked read,
// logged; layer-edit words calling the standing-picture built-ins.
#include "novel/kiv_worker_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/function_binder.h"
#include "script/program_definitions.h"
#include "support/novel/vyn_script_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

using K = GxKivTokenKind;

// Runs scripts through the main scene and reads back the window, name plate and log; the
// layer-edit tests drive the worker directly with hand-built tokens instead.
class GxKivWorkerExTest : public VynScriptFixture {
protected:
    // A script of the one text line, run to it with the name mode set.
    void ShowLine(int32_t mode, GxWStringView line) {
        // Set before the script runs, because the worker asks for the mode when it reaches the
        // text token.
        m_Data.m_NameIdentifyMode = mode;
        // The EXIT() behind the text shows whether the line held the script: a worker still
        // running has not reached it.
        Run({u"*start", GxWString(u"'") + GxWString(line), u"EXIT()"});
        Frame();
    }
};

TEST_F(GxKivWorkerExTest, TheNameModeSplitsALineIntoSpeakerAndMessage) {
    // Just 花子 gets a picture, so in mode 2 太郎 takes the branch that puts the name back into the
    // message.
    m_Game.Write("cg/name/花子.png", "picture");
    // Each row gives a mode and a line, then what the window, log, speaker fields and plate must
    // hold. With a picture the plate is visible but its text is empty, which is why visibility and
    // text are separate columns.
    const struct {
        const char* what;
        int32_t mode;
        GxWStringView line;
        GxWStringView shown;
        GxWStringView logged;  // the backlog's name
        GxWStringView speaker;
        GxWStringView sync;
        bool plate;
        GxWStringView plateText;
    } cases[] = {
        {"text name with sync", 1, u"太郎＠立ち絵「こんにちは」", u"「こんにちは」", u"太郎", u"太郎",
         u"立ち絵", true, u"太郎"},
        {"no name mode", 0, u"太郎＠立ち絵「こんにちは」", u"太郎＠立ち絵「こんにちは」", u"", u"", u"",
         false, u""},
        {"image mode, no image", 2, u"太郎「やあ」", u"太郎「やあ」", u"", u"", u"", false, u""},
        {"image mode with image", 2, u"花子（ふふ）", u"（ふふ）", u"花子", u"花子", u"花子", true, u""},
        {"image else text", 3, u"太郎「やあ」", u"「やあ」", u"太郎", u"太郎", u"太郎", true, u"太郎"},
        {"no separator, mode 1", 1, u"ただの地の文", u"ただの地の文", u"", u"", u"", false, u""},
        {"no separator, mode 2", 2, u"ただの地の文", u"ただの地の文", u"", u"", u"", false, u""},
        {"no separator, mode 3", 3, u"ただの地の文", u"ただの地の文", u"", u"", u"", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the size check below counts this line's entry alone.
        m_Data.m_Log.clear();
        ShowLine(c.mode, c.line);
        EXPECT_EQ(Shown(), c.shown);
        ASSERT_EQ(m_Data.m_Log.size(), 1u);
        EXPECT_EQ(m_Data.m_Log[0].m_Name, c.logged);
        EXPECT_EQ(m_Data.m_Log[0].m_Message, c.shown);
        EXPECT_EQ(m_Data.m_SpeakerName, c.speaker);
        EXPECT_EQ(m_Data.m_SpeakerSyncName, c.sync);
        EXPECT_EQ(PlateShown(), c.plate);
        EXPECT_EQ(Plate(), c.plateText);
        EXPECT_TRUE(Worker()->IsRunning()) << "the line ends the step";
    }
}

TEST_F(GxKivWorkerExTest, AModeWithoutMeaningShowsAndLogsNothing) {
    // Mode 7 with a separator in the line enters neither branch of StepTextToken, so the window
    // gets no text.
    ShowLine(7, u"太郎「やあ」");
    EXPECT_EQ(Shown(), u"");
    EXPECT_FALSE(Worker()->IsRunning()) << "nothing typed, so the script ran on to its end";
    // VynFinishLine is called whatever the mode, so one entry still arrives, with both strings
    // empty.
    ASSERT_EQ(m_Data.m_Log.size(), 1u);
    EXPECT_EQ(m_Data.m_Log[0].m_Name, u"");
    EXPECT_EQ(m_Data.m_Log[0].m_Message, u"");
}

TEST_F(GxKivWorkerExTest, TheReadFlagIsTheStateBeforeTheLineOnEveryPass) {
    ShowLine(0, u"一行目");
    EXPECT_FALSE(Window()->GetReadFlag()) << "first pass";
    EXPECT_EQ(m_Perman.m_Read.count({u"main", 2}), 1u) << "line 1 is bit 2 of the script";

    // Restarts the same program from its label without loading it again, so the read mark of the
    // first pass is still there.
    ASSERT_TRUE(Worker()->Start(u"start"));
    Window()->ClearText();
    Frame();
    EXPECT_TRUE(Window()->GetReadFlag()) << "second pass, as after a load";
}

TEST_F(GxKivWorkerExTest, KinsokuFollowsTheGameData) {
    m_Data.m_IgnoreKinsoku = true;
    ShowLine(0, u"行");
    // The flag takes two routes, through SetMessageText to the window and through VynFinishLine to
    // the log, so both ends are checked.
    EXPECT_TRUE(Window()->GetLayout().m_IgnoreKinsoku);
    EXPECT_TRUE(m_Data.m_Log[0].m_IgnoreKinsoku);
}

// A built-in standing in for the standing-picture family: notes its name and arguments.
class LayerEditBuiltins {
public:
    // Joins the name and the arguments with spaces, so one string comparison covers the count,
    // order and text of the arguments; the integer 1 becomes "1". Returning true reports the call
    // as successful.
    bool Note(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable*) {
        std::string call = GxWideToUtf8(name);
        for (int32_t i = 0; i < static_cast<int32_t>(args.GetArraySize()); ++i)
            call += " " + GxWideToUtf8(GxKivArgument(args, i).ToStr());
        m_Calls.push_back(call);
        return true;
    }
    std::vector<std::string> m_Calls;
};

TEST_F(GxKivWorkerExTest, ALayerEditWordCallsTheStandingPictureBuiltinOfItsExtension) {
    LayerEditBuiltins builtins;
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        // 太郎(1, "a") EXIT()  - the tokens after ")" never run
        main.Line({GxTestToken(K::UnknownText, u"太郎"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::IntLiteral, {}, 1), GxTestToken(K::Comma), GxTestToken(K::StrLiteral, u"a"),
                   GxTestToken(K::ParenClose), GxTestToken(K::BuiltinName, u"exit"),
                   GxTestToken(K::ParenOpen), GxTestToken(K::ParenClose)});
        // dir/花子.WA()
        main.Line({GxTestToken(K::UnknownText, u"dir/花子.WA"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::ParenClose)});
        // The names are registered in lower case because the worker lowers the word's extension
        // before its lookup: .WA must find sp.wa. Both share index 7, and the name passed to Note
        // tells the calls apart.
        for (const char16_t* name : {u"sp.lcg", u"sp.wa"}) {
            GxKivBuiltinDefinition definition;
            definition.m_Name = name;
            definition.m_BuiltinIndex = 7;
            program.AddBuiltinDefinition(definition);
        }
    });
    for (const char16_t* name : {u"sp.lcg", u"sp.wa"}) Bind(name, &builtins, &LayerEditBuiltins::Note);

    // One step covers one script line here, so a single call is recorded and the second line waits
    // for the next step.
    EXPECT_TRUE(Worker()->Step(GxGetKivSystem().GetBinder()));
    EXPECT_EQ(builtins.m_Calls, (std::vector<std::string>{"sp.lcg 太郎 1 a"}));
    EXPECT_TRUE(Worker()->IsRunning()) << "EXIT after the call never ran";
    EXPECT_TRUE(Worker()->Step(GxGetKivSystem().GetBinder()));
    // Empty parentheses still pass one argument, the title, stripped of both directory and
    // extension.
    EXPECT_EQ(builtins.m_Calls.back(), "sp.wa 花子");
    EXPECT_FALSE(Kiv()->GetErrorFlag());
}

TEST_F(GxKivWorkerExTest, AWordWithoutItsBuiltinOrATokenThatCannotStartStopsTheScript) {
    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        main.Line({GxTestToken(K::UnknownText, u"太郎.nothing"), GxTestToken(K::ParenOpen),
                   GxTestToken(K::ParenClose)});
    });
    // Step reports false because goOn stays false, although StepUnknownText itself returns true
    // after the error.
    EXPECT_FALSE(Worker()->Step(GxGetKivSystem().GetBinder()));
    EXPECT_TRUE(Kiv()->GetErrorFlag());
    // The message carries the built-in's name as put together from the extension, not the word
    // 太郎.nothing from the script.
    EXPECT_TRUE(m_Log.HasError(u"无法进行图层编辑[sp.nothing]"));

    Load([](GxKiv& program) {
        GxTestKivScriptBuilder main(program, u"main");
        main.Label(u"start");
        // A comma cannot begin a statement, so this reaches the message text that the novel worker
        // overrides.
        main.Line({GxTestToken(K::Comma)});
    });
    EXPECT_FALSE(Worker()->Step(GxGetKivSystem().GetBinder()));
    // Matched up to the bracket, which leaves the token's own text open.
    EXPECT_TRUE(m_Log.HasError(u"无法处理的token["));
}

}  // namespace
