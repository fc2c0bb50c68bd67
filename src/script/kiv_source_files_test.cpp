// A game's scripts folder compiled into its image: the scripts of subfolders
// under their paths, which is how a label of another folder's script is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "script/kiv.h"
#include "script/kiv_image.h"
#include "script/kiv_source.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

TEST(GxKivSourceFilesTest, ScriptsOfSubfoldersAreCompiledUnderTheirPaths) {
    GxTestTempFolder folder;
    folder.WriteFile("main.txt", "*START\n$a = 1\n");
    std::filesystem::create_directories(folder.Native() / "map");
    // The name on disk has a capital C while the lookups below use "map/cave.txt", so the test
    // also covers the folding of script names to lower case.
    folder.WriteFile("map/Cave.txt", "*DOOR\n$b = 2\n");
    const std::filesystem::path image = folder.Native() / "kivcode.qvb";
    std::vector<GxWString> errors;
    ASSERT_TRUE(GxKivCompileScriptFolder(folder.Native().string(), image.string(), &errors));
    // A successful compile must also leave the error list empty; anything in it is printed as a
    // failure.
    for (const GxWString& error : errors) ADD_FAILURE() << GxWideToUtf8(error);

    std::ifstream in(image, std::ios::binary);
    GxBinBuffer buffer;
    GxTestFillBuffer(buffer,
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // The image is loaded into a fresh GxKiv, so the checks below see only what went through the
    // file and nothing left over from compiling.
    GxKiv kiv;
    GxKivWorker worker(kiv, u"MAIN_WORKER");
    ASSERT_TRUE(GxKivLoadImage(kiv, worker, buffer));
    EXPECT_NE(kiv.FindScript(u"main.txt"), nullptr);
    EXPECT_NE(kiv.FindScript(u"map/cave.txt"), nullptr);
    // The bare file name must not find a script of a subfolder.
    EXPECT_EQ(kiv.FindScript(u"cave.txt"), nullptr);
    EXPECT_TRUE(worker.StartFrom(u"DOOR", u"map/cave.txt"));
}

}  // namespace
