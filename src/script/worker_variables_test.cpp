/*
 * Checks how script variables are created, looked up, reset, topped up and dumped in the four
 * places that hold them: LOCAL in a stack frame, STATIC in a script's entity, GLOBAL in the worker
 * and EXTERN in the interpreter. Two fixture helpers work as a pair: Scribble overwrites the
 * values, then a reset or top-up runs, and InitialPattern shows as a string of digits which scopes
 * hold their initial value again. The interpreter looks after EXTERN and the worker after GLOBAL
 * and STATIC, so a full reset takes a call to each.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/kiv.h"
#include "script/script_entity.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/script/kiv_program_builder.h"

namespace {

using namespace gx_kiv_test;
using S = GxKivScope;

// One variable per scope of each place, each holding its scope code times 10,
// and a name "shared" in every place that shows which table a lookup found.
class GxKivWorkerVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming each variable after its scope lets InitialPattern find it again from the scope
        // number alone.
        for (S scope : {S::ExternPerman, S::ExternInGame, S::ExternNoSave, S::GlobalPerman, S::GlobalInGame,
                        S::GlobalNoSave}) {
            GxTestAddVariable(kiv, GxKivGetScopeName(static_cast<int32_t>(scope)), scope, ScopeValue(scope));
        }
        GxTestAddVariable(kiv, u"shared", S::ExternInGame, Str(u"extern"));
        GxTestAddVariable(kiv, u"globalShared", S::GlobalInGame, Str(u"global"));
        // The size 3 wins over the value 5: the variable starts as an array of three whose first
        // element is Null.
        GxTestAddVariable(kiv, u"list", S::GlobalInGame, Int(5), 3);
        GxTestAddVariable(kiv, u"ready", S::GlobalInGame, Arr(1), 6);  // an Array keeps its own size

        GxTestKivScriptBuilder a(kiv, u"a");
        a.Label(u"go");
        for (S scope : {S::StaticPerman, S::StaticInGame, S::StaticNoSave}) {
            a.Variable(GxKivGetScopeName(static_cast<int32_t>(scope)), scope, ScopeValue(scope));
        }
        a.Variable(u"shared", S::StaticInGame, Str(u"static"));
        GxTestKivScriptBuilder(kiv, u"b").Variable(u"onlyB", S::StaticNoSave, Int(1));

        // The definitions above must be in place first: this fills EXTERN from them, and the
        // worker then fills GLOBAL and each script's STATIC table.
        kiv.InitExternVariables();
        worker.InitVariables();
    }

    static GxKivVariable ScopeValue(S scope) { return Int(static_cast<int64_t>(scope) * 10); }

    // Every variable of the three places set to -1.
    void Scribble() {
        // The initial values run from 20 to 100, so -1 matches none of them and a later '1' in the
        // pattern must come from a reset or a variable added anew. Script b is left alone because
        // the pattern does not read it.
        for (GxKivVariableTable* table : {&kiv.GetExternTable(), &worker.GetGlobalTable(),
                                          &worker.FindScriptEntity(u"a")->GetStaticTable()}) {
            for (GxKivVariableSet& variable : table->GetVariables()) variable.m_Value = Int(-1);
        }
    }

    // Scopes 2 to 10 in order: '1' where the variable named after the scope
    // holds its initial value.
    std::string InitialPattern() {
        GxKivScriptEntity* a = worker.FindScriptEntity(u"a");
        std::string pattern;
        // Codes 2 to 4 are STATIC, 5 to 7 GLOBAL and 8 to 10 EXTERN, each in the order PERMAN,
        // INGAME, NOSAVE. All are reached through the entity of "a", so "010000000" means that
        // only STATIC_INGAME holds its value, 30.
        for (int32_t scope = 2; scope <= 10; ++scope) {
            const GxKivVariableSet* variable = a->FindVariable(GxKivGetScopeName(scope));
            EXPECT_NE(variable, nullptr) << scope;
            pattern += variable && variable->m_Value.ToInt64() == scope * 10 ? '1' : '0';
        }
        return pattern;
    }

    // Declared before the worker, which is built from it and so has to be destroyed first.
    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
};

// The table sizes are the three scope variables plus the extras: "shared" makes four in EXTERN and
// in the STATIC table of "a", while "globalShared", "list" and "ready" make six in GLOBAL.
TEST_F(GxKivWorkerVariablesTest, EachPlaceGetsTheDefinitionsOfItsScopes) {
    EXPECT_EQ(kiv.GetExternTable().GetVariables().size(), 4u);
    EXPECT_EQ(kiv.GetExternTable().GetTableKind(), 4);
    EXPECT_EQ(worker.GetGlobalTable().GetVariables().size(), 6u);
    EXPECT_EQ(worker.GetGlobalTable().GetTableKind(), 3);
    ASSERT_EQ(worker.GetScriptEntities().size(), 2u);
    GxKivScriptEntity* a = worker.FindScriptEntity(u"a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetScriptName(), u"a");
    EXPECT_EQ(a->GetWorker(), &worker);
    EXPECT_EQ(a->GetStaticTable().GetVariables().size(), 4u);
    EXPECT_EQ(a->GetStaticTable().GetTableKind(), 2);
    EXPECT_EQ(worker.FindScriptEntity(u"b")->GetStaticTable().GetVariables().size(), 1u);
    EXPECT_EQ(worker.FindScriptEntity(u""), nullptr);
    // Script names must match in case as well.
    EXPECT_EQ(worker.FindScriptEntity(u"A"), nullptr);
    EXPECT_EQ(InitialPattern(), "111111111");

    const GxKivVariableSet* list = worker.GetGlobalTable().Find(u"list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_Value.GetArraySize(), 3);
    EXPECT_TRUE(list->m_Value.GetElements()[0].IsNull());
    EXPECT_EQ(worker.GetGlobalTable().Find(u"ready")->m_Value.GetArraySize(), 1);
    EXPECT_EQ(list->m_Scope, static_cast<int32_t>(S::GlobalInGame));

    // Initialising again starts over.
    worker.GetGlobalTable().AddLocal(u"stray", Int(1));
    worker.InitVariables();
    EXPECT_EQ(worker.GetGlobalTable().Find(u"stray"), nullptr);
    EXPECT_EQ(worker.GetScriptEntities().size(), 2u);
}

// GLOBAL has no "shared", so "globalShared" proves that step of the search; for the others, taking
// away the nearer table uncovers the next "shared".
TEST_F(GxKivWorkerVariablesTest, LookupGoesLocalStaticGlobalExtern) {
    GxKivScriptEntity* a = worker.FindScriptEntity(u"a");
    GxKivExecStackElement frame;
    frame.m_LocalTable.AddLocal(u"shared", Str(u"local"));
    EXPECT_EQ(frame.FindVariable(u"shared", a, &worker)->m_Value.ToStr(), u"local");
    frame.m_LocalTable.Clear();
    EXPECT_EQ(frame.FindVariable(u"shared", a, &worker)->m_Value.ToStr(), u"static");
    EXPECT_EQ(frame.FindVariable(u"globalShared", a, &worker)->m_Value.ToStr(), u"global");
    // Without an entity the STATIC table is not searched.
    EXPECT_EQ(frame.FindVariable(u"shared", nullptr, &worker)->m_Value.ToStr(), u"extern");
    // With neither entity nor worker only the frame's own table is left, and it was cleared above.
    EXPECT_EQ(frame.FindVariable(u"shared", nullptr, nullptr), nullptr);
    EXPECT_EQ(frame.FindVariable(u"SHARED", a, &worker), nullptr);
    // An entity without a worker skips GLOBAL.
    GxKivScriptEntity loose(&kiv, nullptr, kiv.FindScript(u"a"));
    // This entity is not one of the worker's, so its STATIC table has to be filled by hand.
    loose.InitStaticVariables(kiv.FindScript(u"a"));
    EXPECT_EQ(loose.FindVariable(u"globalShared"), nullptr);
    EXPECT_NE(loose.FindVariable(u"EXTERN_PERMAN"), nullptr);
    EXPECT_EQ(worker.FindGlobalVariable(u"globalShared")->m_Value.ToStr(), u"global");
    // The worker's own lookup starts at GLOBAL, so it passes over the STATIC "shared" and ends at
    // the EXTERN one.
    EXPECT_EQ(worker.FindGlobalVariable(u"shared")->m_Value.ToStr(), u"extern");
}

TEST_F(GxKivWorkerVariablesTest, ResetsTakeTheScopesOfTheirSaveKind) {
    // Kind 0 restores every scope, 2 the PERMAN ones, 3 INGAME and 4 NOSAVE; 1 and 7 restore
    // nothing. In "100100100" the ones stand for codes 2, 5 and 8.
    const std::pair<int32_t, const char*> kinds[] = {
        {0, "111111111"}, {2, "100100100"}, {3, "010010010"},
        {4, "001001001"}, {1, "000000000"}, {7, "000000000"},
    };
    for (const auto& [kind, expected] : kinds) {
        // Each pass starts from -1 again, or values restored by the pass before would count for
        // this one.
        Scribble();
        kiv.ResetExternVariables(kind);
        worker.ResetVariables(kind);
        EXPECT_EQ(InitialPattern(), expected) << "save kind " << kind;
    }

    // A variable without a definition becomes Null.
    const GxKivVariable three = Int(3);
    worker.GetGlobalTable().SetValue(u"undeclared", -1, &three);  // created as GLOBAL_INGAME
    worker.ResetVariables(3);
    EXPECT_TRUE(worker.GetGlobalTable().Find(u"undeclared")->m_Value.IsNull());
}

TEST_F(GxKivWorkerVariablesTest, NewGameResetsInGameAndNoSaveOnly) {
    // A script has to be running for the check below to show that the reset stops it.
    ASSERT_TRUE(worker.Start(u"go"));
    Scribble();
    EXPECT_TRUE(worker.ResetForNewGame());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(kiv.ResetGameExternVariables());
    // The zeros are the PERMAN scopes, codes 2, 5 and 8, which keep their values across a new
    // game.
    EXPECT_EQ(InitialPattern(), "011011011");

    Scribble();
    ASSERT_TRUE(worker.StartNewGameFrom(u"go", u"a"));
    EXPECT_EQ(worker.GetExecStack().size(), 1u);
    EXPECT_EQ(InitialPattern(), "011011000");  // EXTERN is the interpreter's to reset
}

TEST_F(GxKivWorkerVariablesTest, AddMissingKeepsCurrentValues) {
    Scribble();
    // Returns right after the erase, which invalidates the iterator the loop would step. FAIL
    // leaves only the lambda, so the test itself would run on.
    auto erase = [](GxKivVariableTable& table, const char16_t* name) {
        auto& variables = table.GetVariables();
        for (auto at = variables.begin(); at != variables.end(); ++at) {
            if (at->m_Name == name) {
                variables.erase(at);
                return;
            }
        }
        FAIL() << "no variable to erase";
    };
    erase(kiv.GetExternTable(), u"EXTERN_NOSAVE");
    erase(worker.GetGlobalTable(), u"GLOBAL_PERMAN");
    erase(worker.FindScriptEntity(u"a")->GetStaticTable(), u"STATIC_INGAME");
    kiv.AddMissingExternVariables();
    worker.AddMissingVariables();
    // Only the three erased variables are back at their initial values: codes 3, 5 and 10, the
    // second, fourth and ninth digits. The rest keep -1.
    EXPECT_EQ(InitialPattern(), "010100001");
}

TEST_F(GxKivWorkerVariablesTest, DumpListsEveryPlace) {
    // A separate interpreter with one variable per place keeps the expected text short.
    GxKiv small;
    GxTestAddVariable(small, u"e", S::ExternInGame, Int(1));
    GxTestAddVariable(small, u"g", S::GlobalPerman, Str(u"t"));
    GxTestKivScriptBuilder(small, u"s").Label(u"go").Variable(u"st", S::StaticNoSave, Int(2));
    small.InitExternVariables();
    GxKivWorker w(small, u"MAIN_WORKER");
    w.InitVariables();
    ASSERT_TRUE(w.Start(u"go"));
    w.GetExecStack().back().m_LocalTable.AddLocal(u"l", Int(3));

    GxWString out;
    // Both dumps append to the same string, so the order of these calls is the order of the
    // expected text.
    small.DumpVariables(out, 0);
    w.DumpVariables(out, 0);
    EXPECT_EQ(out,
              u"--KivInstance:\n"
              u"Scope:EXTERN_INGAME\n$e=1(Int)\n"
              u"----Worker:MAIN_WORKER\n"
              u"Scope:GLOBAL_PERMAN\n$g=\"t\"(Str)\n"
              u"------Script:s\n"
              u"Scope:STATIC_NOSAVE\n  $st=2(Int)\n"
              u"------ExecStack:0\n"
              u"Scope:LOCAL\n  $l=3(Int)\n");
}

TEST_F(GxKivWorkerVariablesTest, FramesFollowTheEntitiesWhenTheyAreRebuilt) {
    ASSERT_TRUE(worker.Start(u"go"));
    GxKivExecStackElement& frame = worker.GetExecStack().back();
    // Rebuilding replaces the entities but keeps the stack, so each frame's entity pointer has to
    // be set anew or it would refer to a destroyed object.
    worker.InitVariables();
    EXPECT_EQ(frame.m_Position.m_Entity, worker.FindScriptEntity(u"a"));
    // The frames lose their pointers but keep the script name, by which an entity can be found
    // again.
    worker.DropScriptEntities();
    EXPECT_TRUE(worker.GetScriptEntities().empty());
    EXPECT_EQ(frame.m_Position.m_Entity, nullptr);
    EXPECT_EQ(worker.GetCurrentEntity(), nullptr);
    EXPECT_EQ(frame.m_Position.m_ScriptName, u"a");
}

}  // namespace
