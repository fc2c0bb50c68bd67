/*
 * Keeps the shared level and EXP of party members by name, and decides which player record the
 * game works on. The setters change the shared values of listed members and ignore other names;
 * cards take them over when ApplyCommonPartyParams runs. A built-in record stands in while no
 * other is set.
 */
#include "game/battle/vos_user_data.h"

namespace {

VosUserData* g_Current = nullptr;

VosUserData& BuiltIn() {
    static const std::unique_ptr<VosUserData> data = std::make_unique<VosUserData>();
    return *data;
}

}  // namespace

VosUserData::VosUserData()
    : m_CardPool(std::make_unique<VosCardPool>()), m_pDungeon(std::make_unique<VosUserDungeonEmpty>()) {}

VosUserData::~VosUserData() = default;

VosCommonPartyParam* VosUserData::FindCommonPartyParam(const GxWString& name) {
    auto found = m_CommonPartyParams.find(name);
    return found == m_CommonPartyParams.end() ? nullptr : &found->second;
}

void VosUserData::SetCommonPartyLV(const GxWString& name, int32_t level) {
    if (VosCommonPartyParam* party = FindCommonPartyParam(name)) party->m_LV = level;
}

void VosUserData::SetCommonPartyEXP(const GxWString& name, int32_t exp) {
    if (VosCommonPartyParam* party = FindCommonPartyParam(name)) party->m_EXP = exp;
}

void VosUserData::SetCommonPartyParam(const GxWString& name, int32_t level, int32_t exp) {
    if (VosCommonPartyParam* party = FindCommonPartyParam(name)) *party = VosCommonPartyParam{level, exp};
}

// A member already listed keeps its level and EXP.
void VosUserData::AddCommonPartyMember(const GxWString& name) {
    m_CommonPartyParams.try_emplace(name);
}

void VosUserData::ApplyCommonPartyParams() {
    VosCardFilter filter;
    filter.m_KindMask = 3;  // leaders and guardians
    VosCardList cards(kVosOwnedCardLimit);
    m_CardPool->QueryCards(cards, filter, 0, true);
    for (const auto& [name, party] : m_CommonPartyParams) {
        for (const VosCardListElement& e : cards.m_Elements) {
            VosCardParam& card = *e.m_pCard;
            if (card.GetData().ShowName != name) continue;
            card.m_EXP = party.m_EXP;
            card.SetLevel(party.m_LV);
        }
    }
}

// Null becomes an empty record, so GetDungeon can dereference the pointer without a check. The
// previous record is destroyed, which ends references to it.
void VosUserData::SetDungeon(std::unique_ptr<VosUserDungeonBase> dungeon) {
    m_pDungeon = dungeon != nullptr ? std::move(dungeon) : std::make_unique<VosUserDungeonEmpty>();
}

VosUserData& VosGetUserData() {
    return g_Current != nullptr ? *g_Current : BuiltIn();
}

// The record is not owned here and must outlive its use. The previous one is looked up before the
// switch, so the result is never null: it is the built-in record if none was set.
VosUserData* VosSetUserData(VosUserData* data) {
    VosUserData* previous = &VosGetUserData();
    g_Current = data;
    return previous;
}
