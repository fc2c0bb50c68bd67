/*
 * Checks the pacing, the bounds of the file pointer and the reader's handling of the file's end,
 * on real files in a temporary folder. Time comes from a fake clock that moves when a test
 * advances it or when the stream sleeps, so waits are exact and can be read back as a list.
 */
#include "sound/movie/movie_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/platform/fake_clock.h"
#include "support/platform/temp_folder.h"

namespace {

// The byte pattern repeats only every 256 bytes, so data read from a slightly wrong offset does
// not match.
std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
}

class MovieSourceTest : public ::testing::Test {
protected:
    GxFakeClock clock;
    GxTestTempFolder folder;
};

TEST_F(MovieSourceTest, ReadingIsPacedByTheDataRate) {
    folder.WriteFile("m.mpg", Bytes(1000));
    GxMovieSourceFilterFile stream(folder.Join(u"m.mpg"), 10);  // 10 bytes a millisecond
    ASSERT_TRUE(stream.IsOpen());
    // Starts at 99 so that the 0 expected below proves Size wrote it.
    uint64_t available = 99;
    EXPECT_EQ(stream.Size(&available), 1000u);
    EXPECT_EQ(available, 0u);
    clock.AdvanceMs(5);
    // 5 ms at 10 bytes each make 50.
    stream.Size(&available);
    EXPECT_EQ(available, 50u);

    std::vector<char> buffer(1000);
    uint32_t read = 0;
    ASSERT_EQ(stream.Read(buffer.data(), 100, false, &read), GxSysMediaError::kOk);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>({5}));  // 100 bytes are due at 10 ms
    // 100 bytes available means 10 ms have passed: the 5 advanced by hand and the 5 slept in Read.
    stream.Size(&available);
    EXPECT_EQ(available, 100u);

    // The largest rate lets everything through at once.
    GxMovieSourceFilterFile unpaced(folder.Join(u"m.mpg"), GxMovieSourceFilterFile::kNoPacing);
    // Drops the paced stream's sleep, so the final check sees only what the unpaced read does.
    clock.ClearSleeps();
    // Even the largest rate has let nothing through at 0 ms; after 1 ms the product exceeds the
    // file and is cut to its 1000 bytes.
    clock.AdvanceMs(1);
    unpaced.Size(&available);
    EXPECT_EQ(available, 1000u);
    ASSERT_EQ(unpaced.Read(buffer.data(), 1000, false, &read), GxSysMediaError::kOk);
    EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(MovieSourceTest, ThePointerStaysInsideTheFile) {
    folder.WriteFile("m.mpg", Bytes(100));
    GxMovieSourceFilterFile stream(folder.Join(u"m.mpg"), GxMovieSourceFilterFile::kNoPacing);
    EXPECT_EQ(stream.Alignment(), 1u);
    EXPECT_EQ(stream.SetPointer(-1), GxSysMediaError::kFalse);
    EXPECT_EQ(stream.SetPointer(101), GxSysMediaError::kFalse);
    // The end itself is a valid position, one past the last byte; 101 is the first one refused.
    EXPECT_EQ(stream.SetPointer(100), GxSysMediaError::kOk);
    ASSERT_EQ(stream.SetPointer(40), GxSysMediaError::kOk);
    char c[200];
    uint32_t read = 0;
    ASSERT_EQ(stream.Read(c, 200, false, &read), GxSysMediaError::kOk);  // cut at the end
    EXPECT_EQ(read, 60u);
    EXPECT_EQ(c[0], Bytes(100)[40]);

    GxMovieSourceFilterFile missing(folder.Join(u"none.mpg"), GxMovieSourceFilterFile::kNoPacing);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.SetPointer(0), GxSysMediaError::kFalse);
    // The missing file still goes through the size and pacing steps; the open check before the
    // file read gives kFalse.
    EXPECT_EQ(missing.Read(c, 10, false, &read), GxSysMediaError::kFalse);
}

TEST_F(MovieSourceTest, TheReaderCutsReadsAtTheEndAndFailsShortReadsInside) {
    const std::string bytes = Bytes(4000);
    const std::string native = folder.WriteFile("m.avi", bytes);
    GxMovieSourceFilterFile stream(folder.Join(u"m.avi"), GxMovieSourceFilterFile::kNoPacing);
    GxSysMediaType type;
    type.major = GxSysMediaMajorType::Stream;
    type.subtype = GxSysMediaSubtype::Avi;
    GxMovieReader reader(&stream, type);
    EXPECT_EQ(reader.GetMediaType().subtype, GxSysMediaSubtype::Avi);
    EXPECT_EQ(reader.GetSize(), 4000u);
    int64_t total = 0, available = 0;
    // Without this millisecond Length would report 0 bytes available.
    clock.AdvanceMs(1);
    reader.Length(&total, &available);
    EXPECT_EQ(total, 4000);
    EXPECT_EQ(available, 4000);

    std::vector<char> buffer(500);
    uint32_t read = 0;
    // 4000 - 3900 leaves 100 of the 500 bytes asked for, and a read cut this way still counts as a
    // success.
    ASSERT_EQ(reader.ReadAt(3900, 500, buffer.data(), &read), GxSysMediaError::kOk);
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(std::string(buffer.data(), 100), bytes.substr(3900));
    // A read starting exactly at the end succeeds with 0 bytes, unlike a short read inside the
    // file.
    ASSERT_EQ(reader.ReadAt(4000, 10, buffer.data(), &read), GxSysMediaError::kOk);
    EXPECT_EQ(read, 0u);
    ASSERT_EQ(reader.ReadAt(10, 20, buffer.data(), &read), GxSysMediaError::kOk);
    EXPECT_EQ(std::string(buffer.data(), 20), bytes.substr(10, 20));

    // The file shrinks under the open stream: a read inside what it had is short.
    std::filesystem::resize_file(native, 1000);
    // The handle still goes by the 4000 bytes it had at opening, so the count stays 500, but only
    // bytes 900 to 999 are left. Read sees fewer bytes than it asked for, and ReadAt turns that
    // into kFail.
    EXPECT_EQ(reader.ReadAt(900, 500, buffer.data(), &read), GxSysMediaError::kFail);
}

}  // namespace
