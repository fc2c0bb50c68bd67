// An interpreter for script tests that keeps what its report sinks receive,
// one line per report: "msg <text>", "warn <script> <line> <message>" or
// "err <script> <line> <message>" (the line as the reporter passed it).
#pragma once

#include <vector>

#include "foundation/format.h"
#include "script/kiv.h"

class GxTestRecordingKiv : public GxKiv {
public:
    std::vector<GxWString> reports;

protected:
    void WriteMessage(const GxWString& text) override { reports.push_back(u"msg " + text); }
    void WriteWarning(const GxWString& script, int32_t line, const GxWString& message) override {
        reports.push_back(GxFormatString(u"warn %s %d %s", script, line, message));
    }
    void WriteError(const GxWString& script, int32_t line, const GxWString& message) override {
        reports.push_back(GxFormatString(u"err %s %d %s", script, line, message));
    }
};
