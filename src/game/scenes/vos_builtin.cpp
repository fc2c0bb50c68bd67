/*
 * Links the names a script calls to the member functions that carry them out. One constant table
 * pairs each name with its handler, and Register hands the table to the script's binder together
 * with this object, which therefore has to live as long as the binder may call it. The dungeon's
 * built-ins are a member of this object and are bound in the same call. They change scenes through
 * a callback given to them in the constructor.
 */
#include "game/scenes/vos_builtin.h"

#include "game/scenes/vos_builtin_internal.h"

namespace {

using B = VosBuiltin;

// clang-format off
constexpr GxKivBuiltinEntry<VosBuiltin> kBuiltinTable[] = {
    // money, shop, party and cards
    {u"vos_SetMoney", &B::Builtin_SetMoney},
    {u"vos_GetMoney", &B::Builtin_GetMoney},
    {u"vos_AddMoney", &B::Builtin_AddMoney},
    {u"vos_SetShopLevel", &B::Builtin_SetShopLevel},
    {u"vos_GetShopLevel", &B::Builtin_GetShopLevel},
    {u"vos_AddShopLevel", &B::Builtin_AddShopLevel},
    {u"vos_RecoverShopCardStock", &B::Builtin_RecoverShopCardStock},
    {u"vos_AddMember", &B::Builtin_AddMember},
    {u"vos_ChangeMemberSkill", &B::Builtin_ChangeMemberSkill},
    {u"vos_AddCard", &B::Builtin_AddCard},
    {u"vos_BuildPlayerDeck", &B::Builtin_BuildPlayerDeck},
    {u"vos_CountSameCard", &B::Builtin_CountSameCard},
    {u"vos_SetLeaderReinforceLv", &B::Builtin_SetLeaderReinforceLv},
    {u"vos_GetLeaderReinforceLv", &B::Builtin_GetLeaderReinforceLv},
    {u"vos_AddLeaderReinforceLv", &B::Builtin_AddLeaderReinforceLv},
    {u"vos_CountHasCard", &B::Builtin_CountHasCard},
    {u"vos_IsLimitOverHasCard", &B::Builtin_IsLimitOverHasCard},
    {u"vos_GetLimitOverCardNum", &B::Builtin_GetLimitOverCardNum},
    {u"vos_DecideTempCardGet", &B::Builtin_DecideTempCardGet},
    // scene jumps, heroine events, the hub, battles, tutorials and round data
    {u"vos_JumpToMain", &B::Builtin_JumpToMain},
    {u"vos_JumpToDeckEdit", &B::Builtin_JumpToDeckEdit},
    {u"vos_JumpToBattleLoader", &B::Builtin_JumpToBattleLoader},
    {u"vos_JumpToEncount", &B::Builtin_JumpToEncount},
    {u"vos_JumpToComposite", &B::Builtin_JumpToComposite},
    {u"vos_JumpToResult", &B::Builtin_JumpToResult},
    {u"vos_JumpToTakeOver", &B::Builtin_JumpToTakeOver},
    {u"vos_JumpToShopSell", &B::Builtin_JumpToShopSell},
    {u"vos_SetHeroineBtnEnable", &B::Builtin_SetHeroineBtnEnable},
    {u"vos_SetHeroineBtnVisible", &B::Builtin_SetHeroineBtnVisible},
    {u"vos_SetHeroineEventComplete", &B::Builtin_SetHeroineEventComplete},
    {u"vos_ClearAllHeroineEvent", &B::Builtin_ClearAllHeroineEvent},
    {u"vos_IsFreeDuelEnable", &B::Builtin_IsFreeDuelEnable},
    {u"vos_SetFreeDuelEnable", &B::Builtin_SetFreeDuelEnable},
    {u"vos_SetStandCharaMain", &B::Builtin_SetStandCharaMain},
    {u"vos_SetCharaMessage", &B::Builtin_SetCharaMessage},
    {u"vos_SetStoryBtnEnable", &B::Builtin_SetStoryBtnEnable},
    {u"vos_SetCompositeAndDeckEditBtnEnable", &B::Builtin_SetCompositeAndDeckEditBtnEnable},
    {u"vos_SetBattleCharaName", &B::Builtin_SetBattleCharaName},
    {u"vos_GetBattleResult", &B::Builtin_GetBattleResult},
    {u"vos_SetBattleKind", &B::Builtin_SetBattleKind},
    {u"vos_GetBattleKind", &B::Builtin_GetBattleKind},
    {u"vos_ClearBattleTutorialPage", &B::Builtin_ClearBattleTutorialPage},
    {u"vos_AddBattleTutorialPage", &B::Builtin_AddBattleTutorialPage},
    {u"vos_ClearFixMembers", &B::Builtin_ClearFixMembers},
    {u"vos_AddFixMembers", &B::Builtin_AddFixMembers},
    {u"vos_SetNextSceneLabelResult", &B::Builtin_SetNextSceneLabelResult},
    {u"vos_GetExistRoundData", &B::Builtin_GetExistRoundData},
    {u"vos_SaveRoundData", &B::Builtin_SaveRoundData},
};
// clang-format on

}  // namespace

// The callback gets the start value before the start mode, while VosJumpToScene takes the mode
// first, so the two are swapped on the way: a value of 5 and a mode of 1 arrive as 1, 5. Both are
// int32_t, so the compiler would not notice a mix-up.
VosBuiltin::VosBuiltin(GxCore* core)
    : m_pCore(core), m_StageBuiltins([](const GxWChar* scene, int32_t startValue, int32_t startMode) {
          VosJumpToScene(scene, startMode, startValue);
      }) {}

// Without a binder nothing is bound. The order matters for a name that both sets hold: the binder
// refuses a name it already has, so the one in this table stays.
void VosBuiltin::Register(GxKivFunctionBinder* binder) {
    if (binder == nullptr) return;
    GxKivRegisterBuiltins<VosBuiltin>(*binder, this, GetTable());
    m_StageBuiltins.Register(*binder);
}

// The view points at a constant array that lasts as long as the program, so callers may keep it.
std::span<const GxKivBuiltinEntry<VosBuiltin>> VosBuiltin::GetTable() {
    return kBuiltinTable;
}
