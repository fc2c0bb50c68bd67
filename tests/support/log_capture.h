// Records what the logs are given while it lives, through the log console, so
// a test can check the exact texts of errors without files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"

class GxLogCapture final : public GxDebugListenerBase {
public:
    GxLogCapture() {
        GxSetSkipSlightError(false);
        GxSetLogConsole(this);
    }
    ~GxLogCapture() override { GxSetLogConsole(nullptr); }
    GxLogCapture(const GxLogCapture&) = delete;
    GxLogCapture& operator=(const GxLogCapture&) = delete;

    void OnDebugOutput(const GxWChar* text, int32_t level) override {
        if (level == 1) m_Errors.emplace_back(text);
    }
    // The error lines so far, in order.
    const std::vector<GxWString>& Errors() const { return m_Errors; }
    // The errors so far, then forgets them.
    std::vector<GxWString> Take() { return std::exchange(m_Errors, {}); }

private:
    std::vector<GxWString> m_Errors;
};
