// The message built-ins: story lines ("MSG", "MSGN", "TEXT"), the message
// window and the name plate, notices and the developer's outputs.
#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "foundation/text_table.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_message_line.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "script/kiv.h"
#include "ui/ui_message_window.h"

namespace {

// Where the message window and the name plate stand when the script gives no order.
constexpr float kDefaultWindowZ = 10010.0f;
// The name modes "MSGN" and "TEXT" always use: the name picture, else the name as text.
constexpr int32_t kImageElseTextMode = 3;
// A notice's text colour without one: opaque white.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The module MSG.IMG looks up to restore the window when it is called without a picture.
constexpr GxWChar kMessageWindowModule[] = u"tip_msgwindow";

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

VynGameDataBase* GameData() {
    return VynGetServices().m_GameData;
}

// Without game data the flag counts as off.
bool IgnoreKinsoku() {
    const VynGameDataBase* data = GameData();
    return data && data->IsIgnoreKinsoku();
}

// Mode 0 stands in when there is no game data.
int32_t FaceSyncMode() {
    const VynGameDataBase* data = GameData();
    return data ? data->GetFaceSyncMode() : 0;
}

// Passes a null scene on as a null window, so callers need only one test.
GxTaskUIMessageWindowFx* MessageWindow(SeqVynMain* scene) {
    return scene ? scene->GetMessageWindow() : nullptr;
}

// A line with a speaker (name mode 3) or, for an empty name from "MSG", without one.
void ShowLine(const VynCall& call, const GxWString* name, const GxWString& syncName, const GxWString& text,
              bool block, int32_t line) {
    // May be null; the line is then not displayed, but it is still finished below.
    SeqVynMain* scene = VynFindMainScene();
    const GxWString script = call.m_Worker ? call.m_Worker->GetScriptName() : GxWString();
    // Asked before VynFinishLine runs, so the text is shown with the read state the line had on
    // entry.
    const bool read = VynIsLineRead(script, line);
    // Block text ignores kinsoku whatever the game data says; other lines follow its flag.
    const bool ignoreKinsoku = block || IgnoreKinsoku();
    if (scene) {
        // The test is for a null pointer, not for an empty string: an empty speaker from MSGN or
        // TEXT still goes through SetName.
        if (name) {
            scene->SetName(*name, syncName, kImageElseTextMode);
        } else {
            scene->ClearName();
        }
        scene->SetMessageText(text, read, ignoreKinsoku, block);
    }
    // Runs with or without a scene. A line without a speaker is passed on with an empty name.
    VynFinishLine(scene, script, line, name ? *name : GxWString(), text, ignoreKinsoku, block);
}

// The current line of the script, or -1 when there is no worker.
int32_t StatementLine(const VynCall& call) {
    return call.m_Worker ? call.m_Worker->GetLine() : -1;
}

// "NOTICE.SYS" and "NOTICE.USER": text, icon, alignment (1), colour as red,
// green and blue with full alpha (white).
struct Notice {
    // Reads all four arguments at once, with defaults for alignment and colour. The OR forces full
    // alpha whatever the script gives: 0x00FF8000 and 0x80FF8000 both become 0xFFFF8000.
    explicit Notice(const VynCall& call)
        : m_Text(call.Arg(0).ToStr()),
          m_Icon(call.Arg(1).ToStr()),
          m_Align(call.Given(2) ? static_cast<int32_t>(call.Arg(2).ToInt64()) : 1),
          m_Color(call.Given(3) ? static_cast<uint32_t>(call.Arg(3).ToInt64()) | 0xFF000000u : kOpaqueWhite) {
    }

    // The text and icon are held by value, because both callers pass a temporary VynCall that is
    // gone once the constructor returns.
    GxWString m_Text;
    GxWString m_Icon;
    int32_t m_Align;
    uint32_t m_Color;
};

// "NAME.POS_NOFACE" and "NAME.POS_WITHFACE".
void SetNamePos(const VynCall& call, bool withFace) {
    // Both values are read up front, but only the address of a given one is passed on; a null
    // pointer marks a coordinate the script left out. The addresses point to locals and are valid
    // only during the call.
    const int32_t x = call.Arg(0).ToInt();
    const int32_t y = call.Arg(1).ToInt();
    if (VynGameDataBase* data = GameData())
        data->SetNameWindowPos(withFace, call.Given(0) ? &x : nullptr, call.Given(1) ? &y : nullptr);
    // Comes after the new position is stored, so the plate on screen is placed anew at once
    // instead of with the next line.
    if (SeqVynMain* scene = VynFindMainScene()) scene->UpdateNameWindowPos();
}

}  // namespace

bool VynBuiltin::Builtin_Print(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker* worker,
                               GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    // The script's text is an argument of "%s" and not the format itself, so percent signs in it
    // are printed as they are.
    if (Config().m_DebugModeFlag && worker) worker->GetKiv().Message(u"%s", GxKivArgument(args, 0).ToStr());
    return true;
}

bool VynBuiltin::Builtin_Debug(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*,
                               GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    // Unlike Print, this goes to the debug log and needs no worker.
    if (Config().m_DebugModeFlag) GxPrintDebug(u"%s\n", GxKivArgument(args, 0).ToStr());
    return true;
}

bool VynBuiltin::Builtin_MSG(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                             GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    // The null name makes ShowLine clear the name plate.
    ShowLine(call, nullptr, GxWString(), call.Arg(0).ToStr(), false, StatementLine(call));
    return true;
}

bool VynBuiltin::Builtin_MSGN(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    std::vector<GxWString> speaker;
    // Splits the first argument into the name to show and the name used for syncing. Were the
    // delimiter "/", "A/B" would show A and sync with B. Both entries are read below, so the split
    // must yield two even when the delimiter is absent.
    GxSplitStringFixed(speaker, call.Arg(0).ToStr(), Config().m_NameDelimiter, 2);
    ShowLine(call, &speaker[0], speaker[1], call.Arg(1).ToStr(), false, StatementLine(call));
    return true;
}

bool VynBuiltin::Builtin_TEXT(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                              GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    // Must be taken before the block is read, because reading moves the worker on to the end word.
    // The read state then belongs to the TEXT statement itself.
    const int32_t line = StatementLine(call);
    std::vector<GxWString> lines;
    // A block that cannot be read ends the call here, before any voice plays or text shows.
    if (!VynReadBlockList(call, u"endtext", u"ENDTEXT前有未处理的token[%s]", &lines)) return false;
    const SeqVynMain* scene = VynFindMainScene();
    const bool skipping = scene && scene->IsSkippingFrame();
    // The separator goes only between lines: two lines a and b become "a%rb", a single line stays
    // as it is.
    const GxWString text = GxJoinStrings(lines, u"%r");
    const GxWString script = worker ? worker->GetScriptName() : GxWString();
    const GxUserConfigBase& settings = VynUserConfig();
    // True only while skipping with the no-voice setting on, and then only if the line was read
    // before or unread text may be skipped too. While an unread line is skipped with that
    // permission off, it is false.
    const bool recordOnly = skipping && settings.m_NoVoiceSkipMode &&
                            (VynIsLineRead(script, line) || settings.m_AllowSkipUnreadText);
    if (call.Given(1)) {
        const GxWString voice = call.Arg(1).ToStr();
        GxWString path;
        const int32_t character = VynFindVoice(voice, &path);
        // Character 0 means that no voice was found. VynMissingResource then decides: on false the
        // script fails here, otherwise the line is shown without a voice.
        if (character == 0) {
            if (!VynMissingResource(call, VynResourceKind::Voice, u"语音文件未找到[%s]", voice)) return false;
        } else if (VynSoundBase* sound = VynGetServices().m_Sound) {
            // The voice request goes out before the line is shown, and recordOnly is passed on to
            // the sound service.
            sound->PlayVoiceTrack(0, character, path, recordOnly);
        }
    }
    const GxWString speaker = call.Arg(0).ToStr();
    // The name for syncing is an argument of its own here, not split from the speaker as in MSGN.
    // The line number is the one saved before the block was read.
    ShowLine(call, &speaker, call.Arg(2).ToStr(), text, true, line);
    return true;
}

bool VynBuiltin::Builtin_MSG_SHOW(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*,
                                  GxKivExecStack*, GxKivVariable*) {
    if (VynGameDataBase* data = GameData()) data->SetWindowHiddenByCommand(false);
    // The face is synced again with the stored mode once the window is no longer marked hidden.
    if (SeqVynMain* scene = VynFindMainScene()) scene->SyncFace(FaceSyncMode());
    return true;
}

bool VynBuiltin::Builtin_MSG_HIDE(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*,
                                  GxKivExecStack*, GxKivVariable*) {
    // Only the flag changes here; neither the face nor the text is touched, and MSG.SHOW takes the
    // flag back.
    if (VynGameDataBase* data = GameData()) data->SetWindowHiddenByCommand(true);
    return true;
}

bool VynBuiltin::Builtin_MSG_CLEAR(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*,
                                   GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    if (SeqVynMain* scene = VynFindMainScene()) {
        // The message goes first, then the face is synced with the mode that FC.SYNC stored.
        scene->ClearMessage();
        scene->SyncFace(FaceSyncMode());
    }
    return true;
}

bool VynBuiltin::Builtin_MSG_POS(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                 GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskUIMessageWindowFx* window = MessageWindow(VynFindMainScene());
    // A missing window is no error; the script goes on.
    if (!window) return true;
    // Starts from the current position so that a coordinate left out is kept: at 100,600, an empty
    // x with a y of 50 gives 100,50. z is always written as 0.
    GxVector3 pos = window->GetPos();
    if (call.Given(0)) pos.x = call.Float(0);
    if (call.Given(1)) pos.y = call.Float(1);
    window->SetPos(GxVector3(pos.x, pos.y, 0.0f));
    return true;
}

bool VynBuiltin::Builtin_MSG_ORDER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                   GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    // Without an argument the order returns to 10010; the current order is not kept.
    if (GxTaskUIMessageWindowFx* window = MessageWindow(VynFindMainScene()))
        window->SetOrderZ(call.Given(0) ? call.Float(0) : kDefaultWindowZ);
    return true;
}

bool VynBuiltin::Builtin_MSG_IMG(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                 GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    GxTaskUIMessageWindowFx* window = MessageWindow(VynFindMainScene());
    if (call.Given(0)) {
        GxWString path;
        // Resolved before the window is tested, so a missing picture fails the call even when
        // there is no window.
        if (!VynResolveResource(VynResourceKind::UIImage, VynResourceFolder(VynResourceKind::UIImage),
                                call.Arg(0).ToStr(), &path))
            return call.Fail(u"图像文件未找到");
        if (window) {
            // The path has to be set before LoadImage, which takes no path of its own.
            window->SetImagePath(path);
            window->LoadImage();
        }
        return true;
    }
    // The window's own picture, size and text region back from its module.
    const DBUIModuleRecord* module = GxFindUIModule(kMessageWindowModule, kGxNovelSceneName, false);
    if (window) {
        // Applied before the load, so that the picture loads with the module's data in place.
        // Without a module record the window reloads with the settings it has.
        if (module) window->ApplyModuleData(*module);
        window->LoadImage();
    }
    return true;
}

bool VynBuiltin::Builtin_NOTICE_SYS(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                    GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const Notice notice(VynCall{name, args, worker, entity, execStack});
    // Goes straight to the overlay; when there is none, the notice is dropped and the script goes
    // on.
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GxCore::GetInstance()->GetTaskManage()))
        overlay->AddSystemNotice(notice.m_Text, notice.m_Icon, notice.m_Align, notice.m_Color);
    return true;
}

bool VynBuiltin::Builtin_NOTICE_USER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                     GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const Notice notice(VynCall{name, args, worker, entity, execStack});
    // Goes to the game data instead of the overlay, with the same four values.
    if (VynGameDataBase* data = GameData())
        data->AddUserNotice(notice.m_Text, notice.m_Icon, notice.m_Align, notice.m_Color);
    return true;
}

bool VynBuiltin::Builtin_NAME_MODE(const GxWString&, int32_t, GxKivVariable& args, GxKivWorker*,
                                   GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
    // Only stored; the plate on screen is not refreshed here. MSGN and TEXT pass their own fixed
    // mode to SetName.
    if (VynGameDataBase* data = GameData()) data->SetNameIdentifyMode(GxKivArgument(args, 0).ToInt());
    return true;
}

bool VynBuiltin::Builtin_NAME_POS_NOFACE(const GxWString& name, int32_t, GxKivVariable& args,
                                         GxKivWorker* worker, GxKivScriptEntity* entity,
                                         GxKivExecStack* execStack, GxKivVariable*) {
    SetNamePos(VynCall{name, args, worker, entity, execStack}, false);
    return true;
}

bool VynBuiltin::Builtin_NAME_POS_WITHFACE(const GxWString& name, int32_t, GxKivVariable& args,
                                           GxKivWorker* worker, GxKivScriptEntity* entity,
                                           GxKivExecStack* execStack, GxKivVariable*) {
    SetNamePos(VynCall{name, args, worker, entity, execStack}, true);
    return true;
}

bool VynBuiltin::Builtin_NAME_ORDER(const GxWString& name, int32_t, GxKivVariable& args, GxKivWorker* worker,
                                    GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable*) {
    const VynCall call{name, args, worker, entity, execStack};
    // As with MSG.ORDER, leaving the argument out means the default and not the current order.
    const float z = call.Given(0) ? call.Float(0) : kDefaultWindowZ;
    SeqVynMain* scene = VynFindMainScene();
    if (!scene) return true;
    // The plate and the name picture get the same order so that they stay on one level. Each is
    // tested by itself, since either may be absent.
    if (GxTaskUIBase* plate = scene->GetNameWindow()) plate->SetOrderZ(z);
    if (GxTaskLayer* image = scene->GetNameImageLayer()) image->SetOrderZ(z);
    return true;
}
