// Variable declarations of our script compiler, run by the worker from the
// image the compiler's program is saved to.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv_image.h"
#include "script/kiv_source.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/platform/temp_folder.h"
#include "support/script/kiv_image_fixture.h"

namespace {

using namespace gx_kiv_test;
using S = GxKivScope;

std::vector<std::string> Utf8(const std::vector<GxWString>& texts) {
    std::vector<std::string> out;
    for (const GxWString& text : texts) out.push_back(GxWideToUtf8(text));
    return out;
}

// The program compiled from the sources, saved as an image of the form and
// loaded by the worker as the host loads it, with the default built-ins.
struct DeclarationsRuntime {
    // Compiles into a program of its own and loads the image into `kiv`, so whatever a test reads
    // has passed through saving and loading.
    DeclarationsRuntime(std::initializer_list<GxKivSourceFile> files,
                        GxTestContentWriter form = GxTestContentWriter::Text) {
        GxKiv compiled;
        std::vector<GxWString> errors;
        EXPECT_TRUE(GxKivCompileProgram(compiled, std::vector<GxKivSourceFile>(files), &errors));
        EXPECT_EQ(Utf8(errors), std::vector<std::string>{});
        GxBinBuffer image;
        GxTestFillBuffer(image, GxTestSaveKivImage(compiled, form));
        EXPECT_TRUE(GxKivLoadImage(kiv, worker, image));
        // GOSUB, EXIT and RETURN in the scripts are built-in calls, so the binder has to be filled
        // before a run.
        builtins.Register(binder);
    }

    // Runs the label to the script's end; false when a statement failed.
    bool Run(GxWStringView label) {
        if (!worker.Start(GxWString(label))) return false;
        // The limit of 1000 steps keeps a script that does not end from hanging the test; such a
        // run is still going afterwards and counts as failed.
        for (int steps = 0; steps < 1000 && worker.Step(&binder);) ++steps;
        return !worker.IsRunning() && !kiv.GetErrorFlag();
    }

    // A variable as the script sees it (its STATIC, the GLOBAL and EXTERN tables).
    const GxKivVariableSet* Seen(GxWStringView script, GxWStringView name) {
        // Null stands for two cases, an unknown script and a name the script does not see, so a
        // test that expects null needs another lookup to show that the script exists.
        GxKivScriptEntity* entity = worker.FindScriptEntity(script);
        return entity ? entity->FindVariable(name) : nullptr;
    }

    // Members are made in the order of their declaration, and the worker is built on kiv, so kiv
    // must stay above it.
    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    GxKivBuiltinDefault builtins;
};

// @pick writes 2 into the declared $route and 1 into the undeclared $picked, then returns. The
// caller copies what it now sees as $picked into a GLOBAL, which outlives the run and can be read
// afterwards.
TEST(GxKivSourceDeclarationTest, AGlobalSetInASubroutineOutlivesItsReturnAndAnUndeclaredOneDoesNot) {
    DeclarationsRuntime runtime({{u"main.txt",
                                  u"GLOBAL INGAME $route = 0\n"
                                  u"GLOBAL INGAME $pickedAfterCall = \"unset\"\n"
                                  u"*start\n"
                                  u"GOSUB(\"@pick\")\n"
                                  u"$pickedAfterCall = $picked\n"
                                  u"EXIT()\n"
                                  u"*@pick\n"
                                  u"$route = 2\n"
                                  u"$picked = 1\n"
                                  u"RETURN()\n"}});
    ASSERT_TRUE(runtime.Run(u"start"));
    const GxKivVariableSet* route = runtime.worker.GetGlobalTable().Find(u"route");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->m_Value.ToInt64(), 2);
    EXPECT_EQ(route->m_Scope, static_cast<int32_t>(S::GlobalInGame));
    // The callee's own variable went with its frame: the caller made a new, empty one.
    const GxKivVariableSet* picked = runtime.worker.GetGlobalTable().Find(u"pickedAfterCall");
    ASSERT_NE(picked, nullptr);
    // The variable started as "unset", so NULL shows that the assignment after GOSUB ran; with a
    // NULL start a run that stopped early would look the same.
    EXPECT_TRUE(picked->m_Value.IsNull());
    EXPECT_EQ(runtime.worker.GetGlobalTable().Find(u"picked"), nullptr);
}

// The two labels run one after the other on the same worker, so the STATIC has to last between
// runs: 100 + 1 + 10 = 111. If each label had its own copy, the result would be 101 or 110.
TEST(GxKivSourceDeclarationTest, AStaticIsSharedByTheLabelsOfItsScriptAndUnseenByAnother) {
    DeclarationsRuntime runtime({{u"main.txt",
                                  u"STATIC $visits = 100\n"
                                  u"*first\n"
                                  u"$visits += 1\n"
                                  u"EXIT()\n"
                                  u"*second\n"
                                  u"$visits += 10\n"},
                                 {u"other.txt",
                                  u"GLOBAL NOSAVE $otherSaw = \"unset\"\n"
                                  u"*look\n"
                                  u"$otherSaw = $visits\n"}});
    ASSERT_TRUE(runtime.Run(u"first"));
    ASSERT_TRUE(runtime.Run(u"second"));
    ASSERT_TRUE(runtime.Run(u"look"));
    ASSERT_NE(runtime.Seen(u"main.txt", u"visits"), nullptr);
    EXPECT_EQ(runtime.Seen(u"main.txt", u"visits")->m_Value.ToInt64(), 111);
    // The next lookup succeeds for the same script, so null here means that $visits is unseen and
    // not that the script is missing.
    EXPECT_EQ(runtime.Seen(u"other.txt", u"visits"), nullptr);
    ASSERT_NE(runtime.Seen(u"other.txt", u"otherSaw"), nullptr);
    // In other.txt $visits is an undeclared name of its own, so copying it replaces "unset" with
    // NULL.
    EXPECT_TRUE(runtime.Seen(u"other.txt", u"otherSaw")->m_Value.IsNull());
}

TEST(GxKivSourceDeclarationTest, EveryFormRoundTripsThroughTheImageWithItsInitialValue) {
    // Ten declarations cover the nine pairs of place and saving class, with `static $sd` showing
    // the default INGAME. The STATIC lines come first and the others after them, because the check
    // below expects each list to sit on consecutive lines. Mixed case, signs, a hexadecimal number
    // (0x10 is 16) and an empty array are spread among them.
    const GxKivSourceFile source = {u"m.txt",
                                    u"STATIC PERMAN $sp = 1\n"
                                    u"STATIC INGAME $si = -2\n"
                                    u"STATIC NOSAVE $sn = 2.5\n"
                                    u"static $sd\n"
                                    u"GLOBAL PERMAN $gp = \"text\"\n"
                                    u"GLOBAL INGAME $gi[4]\n"
                                    u"GLOBAL NOSAVE $gn = NULL\n"
                                    u"EXTERN PERMAN $ep = -0.5\n"
                                    u"EXTERN INGAME $ei = 0x10\n"
                                    u"Extern NoSave $en[0]\n"
                                    u"*start\n"};
    struct Expected {
        GxWStringView name;
        S scope;
        // -1 marks a plain variable, which sets it apart from `$en[0]`, an array of size 0.
        int32_t arraySize;
        GxKivVariable value;
    };
    const Expected own[] = {
        {u"sp", S::StaticPerman, -1, Int(1)},
        {u"si", S::StaticInGame, -1, Int(-2)},
        {u"sn", S::StaticNoSave, -1, Flt(2.5)},
        {u"sd", S::StaticInGame, -1, Null()},
    };
    const Expected program[] = {
        {u"gp", S::GlobalPerman, -1, Str(u"text")}, {u"gi", S::GlobalInGame, 4, Null()},
        {u"gn", S::GlobalNoSave, -1, Null()},       {u"ep", S::ExternPerman, -1, Flt(-0.5)},
        {u"ei", S::ExternInGame, -1, Int(16)},      {u"en", S::ExternNoSave, 0, Null()},
    };
    const auto expectSame = [](std::span<const Expected> expected,
                               const std::vector<GxKivVariableDefinition>& definitions, int32_t firstLine) {
        // A failed ASSERT leaves the lambda and not the test, so later checks still run. It stands
        // before the loop because the loop indexes `definitions` up to the expected count.
        ASSERT_EQ(definitions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const GxKivVariableDefinition& d = definitions[i];
            SCOPED_TRACE(GxWideToUtf8(d.m_Name));
            EXPECT_EQ(d.m_Name, expected[i].name);
            EXPECT_EQ(d.m_Scope, static_cast<int32_t>(expected[i].scope));
            EXPECT_EQ(d.m_ArraySize, expected[i].arraySize);
            // The type is compared besides the text, because a number and a string can read alike.
            EXPECT_EQ(d.m_Value.GetValueType(), expected[i].value.GetValueType());
            EXPECT_EQ(d.m_Value.ToStr(), expected[i].value.ToStr());
            EXPECT_EQ(d.m_ScriptName, u"m.txt");
            EXPECT_EQ(d.m_Line, firstLine + static_cast<int32_t>(i));
        }
    };
    // Each form gets a fresh runtime, so a variable found in it was loaded from that form's image.
    for (GxTestContentWriter form :
         {GxTestContentWriter::Text, GxTestContentWriter::Binary, GxTestContentWriter::Compressed}) {
        SCOPED_TRACE(GxTestContentWriterName(form));
        DeclarationsRuntime runtime({source}, form);
        const GxKivScript* script = runtime.kiv.FindScript(u"m.txt");
        ASSERT_NE(script, nullptr);
        expectSame(own, script->m_VariableDefine, 0);
        // $gp is on the fifth source line, index 4, right after the four STATIC ones.
        expectSame(program, runtime.kiv.GetVariableDefinitions(), 4);
        // The loader made each variable in its place.
        EXPECT_EQ(runtime.Seen(u"m.txt", u"sn")->m_Value.ToFloat(), 2.5);
        EXPECT_EQ(runtime.worker.GetGlobalTable().Find(u"gi")->m_Value.GetArraySize(), 4);
        EXPECT_EQ(runtime.kiv.GetExternTable().Find(u"ep")->m_Value.ToFloat(), -0.5);
        // Size 0 must still give an array and not a NULL variable.
        EXPECT_TRUE(runtime.kiv.GetExternTable().Find(u"en")->m_Value.IsType(GxKivValueType::Array));
        // Declaration lines run as nothing.
        EXPECT_TRUE(runtime.Run(u"start"));
    }
}

TEST(GxKivSourceDeclarationTest, FaultsNameTheirLines) {
    struct Case {
        const char* what;
        std::vector<GxKivSourceFile> files;
        std::vector<std::string> errors;  // none: the program compiles
    };
    const Case cases[] = {
        {"after the first use",
         {{u"a.txt", u"*x\n$x = 1\nGLOBAL $x"}},
         {"a.txt line 3: $x is declared after its first use at line 2"}},
        {"two scopes in one script",
         {{u"a.txt", u"GLOBAL INGAME $y\n\nSTATIC NOSAVE $y"}},
         {"a.txt line 3: $y is declared STATIC NOSAVE here and GLOBAL INGAME at line 1"}},
        {"two scopes in two scripts",
         {{u"a.txt", u"GLOBAL PERMAN $z"}, {u"b.txt", u"\nEXTERN PERMAN $z"}},
         {"b.txt line 2: $z is declared EXTERN PERMAN here and GLOBAL PERMAN in a.txt line 1"}},
        {"a STATIC and another script's GLOBAL",
         {{u"a.txt", u"STATIC $w"}, {u"b.txt", u"GLOBAL $w"}},
         {"a.txt line 1: $w is declared STATIC INGAME here and GLOBAL INGAME in b.txt line 1"}},
        {"another initial value",
         {{u"a.txt", u"GLOBAL $v = 1"}, {u"b.txt", u"GLOBAL $v = 2\nGLOBAL $u[2]\nGLOBAL $u[3]"}},
         {"b.txt line 1: $v is declared with another initial value in a.txt line 1",
          "b.txt line 3: $u is declared with another initial value at line 2"}},
        {"forms that are not declarations",
         {{u"a.txt",
           u"GLOBAL = 3\nSTATIC $a[65537]\nSTATIC $b[2] = 1\nEXTERN $c = $d\nEXTERN $e 5\n$q = GLOBAL\n"
           u"PERMAN $r\nSTATIC $f = \"x\" : \"y\"\nGLOBAL $g = -\"x\""}},
         {"a.txt line 1: a declaration names one $variable after its scope",
          "a.txt line 2: an array's size is a whole number from 0 to 65536 in brackets",
          "a.txt line 3: an array takes no initial value: its elements start as NULL",
          "a.txt line 4: an initial value is an integer, a float, a string or NULL",
          "a.txt line 5: a declaration ends with its name or with \"=\" and an initial value",
          "a.txt line 6: STATIC, GLOBAL and EXTERN begin a declaration line, and PERMAN, INGAME and NOSAVE "
          "stand only after them",
          "a.txt line 7: STATIC, GLOBAL and EXTERN begin a declaration line, and PERMAN, INGAME and NOSAVE "
          "stand only after them",
          "a.txt line 8: an initial value is an integer, a float, a string or NULL",
          "a.txt line 9: an initial value is an integer, a float, a string or NULL"}},
        {"the same declaration again, and each script's own STATIC",
         {{u"a.txt", u"GLOBAL $ok = 1\nGLOBAL $ok = 1\nSTATIC PERMAN $s"},
          {u"b.txt", u"GLOBAL $ok = 1\nSTATIC NOSAVE $s"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GxKiv kiv;
        std::vector<GxWString> errors;
        EXPECT_EQ(GxKivCompileProgram(kiv, c.files, &errors), c.errors.empty());
        // The whole list is compared in order, so a missing fault and a follow-up fault both fail
        // the row.
        EXPECT_EQ(Utf8(errors), c.errors);
    }
}

TEST(GxKivSourceDeclarationTest, AFolderWithAFaultyDeclarationGivesNoImage) {
    GxTestTempFolder folder;
    folder.WriteFile("main.txt", "*start\n$route = 1\nGLOBAL INGAME $route\n");
    // The image path lies in the scripts folder itself. The file does not exist beforehand, so
    // finding none at the end shows that nothing was written.
    const std::filesystem::path image = folder.Native() / "kivcode.qvb";
    std::vector<GxWString> errors;
    EXPECT_FALSE(GxKivCompileScriptFolder(folder.Native().string(), image.string(), &errors));
    EXPECT_EQ(Utf8(errors),
              std::vector<std::string>{"main.txt line 3: $route is declared after its first use at line 2"});
    EXPECT_FALSE(std::filesystem::exists(image));
}

}  // namespace
