// Collects what the logs write while it lives, for tests that check that an
// error was (or was not) reported. Installs itself as the log console.
#pragma once

#include <string>
#include <vector>

#include "foundation/log.h"

class GxTestLogCapture final : public GxDebugListenerBase {
public:
    GxTestLogCapture() { GxSetLogConsole(this); }
    ~GxTestLogCapture() override { GxSetLogConsole(nullptr); }
    GxTestLogCapture(const GxTestLogCapture&) = delete;
    GxTestLogCapture& operator=(const GxTestLogCapture&) = delete;

    void OnDebugOutput(const GxWChar* text, int32_t level) override {
        if (level == 1) m_Errors.emplace_back(text);
    }
    const std::vector<GxWString>& Errors() const { return m_Errors; }
    // Whether some error line holds the text.
    bool HasError(GxWStringView part) const {
        for (const GxWString& e : m_Errors) {
            if (e.find(part) != GxWString::npos) return true;
        }
        return false;
    }

private:
    std::vector<GxWString> m_Errors;
};
