/*
 * Drives the novel scene from step to step. Update handles skipping on the first step of a frame,
 * runs down auto mode, the background wipe and the holds, and then lets the script run for as long
 * as IsUIReady agrees. A hold is a nonzero field in the user data that blocks the script until
 * UpdateHolds sees its cause end or ReleaseHold cuts it short. GetNextWake mirrors these
 * conditions to tell how long the scene may sleep, and OnFramesSlept takes the slept time off the
 * countdowns, so a change to what Update watches must be matched in both.
 */
#include <algorithm>
#include <cstdint>

#include "core/core.h"
#include "core/input.h"
#include "core/layer_tree.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/log.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "platform/input/scan_code.h"
#include "platform/window/main_window.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "ui/ui_message_window.h"

namespace {

constexpr GxWChar kWaitIconName[] = u"icon_wait";
// The same string is defined in seq_vyn_main_reset.cpp; the two must stay equal for both files to
// reach the same folder.
constexpr GxWChar kStandFolderName[] = u"$STAND:SeqVynMain";

// Either Ctrl key is down on the keyboard read this step.
bool IsControlDown() {
    const GxInputDevice* keyboard = GxInputGetDevice(kGxInputKeyboard);
    // With no keyboard device the key counts as up.
    return keyboard && (keyboard->IsDown(GX_SCAN_LCONTROL) || keyboard->IsDown(GX_SCAN_RCONTROL));
}

bool IsWindowMinimized(const GxCore& core) {
    const GxSysWindow* window = core.GetMainWindow();
    return window && window->IsMinimized();
}

// A new kind of hold has to be added here as well as in UpdateHolds, ReleaseHold and GetNextWake.
// Left out here, it would not stop the script, and UpdateHolds could return before looking at it.
bool AnyHold(const GxUserDataHolds& h) {
    return h.m_Hold_WaitClick != 0 || h.m_Hold_WaitTime != 0 || h.m_Hold_EndOfMovie != 0 ||
           h.m_Hold_EndOfLayerActionAll != 0 || h.m_Hold_EndOfLayerActionSeparate != 0 ||
           h.m_Hold_EndOfBGM != 0 || h.m_Hold_EndOfBGV != 0 || h.m_Hold_EndOfSE != 0 ||
           h.m_Hold_EndOfVoice != 0;
}

bool Shares(int32_t hold, int32_t mask) {
    // A hold's value is a set of bits naming what may release it. A hold of 3 shares a bit with
    // mask 2 and is released by it; with mask 4 it shares none and stays.
    return (static_cast<uint32_t>(hold) & static_cast<uint32_t>(mask)) != 0;
}

VynSoundBase* Sound() {
    return VynGetServices().m_Sound;
}

}  // namespace

int32_t SeqVynMain::Update(int32_t step, int64_t elapsed) {
    GxCore* core = GetTaskManage()->GetCore();
    GxUIManage* ui = core->GetUIManage();
    // Catch-up steps of the same frame skip this block, so a frame passes at most one line, and
    // m_SkippingFrame keeps its value for all of the frame's steps.
    if (step == 0) {
        const GxSystemConfig& config = core->GetSystemConfigOrDefaults();
        if (config.m_DebugModeFlag) {
            if (config.m_OutlineSwitch) {
                ShowStandSubLayers();
                ShowBGWLayer();
            } else {
                HideStandSubLayers();
                HideBGWLayer();
            }
        }
        m_SkippingFrame = false;
        // Ctrl counts only while the window is active, whereas the skip mode runs on without the
        // focus.
        if ((core->IsWindowActive() && IsControlDown()) || (ui && ui->m_SkipMode)) {
            SkipMessage();
            m_SkippingFrame = true;
        }
    }
    // The elapsed time is in microseconds and the fraction is dropped: 16667 becomes 16.
    const auto milliseconds = static_cast<int32_t>(elapsed / 1000);
    if (ui && ui->m_AutoMode) UpdateAutoMode(milliseconds);
    UpdateBGTransit(milliseconds);
    // Holds are brought up to date before the script's turn, so one that ends in this step lets
    // the script go on in the same step.
    UpdateHolds(elapsed);
    UpdateNameWindowPos();
    if (GxTaskUIBase* icon = MessageWindowChild(kWaitIconName)) {
        // This runs before the script, so a line the script sets below is matched by the icon one
        // update later. GetNextWake stays awake for that.
        if (m_MessageWindow && m_MessageWindow->IsClickWaiting()) {
            icon->Show();
        } else {
            icon->Hide();
        }
    }
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    const VynGameDataBase* data = VynGetServices().m_GameData;
    // In replay mode a script that has stopped means the replay is over, and the scene gives way
    // instead of standing idle.
    if ((!worker || !worker->IsRunning()) && data && data->IsReplayMode()) {
        ChangeTo(u"SeqRPMode");
    } else if (ProcessUIEvents(this) == 0) {
        RunScript();
    }
    CountUpdate();
    return 0;
}

int64_t SeqVynMain::GetNextWake(int64_t frameUs) const {
    // A derived class gets no sleep from the reasoning below, which covers the work of this
    // class's own Update alone.
    if (!IsExactly<SeqVynMain>() || FolderWake() == kGxTaskWakeEveryFrame) return kGxTaskWakeEveryFrame;
    const GxCore* core = GetTaskManage()->GetCore();
    const GxUIManage* ui = core->GetUIManage();
    // Unlike Update, this does not ask whether the window is active; the cost is some extra
    // updates, not a missed skip.
    if ((ui && ui->m_SkipMode) || IsControlDown()) return kGxTaskWakeEveryFrame;
    if (m_BGTransit.m_Transit || IsTransiting()) return kGxTaskWakeEveryFrame;
    // What the update keeps in step with the message window and the face
    // layer, and has not caught up with yet.
    const GxTaskUIBase* icon = MessageWindowChild(kWaitIconName);
    if (icon && icon->IsVisible() != (m_MessageWindow && m_MessageWindow->IsClickWaiting()))
        return kGxTaskWakeEveryFrame;
    if (m_NameWindow && !(m_NameWindow->GetPos() == NameWindowPos())) return kGxTaskWakeEveryFrame;
    const GxKivWorker* worker = GxGetKivSystem().GetWorker();
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if ((!worker || !worker->IsRunning()) && data && data->IsReplayMode()) return kGxTaskWakeEveryFrame;
    // The script could take a statement right now, so sleeping would delay it.
    if (worker && worker->IsRunning() && IsUIReady()) return kGxTaskWakeEveryFrame;
    const GxUserDataHolds holds = Holds();
    // These holds end when something else finishes, which UpdateHolds finds out by asking. No time
    // can be given for that, so the scene keeps looking.
    if (holds.m_Hold_EndOfMovie != 0 || holds.m_Hold_EndOfLayerActionAll != 0 ||
        holds.m_Hold_EndOfLayerActionSeparate != 0 || holds.m_Hold_EndOfBGM != 0 ||
        holds.m_Hold_EndOfBGV != 0 || holds.m_Hold_EndOfSE != 0 || holds.m_Hold_EndOfVoice != 0)
        return kGxTaskWakeEveryFrame;
    // What is left, such as a click hold or a line waiting for a click, can change only through
    // input, unless one of the countdowns below is running.
    int64_t wake = kGxTaskWakeOnInput;
    if (holds.m_Hold_WaitTime != 0) wake = GxTaskWakeAfterMs(frameUs, holds.m_Hold_WaitTime_TimeLeft);
    if (ui && ui->m_AutoMode && !ui->m_WindowHidden && m_MessageWindow && m_MessageWindow->IsClickWaiting()) {
        // A voice's end is not a time: the countdown may wait for it.
        VynSoundBase* sound = Sound();
        if (sound && sound->IsVoicePlaying()) return kGxTaskWakeEveryFrame;
        // With both countdowns running the nearer one decides: 300 left on the hold and 200 on
        // auto mode gives a wake after 200.
        wake = std::min(wake, GxTaskWakeAfterMs(frameUs, ui->m_AutoCountdown));
    }
    return wake;
}

// The countdowns as the skipped updates would have run them down; a sleep
// ends before either runs out.
void SeqVynMain::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) {
    // Stands in for the CountUpdate calls that the skipped updates did not make.
    CountSleptUpdates(steps);
    const auto ms = static_cast<int32_t>(us / 1000);
    GxUserDataHolds holds = Holds();
    if (holds.m_Hold_WaitTime != 0) {
        // Just the time is taken off here. Dropping the hold is left to UpdateHolds in the next
        // update.
        holds.m_Hold_WaitTime_TimeLeft -= ms;
        SetHolds(holds);
    }
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    // The same condition under which UpdateAutoMode counts down; if they differ, auto mode runs
    // faster or slower after a sleep.
    if (ui && ui->m_AutoMode && !ui->m_WindowHidden && m_MessageWindow && m_MessageWindow->IsClickWaiting())
        ui->m_AutoCountdown -= ms;
}

void SeqVynMain::RunScript() {
    GxKivSystem& system = GxGetKivSystem();
    GxKivWorker* worker = system.GetWorker();
    // Tested before the first statement too, since the loop below steps first and asks afterwards.
    if (!worker || !IsUIReady()) return;
    // No count limit: every statement that does not block runs in this step.
    while (worker->Step(system.GetBinder()) && IsUIReady()) {
    }
}

void SeqVynMain::UpdateBGTransit(int32_t milliseconds) {
    if (!m_BGTransit.m_Transit) return;
    m_BGTransit.m_TransitTimeLeft -= milliseconds;
    // Zero left already ends the wipe: 1000 less 500 leaves 500, and a second 500 ends it.
    if (m_BGTransit.m_TransitTimeLeft <= 0) EndBGTransit();
}

// The proceed test: true when nothing on screen, in the sequence slots or in the holds asks the
// script to wait. RunScript asks it again after each statement, which is how a statement blocks:
// it sets a line, a fade or a hold, and the loop stops there. It changes no state, so GetNextWake
// can use it as well.
bool SeqVynMain::IsUIReady() const {
    const GxTaskManage* manager = GetTaskManage();
    const GxUIManage* ui = manager->GetCore()->GetUIManage();
    if (ui && (ui->m_WindowHidden || ui->m_InputLevel != 0)) return false;
    const VynGameDataBase* data = VynGetServices().m_GameData;
    if (data && data->IsSelecting()) return false;
    // A missing select folder or fade layer does not block.
    if (GxTaskBase* select = manager->FindTaskByName(kGxNovelSelectFolderName)) {
        if (GxHasPendingActionsInTree(select)) return false;
    }
    if (const auto* fade = dynamic_cast<const GxTaskActor*>(manager->FindTaskByName(kVynGlobalFadeName))) {
        if (!fade->IsActionIdle()) return false;
    }
    // A pending change in any slot blocks, not only one in the slot of this scene.
    for (int32_t slot = 0; slot < GxTaskManage::kSeqWorkerCount; ++slot) {
        if (manager->GetSeqWorker(slot)->m_Pending) return false;
    }
    if (!manager->GetSeqWorker(0)->m_MainStarted) return false;
    if (IsTransiting() || m_BGTransit.m_Transit) return false;
    // The three cover a line's life: text still to type, a timed wait inside the text, and the
    // finished line waiting for its click.
    if (m_MessageWindow && (m_MessageWindow->IsClickWaiting() || m_MessageWindow->IsWaiting() ||
                            m_MessageWindow->GetRestLength() != 0))
        return false;
    return !AnyHold(Holds());
}

// Passes one stage of the current line, then cuts short the holds, actions and transitions that
// skipping may end. It does nothing at all while the window is minimized or the player has hidden
// the windows.
void SeqVynMain::SkipMessage() {
    const GxCore* core = GetTaskManage()->GetCore();
    GxUIManage* ui = core->GetUIManage();
    if (IsWindowMinimized(*core) || (ui && ui->m_WindowHidden)) return;
    if (m_MessageWindow) {
        const bool mayPass = m_MessageWindow->GetReadFlag() || VynUserConfig().m_AllowSkipUnreadText;
        // With no line to pass, the read flag does not matter and the holds below can still be
        // skipped.
        const bool toPass = m_MessageWindow->GetRestLength() > 0 || m_MessageWindow->IsClickWaiting();
        if (toPass && !mayPass) {
            // Unread text stops skipping: the skip mode ends with it, so the
            // Skip button goes dark and the next click reads on instead of
            // only ending a skip that no longer runs.
            if (ui && ui->m_SkipMode) ui->StopSkipMode(m_MessageWindow);
            return;
        }
        // One or the other, so a line caught while typing is completed in this call and advanced
        // in a later one.
        if (m_MessageWindow->GetRestLength() > 0) {
            m_MessageWindow->ShowAll(false, false);
        } else if (m_MessageWindow->IsClickWaiting()) {
            if (m_MessageWindow->Advance()) ClearVoiceTrackRecords();
        }
    }
    // Each successful call zeroes one hold, so the loop ends once none is left that skipping may
    // release.
    while (ReleaseHold(kVynReleaseSkip)) {
    }
    const GxUserDataHolds holds = Holds();
    // A layer hold that survived the loop does not allow skipping; the actions it waits for are
    // then left to play out.
    if (holds.m_Hold_EndOfLayerActionAll == 0 && holds.m_Hold_EndOfLayerActionSeparate == 0) {
        if (GxTaskBase* root = GetTaskManage()->FindTaskByName(kVynRootName))
            GxFinishLayerTransitsInTree(root);
        if (GxTaskBase* visual = GetTaskManage()->FindTaskByName(kVynVisualName))
            GxFlushActionsInTree(visual);
    }
    EndBGTransit();
}

void SeqVynMain::UpdateAutoMode(int32_t milliseconds) {
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    if (!ui || ui->m_WindowHidden) return;
    const GxUserConfigBase& settings = VynUserConfig();
    if (!m_MessageWindow || !m_MessageWindow->IsClickWaiting()) {
        // Set afresh while no line waits, so the full time starts with the click wait. With 1000
        // set and updates of 16, 62 updates leave 8 and the 63rd advances the line.
        ui->m_AutoCountdown = settings.m_AutoWaitTime;
        return;
    }
    ui->m_AutoCountdown -= milliseconds;
    if (ui->m_AutoCountdown > 0) return;
    VynSoundBase* sound = Sound();
    if (sound && sound->IsVoicePlaying() && settings.m_WaitVoiceEndOnAutoMode) {
        // Held at zero rather than restarted, so the line advances in the first update after the
        // voice ends.
        ui->m_AutoCountdown = 0;
        return;
    }
    ui->m_AutoCountdown = settings.m_AutoWaitTime;
    AdvanceMessage();
}

void SeqVynMain::AdvanceMessage() {
    // When the window does not advance, the voices and their records are left as they are.
    if (!m_MessageWindow || !m_MessageWindow->Advance()) return;
    ClearVoiceTrackRecords();
    if (!VynUserConfig().m_VoiceStopTiming) {
        if (VynSoundBase* sound = Sound()) sound->StopAllVoiceTracks();
    }
}

void SeqVynMain::ClearVoiceTrackRecords() {
    if (GxUserDataBase* data = GetTaskManage()->GetCore()->GetUserData()) data->ClearVoiceTrackRecords();
}

GxTaskLayer* SeqVynMain::FindSeparateLayer(const GxWString& name) const {
    if (name.empty()) return nullptr;
    GxTaskManage* manager = GetTaskManage();
    // A name starting with "$" is looked up among all tasks, any other only inside the stand
    // folder. The empty name is turned away first because its first character is read here.
    if (name[0] == u'$') return dynamic_cast<GxTaskLayer*>(manager->FindTaskByNameString(name));
    auto* stand = dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(kStandFolderName));
    return stand ? dynamic_cast<GxTaskLayer*>(stand->FindTaskLocalByString(name, 0)) : nullptr;
}

// Releases at most one hold, the first in the order below whose bits meet the mask, and also stops
// or completes what it was waiting for. With a click hold and a time hold that both match, the
// first call drops the click hold, the second the time hold, and the third returns false.
bool SeqVynMain::ReleaseHold(int32_t mask) {
    GxUserDataHolds holds = Holds();
    GxTaskManage* manager = GetTaskManage();
    VynSoundBase* sound = Sound();
    bool released = true;
    if (Shares(holds.m_Hold_WaitClick, mask)) {
        holds.m_Hold_WaitClick = 0;
    } else if (Shares(holds.m_Hold_WaitTime, mask)) {
        holds.m_Hold_WaitTime = 0;
        holds.m_Hold_WaitTime_TimeLeft = 0;
    } else if (Shares(holds.m_Hold_EndOfMovie, mask)) {
        holds.m_Hold_EndOfMovie = 0;
        if (auto* movie = dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynMovieLayerName)))
            movie->StopMovie();
    } else if (Shares(holds.m_Hold_EndOfLayerActionAll, mask)) {
        holds.m_Hold_EndOfLayerActionAll = 0;
        if (GxTaskBase* visual = manager->FindTaskByName(kVynVisualName)) {
            GxFlushActionsInTree(visual);
            GxFinishLayerTransitsInTree(visual);
        }
    } else if (Shares(holds.m_Hold_EndOfLayerActionSeparate, mask)) {
        holds.m_Hold_EndOfLayerActionSeparate = 0;
        if (GxTaskLayer* layer = FindSeparateLayer(holds.m_Hold_EndOfLayerActionSeparate_LayerName)) {
            layer->FlushActions();
            layer->EndTransit();
        }
        // Cleared after the lookup above, which still needs the name.
        holds.m_Hold_EndOfLayerActionSeparate_LayerName.clear();
    } else if (Shares(holds.m_Hold_EndOfBGM, mask)) {
        holds.m_Hold_EndOfBGM = 0;
        if (sound) sound->StopBGM(0);
    } else if (Shares(holds.m_Hold_EndOfBGV, mask)) {
        holds.m_Hold_EndOfBGV = 0;
        if (sound) sound->StopBGV(0);
    } else if (Shares(holds.m_Hold_EndOfSE, mask)) {
        holds.m_Hold_EndOfSE = 0;
        if (sound) sound->StopAllSETracks();
    } else if (Shares(holds.m_Hold_EndOfVoice, mask)) {
        holds.m_Hold_EndOfVoice = 0;
        if (sound) sound->StopAllVoiceTracks();
    } else {
        released = false;
    }
    // The changes were made on a local copy and take effect here.
    if (released) SetHolds(holds);
    return released;
}

// Drops holds whose cause has ended by itself, and unlike ReleaseHold stops nothing and may drop
// several in one call. A click hold has no branch here, as time alone does not end it.
void SeqVynMain::UpdateHolds(int64_t elapsed) {
    GxUserDataHolds holds = Holds();
    if (!AnyHold(holds)) return;
    GxTaskManage* manager = GetTaskManage();
    VynSoundBase* sound = Sound();
    if (holds.m_Hold_WaitTime != 0) {
        holds.m_Hold_WaitTime_TimeLeft -= static_cast<int32_t>(elapsed / 1000);
        // A hold of 20 stands at 4 after one update of 16 and would reach -12 after the next; it
        // is set to 0 and dropped.
        if (holds.m_Hold_WaitTime_TimeLeft <= 0) {
            holds.m_Hold_WaitTime_TimeLeft = 0;
            holds.m_Hold_WaitTime = 0;
        }
    }
    if (holds.m_Hold_EndOfMovie != 0) {
        auto* movie = dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynMovieLayerName));
        // A missing layer counts as finished, otherwise the script would wait for good.
        if (!movie || !movie->IsMoviePlaying()) holds.m_Hold_EndOfMovie = 0;
    }
    if (holds.m_Hold_EndOfLayerActionAll != 0) {
        GxTaskBase* visual = manager->FindTaskByName(kVynVisualName);
        if (!visual || (!GxHasPendingActionsInTree(visual) && !GxIsAnyLayerTransiting(visual)))
            holds.m_Hold_EndOfLayerActionAll = 0;
    }
    if (holds.m_Hold_EndOfLayerActionSeparate != 0) {
        GxTaskLayer* layer = FindSeparateLayer(holds.m_Hold_EndOfLayerActionSeparate_LayerName);
        if (!layer || (layer->IsActionIdle() && !layer->IsTransiting()))
            holds.m_Hold_EndOfLayerActionSeparate = 0;
    }
    // Without a sound service nothing can be playing, so the four sound holds end at once.
    if (holds.m_Hold_EndOfBGM != 0 && !(sound && sound->IsBGMPlaying())) holds.m_Hold_EndOfBGM = 0;
    if (holds.m_Hold_EndOfBGV != 0 && !(sound && sound->IsBGVPlaying())) holds.m_Hold_EndOfBGV = 0;
    if (holds.m_Hold_EndOfSE != 0 && !(sound && sound->IsSEPlaying())) holds.m_Hold_EndOfSE = 0;
    if (holds.m_Hold_EndOfVoice != 0 && !(sound && sound->IsVoicePlaying())) holds.m_Hold_EndOfVoice = 0;
    SetHolds(holds);
}
