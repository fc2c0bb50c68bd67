// The sound built-ins: music, background voice, four effect tracks, four
// voice tracks, and a wait for the end of each. The sound front records what
// plays in the game data, so a load restores it.
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/user_config_base.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_message_line.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "script/script_entity.h"

namespace {

VynSoundBase* Sound() {
    return VynGetServices().m_Sound;
}

// The fade time: given, its 64-bit integer; else 0.
int32_t GivenFade(const VynCall& call) {
    return call.Given(1) ? static_cast<int32_t>(call.Arg(1).ToInt64()) : 0;
}

// The file of argument 0 in the folder of its kind, completed. False when
// there is none; *result is then what the built-in returns (the error-stop rule).
bool FindSound(const VynCall& call, VynResourceKind kind, GxWStringView message, GxWString* path,
               bool* result) {
    if (VynResolveResource(kind, VynResourceFolder(kind), call.Arg(0).ToStr(), path)) return true;
    *result = VynMissingResource(call, kind, message, *path);
    return false;
}

// "SE_n": the file plays on track n once (argument 2 loops, 0 endlessly);
// without a name the track stops.
bool PlaySETrack(const VynCall& call, int32_t track) {
    const int32_t fade = call.Arg(1).ToInt();
    const int32_t loop = call.Given(2) ? call.Arg(2).ToInt() : 1;
    const auto loopPos = static_cast<uint32_t>(call.Arg(3).ToInt64());
    VynSoundBase* sound = Sound();
    if (!call.Given(0)) {
        if (sound) sound->StopSETrack(track, fade);
        return true;
    }
    GxWString path;
    bool result = true;
    if (!FindSound(call, VynResourceKind::SE, u"SE文件未找到[%s]", &path, &result)) return result;
    if (sound) sound->PlaySETrack(track, path, loop, 0, fade, loopPos);
    return true;
}

// "VO_n": the voice of the next message line on track n. While skipping with
// the player's no-voice setting, the voice of a line read before (or of any
// line when unread lines are skipped too) is recorded but not heard.
bool PlayVoiceTrack(const VynCall& call, int32_t track) {
    const SeqVynMain* scene = VynFindMainScene();
    const bool skipping = scene && scene->IsSkippingFrame();
    bool read = false;
    if (call.m_ExecStack && !call.m_ExecStack->empty() && call.m_Entity) {
        const int32_t line = VynFindNextMessageLine(*call.m_Entity, *call.m_ExecStack);
        if (line != -1)
            read = VynIsLineRead(call.m_Worker ? call.m_Worker->GetScriptName() : GxWString(), line);
    }
    const GxUserConfigBase& settings = VynUserConfig();
    const bool recordOnly =
        skipping && settings.m_NoVoiceSkipMode && (read || settings.m_AllowSkipUnreadText);
    VynSoundBase* sound = Sound();
    if (!call.Given(0)) {
        if (sound) sound->StopVoiceTrack(track);
        return true;
    }
    const GxWString name = call.Arg(0).ToStr();
    GxWString path;
    const int32_t character = VynFindVoice(name, &path);
    if (character == 0) return VynMissingResource(call, VynResourceKind::Voice, u"语音文件未找到[%s]", name);
    if (sound) sound->PlayVoiceTrack(track, character, path, recordOnly);
    return true;
}

}  // namespace

bool VynBuiltin::Builtin_BGM(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t fade = GivenFade(call);
    VynSoundBase* sound = Sound();
    if (!call.Given(0)) {
        if (sound) sound->StopBGM(fade);
        return true;
    }
    GxWString path;
    bool result = true;
    if (!FindSound(call, VynResourceKind::BGM, u"BGM文件未找到[%s]", &path, &result)) return result;
    const int32_t loop = call.Arg(2).ToInt();
    const uint32_t loopPos =
        call.Given(3) ? static_cast<uint32_t>(call.Arg(3).ToInt64()) : GxGetBGMLoopPos(path);
    const bool skipIfSame = call.Arg(4).ToInt() != 0;
    if (sound) sound->PlayBGM(path, loop, 0, fade, loopPos, skipIfSame);
    return true;
}

bool VynBuiltin::Builtin_BGV(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    const int32_t fade = GivenFade(call);
    VynSoundBase* sound = Sound();
    if (!call.Given(0)) {
        if (sound) sound->StopBGV(fade);
        return true;
    }
    GxWString path;
    bool result = true;
    if (!FindSound(call, VynResourceKind::BGV, u"BGV文件未找到[%s]", &path, &result)) return result;
    if (sound)
        sound->PlayBGV(path, call.Arg(2).ToInt(), 0, fade, static_cast<uint32_t>(call.Arg(3).ToInt64()));
    return true;
}

#define VYN_SOUND_TRACK_BUILTIN(handler, play, track)                                                  \
    bool VynBuiltin::handler(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker, \
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {   \
        return play(VynCall{name, args, worker, entity, execStack}, track);                            \
    }
VYN_SOUND_TRACK_BUILTIN(Builtin_SE_0, PlaySETrack, 0)
VYN_SOUND_TRACK_BUILTIN(Builtin_SE_1, PlaySETrack, 1)
VYN_SOUND_TRACK_BUILTIN(Builtin_SE_2, PlaySETrack, 2)
VYN_SOUND_TRACK_BUILTIN(Builtin_SE_3, PlaySETrack, 3)
VYN_SOUND_TRACK_BUILTIN(Builtin_VO_0, PlayVoiceTrack, 0)
VYN_SOUND_TRACK_BUILTIN(Builtin_VO_1, PlayVoiceTrack, 1)
VYN_SOUND_TRACK_BUILTIN(Builtin_VO_2, PlayVoiceTrack, 2)
VYN_SOUND_TRACK_BUILTIN(Builtin_VO_3, PlayVoiceTrack, 3)
#undef VYN_SOUND_TRACK_BUILTIN

#define VYN_SOUND_WAIT_BUILTIN(handler, hold)                                                          \
    bool VynBuiltin::handler(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker, \
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {   \
        VynSetWaitHold(VynCall{name, args, worker, entity, execStack}, &GxUserDataHolds::hold);        \
        return true;                                                                                   \
    }
VYN_SOUND_WAIT_BUILTIN(Builtin_BGM_WA, m_Hold_EndOfBGM)
VYN_SOUND_WAIT_BUILTIN(Builtin_BGV_WA, m_Hold_EndOfBGV)
VYN_SOUND_WAIT_BUILTIN(Builtin_SE_WA, m_Hold_EndOfSE)
#undef VYN_SOUND_WAIT_BUILTIN

// The voices play on, but their records go: the voice button and a save no longer know them.
bool VynBuiltin::Builtin_VO_WA(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    VynSetWaitHold(VynCall{name, args, worker, entity, execStack}, &GxUserDataHolds::m_Hold_EndOfVoice);
    if (GxUserDataBase* data = GxCore::GetInstance()->GetUserData()) data->ClearVoiceTrackRecords();
    return true;
}
