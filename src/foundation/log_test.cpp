/*
 * Checks the log writers from the call down to the bytes on disk, the copy sent to the console and
 * the error count. The fixture points the process-wide log state at a folder of its own and at a
 * recording console, then detaches both. File contents are compared as UTF-16 bytes, so byte order
 * mark and line ends are tested too. Message boxes are caught by a hook instead of being shown.
 */
#include "foundation/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/text_convert.h"
#include "platform/sys/message_box.h"
#include "platform/window/x_errors.h"

namespace {

namespace fs = std::filesystem;

struct Line {
    GxWString text;
    int32_t level;
};

// Stores each text as a string of its own, because the pointer it receives belongs to a local copy
// in the log code that is gone after the call.
class RecordingConsole : public GxDebugListenerBase {
public:
    void OnDebugOutput(const GxWChar* text, int32_t level) override { lines.push_back({text, level}); }
    std::vector<Line> lines;
};

std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the low byte first: U+4E8C becomes 8C 4E. Line ends are not converted, so expected texts
// must spell out "\r\n".
std::vector<unsigned char> Utf16Le(const GxWString& s) {
    std::vector<unsigned char> out;
    for (char16_t c : s) {
        out.push_back(static_cast<unsigned char>(c & 0xFF));
        out.push_back(static_cast<unsigned char>(c >> 8));
    }
    return out;
}

// Each test gets fresh log paths in its own folder and a recording console;
// the module state is process-wide, so everything is restored afterwards.
class GxLogTest : public testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() /
                ("gxlog_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same seed and test name may have left, since the
        // writers append to existing files.
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        GxSetLogConsole(&m_Console);
        GxSetSkipSlightError(false);
        // TearDown leaves the count alone, so each test has to start it from 0 here.
        GxResetErrorCount();
    }
    void TearDown() override {
        // The log state keeps a bare pointer, so the console must be detached before m_Console is
        // destroyed with the fixture.
        GxSetLogConsole(nullptr);
        // An empty path turns the file writer off; otherwise later log lines would still aim at
        // the folder removed below.
        GxSetDebugLogPath(u"");
        GxSetErrorLogPath(u"");
        GxSetDeviceLogPath(u"");
        GxSetSkipSlightError(false);
        fs::remove_all(m_Dir);
    }
    GxWString PathOf(const char* name) { return GxUtf8ToWide((m_Dir / name).string()); }
    // Only sets the paths. A file appears with the first text written to it, which the muting test
    // relies on.
    void OpenAll() {
        GxSetDebugLogPath(PathOf("debug.log"));
        GxSetErrorLogPath(PathOf("error.log"));
        GxSetDeviceLogPath(PathOf("device.log"));
    }

    fs::path m_Dir;
    RecordingConsole m_Console;
};

TEST_F(GxLogTest, FileBytesHaveOneBomAndCrLf) {
    OpenAll();
    GxPrintError(u"Error/Test %d\n", 1);
    GxPrintError(u"Error/Test %s\n", u"二");
    // FF FE is the UTF-16 little-endian byte order mark. Two lines are written but it is expected
    // once, so the second append must not add another.
    std::vector<unsigned char> expected = {0xFF, 0xFE};
    auto body = Utf16Le(u"Error/Test 1\r\nError/Test 二\r\n");
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(ReadBytes(m_Dir / "error.log"), expected);
    EXPECT_EQ(GxGetErrorCount(), 2);
}

TEST_F(GxLogTest, WritersCountAndCopyToTheConsoleByLevel) {
    OpenAll();
    GxPrintError(u"e\n");
    GxPrintSlightError(u"s\n");
    GxPrintDebug(u"d %d\n", 3);
    GxPrintDebugString(u"plain");
    GxPrintDevice(u"dev\n");
    EXPECT_EQ(GxGetErrorCount(), 2);        // device and debug lines never count
    ASSERT_EQ(m_Console.lines.size(), 4u);  // the device log never reaches the console
    EXPECT_EQ(m_Console.lines[0].level, 1);
    EXPECT_EQ(m_Console.lines[1].level, 0);
    EXPECT_EQ(m_Console.lines[2].text, u"d 3\n");
    EXPECT_EQ(m_Console.lines[2].level, 2);
    EXPECT_EQ(m_Console.lines[3].text, u"plain\n");
    auto debug = ReadBytes(m_Dir / "debug.log");
    // U+FEFF passes through Utf16Le as FF FE, which gives the mark without a separate insert.
    auto expected = Utf16Le(u"\uFEFFd 3\r\nplain\r\n");
    EXPECT_EQ(debug, expected);
    EXPECT_TRUE(fs::exists(m_Dir / "device.log"));
}

TEST_F(GxLogTest, SlightErrorsCanBeMuted) {
    OpenAll();
    // A muted write returns before the count, the file and the console are touched, so error.log
    // is not even created.
    GxSetSkipSlightError(true);
    GxPrintSlightError(u"muted\n");
    EXPECT_EQ(GxGetErrorCount(), 0);
    EXPECT_TRUE(m_Console.lines.empty());
    EXPECT_FALSE(fs::exists(m_Dir / "error.log"));
    GxPrintError(u"loud\n");
    EXPECT_EQ(GxGetErrorCount(), 1);
    EXPECT_TRUE(fs::exists(m_Dir / "error.log"));
}

TEST_F(GxLogTest, BeforeThePathIsSetOnlyTheConsoleSeesTheLine) {
    // OpenAll is left out on purpose: with empty paths the line is still counted and still copied
    // to the console.
    GxPrintError(u"early\n");
    EXPECT_EQ(GxGetErrorCount(), 1);
    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_TRUE(fs::is_empty(m_Dir));
}

TEST_F(GxLogTest, EightBitErrorsArriveAsUtf16) {
    OpenAll();
    GxPrintErrorA("%s Line=%d\n", "\x83\x65\x83\x4c", 12);  // katakana "te ki" in code page 932
    auto expected = Utf16Le(u"\uFEFFテキ Line=12\r\n");
    EXPECT_EQ(ReadBytes(m_Dir / "error.log"), expected);
    ASSERT_EQ(m_Console.lines.size(), 1u);
    EXPECT_EQ(m_Console.lines[0].level, 1);
    EXPECT_EQ(GxGetErrorCount(), 1);
}

TEST_F(GxLogTest, EightBitErrorsAreCutBetweenCharacters) {
    // The 8-bit buffer holds 1023 bytes; "\x83\x65" is one character.
    const struct {
        size_t singles;    // one-byte characters before the two-byte one
        size_t keptUnits;  // UTF-16 units that arrive
        bool twoByteArrives;
    } cases[] = {
        {1021, 1022, true},   // ends exactly at the limit
        {1022, 1022, false},  // would end one byte past it: cut before it
        {1023, 1023, false},  // the limit falls on a one-byte character
        {10, 12, true},       // short text is whole
    };
    for (const auto& c : cases) {
        m_Console.lines.clear();
        // With 1021 singles the pair ends at byte 1023 and fits, giving 1021 + 1 = 1022 units, and
        // "b" is dropped. With 1022 singles the pair would need 1024 bytes, so the cut falls
        // before it. With 10 nothing is cut: 10 + 1 + 1 = 12 units.
        GxLogWriteErrorAnsi(std::string(c.singles, 'a') + "\x83\x65" + "b");
        ASSERT_EQ(m_Console.lines.size(), 1u);
        const GxWString& text = m_Console.lines[0].text;
        EXPECT_EQ(text.size(), c.keptUnits) << c.singles;
        EXPECT_EQ(text.find(u'\u30C6') != GxWString::npos, c.twoByteArrives) << c.singles;
        // The replacement character and the middle dot are taken as signs that half of a two-byte
        // character was decoded.
        EXPECT_EQ(text.find(u'\uFFFD'), GxWString::npos) << c.singles;
        EXPECT_EQ(text.find(u'\u30FB'), GxWString::npos) << c.singles;
    }
}

TEST_F(GxLogTest, LongLinesAreWholeInTheFileAndCutForTheConsole) {
    OpenAll();
    GxWString longText(3000, u'x');
    GxPrintDebug(u"%s", longText);
    ASSERT_EQ(m_Console.lines.size(), 1u);
    // The console limit of 1024 units includes the terminator, so 1023 characters remain.
    EXPECT_EQ(m_Console.lines[0].text.size(), 1023u);
    // Two bytes of mark and two for each x; the text has no "\n", so no carriage return is added.
    EXPECT_EQ(ReadBytes(m_Dir / "debug.log").size(), 2u + 2u * 3000u);
}

TEST_F(GxLogTest, DeletingLogs) {
    OpenAll();
    GxPrintDevice(u"x\n");
    GxDeleteDeviceLog();
    EXPECT_FALSE(fs::exists(m_Dir / "device.log"));
    GxDeleteDeviceLog();  // no file: harmless
    GxDeleteErrorLog();
    GxDeleteDebugLog();
}

// What a box told the player is kept in the error log, as one line that is
// no error of its own.
TEST_F(GxLogTest, AMessageBoxsTextIsKeptInTheErrorLog) {
    OpenAll();
    int32_t shown = 0;
    // The hook answers at once, so no real box waits for a click. It holds references to locals
    // and must be removed before they go out of scope.
    GxSysSetMessageBoxHook([&](const GxWString&, const GxWString&) {
        ++shown;
        return kGxSysMessageBoxOk;
    });
    GxMessageBox(u"Game", u"存档文件夹 [%s] 已创建。", u"Save");
    GxSysSetMessageBoxHook(nullptr);
    EXPECT_EQ(shown, 1);
    const std::vector<unsigned char> log = ReadBytes(m_Dir / "error.log");
    const std::vector<unsigned char> line = Utf16Le(u"[Game] 存档文件夹 [Save] 已创建。\r\n");
    EXPECT_NE(std::search(log.begin(), log.end(), line.begin(), line.end()), log.end());
    // The box text goes to the error log file directly, past the writers that raise the count.
    EXPECT_EQ(GxGetErrorCount(), 0);
}

// An X error the platform tells is an error of the run, in the error log.
TEST_F(GxLogTest, AnXErrorIsAnErrorInTheErrorLog) {
    OpenAll();
    GxSysXError error;
    error.name = "BadMatch (invalid parameter attributes)";
    error.code = 8;
    error.request = 42;
    error.resource = 0x1234;
    GxSysForgetXErrors();
    testing::internal::CaptureStderr();
    // OpenAll set the error log path, which also registered the sink for X errors. The told error
    // therefore runs through the ordinary error writer, which is why it is counted.
    GxSysTellXError(error);
    testing::internal::GetCapturedStderr();
    const std::vector<unsigned char> log = ReadBytes(m_Dir / "error.log");
    const std::vector<unsigned char> line = Utf16Le(
        u"X error, the program goes on: BadMatch (invalid parameter attributes) (error 8, request 42.0, "
        u"resource 0x1234)\r\n");
    EXPECT_NE(std::search(log.begin(), log.end(), line.begin(), line.end()), log.end());
    EXPECT_EQ(GxGetErrorCount(), 1);
}

TEST(GxMessageBoxTest, FormatsAndCutsTheText) {
    GxWString caption, text;
    GxSysSetMessageBoxHook([&](const GxWString& c, const GxWString& t) {
        caption = c;
        text = t;
        return kGxSysMessageBoxOk;
    });
    EXPECT_EQ(GxMessageBox(u"起動エラー", u"path=%s len=%d", u"/x", 2), kGxSysMessageBoxOk);
    EXPECT_EQ(caption, u"起動エラー");
    EXPECT_EQ(text, u"path=/x len=2");
    GxMessageBox(u"c", u"%s", GxWString(600, u'y'));
    // The limit of 522 units includes the terminator, so 600 characters are cut to 521.
    EXPECT_EQ(text.size(), 521u);
    GxSysSetMessageBoxHook(nullptr);
}

}  // namespace
