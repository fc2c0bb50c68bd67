// Collects what the logs write while it lives, for tests that check that an
// error was (or was not) reported. Installs itself as the log console.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"

class GxTestLogCapture final : public GxDebugListenerBase {
public:
    GxTestLogCapture() { GxSetLogConsole(this); }
    ~GxTestLogCapture() override { GxSetLogConsole(nullptr); }
    GxTestLogCapture(const GxTestLogCapture&) = delete;
    GxTestLogCapture& operator=(const GxTestLogCapture&) = delete;

    void OnDebugOutput(const GxWChar* text, int32_t level) override {
        m_Lines.emplace_back(level, text);
        if (level == 1) m_Errors.emplace_back(text);
        if (level == 0) m_SlightErrors.emplace_back(text);
    }
    const std::vector<GxWString>& Errors() const { return m_Errors; }
    // Slight errors reach the console only while they are not muted.
    const std::vector<GxWString>& SlightErrors() const { return m_SlightErrors; }
    // Every line with its level: 0 slight error, 1 error, 2 debug trace.
    const std::vector<std::pair<int32_t, GxWString>>& Lines() const { return m_Lines; }
    // Whether some error line holds the text.
    bool HasError(GxWStringView part) const { return Holds(m_Errors, part); }
    bool HasSlightError(GxWStringView part) const { return Holds(m_SlightErrors, part); }
    // Whether some debug-log line (level 2) holds the text.
    bool HasDebug(GxWStringView part) const {
        for (const auto& [level, line] : m_Lines) {
            if (level == 2 && line.find(part) != GxWString::npos) return true;
        }
        return false;
    }

private:
    static bool Holds(const std::vector<GxWString>& lines, GxWStringView part) {
        for (const GxWString& line : lines) {
            if (line.find(part) != GxWString::npos) return true;
        }
        return false;
    }

    std::vector<GxWString> m_Errors;
    std::vector<GxWString> m_SlightErrors;
    std::vector<std::pair<int32_t, GxWString>> m_Lines;
};
