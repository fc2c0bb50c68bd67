/*
 * Checks the compiled program held by GxKiv, the positions that walk its script lines, and the
 * reports it sends out. Programs are built in memory, through GxTestKivScriptBuilder or by filling
 * the records directly, and then queried. The label tests share one fixture with a worker, because
 * '@' names are resolved through the running script's entity. The report tests replace the virtual
 * sinks or capture the log, so they compare the finished text.
 */
#include "script/kiv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "script/script_entity.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/log_capture.h"
#include "support/script/kiv_program_builder.h"

namespace {

using namespace gx_kiv_test;

// Two scripts with an '@' label of the same name, a global label that shares
// its name with one of them, and a global label declared in "second".
class GxKivLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Declaring "first" before "second" matters: the first declaration of a global name wins,
        // and the tests expect "start" to belong to "first".
        GxTestKivScriptBuilder(kiv, u"first").Label(u"@loop").Text(u"first loop").Label(u"start");
        GxTestKivScriptBuilder second(kiv, u"second");
        second.Text(u"head").Label(u"@loop").Label(u"elsewhere");
        // The script's own copy of a plain name: never found, plain names are global.
        GxKivLabelDefinition shadow;
        shadow.m_Name = u"start";
        shadow.m_Position.m_ScriptName = u"second";
        shadow.m_Position.m_Line = 0;
        // Written straight into the script's own map and not through AddLabel, so the global
        // "start" of "first" is left as it was.
        second.Script().m_LabelDefine.emplace(shadow.m_Name, shadow);
        // The worker member was constructed while kiv had no scripts, so its variables are set up
        // here, once both exist; the tests then ask it for their entities.
        worker.InitVariables();
    }

    // Declared before the worker, which is constructed from it and must be destroyed first.
    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
};

// FindLabelFrom takes the script from a worker's entity and FindLabelInScript takes it directly;
// both must follow the same rule for '@' names.
TEST_F(GxKivLabelTest, AtLabelsAreLocalToTheirScriptAndOtherNamesAreGlobal) {
    const GxKivScript* first = kiv.FindScript(u"first");
    const GxKivScript* second = kiv.FindScript(u"second");
    ASSERT_TRUE(first && second);

    const GxKivLabelDefinition* loop = kiv.FindLabelFrom(u"@loop", worker.FindScriptEntity(u"second"));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_Position.m_ScriptName, u"second");
    EXPECT_EQ(loop->m_Position.m_Line, 1);
    // The same name asked through the other script gives the other record, so neither '@loop'
    // hides the other.
    loop = kiv.FindLabelInScript(u"@loop", first);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_Position.m_ScriptName, u"first");
    // No script, or no entity: an '@' name never reaches the global labels.
    EXPECT_EQ(kiv.FindLabelInScript(u"@loop", nullptr), nullptr);
    EXPECT_EQ(kiv.FindLabelFrom(u"@loop", nullptr), nullptr);
    EXPECT_EQ(kiv.FindLabelFrom(u"@loop", worker.FindScriptEntity(u"missing")), nullptr);

    // A plain name is global even from a script that has its own label of it.
    const GxKivLabelDefinition* start = kiv.FindLabelInScript(u"start", second);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_Position.m_ScriptName, u"first");
    // Comparing pointers shows that the lookup through "first" hands out the global record itself,
    // although "elsewhere" was declared in "second".
    EXPECT_EQ(kiv.FindLabelInScript(u"elsewhere", first), kiv.FindLabel(u"elsewhere"));
    EXPECT_EQ(kiv.FindLabelInScript(u"", first), nullptr);
    EXPECT_EQ(kiv.FindLabel(u"START"), nullptr);  // exact case
    EXPECT_EQ(kiv.FindLabel(u"@loop"), nullptr);  // '@' labels are not in the global map
}

// Jumps keep the global labels they found: a kept label must not outlive
// the program, and '@' names still go to the running script.
TEST_F(GxKivLabelTest, LabelsFoundToRunFollowTheScriptAndAClearedProgram) {
    GxKivScriptEntity* second = worker.FindScriptEntity(u"second");
    ASSERT_NE(second, nullptr);
    // The first search for a global name; the same search without an entity below must give the
    // same record, since a plain name does not depend on who asks.
    const GxKivLabelDefinition* start = kiv.FindLabelToRun(u"start", second);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_Position.m_ScriptName, u"first");
    EXPECT_EQ(kiv.FindLabelToRun(u"start", nullptr), start);
    const GxKivLabelDefinition* loop = kiv.FindLabelToRun(u"@loop", second);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->m_Position.m_ScriptName, u"second");
    // Asked right after the '@loop' of "second": an '@' label kept by name alone would wrongly
    // come back here.
    EXPECT_EQ(kiv.FindLabelToRun(u"@loop", worker.FindScriptEntity(u"first"))->m_Position.m_ScriptName,
              u"first");
    EXPECT_EQ(kiv.FindLabelToRun(u"missing", second), nullptr);

    // Clear destroys the record that start points to, so that pointer must not be used again
    // before it is assigned anew.
    kiv.Clear();
    EXPECT_EQ(kiv.FindLabelToRun(u"start", nullptr), nullptr);
    // The new program uses the old name at another place. The search just before found nothing, so
    // this also shows that a miss is not remembered once the label exists.
    GxTestKivScriptBuilder(kiv, u"third").Text(u"x").Label(u"start");
    start = kiv.FindLabelToRun(u"start", nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->m_Position.m_ScriptName, u"third");
    EXPECT_EQ(start->m_Position.m_Line, 1);
}

// The second argument is a script name and matters only for '@' names: a plain label exists even
// when the named script does not, while '@loop' needs a script that declares it.
TEST_F(GxKivLabelTest, LabelExistence) {
    EXPECT_TRUE(kiv.IsLabelExist(u"start", u"no such script"));
    EXPECT_TRUE(kiv.IsLabelExist(u"start", u""));
    EXPECT_FALSE(kiv.IsLabelExist(u"@loop", u"no such script"));
    EXPECT_TRUE(kiv.IsLabelExist(u"@loop", u"second"));
    EXPECT_FALSE(kiv.IsLabelExist(u"@other", u"second"));
    EXPECT_FALSE(kiv.IsLabelExist(u"missing", u"first"));
}

// Each record is changed and added again under the same name. The refused second add must leave
// the stored value alone, and the stored record must be a copy, since the caller's object changes
// afterwards.
TEST(GxKivProgramTest, AddingKeepsTheFirstOfEachName) {
    GxKiv kiv;
    GxKivLabelDefinition label;
    label.m_Name = u"a";
    label.m_Position.m_Line = 3;
    EXPECT_TRUE(kiv.AddLabel(label));
    label.m_Position.m_Line = 9;
    EXPECT_FALSE(kiv.AddLabel(label));
    EXPECT_EQ(kiv.FindLabel(u"a")->m_Position.m_Line, 3);

    GxKivVariableDefinition variable;
    variable.m_Name = u"v";
    variable.m_Value = Int(1);
    EXPECT_TRUE(kiv.AddVariableDefinition(variable));
    variable.m_Value = Int(2);
    EXPECT_FALSE(kiv.AddVariableDefinition(variable));
    EXPECT_EQ(kiv.FindVariableDefinition(u"v")->m_Value.ToInt64(), 1);
    EXPECT_EQ(kiv.FindVariableDefinition(u"V"), nullptr);

    GxKivBuiltinDefinition builtin;
    // The defaults matter because a record may be added with only some members set, as
    // m_RelatedIndex and m_BuiltinType are left here.
    EXPECT_EQ(builtin.m_BuiltinIndex, -1);
    EXPECT_EQ(builtin.m_RelatedIndex, -1);
    EXPECT_EQ(builtin.m_BuiltinType, 1);
    builtin.m_Name = u"print";
    builtin.m_BuiltinIndex = 4;
    EXPECT_TRUE(kiv.AddBuiltinDefinition(builtin));
    EXPECT_FALSE(kiv.AddBuiltinDefinition(builtin));
    EXPECT_EQ(kiv.FindBuiltinDefinition(u"print")->m_BuiltinIndex, 4);

    EXPECT_TRUE(kiv.AddNamedValue(u"n", Str(u"x")));
    EXPECT_FALSE(kiv.AddNamedValue(u"n", Str(u"y")));
    EXPECT_EQ(kiv.FindNamedValue(u"n")->ToStr(), u"x");
    EXPECT_EQ(kiv.FindNamedValue(u"m"), nullptr);

    GxKivScript script;
    script.m_ScriptName = u"s";
    script.m_Lines.resize(2);
    // AddScript reports through a pointer, not a bool: null means that the name was taken. The
    // script found afterwards still has 2 lines, not the 5 of the refused one.
    EXPECT_NE(kiv.AddScript(script), nullptr);
    script.m_Lines.resize(5);
    EXPECT_EQ(kiv.AddScript(script), nullptr);
    EXPECT_EQ(kiv.FindScript(u"s")->GetLineCount(), 2);

    // Clear drops the program but not the EXTERN variables.
    kiv.GetExternTable().AddLocal(u"kept", Int(1));
    // Set before Clear to show that clearing the program leaves the error flag standing; only
    // ResetRunState below takes it back.
    kiv.SetErrorFlag();
    kiv.Clear();
    EXPECT_TRUE(kiv.GetLabels().empty());
    EXPECT_TRUE(kiv.GetVariableDefinitions().empty());
    EXPECT_TRUE(kiv.GetBuiltinDefinitions().empty());
    EXPECT_TRUE(kiv.GetScripts().empty());
    EXPECT_EQ(kiv.FindNamedValue(u"n"), nullptr);
    EXPECT_NE(kiv.GetExternTable().Find(u"kept"), nullptr);
    EXPECT_TRUE(kiv.GetErrorFlag());
    kiv.ResetRunState();
    EXPECT_FALSE(kiv.GetErrorFlag());
}

// Lines: 0 "a b", 1 empty, 2 empty, 3 "c", 4 empty.
GxKivScript StepScript() {
    GxKivScript script;
    // All five lines are made at once, so the ones not assigned below stay in place without tokens
    // and keep their line numbers.
    script.m_Lines.resize(5);
    script.m_Lines[0].m_Tokens = {GxTestToken(GxKivTokenKind::VarName, u"a"),
                                  GxTestToken(GxKivTokenKind::VarName, u"b")};
    script.m_Lines[3].m_Tokens = {GxTestToken(GxKivTokenKind::VarName, u"c")};
    return script;
}

// What was kept from a script's lines holds only while their stamp stays:
// every way of editing them takes a new one, reading takes none, and no two
// sets of lines (a copy, a script moved from, a loaded one) share one.
TEST(GxKivScriptLinesTest, EveryEditTakesANewStamp) {
    // One way of changing a script's lines; the name appears in the trace when its case fails.
    struct EditCase {
        const char* what;
        std::function<void(GxKivScript&)> edit;
    };
    const GxKivToken token = GxTestToken(GxKivTokenKind::VarName, u"z");
    const std::vector<EditCase> edits = {
        {"a line's tokens", [&](GxKivScript& s) { s.m_Lines[3].m_Tokens = {token}; }},
        {"the last line", [&](GxKivScript& s) { s.m_Lines.back().m_Tokens.clear(); }},
        {"a line through an iterator", [&](GxKivScript& s) { s.m_Lines.begin()->m_Tokens.push_back(token); }},
        {"a line added", [&](GxKivScript& s) { s.m_Lines.emplace_back(); }},
        {"a line pushed", [&](GxKivScript& s) { s.m_Lines.push_back(GxKivScriptStep{{token}}); }},
        {"a line inserted", [&](GxKivScript& s) { s.m_Lines.insert(s.m_Lines.begin(), GxKivScriptStep{}); }},
        {"resized", [&](GxKivScript& s) { s.m_Lines.resize(2); }},
        {"cleared", [&](GxKivScript& s) { s.m_Lines.clear(); }},
        {"the vector", [&](GxKivScript& s) { s.m_Lines.Vector().pop_back(); }},
        {"assigned", [&](GxKivScript& s) { s = StepScript(); }},
    };
    for (const EditCase& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Every case gets a fresh script, so a stamp taken by one edit cannot make the next case
        // pass.
        GxKivScript script = StepScript();
        const uint64_t before = script.m_Lines.Stamp();
        edit.edit(script);
        // Only inequality is checked: stamps identify a state of the lines, and no order between
        // them is promised.
        EXPECT_NE(script.m_Lines.Stamp(), before);
    }

    GxKivScript script = StepScript();
    const uint64_t stamp = script.m_Lines.Stamp();
    // Reading goes through a const reference, which picks the const accessors. The same indexing
    // on the non-const script hands out a line that can be changed and may take a new stamp.
    const GxKivScript& reader = script;
    EXPECT_EQ(reader.m_Lines[3].m_Tokens.size(), 1u);
    EXPECT_EQ(reader.GetToken(0, 1).GetStr(), u"b");
    EXPECT_EQ(reader.GetTokenCount(0), 2);
    for (const GxKivScriptStep& line : reader.m_Lines) EXPECT_LE(line.m_Tokens.size(), 2u);
    EXPECT_EQ(script.m_Lines.Stamp(), stamp);

    // The copy holds equal lines but gets its own stamp, because the two scripts can be edited
    // separately from here on.
    const GxKivScript copy = script;
    EXPECT_NE(copy.m_Lines.Stamp(), stamp);
    const GxKivScript moved = std::move(script);
    EXPECT_NE(moved.m_Lines.Stamp(), stamp);
    EXPECT_NE(moved.m_Lines.Stamp(), copy.m_Lines.Stamp());
    EXPECT_NE(script.m_Lines.Stamp(), stamp);  // NOLINT(bugprone-use-after-move): the emptied lines changed
}

// One step from a position: the expected return value and the expected position afterwards, which
// is checked for failed steps too because they may still move it.
struct StepCase {
    const char* what;
    GxKivRunPos from;
    bool result;
    GxKivRunPos to;
};

TEST(GxKivRunPosTest, StepsInsideALine) {
    const GxKivScript script = StepScript();
    const StepCase inLine[] = {
        {"to the next token", {0, 0}, true, {0, 1}},
        {"off the line's end", {0, 1}, false, {0, 2}},
        {"not across an empty line", {1, -1}, false, {1, 0}},
        {"a negative index is not inside", {0, -5}, false, {0, 2}},
        {"past the last line", {7, 3}, false, {5, 0}},
        {"a negative line stays", {-3, 2}, false, {-3, 2}},
    };
    for (const StepCase& c : inLine) {
        // The step changes the position in place, so it runs on a copy.
        GxKivRunPos at = c.from;
        EXPECT_EQ(at.NextTokenInLine(script), c.result) << c.what;
        EXPECT_EQ(at, c.to) << c.what;
    }
    // Going back, -1 is the resting place before the first token, and {0, 2} returns to the last
    // token, {0, 1}. Unlike the forward step, a negative line does not stay as it was: {-4, 3}
    // becomes {-1, 0}.
    const StepCase back[] = {
        {"one token back", {0, 1}, true, {0, 0}},
        {"before the first token", {0, 0}, false, {0, -1}},
        {"not below -1", {0, -1}, false, {0, -1}},
        {"from past the line's end onto its last token", {0, 2}, true, {0, 1}},
        {"a negative line", {-4, 3}, false, {-1, 0}},
        {"past the end", {9, 3}, false, {5, 0}},
    };
    for (const StepCase& c : back) {
        GxKivRunPos at = c.from;
        EXPECT_EQ(at.PrevToken(script), c.result) << c.what;
        EXPECT_EQ(at, c.to) << c.what;
    }
}

TEST(GxKivRunPosTest, NextLineAndTheLastNonEmptyLine) {
    const GxKivScript script = StepScript();
    const std::pair<GxKivRunPos, GxKivRunPos> lines[] = {
        {{0, 1}, {1, 0}}, {{4, 0}, {5, 0}},  {{5, 0}, {5, 0}},
        {{8, 2}, {8, 2}}, {{-1, 0}, {0, 0}}, {{6, -1}, {7, 0}},
    };
    for (const auto& [from, to] : lines) {
        GxKivRunPos at = from;
        at.NextLine(script);
        EXPECT_EQ(at, to) << from.m_Line << "," << from.m_Pos;
    }
    EXPECT_EQ(GxKivRunPos(4, 0).FindNonEmptyLineBefore(script), 3);
    EXPECT_EQ(GxKivRunPos(3, 0).FindNonEmptyLineBefore(script), 3);
    EXPECT_EQ(GxKivRunPos(2, 0).FindNonEmptyLineBefore(script), -1);  // line 0 is never returned
    EXPECT_EQ(GxKivRunPos(0, 0).FindNonEmptyLineBefore(script), -1);
    EXPECT_EQ(GxKivRunPos(2'000'000'000, 0).FindNonEmptyLineBefore(script), 3);
    EXPECT_EQ(GxKivRunPos(-7, 0).FindNonEmptyLineBefore(script), -1);
}

// Keeps what the sinks receive.
class RecordingKiv : public GxKiv {
public:
    std::vector<std::u16string> reports;

protected:
    // The prefix tells which sink was called, and the line number is recorded as it arrives,
    // without the shift to one-based numbers that the log text has.
    void WriteMessage(const GxWString& text) override { reports.push_back(u"msg " + text); }
    void WriteWarning(const GxWString& script, int32_t line, const GxWString& message) override {
        reports.push_back(u"warn " + script + u" " + GxFormatString(u"%d", line) + u" " + message);
    }
    void WriteError(const GxWString& script, int32_t line, const GxWString& message) override {
        reports.push_back(u"err " + script + u" " + GxFormatString(u"%d", line) + u" " + message);
    }
};

TEST(GxKivReportTest, SinksReceiveFormattedTextCutToTheBuffer) {
    RecordingKiv kiv;
    kiv.Message(u"%s=%d", u"x", 5);
    kiv.Warning(u"main", 9, u"[%s]", u"w");
    // "%%" comes out as a single percent sign, so the text is formatted even when no arguments
    // follow.
    kiv.Error(u"*", -1, u"plain %%");
    ASSERT_EQ(kiv.reports.size(), 3u);
    EXPECT_EQ(kiv.reports[0], u"msg x=5");
    EXPECT_EQ(kiv.reports[1], u"warn main 9 [w]");
    EXPECT_EQ(kiv.reports[2], u"err * -1 plain %");
    EXPECT_FALSE(kiv.GetErrorFlag());  // reporting never stops the scripts by itself

    const GxWString longText(3000, u'a');
    // A report keeps at most 1023 UTF-16 units.
    EXPECT_EQ(GxKivFormatReport(u"%s", longText).size(), 1023u);
    // A cut never splits a surrogate pair.
    GxWString pairs(1022, u'b');
    // Each emoji takes two units, so the first pair fills indexes 1022 and 1023. A plain cut at
    // 1023 units would keep only its first half, so the cut falls back to 1022.
    pairs += u"\U0001F600\U0001F600";
    EXPECT_EQ(GxKivCutReport(pairs), GxWString(1022, u'b'));
}

TEST(GxKivReportTest, TheEngineInterpreterWritesToTheLogs) {
    GxKivEx kiv;
    // Must exist before the first report, since it collects only what is logged during its life.
    GxTestLogCapture log;
    kiv.Message(u"%s", u"text line");
    kiv.Warning(u"main", 9, u"不明な単語を発見。スキップされます[%s]", u"x");
    kiv.Error(u"*", -1, u"%s", u"stopped");
    using Line = std::pair<int32_t, GxWString>;
    // The number is what the capture records for each kind: 2 for Message, 0 for Warning, 1 for
    // Error. The text shows lines counted from one, so 9 becomes 10 and -1, no line, becomes 0.
    const std::vector<Line> expected = {
        {2, u"text line\n"},
        {0, u"warn:[Script=\"main\"/line=10] 不明な単語を発見。スキップされます[x]\n"},
        {1, u"err:[Script=\"*\"/line=0] stopped\n"},
    };
    EXPECT_EQ(log.Lines(), expected);

    // A message is data, never a format.
    kiv.Error(u"s", 0, u"%s", u"100%d");
    // The "%d" that arrived as an argument is still there, so the finished text was not formatted
    // a second time.
    EXPECT_EQ(log.Errors().back(), u"err:[Script=\"s\"/line=1] 100%d\n");
}

TEST(GxKivReportTest, WorkerErrorsNameTheBuiltinScriptAndLine) {
    RecordingKiv kiv;
    GxTestKivScriptBuilder(kiv, u"main").Label(u"go").Text(u"a").Text(u"b");
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    worker.InitVariables();
    // Has to succeed before the next step, which reads the top of the execution stack.
    ASSERT_TRUE(worker.Start(u"go"));
    // Moves the top frame by hand; the first report must show this line.
    worker.GetExecStack().back().m_Position.m_Line = 2;

    worker.ReportError(u"jump", worker.GetCurrentEntity(), &worker.GetExecStack(),
                       u"飛び先のラベルが見つかりません[%s]", u"x");
    worker.ReportError(u"call", nullptr, nullptr, u"no %s", u"place");
    // An entity without a script, together with a stack without frames, must give the same "*" and
    // -1 as passing null for both.
    GxKivScriptEntity scriptless(&kiv, &worker, nullptr);
    const GxKivExecStack empty;
    worker.ReportError(u"f", &scriptless, &empty, u"m");
    ASSERT_EQ(kiv.reports.size(), 3u);
    EXPECT_EQ(kiv.reports[0], u"err main 2 jump:飛び先のラベルが見つかりません[x]");
    EXPECT_EQ(kiv.reports[1], u"err * -1 call:no place");
    EXPECT_EQ(kiv.reports[2], u"err * -1 f:m");
    EXPECT_FALSE(kiv.GetErrorFlag());
}

}  // namespace
