#include "platform/media/media_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Names = GxSysMediaLibrary::Names;

// A library that is not there, or one without the functions asked of it: no
// table, one line naming the library with the loader's reason, and a second
// Load that gives the same answer without trying again (no second line).
TEST(MediaLibraryTest, AMissingLibraryOrFunctionFailsOnceWithOneLineNamingIt) {
    const Names system = GxSysMediaLibrary::SystemNames();
    const std::string missing = "libgx_no_such_library.so.1";
    struct Case {
        std::string Names::*slot;
        std::string name;
        std::string expected;
    };
    // libm has none of FFmpeg's functions; libswscale does not bring in libswresample.
    const Case cases[] = {
        {&Names::util, missing, "cannot open " + missing + ": " + missing},
        {&Names::util, "libm.so.6", "libm.so.6 has no av_log_set_level: "},
        {&Names::format, missing, "cannot open " + missing + ": " + missing},
        {&Names::resample, missing, "cannot open " + missing + ": " + missing},
        {&Names::resample, system.scale, system.scale + " has no swr_alloc_set_opts2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Names names = system;
        names.*c.slot = c.name;
        GxSysMediaLibrary library(names);
        testing::internal::CaptureStderr();
        const GxSysMediaFunctions* first = library.Load();
        const GxSysMediaFunctions* second = library.Load();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_NE(library.Error().find(c.expected), std::string::npos) << library.Error();
        EXPECT_GT(library.Error().size(), c.expected.size());  // the loader's own reason follows
        EXPECT_EQ(printed, "movies cannot be played: " + library.Error() + "\n");
    }
}

TEST(MediaLibraryTest, TheInstalledVersionsResolveEveryFunction) {
    GxSysMediaLibrary library(GxSysMediaLibrary::SystemNames());
    const GxSysMediaFunctions* functions = library.Load();
    ASSERT_NE(functions, nullptr) << library.Error();
    EXPECT_EQ(library.Error(), "");
    EXPECT_EQ(library.Load(), functions);
    EXPECT_NE(functions->avcodec_find_decoder(AV_CODEC_ID_MPEG1VIDEO), nullptr);
}

}  // namespace
