/*
 * Checks the line store alone, fed by hand, and then as the installed log console fed by the print
 * functions.
 */
#include "core/debug_console.h"

#include <gtest/gtest.h>

namespace {

TEST(GxDebugConsoleTest, KeepsTheLast32LinesAndCountsTheDroppedOnes) {
    GxDebugConsoleOutputEx console;
    for (int i = 1; i <= 40; ++i) {
        GxWString line = GxFormatString(u"line %d\n", i);
        // The level varies from 0 to 2 to show that it has no effect on what is kept.
        console.OnDebugOutput(line.c_str(), i % 3);
    }
    std::deque<GxWString> lines;
    // Starts at a value the store cannot return, so the 8 below must come from GetLines.
    int32_t dropped = -1;
    console.GetLines(lines, dropped);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(dropped, 8);
    EXPECT_EQ(lines.front(), u"line 9\n");
    EXPECT_EQ(lines.back(), u"line 40\n");

    console.Reset();
    console.GetLines(lines, dropped);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(dropped, 0);
}

TEST(GxDebugConsoleTest, InstalledAsTheLogConsoleItReceivesErrorsAndTraces) {
    GxDebugConsoleOutputEx& console = GxGetDebugConsole();
    // The console is shared by the whole process, so lines from earlier tests are cleared first.
    console.Reset();
    GxSetLogConsole(&console);
    GxPrintError(u"Error/one %d\n", 1);
    GxPrintDebug(u"two\n");
    GxPrintDevice(u"never\n");
    GxSetLogConsole(nullptr);
    std::deque<GxWString> lines;
    int32_t dropped = 0;
    console.GetLines(lines, dropped);
    EXPECT_EQ(lines, (std::deque<GxWString>{u"Error/one 1\n", u"two\n"}));
    console.Reset();
}

}  // namespace
