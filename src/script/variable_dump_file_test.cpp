/*
 * Checks which paths a variable dump may be written to and that the written file has the exact
 * expected bytes. The path cases run with a temporary game folder as the working folder, because
 * relative paths are resolved from there. The fixture loads a small image, starts a worker and
 * plants values. The direct call and the builtin are then compared with the same golden file, so
 * changing a planted value means changing that file too.
 */
#include "script/variable_dump_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/kiv_image.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"
#include "support/script/kiv_image_fixture.h"

using namespace gx_kiv_test;

TEST(KivVariableDumpPathTest, OnlyRelativePathsInsideTheGameOrSaveFolder) {
    GxTestTempFolder root;
    root.MakeFolder("game/sub");
    root.MakeFolder("save");
    GxTestWorkingFolder cwd(root.Native() / "game");
    // The trailing slash is deliberate variety: the builtin test below passes its save folder
    // without one, and both forms must work.
    const GxWString save = root.Join(u"save/");
    struct PathCase {
        GxWString path;
        bool allowed;
    };
    // For example, "sub/../../vardump.txt" climbs two levels from game/sub and lands beside the
    // game folder, so it is refused. "." and "../save" name the folders themselves, not something
    // below them.
    const PathCase cases[] = {
        {u"vardump.txt", true},
        {u"sub/vardump.txt", true},
        {u"sub\\vardump.txt", true},
        {u"sub/../vardump.txt", true},
        {u"../save/vardump.txt", true},
        {u"../save2/vardump.txt", false},  // a neighbour whose name merely starts alike
        {u"../vardump.txt", false},
        {u"sub/../../vardump.txt", false},
        {u"/tmp/vardump.txt", false},
        {root.Join(u"game/x.txt"), false},  // absolute, even inside the game folder
        {u"C:/vardump.txt", false},
        {u"\\\\server\\share\\x.txt", false},
        {u"", false},
        {u".", false},
        {u"../save", false},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(GxKivIsDumpPathAllowed(c.path, save), c.allowed) << GxWideToUtf8(c.path);
    }
    // An empty save folder must not act as an empty prefix, which every path would start with.
    EXPECT_FALSE(GxKivIsDumpPathAllowed(u"../save/vardump.txt", u"")) << "no save folder known";
}

// The hand-written image with values of every kind in every place: EXTERN,
// GLOBAL, STATIC and the LOCAL table of a running frame.
class KivVariableDumpFileTest : public testing::Test {
protected:
    void SetUp() override {
        GxBinBuffer image;
        GxTestFillBuffer(image, GxTestReadSmallKivImage());
        ASSERT_TRUE(GxKivLoadImage(kiv, worker, image));
        // The image has to declare an EXTERN variable of this name, since the result of Find is
        // used directly.
        kiv.GetExternTable().Find(u"cleared")->m_Value = Flt(1.5);
        ASSERT_TRUE(worker.Start(u"start"));
        // Text in element 0 and another array in element 1 make the dump go through a nested
        // level.
        GxKivVariable list = Arr(2);
        list.SetElement(Str(u"二"), 0);
        list.SetElement(Arr(1), 1);
        // AddLocal leaves an existing name alone, so both names must be new to the frame for these
        // values to appear.
        worker.GetExecStack().back().m_LocalTable.AddLocal(u"_", list);
        worker.GetExecStack().back().m_LocalTable.AddLocal(u"n", Int(-3));
    }

    // The worker is constructed from kiv, so kiv is declared first and destroyed last.
    GxKiv kiv;
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxTestTempFolder root;
    GxTestLogCapture log;
};

TEST_F(KivVariableDumpFileTest, TheFileEqualsTheGoldenDumpByteForByte) {
    root.MakeFolder("game");
    GxTestWorkingFolder cwd(root.Native() / "game");
    ASSERT_TRUE(GxKivDumpVariablesToFile(u"vardump.txt", kiv, worker, u""));
    const std::string golden = GxTestReadScriptData("vardump_small.txt");
    // An empty golden text would equal an empty dump, so it must not reach the comparison.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(root.ReadFile("game/vardump.txt"), golden);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(KivVariableDumpFileTest, ARefusedOrUnwritablePathWritesNothing) {
    root.MakeFolder("game");
    GxTestWorkingFolder cwd(root.Native() / "game");
    EXPECT_FALSE(GxKivDumpVariablesToFile(u"../outside.txt", kiv, worker, u""));
    EXPECT_FALSE(std::filesystem::exists(root.Native() / "outside.txt"));
    ASSERT_EQ(log.Errors().size(), 1u);
    // The message quotes the path as it was passed in, not the resolved one.
    EXPECT_NE(log.Errors()[0].find(u"(../outside.txt)"), GxWString::npos);

    // This path lies inside the game folder and passes the check, but its folder does not exist,
    // so the write itself fails. The log still holds only the refusal from above.
    EXPECT_FALSE(GxKivDumpVariablesToFile(u"no folder/vardump.txt", kiv, worker, u""));
    EXPECT_EQ(log.Errors().size(), 1u) << "a file that cannot be opened is not reported";
}

TEST_F(KivVariableDumpFileTest, TheBuiltinWritesTheSameDumpIntoTheSaveFolder) {
    root.MakeFolder("game");
    root.MakeFolder("save");
    GxTestWorkingFolder cwd(root.Native() / "game");
    GxKivFunctionBinder binder;
    GxKivBuiltinDefault builtins;
    builtins.Register(binder);
    builtins.SetSaveFolder(root.Join(u"save"));
    // The builtin takes its arguments as one array value, with the path as element 0.
    GxKivVariable args = Arr(1);
    args.SetElement(Str(u"../save/vardump.txt"), 0);
    GxKivVariable result;
    EXPECT_TRUE(binder.Invoke(u"dumpvartofile", 0, args, &worker, nullptr, &worker.GetExecStack(), &result));
    EXPECT_EQ(root.ReadFile("save/vardump.txt"), GxTestReadScriptData("vardump_small.txt"));
    EXPECT_TRUE(result.IsNull());
    EXPECT_TRUE(log.Errors().empty());
}
