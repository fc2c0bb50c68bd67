// The engine's three logs ("debug.log", "error.log", "device.log"), the error
// count, the optional in-memory console and the start-up message box.
// Nothing is added to a line: the caller's format carries its prefix and "\n".
#pragma once

#include <cstdint>
#include <string>

#include "foundation/format.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

// The console interface; the debug console keeps the last lines it receives.
// It is called under the log mutex and must not log.
class GxDebugListenerBase {
public:
    virtual ~GxDebugListenerBase() = default;
    // level: 0 slight error, 1 error, 2 debug trace.
    virtual void OnDebugOutput(const GxWChar* text, int32_t level) = 0;
};

enum class GxLogWriter { Error, SlightError, Debug, Device };

// Writes one already formatted text through the named writer.
void GxLogWriteWide(GxLogWriter writer, const GxWString& text);
// The 8-bit error writer: the text is in the ANSI code page.
void GxLogWriteErrorAnsi(const std::string& text);

template <typename... A>
void GxPrintError(GxWStringView format, const A&... args) {
    GxLogWriteWide(GxLogWriter::Error, GxFormatString(format, args...));
}
template <typename... A>
void GxPrintErrorA(std::string_view format, const A&... args) {
    GxLogWriteErrorAnsi(GxFormatStringA(format, args...));
}
template <typename... A>
void GxPrintSlightError(GxWStringView format, const A&... args) {
    GxLogWriteWide(GxLogWriter::SlightError, GxFormatString(format, args...));
}
template <typename... A>
void GxPrintDebug(GxWStringView format, const A&... args) {
    GxLogWriteWide(GxLogWriter::Debug, GxFormatString(format, args...));
}
template <typename... A>
void GxPrintDevice(GxWStringView format, const A&... args) {
    GxLogWriteWide(GxLogWriter::Device, GxFormatString(format, args...));
}
inline void GxPrintDebugString(GxWStringView text) {
    GxPrintDebug(u"%s\n", text);
}

void GxSetDebugLogPath(const GxWString& path);
// From its first call on, the X errors the platform tells
// (platform/window/x_errors.h) are errors in the error log too.
void GxSetErrorLogPath(const GxWString& path);
void GxSetDeviceLogPath(const GxWString& path);
void GxDeleteDebugLog();
void GxDeleteErrorLog();
void GxDeleteDeviceLog();
int32_t GxGetErrorCount();
void GxResetErrorCount();
void GxSetSkipSlightError(bool skip);
void GxSetLogConsole(GxDebugListenerBase* console);

// The one lock of every log writer. It lives until the process ends, so code
// that logs from a static destructor never meets a destroyed lock.
GxMutex& GxGetLogMutex();

// Shows the formatted text (cut at 521 characters) in a modal box, and writes
// it as "[caption] text" to standard error and, once the error log has a
// path, to the error log. Returns the OK button's id.
int GxMessageBoxText(const GxWString& caption, const GxWString& text);
template <typename... A>
int GxMessageBox(const GxWString& caption, GxWStringView format, const A&... args) {
    return GxMessageBoxText(caption, GxFormatString(format, args...));
}
