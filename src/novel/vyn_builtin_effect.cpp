// The screen effect and movie built-ins: the black fade, the additive flash,
// the shake of the whole picture and the movie layer.
#include "core/actor_params.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/user_config_base.h"
#include "foundation/file_handle.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_settings_internal.h"

namespace {

// Carries out the script's fade, flash, shake and movie commands on named layers. A handler reads
// its arguments through VynCall, fills in missing times from the picture configuration, and then
// queues actions, starts a shake or loads a movie. FLASH and MV return as soon as that is done;
// the script waits for them only when FLASH_WA or MV_WA sets a hold afterwards. Apart from a movie
// file that cannot be found, nothing here fails the script, and a missing flash or movie layer is
// passed over.
constexpr int32_t kFlashInterMode = 0;  // interpolates linearly, as mode 1 does

// Time left and total start out equal, so the action has its full length before it. Only the end
// value is given: a colour uses x, y and z, an alpha uses x alone.
GxActionParam TimedAction(int32_t type, int32_t milliseconds, const GxVector3& end) {
    GxActionParam action;
    action.m_ActionType = type;
    action.m_InterMode = kFlashInterMode;
    action.m_TimeLeft = milliseconds;
    action.m_TimeTotal = milliseconds;
    action.m_End = end;
    return action;
}

}  // namespace

bool VynBuiltin::Builtin_FIN(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    VynGlobalFadeIn(VynArgInt(call, 0, VynPictureConfig().m_BGTransitTime));
    return true;
}

// The handler sets no hold itself; the script's wait for the black comes from within
// VynGlobalFadeOut.
bool VynBuiltin::Builtin_FOUT(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    VynGlobalFadeOut(VynArgInt(call, 0, VynPictureConfig().m_BGTransitTime));
    return true;
}

// One flash is three actions on list 0: the colour at once, alpha up to 255 over the first time,
// alpha down to 0 over the second. FLASH(100, 300, 3368601) rises for 100 ms and falls for 300 in
// the colour 0x336699.
bool VynBuiltin::Builtin_FLASH(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskLayer* flash = VynFindLayer(kVynGlobalFlashName);
    const int32_t fallback = VynPictureConfig().m_BGTransitTime;
    const int32_t in = VynArgInt64(call, 0, fallback);
    const int32_t out = VynArgInt64(call, 1, fallback);
    const GxFColor color = VynArgColor(call, 2);
    if (!flash) return true;
    // Queued behind what the layer holds: a second flash starts when the first ends.
    flash->AddAction(0, TimedAction(kGxActionSetColor0, 0, GxVector3(color.r, color.g, color.b)));
    // Alpha ends are on a scale of 0 to 255, unlike the colour's 0 to 1. The colour is queued too,
    // so that a flash still running keeps its own.
    flash->AddAction(0, TimedAction(kGxActionAlpha, in, GxVector3(255.0f, 0.0f, 0.0f)));
    flash->AddAction(0, TimedAction(kGxActionAlpha, out, GxVector3(0.0f, 0.0f, 0.0f)));
    return true;
}

bool VynBuiltin::Builtin_FLASH_WA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                  GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    VynWaitForLayer({name, args, worker, entity, execStack}, 0, kVynGlobalFlashName);
    return true;
}

// The amplitudes are read from argument 1 onwards. A time of -1 shakes until SHAKE_END.
bool VynBuiltin::Builtin_SHAKE(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    VynStartShake(VynFindLayer(kVynVisualName), call, 1,
                  VynArgInt(call, 0, VynPictureConfig().m_LocalTransitTime));
    return true;
}

bool VynBuiltin::Builtin_SHAKE_END(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*,
                                   GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    if (GxTaskLayer* visual = VynFindLayer(kVynVisualName)) visual->StopShake();
    return true;
}

// Without a name the current movie is unloaded over the fade time. A name that resolves to nothing
// is reported, and a file of no bytes clears the layer just as a missing name does.
bool VynBuiltin::Builtin_MV(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                            GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t fade = VynArgInt64(call, 1, VynPictureConfig().m_BGTransitTime);
    const int32_t width = VynArgInt64(call, 2, GxTaskLayer::kScreenWidth);
    const int32_t height = VynArgInt64(call, 3, GxTaskLayer::kScreenHeight);
    const int32_t loop = VynArgInt64(call, 4, 0);
    // The script counts in milliseconds and LoadMovie in seconds: 1500 becomes 1.5.
    const double startSeconds = static_cast<double>(VynArgInt64(call, 5, 0)) / 1000.0;
    GxTaskLayer* movie = VynFindLayer(kVynMovieLayerName);
    if (!call.Given(0)) {
        if (movie) movie->Unload(fade);
        return true;
    }
    GxWString path;
    if (!VynResolveResource(VynResourceKind::Movie, VynResourceFolder(VynResourceKind::Movie),
                            call.Arg(0).ToStr(), &path))
        return VynMissingResource(call, VynResourceKind::Movie, u"视频文件未找到[%s]", path);
    // The layer is checked after the file, so a wrong movie name is reported even when there is no
    // layer to play it.
    if (!movie) return true;
    if (GxGetFileSize(path) == 0) {
        movie->Unload(fade);
        return true;
    }
    movie->LoadMovie(path, width, height, loop, startSeconds, VynUserConfig().GetMovieAttenuation(), true,
                     fade);
    return true;
}

// The end of a movie isn't a queued layer action, so this sets a hold of its own instead of using
// VynWaitForLayer.
bool VynBuiltin::Builtin_MV_WA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    VynSetWaitHold({name, args, worker, entity, execStack}, &GxUserDataHolds::m_Hold_EndOfMovie);
    return true;
}

// Only the time is stored on the layer; a movie that is playing isn't stopped by this call.
bool VynBuiltin::Builtin_MV_AUTOSTOP(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                     GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t milliseconds = VynArgInt(call, 0, VynPictureConfig().m_LocalTransitTime);
    if (GxTaskLayer* movie = VynFindLayer(kVynMovieLayerName)) movie->SetMovieAutoDisappearTime(milliseconds);
    return true;
}
