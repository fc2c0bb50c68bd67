/*
 * Binds the novel's script commands to their handlers and lets other scenes hand the screen over
 * to the main novel scene. One table maps each script name to a handler, and the module core owns
 * the object the handlers run on from Init to Term; outside that span registration does nothing. A
 * jump checks its label first, then resets the background, fades in if needed, starts the script
 * worker and last asks for the scene change, so a refused label leaves everything as it was. Fades
 * and background look up their layers by name on each call and do nothing while those are absent.
 */
#include "novel/vyn_core.h"

#include <array>

#include "core/core.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "novel/seq_vyn_log.h"
#include "novel/seq_vyn_main.h"
#include "script/script_host.h"
#include "script/worker.h"

namespace {

using B = VynBuiltin;

// The novel built-ins in registration order.
// clang-format off
constexpr GxKivBuiltinEntry<VynBuiltin> kBuiltinTable[] = {
    {u"Print", &B::Builtin_Print},
    {u"Debug", &B::Builtin_Debug},
    // game data and system, choice and dialog
    {u"GetSystemConfig", &B::Builtin_GetSystemConfig},
    {u"SetSystemConfig", &B::Builtin_SetSystemConfig},
    {u"GetSaveDir", &B::Builtin_GetSaveDir},
    {u"GetCurSeqName", &B::Builtin_GetCurSeqName},
    {u"GetPrevSeqName", &B::Builtin_GetPrevSeqName},
    {u"GetCurSeqParam0", &B::Builtin_GetCurSeqParam0},
    {u"GetCurSeqParam1", &B::Builtin_GetCurSeqParam1},
    {u"GetPrevSeqParam0", &B::Builtin_GetPrevSeqParam0},
    {u"GetPrevSeqParam1", &B::Builtin_GetPrevSeqParam1},
    {u"GetDebugModeFlag", &B::Builtin_GetDebugModeFlag},
    {u"GetSystemSignature", &B::Builtin_GetSystemSignature},
    {u"GetLastSelect", &B::Builtin_GetLastSelect},
    {u"GetDialogResult", &B::Builtin_GetDialogResult},
    {u"GetReplayMode", &B::Builtin_GetReplayMode},
    {u"GetPassedLabel", &B::Builtin_GetPassedLabel},
    {u"SetGameDataTitle", &B::Builtin_SetGameDataTitle},
    {u"GetGameDataTitle", &B::Builtin_GetGameDataTitle},
    {u"SetGameDataOption", &B::Builtin_SetGameDataOption},
    {u"GetGameDataOption", &B::Builtin_GetGameDataOption},
    {u"AutoSave", &B::Builtin_AutoSave},
    {u"DLG", &B::Builtin_DLG},
    // message
    {u"MSG", &B::Builtin_MSG},
    {u"MSGN", &B::Builtin_MSGN},
    {u"MSG.SHOW", &B::Builtin_MSG_SHOW},
    {u"MSG.HIDE", &B::Builtin_MSG_HIDE},
    {u"MSG.CLEAR", &B::Builtin_MSG_CLEAR},
    {u"MSG.POS", &B::Builtin_MSG_POS},
    {u"MSG.ORDER", &B::Builtin_MSG_ORDER},
    {u"MSG.IMG", &B::Builtin_MSG_IMG},
    {u"TEXT", &B::Builtin_TEXT},
    {u"NOTICE.SYS", &B::Builtin_NOTICE_SYS},
    {u"NOTICE.USER", &B::Builtin_NOTICE_USER},
    {u"NAME.MODE", &B::Builtin_NAME_MODE},
    {u"NAME.POS_NOFACE", &B::Builtin_NAME_POS_NOFACE},
    {u"NAME.POS_WITHFACE", &B::Builtin_NAME_POS_WITHFACE},
    {u"NAME.ORDER", &B::Builtin_NAME_ORDER},
    // standing pictures
    {u"SP.ORDER", &B::Builtin_SP_ORDER},
    {u"SP.COLOR", &B::Builtin_SP_COLOR},
    {u"SP.ALPHA", &B::Builtin_SP_ALPHA},
    {u"SP.BLEND", &B::Builtin_SP_BLEND},
    {u"SP.LCG", &B::Builtin_SP_LCG},
    {u"SP.LNC", &B::Builtin_SP_LNC},
    {u"SP.WA", &B::Builtin_SP_WA},
    {u"SP.SHAKE", &B::Builtin_SP_SHAKE},
    {u"SP.SHAKE_END", &B::Builtin_SP_SHAKE_END},
    {u"SP.SUB", &B::Builtin_SP_SUB},
    {u"SP.CLEARALL", &B::Builtin_SP_CLEARALL},
    {u"SP.ACT_MOVE", &B::Builtin_SP_ACT_MOVE},
    {u"SP.ACT_END", &B::Builtin_SP_ACT_END},
    {u"STAND", &B::Builtin_STAND},
    // faces
    {u"FC", &B::Builtin_FC},
    {u"FC.SYNC", &B::Builtin_FC_SYNC},
    {u"FC.POS", &B::Builtin_FC_POS},
    {u"FC.ORDER", &B::Builtin_FC_ORDER},
    {u"FACE", &B::Builtin_FACE},
    // backgrounds and event pictures
    {u"BG", &B::Builtin_BG},
    {u"BG.SW", &B::Builtin_BG_SW},
    {u"BG.COLOR", &B::Builtin_BG_COLOR},
    {u"BG.ACT_MOVE", &B::Builtin_BG_ACT_MOVE},
    {u"BG.WA", &B::Builtin_BG_WA},
    {u"EV", &B::Builtin_EV},
    {u"EV.SW", &B::Builtin_EV_SW},
    {u"EV.COLOR", &B::Builtin_BG_COLOR},
    {u"EV.ACT_MOVE", &B::Builtin_BG_ACT_MOVE},
    {u"EV.WA", &B::Builtin_BG_WA},
    // screen effects and movies
    {u"FIN", &B::Builtin_FIN},
    {u"FOUT", &B::Builtin_FOUT},
    {u"FLASH", &B::Builtin_FLASH},
    {u"FLASH.WA", &B::Builtin_FLASH_WA},
    {u"SHAKE", &B::Builtin_SHAKE},
    {u"SHAKE.END", &B::Builtin_SHAKE_END},
    {u"MV", &B::Builtin_MV},
    {u"MV.WA", &B::Builtin_MV_WA},
    {u"MV.AUTOSTOP", &B::Builtin_MV_AUTOSTOP},
    // sound
    {u"BGM", &B::Builtin_BGM},
    {u"BGM.WA", &B::Builtin_BGM_WA},
    {u"BGV", &B::Builtin_BGV},
    {u"BGV.WA", &B::Builtin_BGV_WA},
    {u"SE", &B::Builtin_SE_0},
    {u"SE_0", &B::Builtin_SE_0},
    {u"SE_1", &B::Builtin_SE_1},
    {u"SE_2", &B::Builtin_SE_2},
    {u"SE_3", &B::Builtin_SE_3},
    {u"SE.WA", &B::Builtin_SE_WA},
    {u"VO", &B::Builtin_VO_0},
    {u"VO_0", &B::Builtin_VO_0},
    {u"VO_1", &B::Builtin_VO_1},
    {u"VO_2", &B::Builtin_VO_2},
    {u"VO_3", &B::Builtin_VO_3},
    {u"VO.WA", &B::Builtin_VO_WA},
    // choice, wait, replay, gallery, tutorial, game data
    {u"SEL", &B::Builtin_SEL},
    {u"SEL.GO", &B::Builtin_SEL_GO},
    {u"SEL.GOSUB", &B::Builtin_SEL_GOSUB},
    {u"SEL.VISIBLE", &B::Builtin_SEL_VISIBLE},
    {u"SEL.ENABLE", &B::Builtin_SEL_ENABLE},
    {u"SEL.CANCEL", &B::Builtin_SEL_CANCEL},
    {u"SEL.HASH", &B::Builtin_SEL_HASH},
    {u"SEL.HELP", &B::Builtin_SEL_HELP},
    {u"WA.CLICK", &B::Builtin_WA_CLICK},
    {u"WA.TIME", &B::Builtin_WA_TIME},
    {u"WA.LAYER", &B::Builtin_WA_LAYER},
    {u"RP.SET", &B::Builtin_RP_SET},
    {u"RP.UNSET", &B::Builtin_RP_UNSET},
    {u"RP.SETALL", &B::Builtin_RP_SETALL},
    {u"RP.UNSETALL", &B::Builtin_RP_UNSETALL},
    {u"RP.END", &B::Builtin_RP_END},
    {u"CG.SET", &B::Builtin_CG_SET},
    {u"CG.SETGROUP", &B::Builtin_CG_SETGROUP},
    {u"CG.SETALL", &B::Builtin_CG_SETALL},
    {u"CG.UNSETALL", &B::Builtin_CG_UNSETALL},
    {u"TUTO.ADDPAGE", &B::Builtin_TUTO_ADDPAGE},
    {u"TUTO", &B::Builtin_TUTO},
    {u"SetExtraOption", &B::Builtin_SetExtraOption},
    {u"GetExtraOption", &B::Builtin_GetExtraOption},
    {u"JumpToTitle", &B::Builtin_JumpToTitle},
};
// clang-format on
constexpr std::array<const char16_t*, 2> kReplacedNames{u"Print", u"Debug"};

// The scenes during which the assets of the novel's shared scope stay loaded.
constexpr std::array<const char16_t*, 6> kScopeSequences{u"SeqConfig",  u"SeqSave",   u"SeqLoad",
                                                         u"SeqVynMain", u"SeqVynLog", u"SeqDebug"};

// This is the process's core, not the one stored by VynCore::Init, because the free functions
// below have no module object to ask. The result can be null, and each caller checks it.
GxTaskManage* TaskManage() {
    return GxCore::GetInstance()->GetTaskManage();
}

// A missing manager and an unknown name both give null, so callers handle the two alike.
GxTaskBase* FindTask(const GxWChar* name) {
    GxTaskManage* manager = TaskManage();
    return manager ? manager->FindTaskByName(name) : nullptr;
}

// Does nothing when the layer is absent or is no GxTaskActor, so a fade may be asked for before
// the scenes exist.
void GlobalFadeTo(int32_t alpha, int32_t milliseconds) {
    auto* fade = dynamic_cast<GxTaskActor*>(FindTask(kVynGlobalFadeName));
    if (!fade) return;
    // Old actions go before either branch: a fade still running would go on changing the alpha
    // after an immediate set, and would otherwise share list 0 with the new action.
    fade->ClearActions();
    if (milliseconds < 1) {
        fade->SetAlpha(alpha);
        return;
    }
    // No start value is given, so the fade begins at the alpha the layer has now: from 100 to 255
    // in 400 ms it stands near 177 after 200 ms.
    GxActionParam action;
    action.m_ActionType = kGxActionAlpha;
    action.m_InterMode = kGxInterLinear;
    action.m_TimeLeft = milliseconds;
    action.m_TimeTotal = milliseconds;
    // An alpha action takes its target from the x part of the end vector; y and z stay zero.
    action.m_End = GxVector3(static_cast<float>(alpha), 0.0f, 0.0f);
    fade->AddAction(0, action);
}

// The fade-in of a jump to a label reveals the story on a screen the caller
// faded out. On a screen that is not faded out (the fade layer clear, no fade
// running) it would show nothing for its whole length while the story, which
// waits for the fade, stood still: a hub's jump that only hands on to
// another scene kept the story's empty screen a second longer for it.
void FadeInAfterJump(int32_t milliseconds) {
    const auto* fade = dynamic_cast<const GxTaskActor*>(FindTask(kVynGlobalFadeName));
    // Both tests are needed. A fade-out that has only just begun still has alpha 0 but is not
    // idle, and skipping the fade-in then would let the screen go black over the story. With no
    // fade layer the call goes through and GlobalFadeTo returns by itself.
    if (fade && fade->GetAlpha() == 0 && fade->IsActionIdle()) return;
    VynGlobalFadeIn(milliseconds);
}

// The main novel scene made current in the worker slot; a missing scene is reported.
void ChangeToNovelScene(int32_t seqWorkIndex) {
    GxTaskManage* manager = TaskManage();
    GxTaskBase* scene = manager ? manager->FindTaskByName(kGxNovelSceneName) : nullptr;
    // The slot keeps its scene in this case; the novel scene can be found only after
    // CreateSequences has built it.
    if (!scene) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", GxWString(kGxNovelSceneName));
        return;
    }
    manager->ChangeSequence(seqWorkIndex, scene, 0, 0);
}

GxKivWorker* Worker() {
    return GxGetKivSystem().GetWorker();
}

}  // namespace

void VynBuiltin::Register(GxKivFunctionBinder* binder) {
    if (!binder) return;
    for (const char16_t* name : kReplacedNames) {
        // A default is removed only if the table really holds the same name. A name dropped from
        // the table but left in the replaced list thus keeps its default handler instead of
        // leaving scripts with none.
        for (const GxKivBuiltinEntry<VynBuiltin>& entry : kBuiltinTable) {
            if (GxWStringView(entry.name) == name) binder->RemoveFunction(name);
        }
    }
    // This must follow the removal, or the two names would still be taken and the novel's handlers
    // would not be bound.
    GxKivRegisterBuiltins<VynBuiltin>(*binder, this, GetTable());
}

GxCore* VynBuiltin::GetCoreOrInstance() const {
    return m_Core ? m_Core : GxCore::GetInstance();
}

// The span points into a constant with static lifetime, so callers may keep it for the whole run.
std::span<const GxKivBuiltinEntry<VynBuiltin>> VynBuiltin::GetTable() {
    return kBuiltinTable;
}

std::span<const char16_t* const> VynBuiltin::GetReplacedNames() {
    return kReplacedNames;
}

VynCore::~VynCore() = default;

// The static object lives until the program exits. The constructor is public, so separate cores
// can exist beside this one, each with its own built-in object.
VynCore* VynCore::GetInstance() {
    static VynCore core;
    return &core;
}

// A second call replaces the built-in object and destroys the former one, so functions registered
// from that one must be bound anew.
void VynCore::Init(GxCore* core) {
    m_Core = core;
    m_Builtin = std::make_unique<VynBuiltin>(core);
}

// Registration handed the built-in object to the binder, so no script may call its handlers after
// this. A repeated call finds nothing to free, and m_Core keeps its value.
void VynCore::Term() {
    m_Builtin.reset();
}

// Before Init and after Term there is no object to bind, and the binder is left untouched.
void VynCore::RegisterBuiltins(GxKivFunctionBinder* binder) {
    if (m_Builtin) m_Builtin->Register(binder);
}

void VynCore::CreateSequences(GxTaskBase* root) {
    GxCore* core = m_Core ? m_Core : GxCore::GetInstance();
    // Without an asset manager or a scope only the naming is skipped; the scenes below are built
    // either way.
    if (GxSharedAssetManage* assets = core->GetSharedAssetManage()) {
        if (GxSharedScope* scope = assets->CreateScope(kSharedScope)) {
            for (const char16_t* name : kScopeSequences) scope->AddSequenceName(name);
        }
    }
    // The new scenes attach themselves to the root, so no pointer is kept here; later code finds
    // them by name.
    new SeqVynMain(root);
    new SeqVynLog(root);
}

// The layer is black, so showing the picture means driving the layer's alpha down to 0; fading out
// drives it up to 255.
void VynGlobalFadeIn(int32_t milliseconds) {
    GlobalFadeTo(0, milliseconds);
}

void VynGlobalFadeOut(int32_t milliseconds) {
    GlobalFadeTo(255, milliseconds);
}

void VynResetBGLayer() {
    auto* layer = dynamic_cast<GxTaskLayer*>(FindTask(kVynBGLayerName));
    if (!layer) return;
    // The 0 asks for no cross-fade, so the old picture cannot shine through while the jump fades
    // in.
    layer->LoadImage(GxCore::GetInstance()->GetSystemConfigOrDefaults().m_FileCgBgDefault, 0);
}

bool VynJumpToLabel(int32_t seqWorkIndex, const GxWString& label, int32_t fadeInMilliseconds) {
    // A label the story lacks keeps the screen the player is on: handing the
    // slot to the story would leave an empty, black novel scene for good.
    GxKivWorker* worker = Worker();
    if (!worker || !worker->CanStartAt(label)) {
        GxPrintError(u"因脚本中不存在 %s 标签无法执行\n", label);
        return false;
    }
    VynResetBGLayer();
    // The layer's alpha decides here whether a fade runs at all, so a caller that wants the reveal
    // must have faded out, or begun to, before the jump.
    FadeInAfterJump(fadeInMilliseconds);
    // The worker stands at the label before the slot changes, so the novel scene already has its
    // story when it becomes current.
    worker->Start(label);
    ChangeToNovelScene(seqWorkIndex);
    return true;
}

bool VynJumpToScriptLabel(int32_t seqWorkIndex, const GxKivVariableSet* arg, const GxWString& label,
                          const GxWString& scriptName) {
    // Testing for empty first keeps label[0] from being read on an empty label. "start" with the
    // script "nosuchscript" takes this path: script name and arg are dropped and the fade has its
    // default length.
    if (!label.empty() && label[0] != u'@') return VynJumpToLabel(seqWorkIndex, label);
    // "SIDE" becomes "side" before the lookup, and the error text shows this lower-cased form as
    // well.
    const GxWString script = GxStringToLower(scriptName);
    GxKivWorker* worker = Worker();
    // The label must exist in this very script; the same '@' label in another script does not
    // count. The check stands before the first change to the screen.
    if (!worker || !worker->CanStartAt(label, script)) {
        GxPrintError(u"脚本 %s 中不存在 %s 标签无法执行\n", script, label);
        return false;
    }
    VynResetBGLayer();
    // The same 1000 ms that a global label gets by default, so both kinds of jump look alike.
    FadeInAfterJump(1000);
    worker->StartFrom(label, script, arg);
    ChangeToNovelScene(seqWorkIndex);
    return true;
}
