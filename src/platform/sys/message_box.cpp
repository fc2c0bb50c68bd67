#include "platform/sys/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/sys/message_box_internal.h"
#include "platform/sys/text_codec.h"
#include "platform/window/video_internal.h"

namespace {

std::mutex g_HookMutex;
GxSysMessageBoxHook& Hook() {
    static GxSysMessageBoxHook* hook = new GxSysMessageBoxHook;
    return *hook;
}

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A box opened here would wait for a click that can never come: SDL opens
// its own X11 window for the box whatever video driver the program runs on.
bool NoOneCanAnswer() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (IsHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0);
}

}  // namespace

void GxSysWriteMessageToStandardError(GxWStringView caption, GxWStringView text) {
    const std::string c = GxSysFromWide(caption, GxSysCodePage::Utf8);
    const std::string t = GxSysFromWide(text, GxSysCodePage::Utf8);
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
}

void GxSysSetMessageBoxHook(GxSysMessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    Hook() = std::move(hook);
}

int GxSysMessageBox(GxWStringView caption, GxWStringView text) {
    GxSysMessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_HookMutex);
        hook = Hook();
    }
    if (hook) return hook(GxWString(caption), GxWString(text));
    if (NoOneCanAnswer()) return kGxSysMessageBoxNotShown;

    // Our own window first: SDL's box draws with the X server's core fonts,
    // which on most desktops have no Chinese or Japanese glyphs.
    if (GxSysStartVideo(nullptr)) {
        struct VideoUse {
            ~VideoUse() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
        } use;
        // A display named but not opened leaves the offscreen driver running.
        if (NoOneCanAnswer()) return kGxSysMessageBoxNotShown;
        if (GxSysRunMessageBoxWindow(caption, text) == kGxSysMessageBoxOk) return kGxSysMessageBoxOk;
    }
    std::string c = GxSysFromWide(caption, GxSysCodePage::Utf8);
    std::string t = GxSysFromWide(text, GxSysCodePage::Utf8);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c.c_str(), t.c_str(), nullptr) != 0) {
        return kGxSysMessageBoxNotShown;
    }
    return kGxSysMessageBoxOk;
}
