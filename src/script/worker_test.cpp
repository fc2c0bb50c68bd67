#include "script/worker.h"

#include <gtest/gtest.h>

#include "script/value_test_util.h"
#include "support/script/kiv_program_builder.h"

namespace {

using namespace gx_kiv_test;

// "main": 0 label start, 1 text, 2 label @here, 3 text, 4 label sub, 5 text.
// "other": 0 text, 1 label @here, 2 text, 3 label far.
class GxKivWorkerControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        GxTestKivScriptBuilder(kiv, u"main")
            .Label(u"start")
            .Text(u"m1")
            .Label(u"@here")
            .Text(u"m3")
            .Label(u"sub")
            .Text(u"m5");
        GxTestKivScriptBuilder(kiv, u"other").Text(u"o0").Label(u"@here").Text(u"o2").Label(u"far");
        worker.InitVariables();
    }

    const GxKivExecStackElement& Top() { return worker.GetExecStack().back(); }
    void ExpectTopAt(const char16_t* script, int32_t line) {
        ASSERT_TRUE(worker.IsRunning());
        EXPECT_EQ(Top().m_Position.m_ScriptName, script);
        EXPECT_EQ(Top().m_Position.m_Line, line);
        EXPECT_EQ(Top().m_Position.m_Pos, 0);
        EXPECT_EQ(Top().m_Position.m_Entity, worker.FindScriptEntity(script));
        EXPECT_TRUE(Top().IsCallFrame());
    }

    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
};

TEST_F(GxKivWorkerControlTest, StartPutsOneFrameOnAGlobalLabel) {
    GxKivVariableTable locals;
    locals.AddLocal(u"x", Int(4));
    worker.GetValueStack().push_back(Int(1));
    ASSERT_TRUE(worker.Start(u"sub", &locals));
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    ExpectTopAt(u"main", 4);
    ASSERT_NE(Top().m_LocalTable.Find(u"x"), nullptr);
    EXPECT_EQ(Top().m_LocalTable.GetTableKind(), 1);
    EXPECT_TRUE(worker.GetValueStack().empty());
    EXPECT_EQ(worker.GetScriptName(), u"main");
    EXPECT_EQ(worker.GetLine(), 4);

    // Starting clears the stacks first, so '@' labels (which need a running
    // script) and missing labels leave the worker stopped.
    EXPECT_FALSE(worker.Start(u"@here"));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.Start(u"far"));
    EXPECT_FALSE(worker.Start(u"nowhere"));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetScriptName(), u"");
    EXPECT_EQ(worker.GetLine(), -1);
}

TEST_F(GxKivWorkerControlTest, JumpFindsAtLabelsInTheRunningScriptAndResetsTheStatement) {
    ASSERT_TRUE(worker.Start(u"far"));
    GxKivExecStackElement& frame = worker.GetExecStack().back();
    frame.m_LocalTable.AddLocal(u"kept", Int(1));
    frame.m_OpcodeList.push_back(Opc(2));
    frame.m_OpcodePos = 1;
    // A nested control block above the frame goes with the jump.
    worker.GetExecStack().emplace_back().m_BlockType = 5;

    ASSERT_TRUE(worker.Jump(u"@here"));
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    ExpectTopAt(u"other", 1);
    EXPECT_TRUE(Top().m_OpcodeList.empty());
    EXPECT_EQ(Top().m_OpcodePos, 0);
    EXPECT_NE(Top().m_LocalTable.Find(u"kept"), nullptr);  // no locals given: the frame keeps its own

    // A missing label changes nothing.
    worker.GetExecStack().back().m_Position.m_Pos = 7;
    EXPECT_FALSE(worker.Jump(u"@nowhere"));
    EXPECT_FALSE(worker.Jump(u"nowhere"));
    EXPECT_EQ(Top().m_Position.m_Line, 1);
    EXPECT_EQ(Top().m_Position.m_Pos, 7);

    // Given locals replace the frame's table; they may come from that very frame.
    GxKivVariableTable& own = worker.GetExecStack().back().m_LocalTable;
    own.AddLocal(u"y", Int(2));
    ASSERT_TRUE(worker.Jump(u"start", &own));
    ExpectTopAt(u"main", 0);
    EXPECT_NE(Top().m_LocalTable.Find(u"y"), nullptr);

    // From "main" the '@' label is main's.
    ASSERT_TRUE(worker.Jump(u"@here"));
    ExpectTopAt(u"main", 2);
}

TEST_F(GxKivWorkerControlTest, JumpWithoutAFramePushesOne) {
    ASSERT_TRUE(worker.Jump(u"far"));
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    ExpectTopAt(u"other", 3);
}

TEST_F(GxKivWorkerControlTest, CallAndReturn) {
    ASSERT_TRUE(worker.Start(u"start"));
    worker.GetExecStack().back().m_Position.m_Line = 1;  // the caller has moved on

    GxKivVariableSet arg(Str(u"value"));
    ASSERT_TRUE(worker.Call(u"@here", &arg));
    ASSERT_EQ(worker.GetExecStack().size(), 2u);
    ExpectTopAt(u"main", 2);
    const GxKivVariableSet* passed = Top().m_LocalTable.Find(u"_");
    ASSERT_NE(passed, nullptr);
    EXPECT_EQ(passed->m_Value.ToStr(), u"value");
    EXPECT_EQ(passed->m_Scope, 1);

    // An '@' label of the script that runs, though "other" has one of that name.
    EXPECT_FALSE(worker.Call(u"@nowhere"));
    EXPECT_EQ(worker.GetExecStack().size(), 2u);

    // Returning a value that lives in the frame being removed.
    GxKivVariable& local = worker.GetExecStack().back().m_LocalTable.GetVariables().front().m_Value;
    EXPECT_TRUE(worker.Return(&local));
    EXPECT_EQ(worker.GetReturnValue().ToStr(), u"value");
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    EXPECT_EQ(Top().m_Position.m_Line, 1);

    // Returning from the only frame ends the script.
    const GxKivVariable seven = Int(7);
    EXPECT_FALSE(worker.Return(&seven));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.GetReturnValue().ToInt64(), 7);
    EXPECT_FALSE(worker.Return());
    EXPECT_TRUE(worker.GetReturnValue().IsNull());
}

TEST_F(GxKivWorkerControlTest, ReturnPopsControlBlocksAboveTheFrame) {
    ASSERT_TRUE(worker.Start(u"start"));
    ASSERT_TRUE(worker.Call(u"sub"));
    for (int32_t type : {3, 8}) worker.GetExecStack().emplace_back().m_BlockType = type;
    EXPECT_TRUE(worker.Return());
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    ExpectTopAt(u"main", 0);

    // Only types 3 to 8 are control blocks.
    worker.GetExecStack().emplace_back().m_BlockType = 9;
    GxKivPopControlBlocks(worker.GetExecStack());
    EXPECT_EQ(worker.GetExecStack().size(), 2u);
}

TEST_F(GxKivWorkerControlTest, ExitAndClearStacks) {
    ASSERT_TRUE(worker.Start(u"start"));
    ASSERT_TRUE(worker.Call(u"sub"));
    worker.GetValueStack().push_back(Int(3));
    GxKivVariable& local = worker.GetExecStack().back().m_LocalTable.SetValue(u"r", -1, nullptr)->m_Value;
    local = Str(u"bye");
    worker.Exit(&local);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.GetValueStack().empty());
    EXPECT_EQ(worker.GetReturnValue().ToStr(), u"bye");

    worker.ClearStacks();
    EXPECT_TRUE(worker.GetReturnValue().IsNull());
    worker.Exit();
    EXPECT_TRUE(worker.GetReturnValue().IsNull());
}

TEST_F(GxKivWorkerControlTest, TheFromFormsLookInTheNamedScript) {
    ASSERT_TRUE(worker.Start(u"start"));
    GxKivVariableSet arg(Int(5));
    arg.m_Name = u"n";

    ASSERT_TRUE(worker.CallFrom(u"@here", u"other", &arg));
    ASSERT_EQ(worker.GetExecStack().size(), 2u);
    ExpectTopAt(u"other", 1);
    EXPECT_EQ(Top().m_LocalTable.Find(u"n")->m_Value.ToInt64(), 5);

    // JumpFrom replaces the top frame; its argument may live in that frame.
    const GxKivVariableSet& inFrame = worker.GetExecStack().back().m_LocalTable.GetVariables().front();
    ASSERT_TRUE(worker.JumpFrom(u"@here", u"main", &inFrame));
    ASSERT_EQ(worker.GetExecStack().size(), 2u);
    ExpectTopAt(u"main", 2);
    EXPECT_EQ(Top().m_LocalTable.Find(u"n")->m_Value.ToInt64(), 5);

    // An unknown script leaves only the global labels.
    EXPECT_FALSE(worker.JumpFrom(u"@here", u"missing"));
    EXPECT_FALSE(worker.CallFrom(u"@here", u""));
    EXPECT_TRUE(worker.CallFrom(u"far", u"missing"));
    EXPECT_EQ(worker.GetExecStack().size(), 3u);

    // Starting clears the stack that holds the argument: it is copied first.
    const GxKivVariableSet& inStack = worker.GetExecStack()[1].m_LocalTable.GetVariables().front();
    ASSERT_TRUE(worker.StartFrom(u"@here", u"other", &inStack));
    ASSERT_EQ(worker.GetExecStack().size(), 1u);
    ExpectTopAt(u"other", 1);
    EXPECT_EQ(Top().m_LocalTable.Find(u"n")->m_Value.ToInt64(), 5);
    EXPECT_FALSE(worker.StartFrom(u"@nowhere", u"other"));
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(GxKivWorkerControlTest, FramesStayInPlaceWhileCallsNestDeeply) {
    ASSERT_TRUE(worker.Start(u"start"));
    const GxKivExecStackElement& bottom = worker.GetExecStack().front();
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(worker.Call(u"sub"));
    EXPECT_EQ(worker.GetExecStack().size(), 2001u);
    // Still the same object (a vector would have moved it several times).
    EXPECT_EQ(&bottom, &worker.GetExecStack().front());
    EXPECT_EQ(bottom.m_Position.m_Line, 0);
    while (worker.Return()) {
    }
    EXPECT_FALSE(worker.IsRunning());
}

TEST_F(GxKivWorkerControlTest, ReportLinesPointBeforeThePosition) {
    EXPECT_EQ(worker.GetReportLine(), -1);
    ASSERT_TRUE(worker.Start(u"sub"));     // main line 4
    EXPECT_EQ(worker.GetReportLine(), 4);  // line 3 holds tokens: shown as 3 + 1
    worker.GetExecStack().back().m_Position.m_Line = 1;
    EXPECT_EQ(worker.GetReportLine(), 0);  // the search starts at line 0, never found
    worker.GetExecStack().back().m_Position.m_Line = 40;
    EXPECT_EQ(worker.GetReportLine(), 6);

    // Without a known entity the line itself.
    GxKivExecStackElement loose;
    loose.m_Position.m_Line = 12;
    EXPECT_EQ(worker.GetReportLine(&loose), 12);
    EXPECT_EQ(worker.GetLine(&loose), 12);
}

}  // namespace
