/*
 * Starts SDL's video in two steps: a one-time load that holds its own reference for good, then a
 * further reference for each successful call.
 */
#include <SDL.h>

#include "platform/sys/text_file.h"
#include "platform/window/video_internal.h"

namespace {

bool LoadVideoOnce(std::string* error) {
    // Static, so after a failed load later calls report the same reason; the load is not tried
    // again.
    static std::string failure;
    static const bool loaded = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            failure = SDL_GetError();
            if (!GxSysGetEnv("SDL_VIDEODRIVER").empty()) return false;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                failure += std::string("; offscreen: ") + SDL_GetError();
                return false;
            }
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            failure = SDL_GetError();
            return false;
        }
        GxSysKeepXErrorsNonFatal();
        GxSysEndAtOnceOnDisplayLoss();
        return true;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

}  // namespace

bool GxSysStartVideo(std::string* error) {
    if (!LoadVideoOnce(error)) return false;
    // This reference is the caller's; giving it back leaves the one from LoadVideoOnce.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}
