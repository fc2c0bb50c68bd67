/*
 * Turns a card's table row, level, conditions and corrections into the numbers of a battle: hit
 * points, mana, attack, shield damage, damage, experience and cost. The level formulas run in a
 * straight line from a base to a top value through VosLevelRatio, and VosTruncate makes whole
 * numbers of the results. CalcDamage joins the parts: it takes the attack or spell power, then
 * applies the target's reductions, element weakness and survival rules. m_Corrections is both
 * input and working storage, which CalcAttack and CalcDamage rewrite, so these calls change the
 * card and their order matters. BuildCardParam has to fill the skill slots before a skill can be
 * asked for by slot.
 */
#include "game/battle/vos_card_param.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/random.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_shown_value.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"

namespace {

GxWString& CardImageFolder() {
    // Being a local static, the folder is built on first use, so initialisers in other source
    // files can already read it.
    static GxWString folder = u"cg/card/";
    return folder;
}

// The top stat at level 99 is 15 times the base for a leader, 10 for others.
float TopFactor(bool leader) {
    return leader ? 15.0f : 10.0f;
}

}  // namespace

// Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. NaN fails both comparisons and ends as
// INT32_MIN.
int32_t VosTruncate(float value) {
    // Out of range (or NaN) the conversion would be undefined: saturate instead.
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return value > 0.0f ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(value);
}

// 0 at level 1, 0.5 at level 50 and 1 at level 99. The level is not clamped here.
float VosLevelRatio(int32_t level) {
    return static_cast<float>(level - 1) / 98.0f;
}

const GxWString& VosGetCardImageFolder() {
    return CardImageFolder();
}

void VosSetCardImageFolder(const GxWString& folder) {
    CardImageFolder() = folder;
}

// --- VosSkillParam ---

const DBVosSkillRow& VosSkillParam::GetData() const {
    return VosGetGameTables().m_Skill.GetRow(m_SkillID);
}

bool VosSkillParam::IsInvoked() const {
    // While shown values are computed only a certain skill counts, and no random number is drawn,
    // so displaying a value does not shift the random sequence.
    if (VosShownValueScope::IsActive()) return GetData().InvokeRate >= 100;
    // Each call rolls anew, so two calls for the same skill may disagree. A rate of 30 passes when
    // the remainder is below 30; 100 passes every time.
    return GxRandomRange(32767, GxGetGlobalMTState()) % 100 < GetData().InvokeRate;
}

bool VosSkillParam::CanPayCost(float costCorrection, int32_t mana) const {
    // The correction is cut to a whole number before it is added: cost 3 with -1.5 needs 2. A need
    // of exactly 0 can be paid whatever the mana is.
    const int32_t need = GetData().Cost + VosTruncate(costCorrection);
    return need == 0 || mana >= need;
}

int32_t VosSkillParam::GetEffectClass() const {
    switch (GetSkillEffect()) {
        case 1:
        case 2:
        case 3:
        case 4:
            return GetSkillEffect();
        case 5:
            return 10;
        case 6:
            return 11;
        case 20:
            return 5;
        case 21:
            return 7;
        case 22:
            return 9;
        case 23:
            return 8;
        default:
            return 0;
    }
}

// --- VosCardParam: rows, skills, levels ---

VosCardParam::VosCardParam() : m_Conditions(kVosConditions) {}

const DBVosCardRow& VosCardParam::GetData() const {
    // Id 0 is only logged; the lookup still runs, so the caller gets a row in that case too.
    if (m_CardID == 0)
        GxPrintError(u"%s/%s", u"VosCardParam::GetData", u"VosCardParam::GetData/m_CardIDが0です");
    // A card id from a damaged save may lie outside the table: row 0 then.
    return VosGetGameTables().m_Card.GetRow(m_CardID);
}

VosCardDeckEntry& VosCardParam::GetDeckEntry(int32_t deckIndex) {
    if (deckIndex >= 0 && deckIndex < kVosDeckEntries) return m_DeckEntries[deckIndex];
    // An index outside the deck entries yields a scratch entry, reset at each such call. What is
    // written to it is lost, and earlier references to it see the reset.
    m_NoDeck = VosCardDeckEntry{};
    return m_NoDeck;
}

const VosCardDeckEntry& VosCardParam::GetDeckEntry(int32_t deckIndex) const {
    if (deckIndex >= 0 && deckIndex < kVosDeckEntries) return m_DeckEntries[deckIndex];
    m_NoDeck = VosCardDeckEntry{};
    return m_NoDeck;
}

void VosCardParam::BuildCardParam() {
    if (m_CardID == 0) {
        GxPrintError(u"%s/%s", u"VosCardParam::BuildCardParam",
                     u"VosCardParam::BuildCardParam/m_CardIDが0です");
    }
    BuildSkillParams();
}

void VosCardParam::BuildSkillParams() {
    const DBVosCardRow& row = GetData();
    const DBNameRef* refs = m_IsLeader ? row.LeaderSkill : row.Skill;
    const DBVosSkill& skills = VosGetGameTables().m_Skill;
    auto take = [&skills](VosSkillParam& slot, const DBNameRef& ref) {
        slot.m_SkillID = ref.ID;
        slot.m_ShowName = skills.GetRow(ref.ID).ShowName;
    };
    for (int32_t i = 0; i < 2; ++i) {
        // A reference without a name leaves its slot as it was, so building again does not clear a
        // skill taken earlier.
        if (!refs[i].Name.empty()) take(m_Skills[i], refs[i]);
    }
    if (m_IsLeader) take(m_SpecialSkill, row.LeaderSkill[2]);
}

VosSkillParam* VosCardParam::GetSkillParam(int32_t slot) {
    return const_cast<VosSkillParam*>(static_cast<const VosCardParam&>(*this).GetSkillParam(slot));
}

const VosSkillParam* VosCardParam::GetSkillParam(int32_t slot) const {
    // Unlike slots 0 and 1, the special slot is not tested for skill id 0: a leader gets a pointer
    // here either way.
    if (slot == 2) return m_IsLeader ? &m_SpecialSkill : nullptr;
    if (slot < 0 || slot > 1) return nullptr;
    return m_Skills[slot].m_SkillID != 0 ? &m_Skills[slot] : nullptr;
}

bool VosCardParam::FindSkillSlot(const VosSkillParam* skill, int32_t& slot) const {
    for (int32_t i = 0; i < 3; ++i) {
        const VosSkillParam* held = GetSkillParam(i);
        // Compares addresses, not skill ids, so a copy of a held skill is not found. The null test
        // keeps a null skill from matching an empty slot; slot is written only on success.
        if (held != nullptr && held == skill) {
            slot = i;
            return true;
        }
    }
    return false;
}

void VosCardParam::SetLevel(int32_t level) {
    m_LV = std::clamp(level, 1, kVosMaxLevel);
    // The party record is keyed by show name and receives the clamped level. Enemy cards leave it
    // alone.
    if (m_IsPlayerCard) VosGetUserData().SetCommonPartyLV(GetData().ShowName, m_LV);
}

void VosCardParam::SaveCommonPartyEXP() const {
    VosGetUserData().SetCommonPartyEXP(GetData().ShowName, m_EXP);
}

bool VosCardParam::IsEnemyNotReversed() const {
    return !m_IsPlayerCard && !VosGetUserConfig().m_EnableCardReverse;
}

bool VosCardParam::IsAssignDeck(int32_t deckIndex) const {
    // -1 asks for any deck and must be caught here, since GetDeckEntry would answer it with the
    // scratch entry.
    if (deckIndex == -1) {
        return std::any_of(m_DeckEntries.begin(), m_DeckEntries.end(),
                           [](const VosCardDeckEntry& e) { return e.m_IsAssignDeck; });
    }
    return GetDeckEntry(deckIndex).m_IsAssignDeck;
}

// --- stat formulas ---

int32_t VosCardParam::CalcMaxHP(int32_t level) const {
    const float x = VosLevelRatio(level);
    const float base = static_cast<float>(GetData().HPMax);
    // A non-leader with base 100 has 100 at level 1, 550 at level 50 and 1000 at level 99. The
    // rate correction then applies to the whole: 0.5 makes the 550 into 825.
    const float value = (1.0f - x) * base + x * base * TopFactor(m_IsLeader);
    return VosTruncate(value * (1.0f + m_Corrections[kVosCorrHPRate]));
}

int32_t VosCardParam::CalcRecoverMP() const {
    const float x = VosLevelRatio(m_LV);
    const DBVosCardRow& row = GetData();
    // Here the top value comes from the row, not from TopFactor: 2 growing to 6 gives 4 at level
    // 50.
    return VosTruncate(static_cast<float>(row.GrownRecoverMP) * x +
                       (1.0f - x) * static_cast<float>(row.RecoverMP));
}

int32_t VosCardParam::CalcMaxMP() const {
    const float x = VosLevelRatio(m_LV);
    const DBVosCardRow& row = GetData();
    return VosTruncate(static_cast<float>(row.GrownMPMax) * x + (1.0f - x) * static_cast<float>(row.MPMax));
}

float VosCardParam::GetHPRatio() const {
    int32_t maxHP = CalcMaxHP();
    // Avoids a division by zero for a card whose maximum is 0.
    if (maxHP == 0) maxHP = 1;
    return static_cast<float>(maxHP - m_Damage) / static_cast<float>(maxHP);
}

// The same curve as CalcMaxHP, without any condition or correction.
float VosCardParam::CalcBaseAttack() const {
    const float x = VosLevelRatio(m_LV);
    const float atk = static_cast<float>(GetData().ATK);
    return (1.0f - x) * atk + x * atk * TopFactor(m_IsLeader);
}

int32_t VosCardParam::CalcAttack(const VosSkillParam* skill, bool doubleAttack, SeqVosBattle* scene) {
    // The two rates are rebuilt on each call, so nothing carries over from the last blow. The
    // attack rate is left in place afterwards, because CalcSpellPower and the trap branch of
    // CalcDamage read it.
    m_Corrections[kVosCorrAttackRate] = 0.0f;
    m_Corrections[kVosCorrDoubleAttackRate] = 0.0f;
    float base = CalcBaseAttack();
    if (skill != nullptr) {
        base *= skill->GetAttackRate();
        // Group 4 multiplies by the waiting side's hand, which only a battle has.
        if (skill->GetSkillGroup() == 4) {
            base *= scene == nullptr
                        ? 0.0f
                        : static_cast<float>(scene->m_HandCards[scene->m_CurrentSide != 0 ? 0 : 1].size());
        }
        if (doubleAttack) base *= skill->GetDoubleAttackRate();
    }
    if (scene != nullptr) {
        float total = 0.0f;
        for (int32_t code : {80, 81, 82, 113, 111}) {
            // One total goes through all the codes, so each call works on what the earlier ones
            // left, and the rate is stored only when a code applied.
            if (ApplyCondEffects(code, scene, skill, &total)) m_Corrections[kVosCorrAttackRate] = total;
        }
        if (doubleAttack && ApplyCondEffects(112, scene, skill, &total)) {
            m_Corrections[kVosCorrDoubleAttackRate] = total;
        }
    }
    m_Corrections[kVosCorrAttackRate] += m_Corrections[kVosCorrAttackAdd1];
    m_Corrections[kVosCorrAttackRate] += m_Corrections[kVosCorrAttackAdd2];
    if (IsConditionActive(kVosCondAttackUp))
        m_Corrections[kVosCorrAttackRate] += m_Conditions[kVosCondAttackUp].m_Power;
    if (IsConditionActive(kVosCondPoison)) m_Corrections[kVosCorrAttackRate] -= 0.25f;
    // The rates are summed before the base is multiplied. With m_AtkBias at 1, an attack-up of 0.5
    // and poison, a base of 200 gives (0.5 - 0.25 + 1) * 200 = 250.
    return VosTruncate(
        (m_Corrections[kVosCorrAttackRate] + m_AtkBias + m_Corrections[kVosCorrDoubleAttackRate]) * base);
}

int32_t VosCardParam::CalcAttackWithSkill(int32_t slot, SeqVosBattle* scene) {
    // An empty slot passes null, which gives the attack without a skill.
    return CalcAttack(GetSkillParam(slot), false, scene);
}

int32_t VosCardParam::CalcSpellPower(VosCardParam* leader, SeqVosBattle* scene) {
    const VosSkillParam* skill = GetSkillParam(0);
    if (GetCardType() != kVosCardSpell || skill == nullptr || leader == nullptr) return 0;
    float total = 0.0f;
    // If code 84 does not apply, the rate left by the last CalcAttack on this card counts;
    // CalcDamage makes that call just before this one.
    if (ApplyCondEffects(84, scene, skill, &total)) m_Corrections[kVosCorrAttackRate] = total;
    const float attack = static_cast<float>(leader->CalcAttack(nullptr, false, scene));
    // A leader's attack of 200, a skill rate of 1.5 and a correction of 0.5 give 200 * 1.5 * 1.5 =
    // 450.
    return VosTruncate(attack * skill->GetAttackRate() * (m_Corrections[kVosCorrAttackRate] + 1.0f));
}

// CalcSpellPower without the spell's own correction. It leaves this card's corrections alone,
// though the leader's are still rewritten by its CalcAttack.
int32_t VosCardParam::CalcSpellBasePower(VosCardParam* leader, SeqVosBattle* scene) {
    const VosSkillParam* skill = GetSkillParam(0);
    if (GetCardType() != kVosCardSpell || skill == nullptr || leader == nullptr) return 0;
    return VosTruncate(skill->GetAttackRate() *
                       static_cast<float>(leader->CalcAttack(nullptr, false, scene)));
}

VosCardParam* VosCardParam::FindSpellLeader(SeqVosBattle* scene, int32_t deckIndex) const {
    // A spell is cast by the side whose turn it is, and draws on that side's leader.
    if (scene != nullptr) return scene->GetLeaderCardParam(scene->m_CurrentSide != 0 ? 1 : 0);
    return VosGetUserData().m_CardPool->FindDeckLeader(deckIndex, m_IsPlayerCard);
}

int32_t VosCardParam::CalcShownAttack(SeqVosBattle* scene, int32_t deckIndex) {
    const int32_t type = GetCardType();
    // Leaders and guardians show the level-based attack only, so conditions and passive effects do
    // not move the number. A spell without a leader shows 0.
    if (m_IsLeader || type == kVosCardGuardian) return VosTruncate(CalcBaseAttack());
    if (type != kVosCardSpell) return 0;
    VosCardParam* leader = FindSpellLeader(scene, deckIndex);
    return leader != nullptr ? CalcSpellBasePower(leader, scene) : 0;
}

// The bonuses add up: a skill that breaks 1, in a double attack and with code 135 applying, breaks
// 1 + 2 + 1 = 4. Mirage and effect 14 depend on a roll, so take the result once per blow and keep
// it.
int32_t VosCardParam::CalcShieldDamage(const VosSkillParam* skill, bool doubleAttack, SeqVosBattle* scene) {
    if (skill == nullptr) return 0;
    int32_t shields = skill->GetData().ShieldDamage;
    if (doubleAttack) shields += 2;
    if (IsConditionActive(kVosCondMirage) && GxRandomRange(32767, GxGetGlobalMTState()) % 100 < 50) ++shields;
    if (skill->GetSkillEffect() == 14 && skill->IsInvoked()) ++shields;
    if (ApplyCondEffects(135, scene, skill, nullptr)) ++shields;
    return shields;
}

int32_t VosCardParam::CalcDamage(VosCardParam* target, const VosSkillParam* skill, SeqVosBattle* scene) {
    if (skill == nullptr) return 0;
    // Needed for spells and traps too, although they replace the result: the call leaves a fresh
    // attack rate in m_Corrections for them to build on.
    int32_t damage = CalcAttack(skill, false, scene);
    const int32_t type = GetCardType();
    if (type == kVosCardSpell && scene != nullptr) {
        damage = CalcSpellPower(FindSpellLeader(scene, scene->m_DeckIndex), scene);
    } else if (type == kVosCardGuardian) {
        damage = CalcAttack(skill, m_IsDoubleAttack, scene);
        if (skill->GetSkillEffect() == 50) {
            // The multiplier is cut to a whole number, so 2.7 doubles the damage. It is spent here
            // and must be set again before the next blow with this effect.
            damage = VosTruncate(m_Corrections[kVosCorrAttackMultiplier]) * damage;
            m_Corrections[kVosCorrAttackMultiplier] = 0.0f;
        }
    } else if (type == kVosCardTrap && target != nullptr) {
        float total = 0.0f;
        if (ApplyCondEffects(132, scene, skill, &total)) m_Corrections[kVosCorrAttackRate] += total;
        if (target->ApplyCondEffects(132, scene, skill, &total)) m_Corrections[kVosCorrAttackRate] -= total;
        // A trap takes a share of the target's maximum HP, not of an attack value. A rate of 30
        // against 500 HP gives 150, and an attack rate of 0.5 raises that to 225.
        const int32_t part = VosTruncate(static_cast<float>(target->CalcMaxHP(target->m_LV)) *
                                         static_cast<float>(skill->GetData().HPMaxRate) / 100.0f);
        damage = VosTruncate((m_Corrections[kVosCorrAttackRate] + 1.0f) * static_cast<float>(part));
        // Stored on the target, whose own next CalcDamage deals half and, given a target, clears
        // the entry. Two such traps add up to 1 and cancel that blow entirely.
        if (skill->GetSkillEffect() == 43) target->m_Corrections[kVosCorrAttackReduction] += 0.5f;
    }
    int32_t result =
        VosTruncate((1.0f - m_Corrections[kVosCorrAttackReduction]) * static_cast<float>(damage));
    // Without a target only the attacker's side is worked out, and the attack reduction is kept
    // for the next call.
    if (target == nullptr) return result;

    m_Corrections[kVosCorrAttackReduction] = 0.0f;
    float& reduction = target->m_Corrections[kVosCorrDamageReduction];
    // The reference writes into the target's corrections, so the last blow's value has to go
    // before this one is worked out.
    reduction = 0.0f;
    float total = 0.0f;
    const bool guardian = !m_IsLeader && type == kVosCardGuardian;
    const bool targetGuardian = !target->m_IsLeader && target->GetCardType() == kVosCardGuardian;
    int32_t distance = 0;
    if (guardian && skill->GetData().TargetRange == 0 && !target->m_IsLeader) {
        // Outside a battle the cards stand on no field (-1): no distance then.
        distance = std::max(0, GetFieldDistance(target, scene));
    }
    // Each step of distance takes 15 percent, and the reduction is subtracted from the rest rather
    // than multiplied: distance 2 leaves 0.7, and a reduction of 0.25 leaves 0.45 of the damage.
    const float factor = 1.0f - static_cast<float>(distance) * 0.15f;
    if (guardian) {
        for (int32_t code : {90, 113, 91}) {
            if (target->ApplyCondEffects(code, scene, skill, &total)) reduction = total;
        }
        // Code 119 is asked of the attacker, not the target, and works on the total gathered from
        // the target's codes. It counts only against a plain guardian with no distance between
        // them.
        if (targetGuardian && distance == 0 && ApplyCondEffects(119, scene, skill, &total)) reduction = total;
    } else {
        // Code 0 asks for nothing: that is the case for traps and for a leader whose skill is not
        // active. Code 92 below is asked whatever kind of card attacks.
        const int32_t code = (m_IsLeader && skill->IsActive()) ? 114 : (type == kVosCardSpell ? 93 : 0);
        if (code != 0 && target->ApplyCondEffects(code, scene, skill, &total)) reduction += total;
    }
    if (target->ApplyCondEffects(92, scene, skill, &total)) reduction = total;
    // The lower bound of 0 keeps a reduction larger than the factor from turning damage negative.
    result = VosTruncate(static_cast<float>(result) * std::max(0.0f, factor - reduction));

    if (targetGuardian) {
        // A guardian is tested on its first element only, a leader on both.
        if (target->IsWeakToSkillElement(skill, 0)) result = VosTruncate(static_cast<float>(result) * 1.5f);
    } else if (target->m_IsLeader) {
        float sum = 0.0f;
        for (int32_t slot = 0; slot < 2; ++slot) {
            if (target->IsWeakToSkillElement(skill, slot)) {
                sum += 0.5f;
            } else if (target->IsResistantToSkillElement(skill, slot)) {
                sum -= 0.5f;
            }
        }
        // One weak and one resistant element cancel out. Two weak ones still give 1.5 times, and
        // resistance alone does not lower the damage.
        if (sum > 0.1f) result = VosTruncate(static_cast<float>(result) * 1.5f);
    }
    if (skill->GetSkillEffect() == 15 && skill->IsInvoked() && targetGuardian) result = target->CalcMaxHP();
    result = std::max(result, 0);
    const bool instantKill = skill->GetSkillEffect() == 15 && skill->IsInvoked();
    if (!instantKill && target->ApplyCondEffects(110, scene, skill, nullptr) && result >= target->GetHP()) {
        // The target survives on its last hit point: 120 damage against 80 HP becomes 79, and a
        // target already at 1 HP takes 0.
        result = target->GetHP() - 1;
    }
    if (scene != nullptr) {
        // The tutorial keeps the card its lesson needs standing at 1 HP.
        const bool kept = (targetGuardian && !target->m_IsPlayerCard && scene->m_TutorialMask.Test(14)) ||
                          (targetGuardian && target->m_IsPlayerCard && scene->m_TutorialMask.Test(15)) ||
                          (target->m_IsLeader && target->m_IsPlayerCard && scene->m_TutorialMask.Test(16));
        // Applied after everything else, so that it also caps a blow that would take the whole
        // maximum HP.
        if (kept) result = std::min(result, target->GetHP() - 1);
    }
    return result;
}

int32_t VosCardParam::CalcTurnShieldRecovery(SeqVosBattle* scene) {
    // The result is a number of shields to give back and is not limited to the card's maximum
    // here. In action state 2 with an ice shield it is 2 + 1 = 3, before code 85 adds its share.
    int32_t shields = m_ActionState == 2 ? 2 : 4;
    if (IsConditionActive(kVosCondIceShield)) ++shields;
    if (IsConditionActive(kVosCondDissolve)) --shields;
    float total = 0.0f;
    const VosSkillParam* current = scene != nullptr ? scene->GetSelectedSkillParam() : nullptr;
    if (ApplyCondEffects(85, scene, current, &total)) shields += VosTruncate(total);
    return shields;
}

int32_t VosCardParam::CalcBattleExp(const VosCardList* defeated) const {
    if (defeated == nullptr) return 0;
    const VosUserDataBattleParam& battle = VosGetUserData().m_BattleParam;
    float rate = 1.0f;
    // Kind 0 keeps the rate of 1; other kinds take it from the enemy's row, found by name.
    if (battle.m_BattleKind != 0) {
        const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
        rate = enemies.GetRow(enemies.FindIDByName(battle.m_EnemyName, 0)).ExpRate;
    }
    float sum = 0.0f;
    for (int32_t i = 0; i < defeated->GetCount(); ++i) {
        const VosCardParam* card = defeated->GetElement(i)->m_pCard;
        // Only defeated leaders give experience; null elements are passed over.
        if (card == nullptr || !card->m_IsLeader) continue;
        const float d = static_cast<float>(card->m_LV - m_LV);
        // A stronger opponent gives 55 percent more per level, up to 8 times; a weaker one 5
        // percent less, down to half. Two levels above gives 2.1, four below 0.8, and ten or more
        // below 0.5.
        const float f = d > 0.0f ? std::min(1.0f + 0.55f * d, 8.0f) : std::max(1.0f + 0.05f * d, 0.5f);
        const float gained =
            static_cast<float>(card->m_LV) * 400.0f * f * card->GetData().Rarerity * rate * 0.2f;
        // Each leader's share is cut to a whole number before it is added. Level 10 against level
        // 10, with Rarerity and rate 1, gives 10 * 400 * 0.2 = 800.
        sum += static_cast<float>(VosTruncate(gained));
        if (sum >= 99999.0f) return 99999;
    }
    return std::min(VosTruncate(sum), 99999);
}

int32_t VosCardParam::GetEffectiveCost() const {
    const int32_t cost = GetData().Cost;
    // Costs of 0 and 1 are exempt from reduction. Above that only whole points count: cost 5 with
    // a reduction of 1.9 becomes 4.
    if (cost < 2) return cost;
    return cost - VosTruncate(m_Corrections[kVosCorrCostReduction]);
}

void VosCardParam::GetCardImagePath(GxWString& text) const {
    // The parts are joined without a separator, so a folder given to VosSetCardImageFolder must
    // end in a slash as the default does.
    text = VosGetCardImageFolder() + GetData().CardImage + u".png";
}
