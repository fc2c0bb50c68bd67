// Diagnostic texts of the gpu layer. The layer sits below the engine's logs, so
// it reports every failure through its result code and, where the code alone
// would not tell a developer enough (a driver message, which resource blocked a
// reset), also through this hook, which the engine connects to its logs.
#pragma once

#include <functional>
#include <string_view>

enum class GxGpuMessageLevel {
    Error,    // an operation failed
    Warning,  // an operation went on but something is off
    Info,     // what the layer found while starting (driver, context)
};

// The text is UTF-8 and ends without a line break. The hook may run on any
// thread, possibly while a gpu resource is locked: it must not call the gpu
// layer back.
using GxGpuMessageHook = std::function<void(GxGpuMessageLevel level, std::string_view text)>;

// Installs the hook; an empty function removes it (messages are then dropped).
void GxGpuSetMessageHook(GxGpuMessageHook hook);

// Sends one message to the hook, if any.
void GxGpuReport(GxGpuMessageLevel level, std::string_view text);
