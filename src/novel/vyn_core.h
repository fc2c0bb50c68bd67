// The novel module: how the visual-novel player plugs into the engine core.
//   VynCore    - the module core in module slot 1 ("VYN"): creates the
//                built-in object, names the scenes of shared-asset scope 3
//                and constructs the novel scenes
//   VynBuiltin - the novel script built-ins, registered by name from one table
//   VynGlobalFadeIn, VynGlobalFadeOut, VynResetBGLayer, VynJumpToLabel,
//   VynJumpToScriptLabel - how other scenes hand over to the main novel scene
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/module_core.h"
#include "platform/sys/wide_string.h"
#include "script/function_binder.h"

class GxKivVariableSet;

class VynBuiltin : public GxModuleBuiltinBase {
public:
    explicit VynBuiltin(GxCore* core) : m_Core(core) {}

    // Removes the default set's "Print" and "Debug" where the table has its
    // own, then binds the table in order; a name bound already keeps its old
    // handler (the binder reports it).
    void Register(GxKivFunctionBinder* binder) override;

    // The built-ins in registration order.
    static std::span<const GxKivBuiltinEntry<VynBuiltin>> GetTable();
    // The default built-ins the novel set replaces.
    static std::span<const char16_t* const> GetReplacedNames();

    GxCore* GetCore() const { return m_Core; }
    // The core given at construction, else the process's core.
    GxCore* GetCoreOrInstance() const;

    // The built-ins, one group per file (vyn_builtin_<group>.cpp).
    // Game data and system (vyn_builtin_system.cpp).
    GxKivBuiltinSignature Builtin_GetSystemConfig;
    GxKivBuiltinSignature Builtin_SetSystemConfig;
    GxKivBuiltinSignature Builtin_GetSaveDir;
    GxKivBuiltinSignature Builtin_GetCurSeqName;
    GxKivBuiltinSignature Builtin_GetPrevSeqName;
    GxKivBuiltinSignature Builtin_GetCurSeqParam0;
    GxKivBuiltinSignature Builtin_GetCurSeqParam1;
    GxKivBuiltinSignature Builtin_GetPrevSeqParam0;
    GxKivBuiltinSignature Builtin_GetPrevSeqParam1;
    GxKivBuiltinSignature Builtin_GetDebugModeFlag;
    GxKivBuiltinSignature Builtin_GetSystemSignature;
    GxKivBuiltinSignature Builtin_GetReplayMode;
    GxKivBuiltinSignature Builtin_GetPassedLabel;
    GxKivBuiltinSignature Builtin_SetGameDataTitle;
    GxKivBuiltinSignature Builtin_GetGameDataTitle;
    GxKivBuiltinSignature Builtin_SetGameDataOption;
    GxKivBuiltinSignature Builtin_GetGameDataOption;
    GxKivBuiltinSignature Builtin_AutoSave;
    GxKivBuiltinSignature Builtin_SetExtraOption;
    GxKivBuiltinSignature Builtin_GetExtraOption;
    GxKivBuiltinSignature Builtin_JumpToTitle;
    // Choices and dialogs (vyn_builtin_select.cpp).
    GxKivBuiltinSignature Builtin_GetLastSelect;
    GxKivBuiltinSignature Builtin_GetDialogResult;
    GxKivBuiltinSignature Builtin_DLG;
    GxKivBuiltinSignature Builtin_SEL;
    GxKivBuiltinSignature Builtin_SEL_GO;
    GxKivBuiltinSignature Builtin_SEL_GOSUB;
    GxKivBuiltinSignature Builtin_SEL_VISIBLE;
    GxKivBuiltinSignature Builtin_SEL_ENABLE;
    GxKivBuiltinSignature Builtin_SEL_CANCEL;
    GxKivBuiltinSignature Builtin_SEL_HASH;
    GxKivBuiltinSignature Builtin_SEL_HELP;
    // Replay, gallery and tutorial (vyn_builtin_extras.cpp).
    GxKivBuiltinSignature Builtin_RP_SET;
    GxKivBuiltinSignature Builtin_RP_UNSET;
    GxKivBuiltinSignature Builtin_RP_SETALL;
    GxKivBuiltinSignature Builtin_RP_UNSETALL;
    GxKivBuiltinSignature Builtin_RP_END;
    GxKivBuiltinSignature Builtin_CG_SET;
    GxKivBuiltinSignature Builtin_CG_SETGROUP;
    GxKivBuiltinSignature Builtin_CG_SETALL;
    GxKivBuiltinSignature Builtin_CG_UNSETALL;
    GxKivBuiltinSignature Builtin_TUTO_ADDPAGE;
    GxKivBuiltinSignature Builtin_TUTO;
    // Waits (vyn_builtin_wait.cpp).
    GxKivBuiltinSignature Builtin_WA_CLICK;
    GxKivBuiltinSignature Builtin_WA_TIME;
    GxKivBuiltinSignature Builtin_WA_LAYER;

    // ---- Message built-ins (vyn_builtin_message.cpp)
    GxKivBuiltinSignature Builtin_Print;
    GxKivBuiltinSignature Builtin_Debug;
    GxKivBuiltinSignature Builtin_MSG;
    GxKivBuiltinSignature Builtin_MSGN;
    GxKivBuiltinSignature Builtin_MSG_SHOW;
    GxKivBuiltinSignature Builtin_MSG_HIDE;
    GxKivBuiltinSignature Builtin_MSG_CLEAR;
    GxKivBuiltinSignature Builtin_MSG_POS;
    GxKivBuiltinSignature Builtin_MSG_ORDER;
    GxKivBuiltinSignature Builtin_MSG_IMG;
    GxKivBuiltinSignature Builtin_TEXT;
    GxKivBuiltinSignature Builtin_NOTICE_SYS;
    GxKivBuiltinSignature Builtin_NOTICE_USER;
    GxKivBuiltinSignature Builtin_NAME_MODE;
    GxKivBuiltinSignature Builtin_NAME_POS_NOFACE;
    GxKivBuiltinSignature Builtin_NAME_POS_WITHFACE;
    GxKivBuiltinSignature Builtin_NAME_ORDER;

    // ---- Sound built-ins (vyn_builtin_sound.cpp)
    GxKivBuiltinSignature Builtin_BGM;
    GxKivBuiltinSignature Builtin_BGM_WA;
    GxKivBuiltinSignature Builtin_BGV;
    GxKivBuiltinSignature Builtin_BGV_WA;
    GxKivBuiltinSignature Builtin_SE_0;
    GxKivBuiltinSignature Builtin_SE_1;
    GxKivBuiltinSignature Builtin_SE_2;
    GxKivBuiltinSignature Builtin_SE_3;
    GxKivBuiltinSignature Builtin_SE_WA;
    GxKivBuiltinSignature Builtin_VO_0;
    GxKivBuiltinSignature Builtin_VO_1;
    GxKivBuiltinSignature Builtin_VO_2;
    GxKivBuiltinSignature Builtin_VO_3;
    GxKivBuiltinSignature Builtin_VO_WA;

    // ---- Standing pictures (vyn_builtin_stand.cpp)
    GxKivBuiltinSignature Builtin_SP_ORDER;
    GxKivBuiltinSignature Builtin_SP_COLOR;
    GxKivBuiltinSignature Builtin_SP_ALPHA;
    GxKivBuiltinSignature Builtin_SP_BLEND;
    GxKivBuiltinSignature Builtin_SP_LCG;
    GxKivBuiltinSignature Builtin_SP_LNC;
    GxKivBuiltinSignature Builtin_SP_WA;
    GxKivBuiltinSignature Builtin_SP_SHAKE;
    GxKivBuiltinSignature Builtin_SP_SHAKE_END;
    GxKivBuiltinSignature Builtin_SP_SUB;
    GxKivBuiltinSignature Builtin_SP_CLEARALL;
    GxKivBuiltinSignature Builtin_SP_ACT_MOVE;
    GxKivBuiltinSignature Builtin_SP_ACT_END;
    GxKivBuiltinSignature Builtin_STAND;

    // ---- Faces (vyn_builtin_face.cpp)
    GxKivBuiltinSignature Builtin_FC;
    GxKivBuiltinSignature Builtin_FC_SYNC;
    GxKivBuiltinSignature Builtin_FC_POS;
    GxKivBuiltinSignature Builtin_FC_ORDER;
    GxKivBuiltinSignature Builtin_FACE;

    // ---- Backgrounds and event pictures (vyn_builtin_bg.cpp); the "EV."
    // colour, move and wait share the "BG." handlers.
    GxKivBuiltinSignature Builtin_BG;
    GxKivBuiltinSignature Builtin_BG_SW;
    GxKivBuiltinSignature Builtin_BG_COLOR;
    GxKivBuiltinSignature Builtin_BG_ACT_MOVE;
    GxKivBuiltinSignature Builtin_BG_WA;
    GxKivBuiltinSignature Builtin_EV;
    GxKivBuiltinSignature Builtin_EV_SW;

    // ---- Screen effects and movies (vyn_builtin_effect.cpp)
    GxKivBuiltinSignature Builtin_FIN;
    GxKivBuiltinSignature Builtin_FOUT;
    GxKivBuiltinSignature Builtin_FLASH;
    GxKivBuiltinSignature Builtin_FLASH_WA;
    GxKivBuiltinSignature Builtin_SHAKE;
    GxKivBuiltinSignature Builtin_SHAKE_END;
    GxKivBuiltinSignature Builtin_MV;
    GxKivBuiltinSignature Builtin_MV_WA;
    GxKivBuiltinSignature Builtin_MV_AUTOSTOP;

private:
    GxCore* m_Core;
};

class VynCore : public GxModuleCoreBase {
public:
    // The shared-asset scope whose assets stay loaded while a novel scene is current.
    static constexpr int32_t kSharedScope = 3;

    VynCore() = default;
    ~VynCore() override;

    // The process's module core, made on first use.
    static VynCore* GetInstance();

    GxWString GetModuleName() const override { return u"VYN"; }
    void Init(GxCore* core) override;
    void Term() override;
    void LoadResources() override {}
    void ReleaseResources() override {}
    void RegisterBuiltins(GxKivFunctionBinder* binder) override;
    // Scope 3 names the novel and save scenes; then "SeqVynMain" is built under the root.
    void CreateSequences(GxTaskBase* root) override;
    void OnEnterTitle() override {}
    void OnBeforeLoad() override {}
    int32_t OnAfterLoad() override { return 0; }
    void ConfigToUI(GxTaskBase* /*page*/) override {}
    void ConfigFromUI(GxTaskBase* /*page*/) override {}
    void ResetConfig() override {}
    void OnBeforeSave(GxCoreRemainder* /*gameData*/) override {}
    void OnSaveSlotInfo(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/, int32_t /*d*/) override {}
    // The module keeps no records of its own: its story state lives in the game data.
    bool SaveUserData(GxContentWriterBase* /*writer*/, const GxWString& /*path*/) override { return true; }
    bool LoadUserData(GxContentReaderBase* /*reader*/, const GxWString& /*path*/,
                      int32_t /*value*/) override {
        return true;
    }
    bool SavePermanentData(GxContentWriterBase* /*writer*/) override { return true; }
    bool LoadPermanentData(GxContentReaderBase* /*reader*/) override { return true; }
    bool SaveConfig(GxContentWriterBase* /*writer*/) override { return true; }
    bool LoadConfig(GxContentReaderBase* /*reader*/) override { return true; }

    GxCore* GetCore() const { return m_Core; }
    VynBuiltin* GetBuiltin() const { return m_Builtin.get(); }

private:
    GxCore* m_Core = nullptr;
    std::unique_ptr<VynBuiltin> m_Builtin;
};

// The black full-screen layer "$GLOBALFADE:SeqVynMain" towards transparent
// (in) or opaque (out): its pending actions are dropped and, from the alpha it
// has, one linear alpha action runs over the time; below 1 ms the alpha is set at once.
void VynGlobalFadeIn(int32_t milliseconds);
void VynGlobalFadeOut(int32_t milliseconds);
// The configured default background (FILE_CG_BG_DEFAULT) in "$BGLAYER:SeqVynMain" at once.
void VynResetBGLayer();
// Background reset, a fade-in (over 1000 ms unless told), the script worker
// started at the label, then "SeqVynMain" made current in the worker slot.
// A label the script lacks is reported and changes nothing: false, and the
// caller's screen stays.
bool VynJumpToLabel(int32_t seqWorkIndex, const GxWString& label, int32_t fadeInMilliseconds = 1000);
// A global label: VynJumpToLabel. An empty or '@' label: the same, with the
// worker started at the label of the script (its name lower-cased).
bool VynJumpToScriptLabel(int32_t seqWorkIndex, const GxKivVariableSet* arg, const GxWString& label,
                          const GxWString& scriptName);
