/*
 * One process-wide hook behind a mutex: a report copies it under the lock and calls the copy after
 * unlocking, so a slow hook blocks no other thread.
 */
#include "platform/gpu/gpu_message.h"

#include <mutex>
#include <string>

namespace {

std::mutex g_HookMutex;

// Never deleted, so reports made during static destruction still find a live object.
GxGpuMessageHook& Hook() {
    static GxGpuMessageHook* hook = new GxGpuMessageHook;
    return *hook;
}

}  // namespace

void GxGpuSetMessageHook(GxGpuMessageHook hook) {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    Hook() = std::move(hook);
}

void GxGpuReport(GxGpuMessageLevel level, std::string_view text) {
    GxGpuMessageHook hook;
    {
        std::lock_guard<std::mutex> lock(g_HookMutex);
        hook = Hook();
    }
    if (hook) hook(level, text);
}
