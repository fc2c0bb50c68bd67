// Values nested past what a save holds: saving cuts them and reports a run
// error, loading passes over them in step, and the variables around them stay
// whole in every form.
#include <gtest/gtest.h>

#include <string>

#include "script/kiv.h"
#include "script/script_host.h"
#include "script/variable_table.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "support/script/kiv_test_source.h"

namespace {

using VT = GxKivValueType;
constexpr int32_t kLimit = GxKivVariable::kMaxNestingDepth;

// Writer and reader of one entry name the same form, so that the reader understands what the
// writer stored.
struct NestingForm {
    const char* name;
    GxTestContentWriter writer;
    GxTestContentReader reader;
};

const NestingForm kNestingForms[] = {
    {"Binary", GxTestContentWriter::Binary, GxTestContentReader::Binary},
    {"Compressed", GxTestContentWriter::Compressed, GxTestContentReader::Compressed},
    {"Text", GxTestContentWriter::Text, GxTestContentReader::Text},
};

// How many arrays stand inside each other from the top, and what the
// innermost non-array value is.
int32_t ArrayLevels(const GxKivVariable& value, const GxKivVariable** innermost) {
    // Follows only arrays of exactly one element; an empty or longer array ends the walk and is
    // itself reported as the innermost value. For [[9]] the result is 2 and innermost points at
    // the 9, inside the value passed in, which must therefore outlive the pointer.
    int32_t levels = 0;
    const GxKivVariable* at = &value;
    while (at->IsType(VT::Array) && at->GetElements().size() == 1) {
        ++levels;
        at = &at->GetElements().front();
    }
    *innermost = at;
    return levels;
}

// Wraps from the inside out: Nested(2, 9) goes from 9 to [9] to [[9]]. The moves hand the payload
// over, where a copy would duplicate all levels built so far in every round.
GxKivVariable Nested(int32_t levels, int64_t innermost) {
    GxKivVariable value;
    value.SetInt(innermost);
    for (int32_t i = 0; i < levels; ++i) {
        GxKivVariable outer;
        outer.MakeArray(1);
        *outer.GetElement(0) = std::move(value);
        value = std::move(outer);
    }
    return value;
}

class ValueNestingTest : public testing::TestWithParam<NestingForm> {};

// The form's name becomes the suffix of the test name, so it has to be unique and made of
// characters that gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Forms, ValueNestingTest, testing::ValuesIn(kNestingForms),
                         [](const testing::TestParamInfo<NestingForm>& info) { return info.param.name; });

// The script builds $a 1,100 arrays deep in a loop, then the game is saved.
TEST_P(ValueNestingTest, AScriptValueTooDeepIsSavedCutWithARunErrorAndTheOtherVariablesSurvive) {
    GxTestTempFolder game;
    GxTestWorkingFolder cwd(game.Native());
    GxKiv program;
    GxTestKivScriptBuilder main(program, u"main");
    // GlobalInGame is the scope that the InGame save below takes in; the checks after loading find
    // the variables only because of it.
    main.Variable(u"a", GxKivScope::GlobalInGame, GxKivVariable());
    main.Variable(u"i", GxKivScope::GlobalInGame, GxKivVariable());
    main.Variable(u"after", GxKivScope::GlobalInGame, GxKivVariable());
    // The loop body runs for $i from 0 to 1099, which wraps the starting 0 in 1,100 arrays, 76
    // more than the limit of 1,024. $i and $after are the ordinary variables that must come
    // through beside it.
    GxTestKivSource(main, {
                              u"*start",
                              u"$a = 0",
                              u"$i = 0",
                              u"*loop",
                              u"$a = ARRAY($a)",
                              u"$i = $i + 1",
                              u"GOIF($i < 1100, \"loop\")",
                              u"$after = \"kept\"",
                          });
    game.WriteFile("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
    GxKivSystemInit(nullptr);
    ASSERT_TRUE(GxKivLoadBinCode());
    ASSERT_TRUE(GxKivRunLabelToEnd(u"start"));
    GxKiv& kiv = *GxGetKivSystem().GetKiv();
    GxKivWorker& worker = *GxGetKivSystem().GetWorker();
    ASSERT_FALSE(kiv.GetErrorFlag());
    const GxKivVariable* innermost = nullptr;
    // The limit belongs to storing alone: in the running script the value keeps its full depth.
    ASSERT_EQ(ArrayLevels(worker.GetGlobalTable().Find(u"a")->m_Value, &innermost), 1100);

    GxTestLogCapture log;
    // Starts as true, so the check below passes only if the callback ran and stored a false.
    bool saved = true;
    GxTestStoredContent stored(GetParam().writer, GetParam().reader, "BGD", [&](GxContentWriterBase& writer) {
        saved = worker.SaveVariables(writer, static_cast<int32_t>(GxKivSaveKind::InGame));
    });
    EXPECT_FALSE(saved) << "a cut value is not a whole save";
    EXPECT_TRUE(kiv.GetErrorFlag()) << "the refusal stops the scripts like any run error";
    ASSERT_FALSE(log.Errors().empty());
    // SaveAt logs its own message under GxKivVariable::Save. The one looked for here comes after
    // it and names the variable, a.
    EXPECT_NE(log.Errors().back().find(u"a:SaveVariables/配列の入れ子が深すぎます"), GxWString::npos);

    // A second worker on an empty program, so the values found in it can only come from the stored
    // data.
    GxKiv freshProgram;
    GxKivWorker fresh(freshProgram, u"MAIN_WORKER");
    // The Null written in place of the cut array leaves the deepest stored array at level 1023,
    // which LoadAt still accepts.
    EXPECT_TRUE(fresh.LoadVariables(stored.Reader(), static_cast<int32_t>(GxKivSaveKind::InGame)))
        << "what was stored reads back without a refusal";
    EXPECT_TRUE(stored.Reader().IsEnd());
    ASSERT_NE(fresh.GetGlobalTable().Find(u"i"), nullptr);
    EXPECT_EQ(fresh.GetGlobalTable().Find(u"i")->m_Value.ToInt64(), 1100);
    EXPECT_EQ(fresh.GetGlobalTable().Find(u"after")->m_Value.ToStr(), u"kept");
    // The arrays at levels 0 to 1023 make 1,024, and the place at level 1024 holds the Null.
    EXPECT_EQ(ArrayLevels(fresh.GetGlobalTable().Find(u"a")->m_Value, &innermost), kLimit);
    EXPECT_TRUE(innermost->IsType(VT::Null)) << "the part below the limit is stored as Null";
    GxKivSystemTerm();
}

// A hostile stream: a value 2,000 arrays deep, then an ordinary variable.
TEST_P(ValueNestingTest, AStoredValueTooDeepIsPassedOverAndTheNextVariablesLoad) {
    GxTestLogCapture log;
    // Written record by record, because Save would cut the value at the limit and the loader would
    // have nothing to refuse.
    GxTestStoredContent stored(GetParam().writer, GetParam().reader, "BGD", [](GxContentWriterBase& writer) {
        writer.WriteS32("m_VariablesSize", 2);
        for (int32_t i = 0; i < 2000; ++i) {
            writer.WriteU32("m_ValueType", static_cast<uint32_t>(VT::Array));
            // Level 1000 announces three elements: the two siblings written here and the array
            // that the next round writes. It lies above the cut, so LoadAt builds the siblings
            // before it meets the array it refuses.
            writer.WriteS32("m_ArraySize", i == 1000 ? 3 : 1);
            if (i == 1000) {  // siblings of every kind on the way down
                writer.WriteU32("m_ValueType", static_cast<uint32_t>(VT::Str));
                writer.WriteString("m_Str", u"side");
                writer.WriteU32("m_ValueType", static_cast<uint32_t>(VT::Float));
                writer.WriteS64("m_IntOfFloat", 0);
            }
        }
        // Reached only by SkipValues, which starts with the one element of the array at level 1024
        // and passes 975 arrays and this Int.
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(VT::Int));
        writer.WriteS64("m_IntOfFloat", 5);
        // Scope and name follow the value in each record, so skipping one value too few or too
        // many would misread them and lose the next variable.
        writer.WriteS32("m_Scope", static_cast<int32_t>(GxKivScope::GlobalInGame));
        writer.WriteString("m_Name", u"deep");
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(VT::Int));
        writer.WriteS64("m_IntOfFloat", 77);
        writer.WriteS32("m_Scope", static_cast<int32_t>(GxKivScope::GlobalInGame));
        writer.WriteString("m_Name", u"next");
    });
    GxKivVariableTable table;
    EXPECT_FALSE(table.Load(stored.Reader(), static_cast<int32_t>(GxKivSaveKind::InGame)));
    EXPECT_TRUE(stored.Reader().IsEnd());
    ASSERT_NE(table.Find(u"next"), nullptr);
    EXPECT_EQ(table.Find(u"next")->m_Value.ToInt64(), 77);
    ASSERT_NE(table.Find(u"deep"), nullptr) << "the refused value's variable is kept, cut";
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors().front().find(u"GxKivVariable::Load/配列の入れ子が深すぎます"), GxWString::npos);
}

TEST_P(ValueNestingTest, ValuesWithinTheLimitRoundTripUnchanged) {
    // The limit itself is the edge case: its deepest array is at level 1023, and the Int at level
    // 1024 passes because the depth test applies to arrays alone.
    for (int32_t levels : {1000, kLimit}) {
        const GxKivVariable value = Nested(levels, 9);
        // Starts as false, so a callback that did not run cannot pass for a successful save.
        bool saved = false;
        GxTestStoredContent stored(GetParam().writer, GetParam().reader, "VAL",
                                   [&](GxContentWriterBase& writer) { saved = value.Save(writer); });
        EXPECT_TRUE(saved) << levels;
        GxKivVariable loaded;
        EXPECT_TRUE(loaded.Load(stored.Reader())) << levels;
        const GxKivVariable* innermost = nullptr;
        EXPECT_EQ(ArrayLevels(loaded, &innermost), levels);
        EXPECT_EQ(innermost->ToInt64(), 9);
    }
}

}  // namespace
