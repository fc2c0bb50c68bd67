/*
 * Saves variables and running state from one interpreter and worker, loads them into another, and
 * compares the two in text, binary and compressed form. SaveRuntime builds the program and fills
 * its variables with recognisable numbers; SaveGame and LoadGame move them through a stream;
 * Pattern shows which numbers arrived where. Both directions must handle the parts in one order:
 * header, EXTERN, the worker's GLOBAL and STATIC variables, then the running state. The last test
 * feeds in cut and oversized data and expects the loads to report failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/kiv.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

using namespace gx_kiv_test;
using S = GxKivScope;

// Writer and reader have to be a matching pair, since the bytes of one form are read back by its
// own reader.
struct SaveForm {
    GxTestContentWriter writer;
    GxTestContentReader reader;
};
constexpr SaveForm kSaveForms[] = {
    {GxTestContentWriter::Text, GxTestContentReader::Text},
    {GxTestContentWriter::Binary, GxTestContentReader::Binary},
    {GxTestContentWriter::Compressed, GxTestContentReader::Compressed},
};

// The saves of these tests carry a header of their own, as the game's save files do.
constexpr const char* kSaveMagic = "KIVSAVE";

// A program with one variable per saving class in every place, under names
// that say where they live, plus scripts "a", "b" and "c".
void BuildProgram(GxKiv& kiv, bool withB = true) {
    for (const char16_t* script : {u"a", u"b", u"c"}) {
        // Leaving out "b" gives a program that lacks a script which an earlier save still names.
        if (!withB && script == std::u16string_view(u"b")) continue;
        GxTestKivScriptBuilder builder(kiv, script);
        builder.Label(GxWString(u"go_") + script).Text(u"one").Text(u"two").Label(u"@inner").Text(u"three");
        for (S scope : {S::StaticPerman, S::StaticInGame, S::StaticNoSave}) {
            // The name comes from the scope code, which lets Pattern find the variable again. All
            // scripts use the same three STATIC names, each in a table of its own.
            builder.Variable(GxKivGetScopeName(static_cast<int32_t>(scope)), scope, Int(0));
        }
    }
    for (S scope : {S::GlobalPerman, S::GlobalInGame, S::GlobalNoSave, S::ExternPerman, S::ExternInGame,
                    S::ExternNoSave}) {
        GxTestAddVariable(kiv, GxKivGetScopeName(static_cast<int32_t>(scope)), scope, Int(0));
    }
}

struct SaveRuntime {
    explicit SaveRuntime(bool withB = true) {
        // The program must be complete first: the two init calls create the variables from its
        // definitions.
        BuildProgram(kiv, withB);
        kiv.InitExternVariables();
        worker.InitVariables();
    }

    // Every variable holds the given number plus its scope code.
    void Fill(int64_t base) {
        auto fill = [base](GxKivVariableTable& table) {
            // Adding the scope gives each class its own number: after Fill(100) STATIC_INGAME
            // holds 103. Were that value loaded into scope 6 by mistake, Pattern would show 97 and
            // not 100.
            for (GxKivVariableSet& v : table.GetVariables()) v.m_Value = Int(base + v.m_Scope);
        };
        fill(kiv.GetExternTable());
        fill(worker.GetGlobalTable());
        for (const auto& [name, entity] : worker.GetScriptEntities()) fill(entity->GetStaticTable());
    }

    // Scopes 2 to 10 of one script's view: the number each variable holds
    // minus its scope code.
    std::string Pattern(const char16_t* script) {
        GxKivScriptEntity* entity = worker.FindScriptEntity(script);
        std::string out;
        for (int32_t scope = 2; scope <= 10; ++scope) {
            // One search through the entity covers its STATIC table and the shared GLOBAL and
            // EXTERN ones. A missing script or variable shows as "?".
            const GxKivVariableSet* v = entity ? entity->FindVariable(GxKivGetScopeName(scope)) : nullptr;
            // A variable still at its defined value 0 shows as minus its scope, such as -3 for
            // scope 3.
            out += v ? std::to_string(v->m_Value.ToInt64() - scope) : "?";
            out += ' ';
        }
        return out;
    }

    // Declared before the worker, which refers to it: members are built in this order and
    // destroyed in reverse.
    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
};

// A game save as the save data writes it, and its load.
std::string SaveGame(SaveRuntime& from, const SaveForm& form, int32_t kind) {
    return GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) {
        w.WriteHeader(kSaveMagic, 1);
        // The parts carry no position of their own here, so LoadGame must read them in exactly
        // this order.
        EXPECT_TRUE(from.kiv.SaveExternVariables(w, kind));
        EXPECT_TRUE(from.worker.SaveVariables(w, kind));
        EXPECT_TRUE(from.worker.SaveState(w));
    });
}

bool LoadGame(SaveRuntime& into, const SaveForm& form, const std::string& bytes, int32_t kind, bool reset) {
    GxTestContentSource source(form.reader, bytes);
    uint32_t version = 0;
    EXPECT_TRUE(source->ReadHeader(kSaveMagic, &version));
    bool ok = reset ? into.kiv.ResetAndLoadExternVariables(*source, kind)
                    : into.kiv.LoadExternVariables(*source, kind);
    // The load stands to the left of "&& ok", so it runs even after an earlier part failed.
    ok = (reset ? into.worker.ResetAndLoadVariables(*source, kind)
                : into.worker.LoadVariables(*source, kind)) &&
         ok;
    // Comes last, when the entities that the restored frames are bound to are in place.
    ok = into.worker.LoadState(*source) && ok;
    return ok;
}

TEST(GxKivWorkerSaveTest, EachSaveKindCarriesItsVariables) {
    for (const SaveForm& form : kSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        SaveRuntime saved;
        saved.Fill(100);
        // Kind 3 writes the INGAME scopes and kind 2 the PERMAN scopes, both from the same
        // variables.
        const std::string game = SaveGame(saved, form, 3);
        const std::string perman = SaveGame(saved, form, 2);

        // Game load: INGAME variables come from the save, the reset put
        // nothing else back (PERMAN and NOSAVE keep what they held).
        SaveRuntime loaded;
        // A base other than the saved 100 tells loaded values from those that were left alone.
        loaded.Fill(500);
        ASSERT_TRUE(LoadGame(loaded, form, game, 3, true));
        // Read it in threes, for STATIC, GLOBAL and EXTERN, each as PERMAN, INGAME, NOSAVE: only
        // the middle one came from the save.
        EXPECT_EQ(loaded.Pattern(u"a"), "500 100 500 500 100 500 500 100 500 ");
        EXPECT_EQ(loaded.Pattern(u"c"), "500 100 500 500 100 500 500 100 500 ");

        // Permanent data: only PERMAN, and the plain load resets nothing.
        SaveRuntime permanent;
        permanent.Fill(700);
        ASSERT_TRUE(LoadGame(permanent, form, perman, 2, false));
        // Now the first of each three is loaded, and the INGAME and NOSAVE values stay at 700.
        EXPECT_EQ(permanent.Pattern(u"b"), "100 700 700 100 700 700 100 700 700 ");
    }
}

TEST(GxKivWorkerSaveTest, AResetLoadStartsFromTheDefinitionsOfItsKind) {
    const SaveForm& form = kSaveForms[1];
    SaveRuntime saved;
    saved.Fill(100);
    // A variable the save does not carry: created after the save's program.
    GxKivVariableTable& table = saved.worker.FindScriptEntity(u"a")->GetStaticTable();
    for (auto at = table.GetVariables().begin(); at != table.GetVariables().end(); ++at) {
        if (at->m_Name == u"STATIC_INGAME") {
            table.GetVariables().erase(at);
            // Leaves the loop at once, because erase has made the iterator invalid.
            break;
        }
    }
    const std::string game = SaveGame(saved, form, 3);

    SaveRuntime loaded;
    loaded.Fill(500);
    ASSERT_TRUE(LoadGame(loaded, form, game, 3, true));
    // STATIC_INGAME of "a" was reset to its definition (0) and not in the save.
    EXPECT_EQ(loaded.Pattern(u"a"), "500 -3 500 500 100 500 500 100 500 ");

    // A table that lost a defined variable gets it back from the definitions.
    SaveRuntime missing;
    GxKivVariableTable& global = missing.worker.GetGlobalTable();
    // Relies on GLOBAL_PERMAN being the first GLOBAL variable that BuildProgram defines.
    global.GetVariables().pop_front();  // GLOBAL_PERMAN
    // Runs after the removal, so the missing variable can't receive 500.
    missing.Fill(500);
    ASSERT_TRUE(LoadGame(missing, form, game, 3, true));
    // The -5 is GLOBAL_PERMAN at its defined 0. Kind 3 doesn't cover PERMAN, so a missing variable
    // is put back whatever kind is loaded.
    EXPECT_EQ(missing.Pattern(u"c"), "500 100 500 -5 100 500 500 100 500 ");
}

TEST(GxKivWorkerSaveTest, VariablesOfScriptsThatAreGoneAreSkipped) {
    for (const SaveForm& form : kSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        SaveRuntime saved;  // scripts a, b, c
        saved.Fill(100);
        // Kind 0 saves all scopes, which is why each position below must read 100.
        const std::string game = SaveGame(saved, form, 0);

        for (bool reset : {false, true}) {
            SaveRuntime loaded(false);  // no script b
            loaded.Fill(500);
            ASSERT_TRUE(LoadGame(loaded, form, game, 0, reset));
            EXPECT_EQ(loaded.Pattern(u"a"), "100 100 100 100 100 100 100 100 100 ");
            // The entity map is ordered by name, so "b" lies between "a" and "c". Correct values
            // in "c" show that the data of "b" was read to its end.
            EXPECT_EQ(loaded.Pattern(u"c"), "100 100 100 100 100 100 100 100 100 ");
            // Loading must not create an entity for a script that the program lacks.
            EXPECT_EQ(loaded.worker.FindScriptEntity(u"b"), nullptr);
            EXPECT_EQ(loaded.worker.GetScriptEntities().size(), 2u);
        }
    }
}

TEST(GxKivWorkerSaveTest, AStateSavedMidScriptResumesAtTheSamePlace) {
    for (const SaveForm& form : kSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        SaveRuntime saved;
        ASSERT_TRUE(saved.worker.Start(u"go_a"));
        // Set by hand, because the test runs no statement that would move the position.
        saved.worker.GetExecStack().back().m_Position.m_Line = 2;  // past "one"
        // A call that has returned its value...
        ASSERT_TRUE(saved.worker.Call(u"@inner"));
        const GxKivVariable answer = Int(42);
        // The result is true because the frame of "go_a" remains. CallFrom below leaves the return
        // value alone, so 42 is still there when the state is saved.
        ASSERT_TRUE(saved.worker.Return(&answer));
        // ...and one that is running, half-way through a statement: two
        // opcodes have run, one is to go.
        GxKivVariableSet arg(Str(u"argument"));
        ASSERT_TRUE(saved.worker.CallFrom(u"@inner", u"c", &arg));
        GxKivExecStackElement& callee = saved.worker.GetExecStack().back();
        // Creates a three-element array with the text at index 2, so an array is saved among the
        // LOCAL variables too.
        callee.m_LocalTable.SetValue(u"list", 2, &arg.m_Value);
        callee.m_OpcodeList = {Opc(2), Int(5), Opc(10)};
        callee.m_OpcodePos = 2;
        // Three different value types, so that each is carried through every form.
        saved.worker.GetValueStack() = {Int(5), Flt(0.5), Str(u"x")};
        saved.worker.GetExecStack().emplace_back().m_BlockType = 4;  // a control block above it

        // The kind applies to the variables; SaveState takes none, so the frames are written with
        // their LOCAL variables in any case.
        const std::string game = SaveGame(saved, form, 3);
        SaveRuntime loaded;
        ASSERT_TRUE(loaded.worker.Start(u"go_c"));  // whatever ran before is replaced
        ASSERT_TRUE(LoadGame(loaded, form, game, 3, true));

        const GxKivExecStack& stack = loaded.worker.GetExecStack();
        // Three and not four: the frame started with "go_c" was replaced, not kept underneath.
        ASSERT_EQ(stack.size(), 3u);
        EXPECT_EQ(loaded.worker.GetName(), u"MAIN_WORKER");
        EXPECT_EQ(stack[0].m_BlockType, 1);
        EXPECT_EQ(stack[0].m_Position.m_ScriptName, u"a");
        EXPECT_EQ(stack[0].m_Position.m_Line, 2);
        // The pointer is bound anew by script name and must lead to the loading worker's entity,
        // not to one of the saving worker.
        EXPECT_EQ(stack[0].m_Position.m_Entity, loaded.worker.FindScriptEntity(u"a"));
        EXPECT_EQ(stack[1].m_Position.m_ScriptName, u"c");
        EXPECT_EQ(stack[1].m_Position.m_Line, 3);
        EXPECT_EQ(stack[1].m_Position.m_Pos, 0);
        EXPECT_EQ(stack[1].m_Position.m_Entity, loaded.worker.FindScriptEntity(u"c"));
        EXPECT_EQ(stack[1].m_LocalTable.GetTableKind(), 1);
        ASSERT_EQ(stack[1].m_LocalTable.GetVariables().size(), 2u);
        EXPECT_EQ(stack[1].m_LocalTable.Find(u"_")->m_Value.ToStr(), u"argument");
        ExpectSameValue(stack[1].m_LocalTable.Find(u"list")->m_Value,
                        callee.m_LocalTable.Find(u"list")->m_Value);
        ASSERT_EQ(stack[1].m_OpcodeList.size(), 3u);
        for (size_t i = 0; i < 3; ++i) ExpectSameValue(stack[1].m_OpcodeList[i], callee.m_OpcodeList[i]);
        EXPECT_EQ(stack[1].m_OpcodePos, 2);
        EXPECT_EQ(stack[2].m_BlockType, 4);
        ASSERT_EQ(loaded.worker.GetValueStack().size(), 3u);
        ExpectSameValue(loaded.worker.GetValueStack()[1], Flt(0.5));
        // Checked before the Return below, which is given no value and so clears this one.
        EXPECT_EQ(loaded.worker.GetReturnValue().ToInt64(), 42);

        // Going on from there: the callee returns to the caller's place.
        EXPECT_TRUE(loaded.worker.Return());
        EXPECT_EQ(loaded.worker.GetScriptName(), u"a");
        EXPECT_EQ(loaded.worker.GetLine(), 2);
        // Finding this label needs the entity of "a", so it also shows that the restored frame is
        // bound to its script.
        EXPECT_TRUE(loaded.worker.Jump(u"@inner"));  // '@' labels of the restored script
        EXPECT_EQ(loaded.worker.GetLine(), 3);
    }
}

TEST(GxKivWorkerSaveTest, AFrameOfAScriptThatIsGoneHasNoEntity) {
    const SaveForm& form = kSaveForms[0];
    SaveRuntime saved;
    ASSERT_TRUE(saved.worker.Start(u"go_b"));
    const std::string game = SaveGame(saved, form, 3);
    SaveRuntime loaded(false);
    // A script that is gone is no stream error, so the load still succeeds.
    ASSERT_TRUE(LoadGame(loaded, form, game, 3, true));
    ASSERT_EQ(loaded.worker.GetExecStack().size(), 1u);
    EXPECT_EQ(loaded.worker.GetExecStack()[0].m_Position.m_ScriptName, u"b");
    // Null with the name kept: GetCurrentEntity can search by that name again later.
    EXPECT_EQ(loaded.worker.GetExecStack()[0].m_Position.m_Entity, nullptr);
}

TEST(GxKivWorkerSaveTest, DamagedSavesFailSafely) {
    SaveRuntime saved;
    saved.Fill(1);
    ASSERT_TRUE(saved.worker.Start(u"go_a"));
    ASSERT_TRUE(saved.worker.Call(u"@inner"));
    saved.worker.GetValueStack() = {Int(5), Str(u"x")};
    for (const SaveForm& form : kSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        const std::string game = SaveGame(saved, form, 3);
        // The step grows with the size, which keeps it to at most 61 cuts per form: 610 bytes give
        // steps of 11. The loop stops short of the full size, as an uncut save would load.
        for (size_t size = 21; size < game.size(); size += 1 + game.size() / 61) {
            SaveRuntime loaded;
            GxTestContentSource source(form.reader, game.substr(0, size), false);
            uint32_t version = 0;
            // The result is ignored, because a cut may already spoil the header and the loads must
            // cope with that as well.
            source->ReadHeader(kSaveMagic, &version);
            // A single & doesn't short-circuit, so all three loads run on the damaged stream even
            // when one of them fails. One false result is enough to make ok false.
            const bool ok = loaded.kiv.ResetAndLoadExternVariables(*source, 3) &
                            loaded.worker.ResetAndLoadVariables(*source, 3) &
                            loaded.worker.LoadState(*source);
            EXPECT_FALSE(ok) << "cut to " << size;
        }
    }
    // A count of scripts far beyond the data.
    for (const SaveForm& form : kSaveForms) {
        const std::string bytes = GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) {
            w.WriteHeader(kSaveMagic, 1);
            w.WriteS32("m_VariablesSize", 0);
            // The count promises 2147483647 scripts with no entry behind it, and the list below
            // does the same for the frames. The loads have to end at the missing data and not go
            // by the count.
            w.WriteS32("m_pScriptEntitySize", 0x7FFFFFFF);
            w.ListBegin("m_ExecStack", "", 0xFFFFFFFFu);
        });
        SaveRuntime loaded;
        GxTestContentSource source(form.reader, bytes, false);
        uint32_t version = 0;
        ASSERT_TRUE(source->ReadHeader(kSaveMagic, &version));
        // This stream has no EXTERN part, so the worker's variables are read straight after the
        // header.
        EXPECT_FALSE(loaded.worker.LoadVariables(*source, 3));
        // Called on the same stream after a load that failed, and it must report failure too.
        EXPECT_FALSE(loaded.worker.LoadState(*source));
    }
}

}  // namespace
