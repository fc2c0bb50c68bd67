/*
 * Holds recent log lines in a bounded queue; the log lock guards the lines and the drop count
 * together, and OnDebugOutput takes no lock itself because its caller holds it.
 */
#include "core/debug_console.h"

void GxDebugConsoleOutputEx::OnDebugOutput(const GxWChar* text, int32_t /*level*/) {
    m_Lines.emplace_back(text ? text : u"");
    // One line comes in per call, so one pop is enough: the 33rd line leaves 32 and a count of 1.
    if (m_Lines.size() > kGxDebugConsoleLines) {
        m_Lines.pop_front();
        ++m_DroppedLines;
    }
}

void GxDebugConsoleOutputEx::Reset() {
    GxMutexScopedLock lock(GxGetLogMutex());
    m_Lines.clear();
    m_DroppedLines = 0;
}

void GxDebugConsoleOutputEx::GetLines(std::deque<GxWString>& lines, int32_t& droppedLines) const {
    GxMutexScopedLock lock(GxGetLogMutex());
    lines = m_Lines;
    droppedLines = m_DroppedLines;
}

GxDebugConsoleOutputEx& GxGetDebugConsole() {
    // Never destroyed: a log line written during static destruction may still reach it.
    static GxDebugConsoleOutputEx* console = new GxDebugConsoleOutputEx;
    return *console;
}
