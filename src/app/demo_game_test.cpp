// The demo game's made files are what our tools make now: the compiled script
// image from "scripts/", and every picture, image set and sound of the
// generator. After a change to either, remake them with: gxdemoassets demo
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/demo_assets.h"
#include "foundation/text_convert.h"
#include "script/kiv_source.h"
#include "support/platform/temp_folder.h"

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ExpectNoErrors(const std::vector<GxWString>& errors) {
    for (const GxWString& error : errors) ADD_FAILURE() << GxWideToUtf8(error);
}

TEST(DemoGameTest, TheCompiledScriptImageIsTheOneTheScriptsCompileTo) {
    GxTestTempFolder temp;
    const std::filesystem::path image = temp.Native() / "kivcode.qvb";
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxKivCompileScriptFolder(GX_DEMO_DIR "/scripts", image.string(), &errors));
    ExpectNoErrors(errors);
    const std::string committed = ReadBytes(GX_DEMO_DIR "/bincode/kivcode.qvb");
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(ReadBytes(image) == committed) << "demo/bincode/kivcode.qvb differs from its scripts";
}

TEST(DemoGameTest, EveryMadeFileIsTheCommittedOne) {
    GxTestTempFolder temp;
    std::vector<GxWString> errors;
    EXPECT_TRUE(GxDemoWriteAssets(GX_DEMO_DIR "/scripts", temp.Native().string(), &errors));
    ExpectNoErrors(errors);
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Native())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), temp.Native());
        const std::string committed = ReadBytes(std::filesystem::path(GX_DEMO_DIR) / relative);
        EXPECT_FALSE(committed.empty()) << relative << " is not in demo/";
        EXPECT_TRUE(ReadBytes(entry.path()) == committed) << "demo/" << relative.string() << " differs";
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
