// The debug console's line store: it receives every error, warning and trace
// line the logs write and keeps the last 32, counting the ones it let go so
// the overlay can number the lines it shows.
#pragma once

#include <cstdint>
#include <deque>

#include "foundation/log.h"

constexpr size_t kGxDebugConsoleLines = 32;

class GxDebugConsoleOutputEx final : public GxDebugListenerBase {
public:
    // Called by the log writers under the log lock.
    void OnDebugOutput(const GxWChar* text, int32_t level) override;

    // Empties the store and restarts the numbering.
    void Reset();
    // A copy of the lines, oldest first, and how many were dropped before
    // them. Taken under the log lock: a job thread may be logging meanwhile.
    void GetLines(std::deque<GxWString>& lines, int32_t& droppedLines) const;

private:
    int32_t m_DroppedLines = 0;
    std::deque<GxWString> m_Lines;
};

// The program's console, installed as the log console during set-up.
GxDebugConsoleOutputEx& GxGetDebugConsole();
