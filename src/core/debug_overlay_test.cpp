// The debug overlay read back from the screen, the console's numbering, the
// bounded formatter, and when the system overlay shows it.
#include "core/debug_overlay.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/debug_console.h"
#include "core/fonts.h"
#include "core/format_wide.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "support/core/core_test_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

class GxFakeScriptHost final : public GxScriptHostBase {
public:
    GxScriptDebugState m_State;
    void RunCompiler() override {}
    void Init(GxCore*) override {}
    bool LoadBinCode() override { return true; }
    void SetSaveFolder(const GxWString&) override {}
    GxKivFunctionBinder* GetBinder() override { return nullptr; }
    void Term() override {}
    GxScriptDebugState GetDebugState() override { return m_State; }
};

TEST(GxDebugOverlayTest, TheFormatterCutsToTheBufferAndAlwaysEndsTheText) {
    struct Case {
        size_t capacity;
        int32_t result;
        const char16_t* text;
    };
    const Case kCases[] = {
        {16, 9, u"FPS 59.94"},  // fits
        {10, 9, u"FPS 59.94"},  // fits with its terminator exactly
        {9, -1, u"FPS 59.9"},   // one short: cut, still ended
        {1, -1, u""},
    };
    for (const Case& c : kCases) {
        GxWChar buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(GxFormatWide(buffer, c.capacity, u"FPS %2.2f", 59.94), c.result) << c.capacity;
        EXPECT_EQ(GxWString(buffer), c.text) << c.capacity;
    }
    GxWChar untouched[2] = {u'#', u'#'};
    EXPECT_EQ(GxFormatWide(untouched, 0, u"x"), -1);
    EXPECT_EQ(untouched[0], u'#');
    EXPECT_EQ(GxFormatWide(nullptr, 8, u"x"), -1);
}

TEST(GxDebugOverlayTest, TheConsoleKeepsTheLast32LinesAndCountsTheOthers) {
    GxDebugConsoleOutputEx console;
    for (int i = 1; i <= 40; ++i) console.OnDebugOutput(GxFormatString(u"line %d", i).c_str(), 0);
    std::deque<GxWString> lines;
    int32_t dropped = 0;
    console.GetLines(lines, dropped);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(dropped, 8);
    EXPECT_EQ(lines.front(), u"line 9");
    EXPECT_EQ(lines.back(), u"line 40");
    // The overlay numbers them from 8, four digits.
    EXPECT_EQ(GxDebugOverlay::FormatConsoleLine(dropped, lines.front()), u"0008:line 9");
    EXPECT_EQ(GxDebugOverlay::FormatConsoleLine(dropped + 31, lines.back()), u"0039:line 40");
    console.Reset();
    console.GetLines(lines, dropped);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(dropped, 0);
}

TEST(GxDebugOverlayTest, BlockKindsAreNamedAndTheOverlayShowsForTheDeveloperOrAfterErrors) {
    EXPECT_EQ(GxWString(GxDebugOverlay::GetBlockName(2)), u"関数ブロック");
    EXPECT_EQ(GxWString(GxDebugOverlay::GetBlockName(8)), u"通常SUBブロック");
    EXPECT_EQ(GxWString(GxDebugOverlay::GetBlockName(9)), u"不明");
    EXPECT_EQ(GxWString(GxDebugOverlay::GetBlockName(-1)), u"不明");

    struct Case {
        bool consoleFlag, errors, skipSlight, errorStop, wanted;
    };
    const Case kCases[] = {
        {true, false, true, false, true},  {false, false, false, false, false},
        {false, true, false, false, true}, {false, true, true, false, false},
        {false, true, true, true, true},
    };
    for (const Case& c : kCases) {
        GxBareCore t;
        GxFakeScriptHost script;
        script.m_State.m_ErrorStop = c.errorStop;
        GxCoreServices services;
        services.m_ScriptHost = &script;
        t.core.SetServices(services);
        t.core.GetSystemConfig()->m_DebugConsoleFlag = c.consoleFlag;
        t.core.GetSystemConfig()->m_SkipSlightError = c.skipSlight;
        GxResetErrorCount();
        if (c.errors) GxPrintError(u"overlay check\n");
        EXPECT_EQ(GxDebugOverlay::IsWanted(t.core), c.wanted)
            << c.consoleFlag << c.errors << c.skipSlight << c.errorStop;
        GxResetErrorCount();
    }
}

class GxDebugOverlayDrawTest : public GxGraphicsDeviceFixture {
protected:
    static constexpr int kLine = 8;  // the size of font map 1 here
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxGetFontMap(1)->SetFont(kLine, nullptr);
        GxResetErrorCount();
        m_Services.m_ScriptHost = &m_Script;
        m_Core.core.SetServices(m_Services);
    }
    void TearDown() override {
        GxReleaseAllFonts();
        GxResetErrorCount();
        GxGraphicsDeviceFixture::TearDown();
    }
    // The overlay from (x, 0) over a black screen.
    std::vector<uint32_t> Draw(float x = 0.0f) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::ResetRenderState();
        GxGraphics::Clear(kGxGpuClearTarget, 0xFF000000, 1.0f, 0, nullptr);
        GxDebugOverlay::Draw(m_Console, x, 0.0f, m_Core.core);
        EXPECT_TRUE(GxGraphics::EndScene());
        return ReadBackBuffer();
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] & 0xFFFFFF;
    }
    // Pixels of a kind within line n (0 the status line).
    static int CountInLine(const std::vector<uint32_t>& pixels, int n, bool (*match)(uint32_t)) {
        int count = 0;
        for (int y = n * kLine; y < (n + 1) * kLine && y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) count += match(At(pixels, x, y)) ? 1 : 0;
        return count;
    }
    static bool IsWhite(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0; }
    static bool IsYellow(uint32_t rgb) {
        return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb & 0xFF) < 0x60;
    }
    // The half-transparent dark blue band over black.
    static bool IsBand(uint32_t rgb) { return rgb >> 8 == 0 && (rgb & 0xFF) >= 0x26 && (rgb & 0xFF) <= 0x29; }
    // Where line n's band ends: past the last banded pixel of its middle row.
    static int BandEnd(const std::vector<uint32_t>& pixels, int n) {
        const int y = n * kLine + kLine / 2;
        for (int x = kWidth - 1; x >= 0; --x)
            if (IsBand(At(pixels, x, y))) return x + 1;
        return 0;
    }

    GxBareCore m_Core;
    GxFakeScriptHost m_Script;
    GxCoreServices m_Services;
    GxDebugConsoleOutputEx m_Console;
};

TEST_F(GxDebugOverlayDrawTest, TheStatusLineTheScriptLineAndTheConsoleLinesEachOnTheirBand) {
    m_Console.OnDebugOutput(u"first", 0);
    m_Console.OnDebugOutput(u"second", 0);
    const std::vector<uint32_t> quiet = Draw();
    // The status in white; no script runs: its line's band is 12 lines wide.
    EXPECT_GT(CountInLine(quiet, 0, IsWhite), 30);
    EXPECT_EQ(CountInLine(quiet, 0, IsYellow), 0);
    EXPECT_GT(CountInLine(quiet, 1, IsWhite), 20);
    EXPECT_EQ(BandEnd(quiet, 1), 12 * kLine);
    // The console lines, each on a band of at least 24 lines.
    EXPECT_GT(CountInLine(quiet, 2, IsWhite), 10);
    EXPECT_GT(CountInLine(quiet, 3, IsWhite), 10);
    EXPECT_EQ(BandEnd(quiet, 2), 24 * kLine);
    EXPECT_EQ(BandEnd(quiet, 3), 24 * kLine);
    EXPECT_EQ(BandEnd(quiet, 4), 0) << "nothing below the last line";
    // The status band is 1024 wide: drawn from x = -800 it ends at 224, past its text.
    EXPECT_EQ(BandEnd(Draw(-800.0f), 0), 224);

    // After an error the status is the yellow warning.
    GxPrintError(u"overlay error\n");
    const std::vector<uint32_t> warned = Draw();
    EXPECT_GT(CountInLine(warned, 0, IsYellow), 30);
    EXPECT_EQ(CountInLine(warned, 0, IsWhite), 0);
}

TEST_F(GxDebugOverlayDrawTest, TheScriptsCallersTakeALineEachBeforeItsPosition) {
    m_Script.m_State.m_Running = true;
    m_Script.m_State.m_CallStack = {{u"main", 3, 1}, {u"sub", 7, 2}};
    m_Script.m_State.m_ScriptName = u"sub";
    m_Script.m_State.m_Line = 9;
    m_Console.OnDebugOutput(u"a line long enough to make its band wider than twenty-four font lines", 0);
    const std::vector<uint32_t> pixels = Draw();
    // The caller's band is 24 lines wide.
    EXPECT_GT(CountInLine(pixels, 1, IsWhite), 20);
    EXPECT_EQ(BandEnd(pixels, 1), 24 * kLine);
    // The position "実行位置:sub/Line=9/関数ブロック" (32 columns) on a band as wide as its text.
    EXPECT_GT(CountInLine(pixels, 2, IsWhite), 20);
    EXPECT_LE(BandEnd(pixels, 2), 32 * kLine / 2);
    EXPECT_EQ(At(pixels, 32 * kLine / 2 + 1, 2 * kLine + kLine / 2), 0u);
    // The console line's band follows its text: "0000:" and 69 characters.
    EXPECT_EQ(BandEnd(pixels, 3), 74 * kLine / 2);
    EXPECT_EQ(BandEnd(pixels, 4), 0);
}

TEST_F(GxDebugOverlayDrawTest, LinesStopAtTheBottomOfTheScreen) {
    // Lines 60 high: after the status and the script line, console line 10
    // is the first whose bottom (780) passes 720.
    GxGetFontMap(1)->SetFont(60, nullptr);
    const auto drawsFor = [&](int lines) {
        m_Console.Reset();
        for (int i = 0; i < lines; ++i) m_Console.OnDebugOutput(u"x", 0);
        const uint64_t before = GxGraphics::Device()->GetDrawCallCount();
        Draw();
        return GxGraphics::Device()->GetDrawCallCount() - before;
    };
    const uint64_t eleven = drawsFor(11);
    EXPECT_LT(drawsFor(10), eleven) << "each line draws";
    EXPECT_EQ(drawsFor(32), eleven) << "no line after the one that passes the bottom";
}

}  // namespace
