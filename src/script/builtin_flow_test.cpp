#include <gtest/gtest.h>

#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/kiv.h"
#include "script/worker.h"
#include "support/foundation/log_capture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_tokenizer.h"
#include "support/script/recording_kiv.h"

namespace {

// "main": 0 label start, 1 label @sub, 2 label @there, 3 text.
// "other": 0 label @sub, 1 label far (global), 2 text.
// Statements are written as new lines of the script they run in.
template <typename Kiv>
class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GxTestKivScriptBuilder main(kiv, u"main");
        main.Label(u"start").Label(u"@sub").Label(u"@there").Text(u"t");
        GxTestKivScriptBuilder other(kiv, u"other");
        other.Label(u"@sub").Label(u"far").Text(u"o");
        worker.InitVariables();
        builtins.Register(binder);
        ASSERT_TRUE(worker.Start(u"start"));
    }

    // Writes the statement as a new line of the running frame's script and
    // runs it as the statement executor does: the frame's own position is the
    // start and receives the end of the statement.
    bool Run(GxWStringView source) {
        GxKivExecStackElement& top = worker.GetExecStack().back();
        GxKivScript& script = const_cast<GxKivScript&>(*kiv.FindScript(top.m_Position.m_ScriptName));
        script.m_Lines.emplace_back().m_Tokens = GxTestTokenizeLine(source);
        top.m_Position.m_Line = script.GetLineCount() - 1;
        top.m_Position.m_Pos = 0;
        return kiv.Eval_Token(nullptr, &binder, &worker, top.m_Position, top.m_Position, true);
    }
    GxKivExecStackElement& Top() { return worker.GetExecStack().back(); }
    int32_t LastLine(GxWStringView script) { return kiv.FindScript(script)->GetLineCount() - 1; }
    size_t Depth() const { return worker.GetExecStack().size(); }

    Kiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    GxKivBuiltinDefault builtins;
};

class GxKivFlowBuiltinTest : public FlowFixture<GxTestRecordingKiv> {
protected:
    std::string Reports() {
        std::string text;
        for (const GxWString& report : kiv.reports) text += GxWideToUtf8(report) + "\n";
        return text;
    }
};

TEST_F(GxKivFlowBuiltinTest, GosubToALocalLabelReturnsAValueThatRetvalReads) {
    ASSERT_TRUE(Run(u"GOSUB(\"@sub\", 3)"));
    const int32_t callLine = LastLine(u"main");
    ASSERT_EQ(Depth(), 2u);
    // The caller already stands past its statement; the callee is on the
    // calling script's own label with its argument as LOCAL "_".
    EXPECT_EQ(worker.GetExecStack()[0].m_Position.m_Line, callLine);
    EXPECT_EQ(worker.GetExecStack()[0].m_Position.m_Pos, 6);
    EXPECT_EQ(Top().m_Position.m_ScriptName, u"main");
    EXPECT_EQ(Top().m_Position.m_Line, 1);
    ASSERT_NE(Top().m_LocalTable.Find(u"_"), nullptr);
    EXPECT_EQ(Top().m_LocalTable.Find(u"_")->m_Value.ToInt64(), 3);

    ASSERT_TRUE(Run(u"RETURN($_ + 2)"));
    ASSERT_EQ(Depth(), 1u);
    EXPECT_EQ(worker.GetReturnValue().ToInt64(), 5);

    ASSERT_TRUE(Run(u"$r = RETVAL()"));
    ASSERT_NE(Top().m_LocalTable.Find(u"r"), nullptr);
    EXPECT_EQ(Top().m_LocalTable.Find(u"r")->m_Value.ToInt64(), 5);
    // Statements run with warnings on, and r was no variable before.
    EXPECT_EQ(Reports(), "warn main 6 未定義の変数 $r を使用しました[pc=5]\n");
}

TEST_F(GxKivFlowBuiltinTest, LocalLabelsAreFoundInTheCallingScript) {
    ASSERT_TRUE(Run(u"GO(\"far\")"));
    EXPECT_EQ(Top().m_Position.m_ScriptName, u"other");
    ASSERT_TRUE(Run(u"GOSUB(\"@sub\")"));
    EXPECT_EQ(Top().m_Position.m_ScriptName, u"other");
    EXPECT_EQ(Top().m_Position.m_Line, 0);
    EXPECT_TRUE(Top().m_LocalTable.Find(u"_")->m_Value.IsNull());
    EXPECT_FALSE(Run(u"GO(\"@there\")"));  // other has no @there of its own
}

TEST_F(GxKivFlowBuiltinTest, ABuiltinThatLeavesTheFrameEndsTheStatement) {
    // The rest of the expression never runs: no assignment, no warning about
    // the undefined variable after the call.
    ASSERT_TRUE(Run(u"$x = GOSUB(\"@sub\") + $undefined"));
    EXPECT_EQ(Depth(), 2u);
    EXPECT_EQ(worker.GetExecStack()[0].m_LocalTable.Find(u"x"), nullptr);
    ASSERT_TRUE(Run(u"$y = RETURN(1) + $undefined"));
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Top().m_LocalTable.Find(u"y"), nullptr);
    // A jump keeps the frame but starts it anew at the label.
    ASSERT_TRUE(Run(u"$z = GO(\"@there\") + $undefined"));
    EXPECT_EQ(Top().m_Position.m_Line, 2);
    EXPECT_EQ(Top().m_Position.m_Pos, 0);
    EXPECT_TRUE(Top().m_OpcodeList.empty());
    EXPECT_EQ(Top().m_LocalTable.Find(u"z"), nullptr);
    EXPECT_EQ(Reports(), "");
}

TEST_F(GxKivFlowBuiltinTest, ReturnFromTheOutermostFrameEndsTheScript) {
    ASSERT_TRUE(Run(u"RETURN(7)"));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetReturnValue().ToInt64(), 7);
    EXPECT_FALSE(kiv.GetErrorFlag());
}

TEST_F(GxKivFlowBuiltinTest, ExitEmptiesBothStacksAndKeepsTheValue) {
    ASSERT_TRUE(Run(u"GOSUB(\"@sub\")"));
    ASSERT_TRUE(Run(u"EXIT(\"done\") + 1"));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.GetValueStack().empty());
    EXPECT_EQ(worker.GetReturnValue().GetText(), u"done");
}

TEST_F(GxKivFlowBuiltinTest, ConditionalFormsActOnlyOnTheirBranch) {
    const int32_t before = LastLine(u"main");
    ASSERT_TRUE(Run(u"GOIF(0, \"@there\")"));  // no false label: go on
    EXPECT_EQ(Top().m_Position.m_Line, before + 1);
    ASSERT_TRUE(Run(u"GOIF(0, \"@there\", \"\")"));
    ASSERT_TRUE(Run(u"RETURNIF(0, 1)"));
    ASSERT_TRUE(Run(u"GOSUBIF(0, \"@sub\")"));
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Top().m_Position.m_Line, before + 4);

    ASSERT_TRUE(Run(u"GOIF(0.5, \"missing\", \"@there\")"));  // 0.5 converts to 0
    EXPECT_EQ(Top().m_Position.m_Line, 2);
    ASSERT_TRUE(Run(u"GOSUBIF(1, \"@sub\", \"missing\", ARRAY(4))"));
    ASSERT_EQ(Depth(), 2u);
    EXPECT_EQ(Top().m_LocalTable.Find(u"_")->m_Value.GetArraySize(), 1);
    ASSERT_TRUE(Run(u"RETURNIF(2, 9)"));
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(worker.GetReturnValue().ToInt64(), 9);
    EXPECT_EQ(Reports(), "");
}

TEST_F(GxKivFlowBuiltinTest, MissingLabelsStopTheScriptWithTwoReports) {
    for (const char16_t* statement : {u"GO(\"missing\")", u"GOSUB(\"missing\", 1)", u"GOIF(1, \"missing\")",
                                      u"GOSUBIF(0, \"\", \"missing\")", u"GO()"}) {
        SCOPED_TRACE(GxWideToUtf8(statement));
        kiv.reports.clear();
        kiv.ResetRunState();
        EXPECT_FALSE(Run(statement));
        EXPECT_TRUE(kiv.GetErrorFlag());
        EXPECT_EQ(Depth(), 1u);
        const std::string line = std::to_string(LastLine(u"main"));
        const std::string name = GxWideToUtf8(GxTestTokenizeLine(statement)[0].GetStr());
        ASSERT_EQ(kiv.reports.size(), 2u);
        EXPECT_EQ(GxWideToUtf8(kiv.reports[0])
                      .rfind("err main " + line + " " + name + ":飛び先のラベルが見つかりません[", 0),
                  0u)
            << GxWideToUtf8(kiv.reports[0]);
        EXPECT_EQ(GxWideToUtf8(kiv.reports[1]),
                  "err main " + line + " 関数実行時にエラーが発生したので停止します[builtin:" + name + "]");
    }
}

TEST_F(GxKivFlowBuiltinTest, LabelTestSeesGlobalLabelsFromAnyScriptAndLocalOnesFromTheirOwn) {
    const std::pair<const char16_t*, int64_t> cases[] = {
        {u"IsLabelExist(\"start\", \"nosuch\")", 1},
        {u"IsLabelExist(\"far\", \"main\")", 1},
        {u"IsLabelExist(\"@sub\", \"MAIN\")", 1},
        {u"IsLabelExist(\"@there\", \"other\")", 0},
        {u"IsLabelExist(\"@there\", \"nosuch\")", 0},
        {u"IsLabelExist(\"missing\", \"main\")", 0},
        {u"IsLabelExist()", 0},
    };
    for (const auto& [source, expected] : cases) {
        ASSERT_TRUE(Run(GxWString(u"$found = ") + source));
        EXPECT_EQ(Top().m_LocalTable.Find(u"found")->m_Value.ToInt64(), expected) << GxWideToUtf8(source);
    }
    EXPECT_EQ(Reports(), "warn main 4 未定義の変数 $found を使用しました[pc=9]\n");  // created by the first
}

// The lines exactly as the engine's error log receives them.
class GxKivFlowBuiltinLogTest : public FlowFixture<GxKivEx> {};

TEST_F(GxKivFlowBuiltinLogTest, MissingJumpTargetLogsTheJumpAndTheBuiltinFailure) {
    GxTestLogCapture log;
    EXPECT_FALSE(Run(u"GO(\"nowhere\")"));
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(GxWideToUtf8(log.Errors()[0]),
              "err:[Script=\"main\"/line=5] go:飛び先のラベルが見つかりません[nowhere]\n");
    EXPECT_EQ(GxWideToUtf8(log.Errors()[1]),
              "err:[Script=\"main\"/line=5] 関数実行時にエラーが発生したので停止します[builtin:go]\n");
    EXPECT_TRUE(kiv.GetErrorFlag());
}

}  // namespace
