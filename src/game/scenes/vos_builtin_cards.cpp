// The money, shop, party and card built-ins.
#include <algorithm>
#include <climits>

#include "game/battle/vos_card_pool.h"
#include "game/core/vos_tables.h"
#include "game/scenes/vos_builtin_internal.h"

namespace {

// Script handlers that read and change the player record: money, shop level, party members, owned
// cards and decks. A handler takes its arguments from the call, resolves a name to a table id
// where one is given (0 means no such row), then hands the work to the record, its shop or its
// card pool. Bad names and indices are reported to the script, and a refusal by the pool becomes
// result 0. The handlers return true even then, so the script carries on.
constexpr int32_t kOwnedCardLimit = 2000;
// Indices 0 to 11 can be built, while the battle loader jump accepts only 0 to 9.
constexpr int32_t kLastDeckIndex = 11;

// The card row of "PL" + the member name, or 0.
int32_t MemberCardID(const GxWString& member) {
    // For "hero" this looks up "PLhero". Callers must test for 0 before they use the id.
    return VosGetGameTables().m_Card.FindIDByName(u"PL" + member, 0);
}

// The record pointer is dereferenced unchecked, so pass only an id that a lookup has returned as
// non-zero.
const DBVosCardRow& CardRow(int32_t id) {
    return *VosGetGameTables().m_Card.GetRecord(id);
}

// The two cards exchange their deck places.
void SwapDeckPlaces(VosCardPool& pool, const GxWString& a, const GxWString& b) {
    VosCardParam* first = pool.FindCardByName(a);
    VosCardParam* second = pool.FindCardByName(b);
    // With either card absent, nothing moves, so both must be in the pool before the swap.
    if (first == nullptr || second == nullptr) return;
    std::swap(first->m_DeckEntries, second->m_DeckEntries);
}

}  // namespace

VOS_BUILTIN(SetMoney) {
    VOS_CALL;
    // The clamp caps at 999999 but has no floor at zero: 1500000 becomes 999999 and -7 stays -7.
    VosBuiltinUserData().m_Money = VosClampMoney(call.Arg(0).ToInt());
    return true;
}

VOS_BUILTIN(GetMoney) {
    VosSetIntResult(result, VosBuiltinUserData().m_Money);
    return true;
}

VOS_BUILTIN(AddMoney) {
    VOS_CALL;
    VosUserData& user = VosBuiltinUserData();
    // The sum is made in 64 bits so that it cannot wrap before the clamp: 10 plus 2147483647 ends
    // at 999999.
    user.m_Money = VosClampMoney(static_cast<int64_t>(user.m_Money) + call.Arg(0).ToInt());
    return true;
}

VOS_BUILTIN(SetShopLevel) {
    VOS_CALL;
    VosUserData& user = VosBuiltinUserData();
    user.m_Shop.m_ShopLevel = call.Arg(0).ToInt();
    // The stock is chosen from the level just stored, so the assignment must come first.
    user.m_Shop.AddStockForLevel(*user.m_CardPool, user.m_Shop.m_ShopLevel);
    return true;
}

VOS_BUILTIN(GetShopLevel) {
    VosSetIntResult(result, VosBuiltinUserData().m_Shop.m_ShopLevel);
    return true;
}

VOS_BUILTIN(AddShopLevel) {
    VOS_CALL;
    VosUserData& user = VosBuiltinUserData();
    // The level has no bounds of its own: the type's hold it.
    user.m_Shop.m_ShopLevel = static_cast<int32_t>(std::clamp<int64_t>(
        static_cast<int64_t>(user.m_Shop.m_ShopLevel) + call.Arg(0).ToInt(), INT32_MIN, INT32_MAX));
    // Stock follows the clamped level: 5 added to -3 stocks for level 2.
    user.m_Shop.AddStockForLevel(*user.m_CardPool, user.m_Shop.m_ShopLevel);
    return true;
}

VOS_BUILTIN(RecoverShopCardStock) {
    VosUserData& user = VosBuiltinUserData();
    user.m_Shop.RecoverShopCardStock(*user.m_CardPool);
    return true;
}

VOS_BUILTIN(AddMember) {
    VOS_CALL;
    const GxWString member = call.Arg(0).ToStr();
    const int32_t id = MemberCardID(member);
    if (id == 0) {
        call.Report(u"未找到指定成员 %s", member);
        return true;
    }
    VosUserData& user = VosBuiltinUserData();
    // The level is optional and starts at 1.
    int32_t level = call.IntOr(1, 1);
    // Shared party records are keyed by the card's show name. A member with shared level 12 who is
    // added at 5 joins at 12.
    if (const VosCommonPartyParam* party = user.FindCommonPartyParam(CardRow(id).ShowName))
        level = std::max(level, party->m_LV);
    // The pool answers 0 for success, so any other value turns into result 0 for the script.
    if (user.m_CardPool->AddMember(level, 0, member) != 0) {
        VosSetIntResult(result, 0);
        return true;
    }
    if (call.Given(2) && call.Arg(2).ToInt() != 0) VosAddInfoNotice(CardRow(id).ShowName + u"成为了同伴");
    VosSetIntResult(result, 1);
    return true;
}

VOS_BUILTIN(ChangeMemberSkill) {
    VOS_CALL;
    const GxWString oldName = call.Arg(0).ToStr();
    const GxWString newName = call.Arg(1).ToStr();
    const int32_t oldId = MemberCardID(oldName);
    if (oldId == 0) {
        call.Report(u"未找到原成员 %s", oldName);
        return true;
    }
    VosUserData& user = VosBuiltinUserData();
    const VosCommonPartyParam* party = user.FindCommonPartyParam(CardRow(oldId).ShowName);
    if (party == nullptr) {
        call.Report(u"未找到原成员的参数 %s", oldName);
        return true;
    }
    // The new name is checked before the pool is touched, so a wrong one leaves the old member as
    // it was.
    if (MemberCardID(newName) == 0) {
        call.Report(u"未找到修改后的成员 %s", newName);
        return true;
    }
    VosCardPool& pool = *user.m_CardPool;
    // The replacement inherits the shared level and experience. It must be in the pool before the
    // swaps, and a refusal returns here with the old member still in place.
    if (pool.AddMember(party->m_LV, party->m_EXP, newName) != 0) {
        VosSetIntResult(result, 0);
        return true;
    }
    // A member has two cards, the "PL" one and the plain one, and each pair trades places
    // separately.
    SwapDeckPlaces(pool, u"PL" + oldName, u"PL" + newName);
    SwapDeckPlaces(pool, oldName, newName);
    // Deletion waits until the swaps are done, because they must still find the old cards by name.
    pool.DeleteMemberCards(oldName);
    pool.PurgeDeletedCards();
    user.ApplyCommonPartyParams();
    return true;
}

VOS_BUILTIN(AddCard) {
    VOS_CALL;
    const GxWString cardName = call.Arg(0).ToStr();
    const int32_t id = VosGetGameTables().m_Card.FindIDByName(cardName, 0);
    if (id == 0) {
        call.Report(u"卡牌名未找到 %s", cardName);
        return true;
    }
    // With only a name given, the card is permanent, announced and at level 1.
    const bool temporary = call.IntOr(1, 0) != 0;
    const bool notify = call.IntOr(2, 1) != 0;
    VosCardPool& pool = *VosBuiltinUserData().m_CardPool;
    if (pool.AddCard(id, call.IntOr(3, 1), temporary) == nullptr) {
        VosSetIntResult(result, 0);
        return true;
    }
    if (notify) VosAddInfoNotice(cardName + u"到手了");
    VosSetIntResult(result, 1);
    std::vector<VosCardCollect>& catalog = pool.GetCatalog();
    // The catalogue is indexed by card id, and the size test keeps an id past its end from being
    // written.
    if (id < static_cast<int32_t>(catalog.size())) catalog[id].m_IsNewCard = false;
    return true;
}

VOS_BUILTIN(BuildPlayerDeck) {
    VOS_CALL;
    const GxWString deckName = call.Arg(0).ToStr();
    if (VosGetGameTables().m_Deck.FindIDByName(deckName, 0) == 0) {
        call.Report(u"卡组名未找到 %s", deckName);
        return true;
    }
    // A negative index is refused as one past the last is: neither is a deck.
    const int32_t deckIndex = call.IntOr(1, 0);
    if (deckIndex < 0 || deckIndex > kLastDeckIndex) {
        call.Report(u"卡组超过最大数量限制 %d", deckIndex);
        return true;
    }
    VosBuiltinUserData().m_CardPool->BuildDeck(deckIndex, false, 0, deckName);
    return true;
}

VOS_BUILTIN(CountSameCard) {
    VOS_CALL;
    const GxWString cardName = call.Arg(0).ToStr();
    if (cardName.empty()) {
        call.Report(u"请指定卡牌名");
        return true;
    }
    VosSetIntResult(result, VosBuiltinUserData().m_CardPool->CountCardsNamed(cardName));
    return true;
}

VOS_BUILTIN(SetLeaderReinforceLv) {
    VOS_CALL;
    VosBuiltinUserData().SetLeaderReinforceLv(call.Arg(0).ToInt());
    return true;
}

VOS_BUILTIN(GetLeaderReinforceLv) {
    VosSetIntResult(result, VosBuiltinUserData().m_LeaderReinforceLv);
    return true;
}

VOS_BUILTIN(AddLeaderReinforceLv) {
    VOS_CALL;
    VosUserData& user = VosBuiltinUserData();
    user.SetLeaderReinforceLv(static_cast<int64_t>(user.m_LeaderReinforceLv) + call.IntOr(0, 1));
    return true;
}

VOS_BUILTIN(CountHasCard) {
    VosSetIntResult(result, VosBuiltinUserData().m_CardPool->GetOwnedList().GetCount());
    return true;
}

VOS_BUILTIN(IsLimitOverHasCard) {
    VosSetIntResult(result, VosBuiltinUserData().m_CardPool->IsOverCardLimit(true, false) ? 1 : 0);
    return true;
}

VOS_BUILTIN(GetLimitOverCardNum) {
    const int32_t owned = VosBuiltinUserData().m_CardPool->GetOwnedList().GetCount();
    // 2005 owned cards give 5, while 1990 give 0 rather than -10.
    VosSetIntResult(result, std::max(owned - kOwnedCardLimit, 0));
    return true;
}

VOS_BUILTIN(DecideTempCardGet) {
    VosCardPool& pool = *VosBuiltinUserData().m_CardPool;
    // Cards added with the temporary flag lose it here and stay owned.
    pool.CommitTempCards();
    pool.PurgeDeletedCards();
    return true;
}
