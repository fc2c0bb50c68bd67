// Collects what the logs write while it lives, for tests that check that an
// error was (or was not) reported. Installs itself as the log console.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/byte_order.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "support/platform/temp_folder.h"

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

// Sends the device log (which never reaches the console) to a file of its own
// while it lives; Text() reads it back with "\n" line ends.
class GxTestDeviceLog {
public:
    GxTestDeviceLog() : m_Path(m_Dir.Native() / "device.log") {
        GxSetDeviceLogPath(GxUtf8ToWide(m_Path.string()));
    }
    ~GxTestDeviceLog() { GxSetDeviceLogPath(u""); }
    GxTestDeviceLog(const GxTestDeviceLog&) = delete;
    GxTestDeviceLog& operator=(const GxTestDeviceLog&) = delete;

    GxWString Text() const {
        std::ifstream in(m_Path, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        GxWString text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {  // after the byte-order mark
            auto c = static_cast<char16_t>(GxLoadLE<uint16_t>(bytes.data() + i));
            if (c != u'\r') text.push_back(c);
        }
        return text;
    }

private:
    GxTestTempFolder m_Dir;
    std::filesystem::path m_Path;
};
