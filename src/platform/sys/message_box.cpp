#include "platform/sys/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

#include "platform/sys/text_codec.h"

namespace {

std::mutex g_HookMutex;
GxSysMessageBoxHook& Hook() {
    static GxSysMessageBoxHook* hook = new GxSysMessageBoxHook;
    return *hook;
}

}  // namespace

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

    std::string c = GxSysFromWide(caption, GxSysCodePage::Utf8);
    std::string t = GxSysFromWide(text, GxSysCodePage::Utf8);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, c.c_str(), t.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    }
    return kGxSysMessageBoxOk;
}
