// The deck rules on the working deck: stock refusals and target slots, the
// confirmation and help texts, the mana trim that holds through the field
// window's refresh, the leader change with the namesake swap, a refused join
// that leaves no stale position, and the organiser's scores, picks and decks.
#include "game/scenes/deck/vos_deck_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/random.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "support/game/battlescene/widgets/vos_widget_test_fixture.h"

namespace {

using namespace vos_deck_text;

// Puts a real field window and mana gauge under the rules object, so the tests see card entries
// and window slots change together. The rules object takes both widgets by reference, so they must
// exist before it is built and stay alive as long as it is used.
class VosDeckRulesTest : public VosWidgetTest {
protected:
    void SetUp() override {
        VosWidgetTest::SetUp();
        m_Field = new VosTaskUIDuelFieldPanelFx(m_Scene, nullptr, u"vos_tip_field_window_deck", 0);
        m_Gauge = new VosTaskManaGauge(m_Field, u"vos_mana_gauge", 0);
        m_Field->m_pManaGauge = m_Gauge;
        m_Rules = std::make_unique<VosDeckRules>(*m_Field, *m_Gauge);
        m_Tables->m_Card.GetRecord(1)->Cost = 2;  // "Wolf"
        // A limit of 40 keeps the name limit out of the way when a test fills the deck with up to
        // 27 copies of this card.
        m_Tables->m_Card.GetRecord(2)->CardLimit = 40;
        Leader(10, u"Hero", 6, 4);
    }
    // A leader row: mana maximum and recovery at every level.
    DBVosCardRow& Leader(int32_t id, const GxWString& name, int32_t mpMax, int32_t recover) {
        DBVosCardRow& row = Card(id, name, kVosCardGuardian);
        row.MPMax = row.GrownMPMax = mpMax;
        row.RecoverMP = row.GrownRecoverMP = recover;
        return row;
    }
    DBVosCardRow& Guardian(int32_t id, const GxWString& name, int32_t cost, int32_t limit = 3) {
        DBVosCardRow& row = Card(id, name, kVosCardGuardian);
        row.Cost = cost;
        row.CardLimit = limit;
        return row;
    }
    // An owned card in entry 11 at a guardian-deck position (-1 a leader, -2 a spell or trap).
    VosCardParam* Join(int32_t cardId, int32_t position) {
        // Goes straight to the pool and checks no deck rule, so a test can build decks the rules
        // would refuse. The position is written into the entry afterwards, and the field window
        // does not follow until Refresh runs.
        VosCardParam* card = PoolCard(cardId);
        card->m_IsLeader = position == -1;
        EXPECT_EQ(Pool().AddToDeck(card->m_CardEntityID, kVosEditDeck, card->m_IsLeader, false), kVosCardOk);
        card->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex = position >= 0 ? position : -1;
        return card;
    }
    VosCardParam* OwnedLeader(int32_t cardId) {
        VosCardParam* card = PoolCard(cardId);
        card->m_IsLeader = true;
        return card;
    }
    // What the editor's refresh does to the deck and its field window.
    void Refresh() {
        // The trim comes before the window's refresh, so the window reads positions that already
        // respect the mana maximum. The gauge is set up last, from the settled deck.
        m_Rules->PurgeLeaderlessDeck();
        m_Rules->TrimFieldByMana();
        m_Field->RefreshFromDeck();
        m_Gauge->SetupFromDeck(kVosEditDeck, true);
    }
    static VosCardDeckEntry& Entry(VosCardParam* card) { return card->GetDeckEntry(kVosEditDeck); }
    std::vector<VosCardParam*> DeckCards(int32_t kindMask) {
        VosCardList list;
        // The mask picks card kinds: the tests pass 2 for guardians, 12 for spells and traps
        // together and -1 for the whole deck.
        Pool().QueryDeckCardsOfKinds(list, kVosEditDeck, kindMask);
        std::vector<VosCardParam*> cards;
        for (const VosCardListElement& e : list.m_Elements) cards.push_back(e.m_pCard);
        return cards;
    }

    VosTaskUIDuelFieldPanelFx* m_Field = nullptr;
    VosTaskManaGauge* m_Gauge = nullptr;
    std::unique_ptr<VosDeckRules> m_Rules;
};

TEST_F(VosDeckRulesTest, StockCardsGetTheirSlotOrTheRefusalText) {
    Guardian(4, u"Bear", 5);
    Join(10, -1);  // mana maximum 6
    Join(1, 0);
    Refresh();
    // Starts at a value no check returns, so the first slot assertion proves that the call wrote
    // it.
    int32_t slot = 99;
    // The deck already has a leader, yet a second leader card is accepted: slot 0 belongs to the
    // leader and can be given to a new one. Guardian position p is window slot p + 1.
    EXPECT_EQ(m_Rules->CheckStockCard(*OwnedLeader(10), slot), u"");
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(1), slot), u"");
    EXPECT_EQ(slot, 2) << "the next field position: 2 + 2 is within 6";
    // One Wolf costs 2, so a Bear would make 2 + 5 = 7 against a maximum of 6. Positions 0 to 2
    // are the field and 3 to 5 the reserve, hence position 3 and slot 4.
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(4), slot), u"");
    EXPECT_EQ(slot, 4) << "too dear for the field: the first reserve position";

    Join(1, 1);
    Join(1, 2);
    Refresh();
    // Position 3 is still free here, so the refusal comes from the name limit and not from a lack
    // of room.
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(1), slot), kGuardianLimit) << "three Wolves, limit 3";
    Join(4, 3);
    Join(4, 4);
    Join(4, 5);
    Refresh();
    // Three Bears reach Bear's own limit of 3 as well, but with all six positions taken the text
    // about the missing slot wins. This fixes the order of the two checks.
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(4), slot), kNoGuardianSlot);
    EXPECT_EQ(slot, -1);

    for (int32_t i = 0; i < 3; ++i) Join(3, -2);  // "Snare", limit 3
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(3), slot), kSpellTrapLimit);
    // 3 Snares and 26 copies of card 2 make 29, so one more is still accepted. The Join after that
    // makes 30, where the deck is full for spells and traps whatever the name limit allows.
    for (int32_t i = 0; i < 26; ++i) Join(2, -2);
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(2), slot), u"") << "29 spells and traps";
    Join(2, -2);
    EXPECT_EQ(m_Rules->CheckStockCard(*PoolCard(2), slot), kSpellTrapFull);
}

TEST_F(VosDeckRulesTest, ConfirmationAndHelpSayWhatTheDeckLacks) {
    GxWString message;
    EXPECT_EQ(m_Rules->HelpText(), kHelpLeader);
    Join(10, -1);
    VosCardParam* reserve = Join(1, 3);
    Refresh();
    EXPECT_EQ(m_Rules->HelpText(), kHelpGuardian);
    EXPECT_EQ(m_Rules->ValidateDeck(message), -1);
    EXPECT_EQ(message, kNoFieldGuardian) << "a leader and only reserve guardians";
    // Moves the guardian from the first reserve position to the first field position by hand. The
    // following Refresh carries the change into the window before the texts are asked for again.
    Entry(reserve).m_GuardianDeckIndex = 0;
    Refresh();
    EXPECT_EQ(m_Rules->HelpText(), u"");
    // Without this the earlier refusal text could still be in the string, and the check for an
    // empty message would say nothing about the valid deck.
    message.clear();
    EXPECT_EQ(m_Rules->ValidateDeck(message), 1);
    EXPECT_EQ(message, u"");
}

TEST_F(VosDeckRulesTest, FieldGuardiansPastTheManaMaximumMoveToTheReserveAndStayThere) {
    Guardian(4, u"Bear", 3);
    Guardian(5, u"Lynx", 3);
    Leader(11, u"Sage", 4, 4);
    VosCardParam* leader = Join(11, -1);  // mana maximum 4
    VosCardParam* bear = Join(4, 0);
    VosCardParam* lynx = Join(5, 1);
    // The order decides who keeps the field. Bear's 3 fits into 4, then Lynx would make 6, so Lynx
    // is the one that moves to position 3, which is window slot 4.
    bear->m_LV = 9;  // first in the default order (level, highest first)
    Refresh();
    EXPECT_EQ(Entry(bear).m_FieldSet, 0);
    EXPECT_EQ(Entry(lynx).m_GuardianDeckIndex, 3);
    EXPECT_EQ(Entry(lynx).m_FieldSet, -1);
    EXPECT_EQ(m_Field->GetSlotCard(4)->GetCard(), lynx);
    EXPECT_EQ(m_Field->GetSlotCard(2)->GetCard(), nullptr);
    Refresh();
    EXPECT_EQ(Entry(lynx).m_FieldSet, -1) << "the trim holds through the next refresh";

    // With every reserve position taken the guardian stays, and the deck is not confirmed.
    Entry(lynx).m_GuardianDeckIndex = 1;
    // Three Wolves fill positions 3 to 5 while Lynx is back at field position 1, so the trim has
    // nowhere to move it. The field then costs 3 + 3 = 6 against 4, which ValidateDeck reports.
    for (int32_t p = 3; p < 6; ++p) Join(1, p);
    Refresh();
    EXPECT_EQ(Entry(lynx).m_GuardianDeckIndex, 1);
    GxWString message;
    EXPECT_EQ(m_Rules->ValidateDeck(message), -1);
    EXPECT_EQ(message, kOverMana);
    // Exceeding the mana maximum does not cost the deck its leader.
    EXPECT_TRUE(leader->IsAssignDeck(kVosEditDeck));

    // A cost reduction counts: 3 less 1.5 binds 2.
    lynx->m_Corrections[kVosCorrCostReduction] = 1.5f;
    bear->m_Corrections[kVosCorrCostReduction] = 1.5f;
    // Both guardians now count 2, and 2 + 2 = 4 is just the leader's maximum.
    EXPECT_EQ(m_Rules->FieldCost(), 4);
    // The reduction of 1.5 is still set on Bear. Lowering the table row changes the card's cost at
    // once, because the card reads its row when asked.
    m_Tables->m_Card.GetRecord(4)->Cost = 1;
    EXPECT_EQ(bear->GetEffectiveCost(), 1) << "a cost below 2 is never reduced";
}

TEST_F(VosDeckRulesTest, LeaderChangeGivesTheNamesakesPositionToTheOldLeadersGuardian) {
    Leader(11, u"Mage", 6, 4);
    // The link between a leader and its guardian runs through ShowName, so the row names differ on
    // purpose: "MageWarden" is shown as "Mage", like the leader.
    Guardian(12, u"MageWarden", 1).ShowName = u"Mage";
    Guardian(13, u"HeroWarden", 1).ShowName = u"Hero";
    VosCardParam* oldLeader = Join(10, -1);
    VosCardParam* namesake = Join(12, 1);
    VosCardParam* other = Join(1, 0);
    // Owned but not in the deck: the leader change has to find this card in the pool by the old
    // leader's name.
    VosCardParam* heroGuardian = PoolCard(13);
    Refresh();
    VosCardParam* mage = OwnedLeader(11);
    // The result is the guardian-deck position, not the window slot, which would be 2 for the same
    // card.
    EXPECT_EQ(m_Rules->FindNamesakeSlot(*mage), 1);
    m_Rules->ChangeLeader(*mage);
    EXPECT_FALSE(oldLeader->IsAssignDeck(kVosEditDeck));
    EXPECT_FALSE(namesake->IsAssignDeck(kVosEditDeck));
    EXPECT_EQ(Pool().FindDeckLeader(kVosEditDeck, true), mage);
    ASSERT_TRUE(heroGuardian->IsAssignDeck(kVosEditDeck));
    EXPECT_EQ(Entry(heroGuardian).m_GuardianDeckIndex, 1);
    // The unrelated Wolf must stay where it was, since the swap touches just the namesake's
    // position.
    EXPECT_EQ(Entry(other).m_GuardianDeckIndex, 0);
}

TEST_F(VosDeckRulesTest, ACardTheLimitRefusesKeepsItsEarlierPosition) {
    Guardian(4, u"Bear", 1, 1);
    Join(10, -1);
    Join(4, 0);
    Refresh();
    VosCardParam* second = PoolCard(4);
    // Copied before the window is touched, because SetSlotCard writes the new position into the
    // entry straight away. JoinDeck needs the earlier entry to put back when it refuses.
    const VosCardDeckEntry before = Entry(second);
    ASSERT_TRUE(m_Field->SetSlotCard(2, second));
    EXPECT_EQ(Entry(second).m_GuardianDeckIndex, 1);
    // One Bear is in the deck and its limit is 1, so the second is refused and its entry goes back
    // from position 1 to -1. Left in place, the stale position would let a non-member fill a slot.
    EXPECT_FALSE(m_Rules->JoinDeck(*second, false, before));
    EXPECT_FALSE(second->IsAssignDeck(kVosEditDeck));
    EXPECT_EQ(Entry(second).m_GuardianDeckIndex, -1) << "no position without membership";
    Refresh();
    EXPECT_EQ(m_Field->GetSlotCard(2)->GetCard(), nullptr);
}

TEST(VosOrganizeScoreTest, ModesWeighLevelHitPointsAttackAndCost) {
    // Level 10, 1,234 hit points, attack 50, cost 3, roll 7.
    struct Case {
        int32_t mode;
        int32_t matched;
        int32_t unmatched;
    };
    // A matching element adds 27000 in each mode. Mode 1 divides the whole sum by the cost: (1609
    // + 27000) / 3 gives 9536 and 1609 / 3 gives 536. Mode 4 scores nothing but the element.
    const Case cases[] = {
        {0, 47618, 20618}, {1, 9536, 536}, {2, 33509, 6509}, {3, 39499, 12499}, {4, 27000, 0}};
    for (const Case& c : cases) {
        VosOrganizeStats stats{10, 1234, 50, 3, 7, true};
        EXPECT_EQ(VosOrganizeScore(c.mode, stats), c.matched) << c.mode;
        stats.matchesElement = false;
        EXPECT_EQ(VosOrganizeScore(c.mode, stats), c.unmatched) << c.mode;
    }
    // The same card at cost 0 keeps the undivided sum of 1609.
    const VosOrganizeStats free{10, 1234, 50, 0, 7, false};
    EXPECT_EQ(VosOrganizeScore(1, free), 369 + 100 + 1000 + 140) << "no division by a cost of 0";
    // Each stat fits into 32 bits, but the weighted sum does not, so the score has to be added up
    // in a wider type and then clamped.
    const VosOrganizeStats huge{99, 2000000000, 2000000000, 3, 49, true};
    EXPECT_EQ(VosOrganizeScore(2, huge), INT32_MAX) << "clamped, never wrapped";
}

TEST_F(VosDeckRulesTest, GuardianPicksFitTheBudgetAndTheNameLimit) {
    Guardian(4, u"A", 3);
    Guardian(5, u"B", 3);
    Guardian(6, u"C", 2);
    Guardian(7, u"D", 1, 1);
    VosCardList ranked;
    for (int32_t id : {4, 5, 6, 7}) ranked.Add(PoolCard(id));
    std::vector<VosCardParam*> picks;
    // B is passed over although 3 + 3 would fit into 6: that would spend the whole budget on two
    // cards. A, C and D use it up as 3 + 2 + 1.
    VosPickOrganizeGuardians(picks, ranked, 6);
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_EQ(picks[0], ranked.m_Elements[0].m_pCard);
    EXPECT_EQ(picks[1], ranked.m_Elements[2].m_pCard);
    EXPECT_EQ(picks[2], ranked.m_Elements[3].m_pCard);
    // The second run skips the first's picks; one "D" is all its limit allows.
    ranked.Add(PoolCard(7));
    // Picks are appended to the list and the budget of 6 starts afresh. A, C and D are already
    // chosen and the new D would be a second copy, so just B is added.
    VosPickOrganizeGuardians(picks, ranked, 6);
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[3], ranked.m_Elements[1].m_pCard);
}

TEST_F(VosDeckRulesTest, EqualScoresKeepTheQueryOrder) {
    for (int32_t i = 0; i < 12; ++i) PoolCard(1 + i % 3, 1 + i);
    VosCardList query;
    Pool().QueryCards(query, VosCardFilter{}, 0, true);
    VosCardList ranked;
    // With equal scores for all cards the ranking has nothing to sort by. An unstable sort could
    // shuffle them, and the same deck request would then give varying results.
    VosRankOrganizeCandidates(ranked, VosCardFilter{}, 7, -1);  // a mode that scores only the element
    // Stops the test here on a mismatch, since the loop below indexes both lists up to the query's
    // count.
    ASSERT_EQ(ranked.GetCount(), query.GetCount());
    for (int32_t i = 0; i < query.GetCount(); ++i)
        EXPECT_EQ(ranked.m_Elements[static_cast<size_t>(i)].m_pCard,
                  query.m_Elements[static_cast<size_t>(i)].m_pCard);
}

// Gives the organiser a pool of fire and water cards with mixed costs and name limits, so that a
// wrong element, a namesake or one copy too many shows up in the finished deck.
class VosAutoOrganizeTest : public VosDeckRulesTest {
protected:
    void SetUp() override {
        VosDeckRulesTest::SetUp();
        // Fire is element 1, water 2.
        Leader(20, u"FireLord", 8, 5).ELM[0] = 1;
        Leader(21, u"WaterLord", 8, 5).ELM[0] = 2;
        for (int32_t i = 0; i < 10; ++i) {
            // Costs run through 1, 2, 3 and limits through 1, 2. Card 35, for instance, costs 3,
            // may appear twice and has 150 hit points.
            DBVosCardRow& fire = Guardian(30 + i, u"Fire" + GxFormatString(u"%d", i), 1 + i % 3, 1 + i % 2);
            fire.ELM[0] = 1;
            fire.HPMax = 100 + 10 * i;
            Guardian(40 + i, u"Water" + GxFormatString(u"%d", i), 1).ELM[0] = 2;
        }
        Guardian(50, u"FireLord", 1).ELM[0] = 1;  // the leader's namesake: never a candidate
        for (int32_t i = 0; i < 8; ++i) {
            DBVosCardRow& spell =
                Card(60 + i, u"Flame" + GxFormatString(u"%d", i), i % 2 == 0 ? kVosCardSpell : kVosCardTrap);
            // The spell's element sits in the second element field, so a filter that reads just
            // the first would find no fire spells at all.
            spell.ELM[1] = 1;
            spell.CardLimit = 3;
            Card(70 + i, u"Wave" + GxFormatString(u"%d", i), kVosCardSpell).ELM[0] = 2;
        }
        for (int32_t id : {20, 21}) OwnedLeader(id);
        // Three rounds with two Flame cards of a name in each give 6 copies per name, 48 in all.
        // That is more than both the name limit of 3 and the deck's 30 can take.
        for (int32_t copy = 0; copy < 3; ++copy) {
            for (int32_t i = 0; i < 10; ++i) PoolCard(30 + i, 1 + copy), PoolCard(40 + i, 5);
            for (int32_t i = 0; i < 8; ++i) PoolCard(60 + i, 1 + i), PoolCard(60 + i), PoolCard(70 + i);
            PoolCard(50, 20);
        }
    }
    // The deck as a comparable picture: entity id -> (position, field slot).
    std::map<uint64_t, std::pair<int32_t, int32_t>> Picture() {
        // Keyed by entity id, so two decks are equal when the very same copies hold the same
        // places, whatever order the query lists them in.
        std::map<uint64_t, std::pair<int32_t, int32_t>> picture;
        for (VosCardParam* card : DeckCards(-1))
            picture[card->m_CardEntityID] = {Entry(card).m_GuardianDeckIndex, Entry(card).m_FieldSet};
        return picture;
    }
};

TEST_F(VosAutoOrganizeTest, FireBuildsAFireDeckWithinTheRules) {
    // A lone Wolf without a leader. It has no fire element, so it would fail the element check
    // below if the organiser left it in.
    Join(1, 0);  // cleared first; there is no leader yet
    ASSERT_TRUE(m_Rules->AutoOrganize(kVosOrganizeLevel, 1));
    VosCardParam* leader = Pool().FindDeckLeader(kVosEditDeck, true);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->GetData().Name, u"FireLord");
    m_Gauge->SetupFromDeck(kVosEditDeck, true);
    const std::vector<VosCardParam*> guardians = DeckCards(2);
    EXPECT_LE(guardians.size(), 6u);
    EXPECT_GE(guardians.size(), 3u);
    int32_t onField = 0;
    int32_t fieldCost = 0;
    std::set<int32_t> positions;
    std::map<GxWString, int32_t> copies;
    for (VosCardParam* g : guardians) {
        EXPECT_EQ(g->GetData().ELM[0], 1) << "only fire guardians";
        EXPECT_NE(g->GetData().ShowName, u"FireLord");
        EXPECT_TRUE(positions.insert(Entry(g).m_GuardianDeckIndex).second) << "one guardian a position";
        if (Entry(g).m_FieldSet != -1) ++onField, fieldCost += g->GetEffectiveCost();
        ++copies[g->GetData().Name];
    }
    EXPECT_GE(onField, 1);
    EXPECT_LE(onField, 3);
    // For FireLord this is min(5, 8) = 5: the mana recovered, not the maximum, bounds the field
    // here.
    EXPECT_LE(fieldCost, std::min(leader->CalcRecoverMP(), leader->CalcMaxMP()));
    const std::vector<VosCardParam*> spells = DeckCards(12);
    EXPECT_EQ(spells.size(), 24u) << "8 fire names, 3 copies each";
    for (VosCardParam* s : spells) {
        EXPECT_EQ(s->GetData().ELM[1], 1);
        EXPECT_EQ(Entry(s).m_FieldSet, -1);
        ++copies[s->GetData().Name];
    }
    // Guardians and spells were counted into one map, so this checks the fire guardians' limits of
    // 1 or 2 along with the spells' 3.
    for (const auto& [name, count] : copies) {
        const int32_t id = m_Tables->m_Card.FindIDByName(name, 0);
        EXPECT_LE(count, m_Tables->m_Card.GetRecord(id)->CardLimit) << std::string(name.begin(), name.end());
    }
}

TEST_F(VosAutoOrganizeTest, ThirtySpellsAtMostAndOneSeedGivesOneDeck) {
    // With the limit at 9 the 6 owned copies of all 8 names could go in, which makes 48. The cap
    // of 30 is then what stops the filling.
    for (int32_t i = 0; i < 8; ++i) m_Tables->m_Card.GetRecord(60 + i)->CardLimit = 9;
    // The scores contain a random roll from the global generator, so it must be seeded right
    // before each run for the two decks to match.
    GxMTSeed(77, GxGetGlobalMTState());
    ASSERT_TRUE(m_Rules->AutoOrganize(kVosOrganizeAttack, 1));
    EXPECT_EQ(DeckCards(12).size(), 30u);
    const auto first = Picture();
    VosClearDeckCards(kVosEditDeck, -1);  // the same start: no leader kept
    GxMTSeed(77, GxGetGlobalMTState());
    ASSERT_TRUE(m_Rules->AutoOrganize(kVosOrganizeAttack, 1));
    EXPECT_EQ(Picture(), first);
}

TEST_F(VosAutoOrganizeTest, MonoLooksAtEveryLeaderAndNoCandidateLeavesAnEmptyDeck) {
    ASSERT_TRUE(m_Rules->AutoOrganize(kVosOrganizeLevel, 0));
    EXPECT_NE(Pool().FindDeckLeader(kVosEditDeck, true), nullptr)
        << "no leader of element 0, yet one is found";
    VosClearDeckCards(kVosEditDeck, -1);
    // Shows that a failed run does not bring the old deck back: the Wolf is gone although no new
    // deck was built.
    Join(1, 0);
    EXPECT_FALSE(m_Rules->AutoOrganize(kVosOrganizeLevel, 5)) << "no dark leader";
    EXPECT_TRUE(DeckCards(-1).empty());
}

}  // namespace
