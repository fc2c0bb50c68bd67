/*
 * Turns sides, cards, effect names and voice rows into the names, positions and answers the battle
 * code needs, and keeps no state of its own. The camera form of the plate position only fetches
 * the current matrix and hands it on, so the arithmetic can also run with a matrix of the
 * caller's. Effect timing goes through the row lookup and inherits its fallback.
 */
#include "game/battle/vos_battle_helpers.h"

#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/core/vos_tables.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"

GxWString VosGetBattleCardLayerName(int32_t side) {
    return side == 1 ? u"vos_battlecard_enemy" : u"vos_battlecard_player";
}

GxWString VosGetDeckCardLayerName(int32_t side) {
    return side == 1 ? u"vos_deckcard_enemy" : u"vos_deckcard_player";
}

GxWString VosGetSetTrapCardLayerName(int32_t side) {
    return side == 1 ? u"vos_settrapcard_enemy" : u"vos_settrapcard_player";
}

GxVector4 VosCalcCardInfoScreenPos(const VosTaskBattleCard* card) {
    if (card == nullptr) return GxVector4();
    return VosCalcCardInfoScreenPosWith(card, GxGraphics::GetCamera().GetWorldToScreenMatrix());
}

GxVector4 VosCalcCardInfoScreenPosWith(const VosTaskBattleCard* card, const GxMatrix& worldToScreen) {
    if (card == nullptr) return GxVector4();
    GxVector3 screen;
    card->GetWorldPos().TransformCoord(screen, worldToScreen);
    const VosCardParam* param = card->m_pCardParam;
    const bool leader = param != nullptr && param->m_IsLeader;
    float dx = leader ? -68.0f : -64.0f;
    float dy = leader ? 69.0f : 65.0f;
    // A missing card fails this test and takes the player's branch. For a plain enemy card in slot
    // 0, dx is -64 + 40 = -24 and dy is 40.
    if (param != nullptr && !param->m_IsPlayerCard) {
        dy = leader ? 32.0f : 40.0f;
        if (card->m_SlotIndex == 0) dx += 40.0f;
        if (card->m_SlotIndex == 2) dx -= 10.0f;
    } else if (card->m_SlotIndex == 0) {
        dx -= 10.0f;
    }
    return GxVector4(screen.x + dx, screen.y + dy, screen.z, 0.0f);
}

const DBEffectRow& VosGetEffectData(const GxWString& name) {
    const DBEffect& effects = VosGetGameTables().m_Effect;
    return effects.GetRow(effects.FindIDByName(name, 0));
}

int32_t VosGetEffectAttackTiming(const GxWString& name) {
    return VosGetEffectData(name).AttackTiming;
}

bool VosPlayVoiceVariant(const DBVosVoiceRow& row, int32_t index, const VosVoicePlayer& play) {
    if (index < 0 || index >= kVosVoiceEntries) return false;
    const GxWString& entry = row.Voice[index];
    // An empty entry would otherwise give a path of folder and extension alone.
    if (entry.empty() || !play) return false;
    return play(row.VoiceVolumeID, row.VoicePath + entry + u".ogg");
}

bool VosIsFieldAttackEffect(const GxWString& name) {
    static const GxWChar* const kNames[] = {u"EFE_FIELDATK_NORMAL", u"EFE_FIELDATK_FIRE",
                                            u"EFE_FIELDATK_WIND", u"EFE_FIELDATK_DARK",
                                            u"EFE_FIELDATK_LIGHT"};
    for (const GxWChar* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

int32_t VosCountBits32(uint32_t word) {
    // Pairs, then nibbles, then bytes summed in the top byte.
    word = word - ((word >> 1) & 0x55555555u);
    // Masking comes before the sum because two pair counts can reach 4, too much for two bits.
    word = (word & 0x33333333u) + ((word >> 2) & 0x33333333u);
    word = (word + (word >> 4)) & 0x0F0F0F0Fu;
    // The four byte counts add up to at most 32, so the top byte cannot overflow: 0xFFFFFFFF gives
    // 4 times 8.
    return static_cast<int32_t>((word * 0x01010101u) >> 24);
}
