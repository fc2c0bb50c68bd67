// GxCore: what a lost display keeps, and when (core_display_lost.h). The
// keeper runs inside Xlib on the thread that met the loss, normally the main
// thread inside one of its X calls (the frame's present, the event pump, the
// end's release of the window); one lock orders it with Term's own save, so
// the two never both write.
#include "core/core_display_lost.h"

#include <cstdint>
#include <mutex>
#include <string>

#include "core/core.h"
#include "core/system_config.h"
#include "foundation/text_convert.h"

namespace {

enum class KeepPhase : uint8_t {
    NotRunning,  // no game runs yet
    Running,     // the core below runs its game
    Kept,        // a lost display wrote its files
    Ended,       // Term wrote them
};

struct KeepState {
    std::recursive_mutex mutex;
    GxCore* core = nullptr;  // while Running
    KeepPhase phase = KeepPhase::NotRunning;
    int endStatus = 0;  // once Ended
};

// Read by the keeper until the process is gone: never destroyed.
KeepState& State() {
    static KeepState* const state = new KeepState;
    return *state;
}

}  // namespace

GxSysDisplayLostEnd GxCoreKeepOnDisplayLost(bool endAsked) {
    KeepState& s = State();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex);
    GxSysDisplayLostEnd end;
    switch (s.phase) {
        case KeepPhase::NotRunning:
            end.kept = "nothing was written, the game had not started";
            break;
        case KeepPhase::Running: {
            s.phase = KeepPhase::Kept;
            GxCore& core = *s.core;
            core.SaveUserFiles();
            if (endAsked || core.IsQuit()) end.status = core.GetExitCode();
            // No save folder: the user files are in the game's own.
            const GxWString& folder = core.GetSystemConfigOrDefaults().m_SaveFolder;
            end.kept = "the settings and the permanent data were written in " +
                       (folder.empty() ? std::string("the game's folder") : GxWideToUtf8(folder));
            break;
        }
        case KeepPhase::Kept:
            end.kept = "the settings and the permanent data were written already";
            break;
        case KeepPhase::Ended:
            end.status = s.endStatus;
            end.kept = "the run was ending and had written its files already";
            break;
    }
    return end;
}

void GxCore::KeepUserFilesOnDisplayLoss() {
    KeepState& s = State();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.core = this;
    s.phase = KeepPhase::Running;
    GxSysSetDisplayLostKeeper(&GxCoreKeepOnDisplayLost);
}

void GxCore::SaveUserFilesAtTheEnd() {
    KeepState& s = State();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex);
    const bool registered = s.core == this;
    // Another thread's keeper wrote them, and ends the program right after.
    if (registered && s.phase == KeepPhase::Kept) return;
    SaveUserFiles();
    if (!registered) return;
    s.core = nullptr;
    s.phase = KeepPhase::Ended;
    s.endStatus = m_ExitCode;
}

void GxCore::ForgetOnDisplayLoss() {
    KeepState& s = State();
    const std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.core != this) return;
    s.core = nullptr;
    s.phase = KeepPhase::NotRunning;
}
