#include "foundation/log.h"

#include <algorithm>
#include <set>

#include "foundation/missing_file_report.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "foundation/text_lines.h"
#include "platform/sys/message_box.h"
#include "platform/sys/text_file.h"
#include "platform/window/x_errors.h"

namespace {

constexpr size_t kConsoleUnits = 1024;    // console copy, terminator included
constexpr size_t kAnsiBytes = 1024;       // 8-bit error text, terminator included
constexpr size_t kMessageBoxUnits = 522;  // message box text, terminator included

struct LogState {
    GxMutex mutex;
    GxWString debugPath;
    GxWString errorPath;
    GxWString devicePath;
    int32_t errorCount = 0;
    bool skipSlightErrors = false;
    GxDebugListenerBase* console = nullptr;
    std::set<GxWString> missingFiles;  // lower-cased: file lookup ignores case
    std::set<GxWString> damagedFiles;  // the same, for the files told damaged
};

// Built on first use and never destroyed: static destructors of other units
// may still log while the process exits.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// An X error or a lost X display the platform told (platform/window/
// x_errors.h) is an error of the run like any other: in the error log once it
// has a path.
void WriteXError(const std::string& line) {
    GxLogWriteWide(GxLogWriter::Error, GxUtf8ToWide(line) + u"\n");
}

void ToConsole(LogState& s, const GxWString& text, int32_t level) {
    if (!s.console) return;
    GxWString copy = text.size() >= kConsoleUnits ? text.substr(0, kConsoleUnits - 1) : text;
    s.console->OnDebugOutput(copy.c_str(), level);
}

}  // namespace

GxMutex& GxGetLogMutex() {
    return State().mutex;
}

void GxLogWriteWide(GxLogWriter writer, const GxWString& text) {
    LogState& s = State();
    GxMutexScopedLock lock(s.mutex);
    if (writer == GxLogWriter::SlightError && s.skipSlightErrors) return;
    const GxWString* path = &s.debugPath;
    int32_t level = 2;
    switch (writer) {
        case GxLogWriter::Error:
            ++s.errorCount;
            path = &s.errorPath;
            level = 1;
            break;
        case GxLogWriter::SlightError:
            ++s.errorCount;
            path = &s.errorPath;
            level = 0;
            break;
        case GxLogWriter::Debug:
            break;
        case GxLogWriter::Device:
            path = &s.devicePath;
            break;
    }
    if (!path->empty()) GxSysAppendUtf16Text(*path, text);
    if (writer != GxLogWriter::Device) ToConsole(s, text, level);
}

void GxLogWriteErrorAnsi(const std::string& text) {
    LogState& s = State();
    GxMutexScopedLock lock(s.mutex);
    ++s.errorCount;
    // Cut at a character boundary: half a two-byte character would turn into
    // a stray symbol and could swallow the line end after it.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* keep = begin;
    while (keep < end) {
        const size_t length = GxAnsiCharLength(keep, end);
        if (static_cast<size_t>(keep - begin) + length > kAnsiBytes - 1) break;
        keep += length;
    }
    const std::string cut(begin, keep);
    GxWString wide = GxAnsiToWide(cut);
    if (!s.errorPath.empty()) GxSysAppendUtf16Text(s.errorPath, wide);
    ToConsole(s, wide, 1);
}

void GxSetDebugLogPath(const GxWString& path) {
    GxMutexScopedLock lock(State().mutex);
    State().debugPath = path;
}
void GxSetErrorLogPath(const GxWString& path) {
    {
        GxMutexScopedLock lock(State().mutex);
        State().errorPath = path;
        // A new error log is a new run's: its missing files are reported afresh.
        State().missingFiles.clear();
        State().damagedFiles.clear();
    }
    GxSysSetXErrorSink(&WriteXError);
}

namespace {
thread_local GxMissingFileWatch* t_MissingFileWatch = nullptr;
thread_local GxDamagedFileWatch* t_DamagedFileWatch = nullptr;
}  // namespace

GxDamagedFileWatch::GxDamagedFileWatch() : m_Outer(t_DamagedFileWatch) {
    t_DamagedFileWatch = this;
}

GxDamagedFileWatch::~GxDamagedFileWatch() {
    t_DamagedFileWatch = m_Outer;
}

void GxNoteDamagedFile(const GxWString& path) {
    GxDamagedFileWatch* watch = t_DamagedFileWatch;
    if (watch == nullptr) return;
    std::vector<GxWString>& files = watch->m_Files;
    if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
}

GxMissingFileWatch::GxMissingFileWatch() : m_Outer(t_MissingFileWatch) {
    t_MissingFileWatch = this;
}

GxMissingFileWatch::~GxMissingFileWatch() {
    t_MissingFileWatch = m_Outer;
}

bool GxIsFirstMissingFileReport(const GxWString& path) {
    if (GxMissingFileWatch* watch = t_MissingFileWatch; watch != nullptr) {
        std::vector<GxWString>& files = watch->m_Files;
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    }
    GxMutexScopedLock lock(State().mutex);
    return State().missingFiles.insert(GxStringToLower(path)).second;
}

bool GxIsFirstDamagedFileReport(const GxWString& path) {
    GxMutexScopedLock lock(State().mutex);
    return State().damagedFiles.insert(GxStringToLower(path)).second;
}
void GxSetDeviceLogPath(const GxWString& path) {
    GxMutexScopedLock lock(State().mutex);
    State().devicePath = path;
}

void GxDeleteDebugLog() {
    GxMutexScopedLock lock(State().mutex);
    GxSysDeleteFile(State().debugPath);
}
void GxDeleteErrorLog() {
    GxMutexScopedLock lock(State().mutex);
    GxSysDeleteFile(State().errorPath);
}
void GxDeleteDeviceLog() {
    GxMutexScopedLock lock(State().mutex);
    GxSysDeleteFile(State().devicePath);
}

int32_t GxGetErrorCount() {
    GxMutexScopedLock lock(State().mutex);
    return State().errorCount;
}

void GxResetErrorCount() {
    GxMutexScopedLock lock(State().mutex);
    State().errorCount = 0;
}

void GxSetSkipSlightError(bool skip) {
    GxMutexScopedLock lock(State().mutex);
    State().skipSlightErrors = skip;
}

void GxSetLogConsole(GxDebugListenerBase* console) {
    GxMutexScopedLock lock(State().mutex);
    State().console = console;
}

int GxMessageBoxText(const GxWString& caption, const GxWString& text) {
    GxWString cut = text.size() >= kMessageBoxUnits ? text.substr(0, kMessageBoxUnits - 1) : text;
    // What the player was told stays on record: the box is gone once
    // answered, and a box no one saw must still be found. It is no error of
    // its own, so the error count stays.
    // On standard error as well, before the box waits: a run started from a
    // shell says there what stopped it, box seen or not.
    {
        GxMutexScopedLock lock(State().mutex);
        const GxWString& errorPath = State().errorPath;
        if (!errorPath.empty()) GxSysAppendUtf16Text(errorPath, u"[" + caption + u"] " + cut + u"\n");
    }
    GxSysWriteMessageToStandardError(caption, cut);
    GxSysMessageBox(caption, cut);
    return kGxSysMessageBoxOk;
}
