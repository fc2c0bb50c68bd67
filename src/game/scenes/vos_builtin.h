// VosBuiltin: the card game's script built-ins ("vos_..."), registered by
// name from one table. Every handler reaches the game through
// VosCore::GetInstance and returns true, also after reporting an error, so
// the script goes on. The handlers, one group per file:
//   vos_builtin_cards.cpp  - money, shop, party and cards
//   vos_builtin_scenes.cpp - scene jumps, heroine events, the hub, battles,
//                            tutorials and round data
// The dungeon's own built-ins (VosStageBuiltin) register after these.
#pragma once

#include <span>

#include "core/module_core.h"
#include "game/dungeon/script/vos_stage_builtin.h"
#include "script/function_binder.h"

// A scene that a built-in hands an event label before it starts (the take-over scene).
class VosEventLabelTarget {
public:
    virtual ~VosEventLabelTarget() = default;
    virtual void SetEventLabel(const GxWString& label) = 0;
};

class VosBuiltin : public GxModuleBuiltinBase {
public:
    explicit VosBuiltin(GxCore* core);

    // Binds the table in order, then the dungeon's; a name the binder holds
    // already is refused by the binder (it reports it) and the rest still bind.
    void Register(GxKivFunctionBinder* binder) override;

    // The built-ins in registration order.
    static std::span<const GxKivBuiltinEntry<VosBuiltin>> GetTable();

    GxCore* GetCore() const { return m_pCore; }

    // Money, shop, party and cards (vos_builtin_cards.cpp).
    GxKivBuiltinSignature Builtin_SetMoney;
    GxKivBuiltinSignature Builtin_GetMoney;
    GxKivBuiltinSignature Builtin_AddMoney;
    GxKivBuiltinSignature Builtin_SetShopLevel;
    GxKivBuiltinSignature Builtin_GetShopLevel;
    GxKivBuiltinSignature Builtin_AddShopLevel;
    GxKivBuiltinSignature Builtin_RecoverShopCardStock;
    GxKivBuiltinSignature Builtin_AddMember;
    GxKivBuiltinSignature Builtin_ChangeMemberSkill;
    GxKivBuiltinSignature Builtin_AddCard;
    GxKivBuiltinSignature Builtin_BuildPlayerDeck;
    GxKivBuiltinSignature Builtin_CountSameCard;
    GxKivBuiltinSignature Builtin_SetLeaderReinforceLv;
    GxKivBuiltinSignature Builtin_GetLeaderReinforceLv;
    GxKivBuiltinSignature Builtin_AddLeaderReinforceLv;
    GxKivBuiltinSignature Builtin_CountHasCard;
    GxKivBuiltinSignature Builtin_IsLimitOverHasCard;
    GxKivBuiltinSignature Builtin_GetLimitOverCardNum;
    GxKivBuiltinSignature Builtin_DecideTempCardGet;

    // Scene jumps, heroine events, the hub, battles, tutorials and round data
    // (vos_builtin_scenes.cpp).
    GxKivBuiltinSignature Builtin_JumpToMain;
    GxKivBuiltinSignature Builtin_JumpToDeckEdit;
    GxKivBuiltinSignature Builtin_JumpToBattleLoader;
    GxKivBuiltinSignature Builtin_JumpToEncount;
    GxKivBuiltinSignature Builtin_JumpToComposite;
    GxKivBuiltinSignature Builtin_JumpToResult;
    GxKivBuiltinSignature Builtin_JumpToTakeOver;
    GxKivBuiltinSignature Builtin_JumpToShopSell;
    GxKivBuiltinSignature Builtin_SetHeroineBtnEnable;
    GxKivBuiltinSignature Builtin_SetHeroineBtnVisible;
    GxKivBuiltinSignature Builtin_SetHeroineEventComplete;
    GxKivBuiltinSignature Builtin_ClearAllHeroineEvent;
    GxKivBuiltinSignature Builtin_IsFreeDuelEnable;
    GxKivBuiltinSignature Builtin_SetFreeDuelEnable;
    GxKivBuiltinSignature Builtin_SetStandCharaMain;
    GxKivBuiltinSignature Builtin_SetCharaMessage;
    GxKivBuiltinSignature Builtin_SetStoryBtnEnable;
    GxKivBuiltinSignature Builtin_SetCompositeAndDeckEditBtnEnable;
    GxKivBuiltinSignature Builtin_SetBattleCharaName;
    GxKivBuiltinSignature Builtin_GetBattleResult;
    GxKivBuiltinSignature Builtin_SetBattleKind;
    GxKivBuiltinSignature Builtin_GetBattleKind;
    GxKivBuiltinSignature Builtin_ClearBattleTutorialPage;
    GxKivBuiltinSignature Builtin_AddBattleTutorialPage;
    GxKivBuiltinSignature Builtin_ClearFixMembers;
    GxKivBuiltinSignature Builtin_AddFixMembers;
    GxKivBuiltinSignature Builtin_SetNextSceneLabelResult;
    GxKivBuiltinSignature Builtin_GetExistRoundData;
    GxKivBuiltinSignature Builtin_SaveRoundData;

private:
    GxCore* m_pCore;
    VosStageBuiltin m_StageBuiltins;
};
