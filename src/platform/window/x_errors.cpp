// X errors that do not end the program.
//
// Xlib's own handler ends the process on the first error a request draws.
// SDL sends its wake-ups through a second connection to the server, to the
// window its wait is on; a window closed meanwhile (a message box answered
// as a wake-up goes out) makes the server answer that request with
// BadWindow, and the game would end with it. No error of a request is worth
// that: each is told (x_errors.h), and the program goes on.
#include "platform/window/x_errors.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/window/video_internal.h"
#include "platform/window/x_library_internal.h"

namespace {

// Xlib's XErrorEvent, as its ABI lays it out.
struct XErrorRecord {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

using ErrorHandler = int (*)(void* display, XErrorRecord* error);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);
using GetErrorText = int (*)(void* display, int code, char* buffer, int length);

GetErrorText g_GetErrorText = nullptr;

constexpr uint64_t kToldWhole = 3;  // of each kind, before only the count is told

std::atomic<GxSysXErrorSink> g_Sink{nullptr};

// How many errors of each kind (code, request, minor) came so far. Errors
// come from any thread with a connection, until the process's last moment:
// the table is never destroyed.
struct Counts {
    std::mutex mutex;
    std::map<uint32_t, uint64_t> ofKind;
};

Counts& TheCounts() {
    static Counts* const counts = new Counts;
    return *counts;
}

uint64_t CountOfItsKind(const GxSysXError& error) {
    Counts& counts = TheCounts();
    const std::lock_guard<std::mutex> lock(counts.mutex);
    return ++counts.ofKind[(error.code & 0xFF) << 16 | (error.request & 0xFF) << 8 | (error.minor & 0xFF)];
}

bool PowerOfTen(uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

int TellXError(void* display, XErrorRecord* record) {
    char text[160] = "";
    if (g_GetErrorText != nullptr) g_GetErrorText(display, record->errorCode, text, sizeof text);
    GxSysXError error;
    error.name = text[0] != '\0' ? text : "unknown";
    error.code = record->errorCode;
    error.request = record->requestCode;
    error.minor = record->minorCode;
    error.resource = record->resourceId;
    GxSysTellXError(error);
    return 0;
}

}  // namespace

bool GxSysKeepXErrorsNonFatal() {
    auto set = GxSysXlibFunction<SetErrorHandler>("XSetErrorHandler");
    g_GetErrorText = GxSysXlibFunction<GetErrorText>("XGetErrorText");
    if (set == nullptr) return false;
    set(&TellXError);
    return true;
}

void GxSysSetXErrorSink(GxSysXErrorSink sink) {
    g_Sink.store(sink);
}

void GxSysTellXError(const GxSysXError& error) {
    const uint64_t n = CountOfItsKind(error);
    if (n > kToldWhole && !PowerOfTen(n)) return;
    char line[320];
    if (n <= kToldWhole) {
        std::snprintf(line, sizeof line,
                      "X error, the program goes on: %s (error %u, request %u.%u, resource 0x%lx)%s",
                      error.name.c_str(), error.code, error.request, error.minor, error.resource,
                      n == kToldWhole ? "; more of this kind are only counted" : "");
    } else {
        std::snprintf(line, sizeof line,
                      "X error, the program goes on: %s (error %u, request %u.%u): %llu of this kind so far",
                      error.name.c_str(), error.code, error.request, error.minor,
                      static_cast<unsigned long long>(n));
    }
    GxSysTellXLine(line);
}

void GxSysTellXLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (GxSysXErrorSink sink = g_Sink.load()) sink(line);
}

void GxSysForgetXErrors() {
    Counts& counts = TheCounts();
    const std::lock_guard<std::mutex> lock(counts.mutex);
    counts.ofKind.clear();
}
