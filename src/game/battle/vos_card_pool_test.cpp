// Card lists, filters and sorts, and the card pool: entity ids, limits,
// decks, queries, temporary cards, and its saved record with the card record.
#include <string>
#include <utility>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Runs the card pool through its public calls against a small card table and checks the results by
// entity id, since two cards of one row differ in nothing else that is fixed. Cards, user data and
// tables come from the base fixture, and every new card takes its id from the user data's
// m_NextCardEntityID, so tests that expect exact ids set that counter first. Deck tests fill rows
// in the deck and enemy tables and register their names before building. The record tests write a
// pool through a content writer, read it back, and then damage the stored content to see what
// still gets in.
class VosCardPoolTest : public VosCardTestBase {
protected:
    // The rows differ just where the filters and sorts look: Imp and Orc in cost, element and
    // class, Imp alone with a sale price, and Snare with an element in its second slot only.
    // Gold's row is exempt from the limit on owned cards. Changing a value here shifts the
    // expected id lists of the tests below.
    VosCardPoolTest() {
        Card(1, u"Hero", kVosCardGuardian).LeaderEnableFlag = 1;
        Card(2, u"PLHero", kVosCardGuardian).LeaderEnableFlag = 1;
        DBVosCardRow& imp = Card(3, u"Imp", kVosCardGuardian, 40, 10);
        imp.Cost = 2;
        imp.ELM[0] = 1;
        imp.Class = 5;
        imp.SellMoney = 10;
        DBVosCardRow& orc = Card(4, u"Orc", kVosCardGuardian, 80, 10);
        orc.Cost = 3;
        orc.ELM[0] = 2;
        orc.Class = 7;
        DBVosCardRow& spell = Card(5, u"Bolt", kVosCardSpell);
        spell.Cost = 1;
        spell.ELM[0] = 3;
        Card(6, u"Snare", kVosCardTrap).ELM[1] = 4;
        Card(7, u"Gold", kVosCardGuardian).OmitCardLimitFlag = 1;
    }
    // Entity ids of a list, in its order.
    static std::vector<uint64_t> Ids(const VosCardList& list) {
        std::vector<uint64_t> ids;
        for (const VosCardListElement& e : list.m_Elements) ids.push_back(e.m_CardEntityID);
        return ids;
    }
    // The cards queried through here are assigned to no deck, so the excluded deck 0 takes nothing
    // away, and locked cards are let in. What is left depends on the filter alone.
    std::vector<uint64_t> Query(const VosCardFilter& filter) {
        VosCardList list;
        Pool().QueryCards(list, filter, 0, true);
        return Ids(list);
    }
};

TEST_F(VosCardPoolTest, FiltersAndTheSevenSorts) {
    VosCardParam* imp = Pool().AddCard(3, 5, false);    // id 1
    VosCardParam* orc = Pool().AddCard(4, 9, false);    // id 2
    VosCardParam* bolt = Pool().AddCard(5, 1, false);   // id 3
    VosCardParam* snare = Pool().AddCard(6, 1, false);  // id 4
    VosCardParam* hero = Pool().AddCard(1, 5, false);   // id 5, a leader
    VosCardParam* imp2 = Pool().AddCard(3, 5, false);   // id 6
    ASSERT_TRUE(imp && orc && bolt && snare && hero && imp2);
    orc->m_Damage = 75;  // 138 HP at level 9, 63 left; the Imps have 54 at level 5

    // The default filter admits every card, highest level first, equal levels by card id descending.
    EXPECT_EQ(Query(VosCardFilter{}), (std::vector<uint64_t>{2, 6, 1, 5, 4, 3}));
    // Ties show the second key: with equal cost, Hero (card 1) comes before Snare (card 6).
    // Element order looks at ELM[0] alone, so Snare, whose element is in ELM[1], stands beside
    // Hero ahead of Imp's 1. The newest sort runs the other way round: not descending gives the
    // highest entity id first, and descending gives the oldest. An unknown mode, 99, leaves the
    // cards in entity id order.
    const struct {
        int32_t mode;
        bool descending;
        std::vector<uint64_t> ids;
    } sorts[] = {
        {kVosSortCardID, false, {5, 1, 6, 2, 3, 4}},
        {kVosSortElement, false, {5, 4, 1, 6, 2, 3}},
        {kVosSortNewest, false, {6, 5, 4, 3, 2, 1}},
        {kVosSortNewest, true, {1, 2, 3, 4, 5, 6}},
        {kVosSortCost, false, {5, 4, 3, 1, 6, 2}},
        {kVosSortClass, false, {5, 3, 4, 1, 6, 2}},
        {kVosSortHP, false, {1, 6, 2, 3, 4, 5}},
        {kVosSortCardID, true, {4, 3, 2, 6, 1, 5}},
        {99, false, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& s : sorts) {
        SCOPED_TRACE(testing::Message() << "mode " << s.mode << (s.descending ? " descending" : ""));
        VosCardFilter filter;
        filter.m_SortMode = s.mode;
        filter.m_Descending = s.descending;
        EXPECT_EQ(Query(filter), s.ids);
    }

    // Sort mode 0 gives card id order, so each expected list runs by card id and not by entity id.
    // Element mask 0x14 has bits 2 and 4 set: Orc matches by ELM[0] = 2 and Snare by ELM[1] = 4,
    // so both slots count here, unlike in the sort. Cost 2 also lets the leader Hero through,
    // though its own cost is not 2, while Snare is kept out. A name in the filter excludes that
    // name instead of selecting it.
    const struct {
        const char* what;
        VosCardFilter filter;
        std::vector<uint64_t> ids;
    } filters[] = {
        {"leaders",
         [] {
             VosCardFilter f;
             f.m_KindMask = 1;
             f.m_SortMode = 0;
             return f;
         }(),
         {5}},
        {"spells and traps",
         [] {
             VosCardFilter f;
             f.m_KindMask = 12;
             f.m_SortMode = 0;
             return f;
         }(),
         {3, 4}},
        {"water or light",
         [] {
             VosCardFilter f;
             f.m_ElementMask = 0x14;
             f.m_SortMode = 0;
             return f;
         }(),
         {2, 4}},
        {"cost 2",
         [] {
             VosCardFilter f;
             f.m_Cost = 2;
             f.m_SortMode = 0;
             return f;
         }(),
         {5, 1, 6}},
        {"sellable",
         [] {
             VosCardFilter f;
             f.m_SellableOnly = true;
             f.m_SortMode = 0;
             return f;
         }(),
         {1, 6}},
        {"not Imp",
         [] {
             VosCardFilter f;
             f.m_Name = u"Imp";
             f.m_SortMode = 0;
             return f;
         }(),
         {5, 2, 3, 4}},
        {"flag 1",
         [] {
             VosCardFilter f;
             f.m_RequireFlag1 = true;
             return f;
         }(),
         {}},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(Query(f.filter), f.ids);
    }

    // Deleted cards are passed over everywhere.
    imp2->m_IsDeleted = true;
    // Marking a card deleted does not take it out of the pool; it stays until a purge, and counts
    // and queries skip it. Two Imps therefore count as one here, and the query below gives five of
    // the six cards.
    EXPECT_EQ(Pool().GetOwnedList().CountByName(u"Imp"), 1);
    VosCardList list;
    Pool().QueryCards(list, VosCardFilter{}, 0, true);
    EXPECT_EQ(list.GetCount(), 5);
    // Indexes outside the list give null instead of reading past the ends: with five elements, 4
    // is the last valid index and 5 the first one refused.
    EXPECT_EQ(list.GetElement(-1), nullptr);
    EXPECT_EQ(list.GetElement(5), nullptr);
    EXPECT_NE(list.GetElement(4), nullptr);
    EXPECT_EQ(list.GetElement(0)->m_SortText, u"Orc");
}

TEST_F(VosCardPoolTest, EntityIdsLimitsAndMembers) {
    // One counter serves the catalogue, the shop, the enemy and the player. From 40, the five
    // cards below take 40 to 44 in order of creation, which leaves 45 as the next id. The levels
    // asked for are clamped on the way: 150 becomes 99 and 0 becomes 1.
    m_User->m_NextCardEntityID = 40;
    EXPECT_EQ(Pool().AddCatalogCard(3)->m_CardEntityID, 40u);
    EXPECT_EQ(Pool().AddShopCard(4, 150)->m_CardEntityID, 41u);
    EXPECT_EQ(Pool().AddShopCard(4, 150)->m_LV, 99);
    EXPECT_EQ(Pool().CreateCard_EnemyDeck(3, 0, false)->m_LV, 1);
    EXPECT_EQ(Pool().AddCard(3, 1, false)->m_CardEntityID, 44u);
    EXPECT_EQ(m_User->m_NextCardEntityID, 45u);

    // A party member exists once, as its player form and its plain form.
    m_User->AddCommonPartyMember(u"Hero");
    EXPECT_EQ(Pool().AddMember(5, 0, u"Nobody"), kVosCardNoRow);
    // Success here is 0, not kVosCardOk, so a caller that compares the result with 1 would take it
    // for a failure. The 300 experience goes both to the plain card and to the party record, and
    // the two have to agree.
    EXPECT_EQ(Pool().AddMember(5, 300, u"Hero"), 0);
    EXPECT_EQ(Pool().FindCardByName(u"PLHero")->m_LV, 5);
    EXPECT_EQ(Pool().FindCardByName(u"Hero")->m_EXP, 300);
    EXPECT_TRUE(Pool().FindCardByName(u"Hero")->m_IsLeader);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"Hero")->m_EXP, 300);
    EXPECT_EQ(Pool().AddMember(5, 0, u"Hero"), kVosCardNone);
    // AddCard also refuses a second Hero, and it reports this with null, where AddMember gives a
    // result code. Ordinary cards such as Imp may be owned many times.
    EXPECT_EQ(Pool().AddCard(1, 1, false), nullptr);

    // 2000 owned cards: the next is refused unless exempt or temporary.
    while (Pool().GetOwnedList().GetCount() < kVosOwnedCardLimit)
        ASSERT_NE(Pool().AddCard(3, 1, false), nullptr);
    // The limit is inclusive: exactly 2000 cards is not over it, but one more would be, and this
    // is what the second argument asks. The loop above asserts on each card because a refused card
    // would leave the count unchanged and the loop would never end.
    EXPECT_FALSE(Pool().IsOverCardLimit(true, false));
    EXPECT_TRUE(Pool().IsOverCardLimit(true, true));
    EXPECT_EQ(Pool().AddCard(3, 1, false), nullptr);
    EXPECT_NE(Pool().AddCard(7, 1, false), nullptr);
    VosCardParam* temp = Pool().AddCard(3, 1, true);
    ASSERT_NE(temp, nullptr);
    EXPECT_TRUE(temp->m_IsTempCard);

    // Temporary cards are kept or purged by the result screens.
    const uint64_t tempId = temp->m_CardEntityID;
    // The pool owns its cards, so the purge destroys this one and leaves temp dangling. That is
    // why the id was copied beforehand and the lookup goes by id.
    Pool().PurgeTempCards();
    EXPECT_EQ(Pool().FindByEntityID(tempId), nullptr);
    // Committing clears the temporary flag, so the purge that follows passes over this card. In
    // the opposite order the purge would destroy it before it could be kept.
    VosCardParam* kept = Pool().AddCard(4, 1, true);
    Pool().CommitTempCards();
    Pool().PurgeTempCards();
    EXPECT_EQ(Pool().FindByEntityID(kept->m_CardEntityID), kept);
    EXPECT_FALSE(kept->m_IsTempCard);
}

TEST_F(VosCardPoolTest, DecksAndTheirLimits) {
    VosCardParam* imp = Pool().AddCard(3, 1, false);
    EXPECT_EQ(Pool().AddToDeck(imp->m_CardEntityID, 1, false, true), kVosCardOk);
    EXPECT_EQ(Pool().AddToDeck(imp->m_CardEntityID, 1, false, true), kVosCardNone);  // already there
    EXPECT_EQ(Pool().AddToDeck(999, 1, false, true), kVosCardNone);
    // The row's limit is lowered to 1 after the first Imp is already in the deck. The second copy
    // is then refused with -1, but goes in when checkLimit is false, so the limit binds only
    // callers that ask for the check.
    m_Tables->m_Card.GetRecord(3)->CardLimit = 1;
    VosCardParam* imp2 = Pool().AddCard(3, 1, false);
    EXPECT_EQ(Pool().AddToDeck(imp2->m_CardEntityID, 1, false, true), kVosCardLimit);
    EXPECT_EQ(Pool().AddToDeck(imp2->m_CardEntityID, 1, false, false), kVosCardOk);
    // A CardLimit of 0 means that no copy may enter the deck, not that there is no limit: even the
    // first Orc is refused.
    m_Tables->m_Card.GetRecord(4)->CardLimit = 0;
    VosCardParam* orc = Pool().AddCard(4, 1, false);
    EXPECT_EQ(Pool().AddToDeck(orc->m_CardEntityID, 1, false, true), kVosCardLimit);

    // Field cost: the guardians set on the field, one slot left out.
    imp->GetDeckEntry(1).m_FieldSet = 0;
    imp2->GetDeckEntry(1).m_FieldSet = 2;
    // Two Imps of cost 2 stand in slots 0 and 2. Leaving out slot -1 leaves out neither, so the
    // sum is 2 + 2 = 4; leaving out slot 2 gives 2. Leaving out slot 0 and passing Orc, of cost 3,
    // gives 2 + 3 = 5, the cost if Orc took that place, although Orc is not in the deck.
    EXPECT_EQ(VosCalcDeckFieldCost(-1, 1, nullptr, true), 4);
    EXPECT_EQ(VosCalcDeckFieldCost(2, 1, nullptr, true), 2);
    EXPECT_EQ(VosCalcDeckFieldCost(0, 1, orc, true), 5);
    EXPECT_TRUE(Pool().HasFieldSetGuardian(1));
    EXPECT_EQ(Pool().CountDeckGuardianCards(1), 2);
    EXPECT_EQ(Pool().RemoveFromDeck(imp->m_CardEntityID, 1), kVosCardOk);
    EXPECT_EQ(Pool().CountDeckGuardianCards(1), 1);
    EXPECT_EQ(Pool().RemoveFromDeck(12345, 1), kVosCardNone);
}

TEST_F(VosCardPoolTest, BuildDeckAndEnemyDeck) {
    // The row has gaps on purpose: Guardian[1] and DeckCard[2] and [3] are empty. Building must
    // skip them without renumbering what follows. FieldCardIndex counts guardians from 1, so the
    // value 3 names Guardian[2], whose card gets m_GuardianDeckIndex 2 and m_FieldSet 1.
    DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(1);
    deck.Name = u"Starter";
    m_Tables->m_Deck.AddNameMap(u"Starter", 1);
    deck.Leader = {u"Hero", 1};
    deck.LeaderLV = 3;
    deck.Guardian[0] = {u"Imp", 3};
    deck.GuardianLV[0] = 2;
    deck.Guardian[2] = {u"Orc", 4};
    deck.GuardianLV[2] = 4;
    deck.FieldCardIndex[1] = 3;  // the third guardian starts in slot 1
    deck.DeckCard[0] = {u"Bolt", 5};
    deck.DeckCard[1] = {u"Bolt", 5};
    deck.DeckCard[4] = {u"Snare", 6};
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(2);
    rival.UseDeck = u"Starter";
    m_Tables->m_Enemy.AddNameMap(u"Rival", 2);

    // The bonus of 1 is added to each level in the row: the leader goes from 3 to 4 and Orc from 4
    // to 5. The six cards are one leader, two guardians and three deck cards. Imp is named in no
    // field slot, so its m_FieldSet stays -1.
    Pool().BuildDeck(kVosEditDeck, false, 1, u"Starter");
    VosCardList list;
    Pool().QueryDeckCards(list, VosCardFilter{}, kVosEditDeck);
    EXPECT_EQ(list.GetCount(), 6);
    VosCardParam* leader = Pool().FindDeckLeader(kVosEditDeck, true);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->m_LV, 4);
    VosCardParam* orc = Pool().FindCardByName(u"Orc");
    EXPECT_EQ(orc->m_LV, 5);
    EXPECT_EQ(orc->GetDeckEntry(kVosEditDeck).m_GuardianDeckIndex, 2);
    EXPECT_EQ(orc->GetDeckEntry(kVosEditDeck).m_FieldSet, 1);
    EXPECT_EQ(Pool().FindCardByName(u"Imp")->GetDeckEntry(kVosEditDeck).m_FieldSet, -1);
    EXPECT_EQ(Pool().CountDeckSpellTrapCards(kVosEditDeck), 3);
    EXPECT_TRUE(Pool().HasLeaderInDeck11());

    // Deck 11 is emptied before it is built again; its old cards stay owned.
    Pool().BuildDeck(kVosEditDeck, false, 0, u"Starter");
    list.Clear();
    Pool().QueryDeckCards(list, VosCardFilter{}, kVosEditDeck);
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 12);

    // In an encounter battle m_OffsetLV raises the enemy's levels: the leader's 3 becomes 13. The
    // bonus given to the player's build plays no part here.
    m_User->m_BattleParam.m_EncountInfo.m_IsEncountBattle = true;
    m_User->m_BattleParam.m_EncountInfo.m_OffsetLV = 10;
    Pool().BuildEnemyDeck(u"Rival");
    list.Clear();
    Pool().QueryEnemyDeckCards(list, VosCardFilter{});
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(Pool().FindDeckLeader(0, false)->m_LV, 13);
    EXPECT_FALSE(list.GetElement(0)->m_pCard->m_IsPlayerCard);
    Pool().BuildEnemyDeck(u"Rival");  // the previous enemy deck goes first
    EXPECT_EQ(Pool().GetEnemyList().GetCount(), 6);
}

// A row that would give a card of ID 0 (which is no card), a leader that
// cannot lead or a guardian of a spell's row is refused by name, and nothing
// of it is built.
TEST_F(VosCardPoolTest, DeckRowsThatGiveNoDuelAreRefusedByNameAndBuildNothing) {
    // Makes a complete, playable row and returns a reference to it, so that each call below can
    // spoil a single field. A refusal then has just one possible cause.
    const auto row = [this](int32_t id, const GxWString& name) -> DBVosDeckRow& {
        DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(id);
        deck.Name = name;
        deck.Leader = {u"Hero", 1};
        deck.Guardian[0] = {u"Imp", 3};
        deck.DeckCard[0] = {u"Bolt", 5};
        m_Tables->m_Deck.AddNameMap(name, id);
        return deck;
    };
    // A missing leader and a leader with card id 0 end in the same refusal, because a name without
    // a card row counts as no leader. Bolt does have a row, but a spell's, so it gets the separate
    // message that it cannot lead.
    row(1, u"NoLeader").Leader = {};
    row(2, u"GhostLeader").Leader = {u"Ghost", 0};  // named, in no card row
    row(3, u"SpellLeader").Leader = {u"Bolt", 5};
    row(4, u"GhostGuardian").Guardian[1] = {u"Ghost", 0};
    row(5, u"GhostCard").DeckCard[3] = {u"Ghost", 0};
    row(6, u"Good");
    row(7, u"SpellGuardian").Guardian[1] = {u"Bolt", 5};
    const struct {
        const char16_t* deck;
        const char16_t* refusal;
    } cases[] = {
        {u"Missing", u"unknown deck row \"Missing\" (the player's)"},
        {u"NoLeader", u"deck row \"NoLeader\" (the player's) has no leader"},
        {u"GhostLeader", u"deck row \"GhostLeader\" (the player's) has no leader"},
        {u"SpellLeader", u"deck row \"SpellLeader\" (the player's) has a leader that cannot lead"},
        {u"GhostGuardian", u"deck row \"GhostGuardian\" (the player's) names the guardian \"Ghost\""},
        {u"GhostCard", u"deck row \"GhostCard\" (the player's) names the card \"Ghost\""},
        {u"SpellGuardian",
         u"deck row \"SpellGuardian\" (the player's) names the guardian \"Bolt\", which is no guardian card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(GxWideToUtf8(c.deck));
        // A fresh capture for each case lets the test demand exactly one error. The pool must also
        // be empty afterwards, which shows that the row is checked before the first card is
        // created: even a fault in DeckCard[3] leaves no leader or guardian behind.
        GxTestLogCapture log;
        EXPECT_FALSE(Pool().BuildDeck(0, false, 0, c.deck));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(c.refusal), GxWString::npos) << GxWideToUtf8(log.Errors()[0]);
        EXPECT_TRUE(Pool().GetCards().empty());
    }

    // An enemy: an unknown row, or its deck row's refusal; its previous deck is gone either way.
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(2);
    rival.UseDeck = u"Good";
    m_Tables->m_Enemy.AddNameMap(u"Rival", 2);
    DBVosEnemyRow& broken = *m_Tables->m_Enemy.GetRecord(3);
    broken.UseDeck = u"SpellLeader";
    m_Tables->m_Enemy.AddNameMap(u"Broken", 3);
    for (const auto& [enemy, refusal] :
         {std::pair{u"Nobody", u"unknown enemy row \"Nobody\""},
          std::pair{u"Broken", u"deck row \"SpellLeader\" (the deck of enemy Broken)"}}) {
        // The valid enemy deck, of leader, guardian and one spell, is built first so that the
        // failed build has something to remove. The pool holds no other cards, so an empty pool
        // afterwards means that the old deck went even though no new one came.
        EXPECT_TRUE(Pool().BuildEnemyDeck(u"Rival"));
        EXPECT_EQ(Pool().GetEnemyList().GetCount(), 3);
        GxTestLogCapture log;
        EXPECT_FALSE(Pool().BuildEnemyDeck(enemy));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(refusal), GxWString::npos) << GxWideToUtf8(log.Errors()[0]);
        EXPECT_TRUE(Pool().GetCards().empty());
    }
    EXPECT_EQ(VosEnemyDeckRefusal(u"Rival"), "");
    // The Good row also builds for the player, so the refusals above come from the spoiled fields
    // and not from what the rows have in common.
    EXPECT_TRUE(Pool().BuildDeck(0, false, 0, u"Good"));
}

// Battle, save, load, battle, save: the enemy's deck of each battle stays
// out of the record, which holds the player's cards alone every time.
TEST_F(VosCardPoolTest, EnemyCardsNeverReachTheRecord) {
    DBVosDeckRow& deck = *m_Tables->m_Deck.GetRecord(1);
    deck.Name = u"Starter";
    m_Tables->m_Deck.AddNameMap(u"Starter", 1);
    deck.Leader = {u"Hero", 1};
    deck.Guardian[0] = {u"Imp", 3};
    deck.DeckCard[0] = {u"Bolt", 5};
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(2);
    rival.UseDeck = u"Starter";
    m_Tables->m_Enemy.AddNameMap(u"Rival", 2);
    ASSERT_TRUE(Pool().BuildDeck(0, false, 0, u"Starter"));
    const int32_t playerCards = Pool().GetOwnedList().GetCount();
    ASSERT_EQ(playerCards, 3);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        // The second battle starts from the pool that was just read. An enemy card that slipped
        // into the record would come back as a fourth card after the first load. Reading replaces
        // what the pool held, since the count stays at 3 and does not double.
        for (int32_t battle = 0; battle < 2; ++battle) {
            ASSERT_TRUE(Pool().BuildEnemyDeck(u"Rival"));
            GxTestStoredContent stored(form.writer, form.reader, "TEST", [this](GxContentWriterBase& w) {
                EXPECT_TRUE(Pool().WriteRecord(w));
            });
            ASSERT_TRUE(Pool().ReadRecord(stored.Reader()));
            EXPECT_EQ(static_cast<int32_t>(Pool().GetCards().size()), playerCards) << battle;
            EXPECT_EQ(Pool().GetOwnedList().GetCount(), playerCards) << battle;
            EXPECT_EQ(Pool().GetEnemyList().GetCount(), 0) << battle;
        }
    }
}

// The battle's lists hold the empty places of the board: every sort keeps
// them, after the cards.
TEST_F(VosCardPoolTest, SortsKeepElementsWithoutACardAfterTheCards) {
    VosCardParam* imp = Pool().AddCard(3, 5, false);
    VosCardParam* orc = Pool().AddCard(4, 9, false);
    // Both directions matter: a descending sort that simply reversed the whole list would bring
    // the empty elements to the front. The loop relies on the mode values being contiguous from
    // kVosSortCardID to kVosSortHP.
    for (int32_t mode = kVosSortCardID; mode <= kVosSortHP; ++mode) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::to_string(mode) + (descending ? " descending" : ""));
            VosCardList list;
            list.Add(imp);
            // An element made by default has a null m_pCard, which stands for an empty place. One
            // lies between the two cards and one at the end, so the sort has to move the first and
            // must not read through its pointer. GetCount still counts both.
            list.m_Elements.emplace_back();
            list.Add(orc);
            list.m_Elements.emplace_back();
            VosCardFilter filter;
            filter.m_SortMode = mode;
            filter.m_Descending = descending;
            VosSortCardList(list, filter);
            ASSERT_EQ(list.GetCount(), 4);
            EXPECT_NE(list.m_Elements[0].m_pCard, nullptr);
            EXPECT_NE(list.m_Elements[1].m_pCard, nullptr);
            EXPECT_EQ(list.m_Elements[2].m_pCard, nullptr);
            EXPECT_EQ(list.m_Elements[3].m_pCard, nullptr);
        }
    }
}

TEST_F(VosCardPoolTest, ShopHidesOwnedGuardiansButNotLeaders) {
    Pool().AddShopCard(3, 1);
    // The leader flag decides whether a card stays on sale. Once both Imp and Hero are owned, Imp
    // disappears from the query and Hero stays. Bolt stays as well, so the stock of three shrinks
    // to cards 1 and 5.
    Pool().AddShopCard(1, 1)->m_IsLeader = true;
    Pool().AddShopCard(5, 1);
    VosCardFilter filter;
    filter.m_SortMode = kVosSortCardID;
    VosCardList list;
    Pool().QueryShopCards(list, filter);
    EXPECT_EQ(list.GetCount(), 3);
    Pool().AddCard(3, 1, false);
    Pool().AddCard(1, 1, false);
    list.Clear();
    Pool().QueryShopCards(list, filter);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetElement(0)->m_pCard->m_CardID, 1);
    EXPECT_EQ(list.GetElement(1)->m_pCard->m_CardID, 5);
    Pool().PurgeShopCards();
    list.Clear();
    Pool().QueryShopCards(list, filter);
    EXPECT_EQ(list.GetCount(), 0);
}

// Adds a save and load through a second user record, so that what is read cannot be mistaken for
// what the first record already held.
class VosCardRecordTest : public VosCardPoolTest {
protected:
    // The pool written in one form and read back into a fresh pool of a fresh record.
    void RoundTrip(const GxTestContentForm& form) {
        GxTestStoredContent stored(form.writer, form.reader, "TEST",
                                   [this](GxContentWriterBase& w) { EXPECT_TRUE(Pool().WriteRecord(w)); });
        // The pool is written before this point, while m_User is still current. The new record
        // must be made current before reading, because ReadRecord moves on the entity id counter
        // of the current user data.
        m_Read = std::make_unique<VosUserData>();
        VosSetUserData(m_Read.get());
        EXPECT_TRUE(m_Read->m_CardPool->ReadRecord(stored.Reader()));
    }
    // Held by the fixture because VosSetUserData gets a bare pointer: the record has to outlive
    // RoundTrip, both as the current user data and for the checks that follow.
    std::unique_ptr<VosUserData> m_Read;
};

TEST_F(VosCardRecordTest, PoolRoundTripsInTextAndBinary) {
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        VosSetUserData(m_User.get());
        // Starting each pass at 500 gives Imp id 500 and Hero 501 in every form, so the reader
        // must end with 502. Clear empties the pool that the previous pass filled, and InitCatalog
        // sets up the catalogue again.
        m_User->m_NextCardEntityID = 500;
        Pool().Clear();
        Pool().InitCatalog();
        VosCardParam* imp = Pool().AddCard(3, 7, false);
        imp->m_EXP = 33;
        imp->m_IsLock = true;
        imp->m_HPBias = 1.0f;  // always written as 2.0
        // The guardian index 2 and field slot 1 differ on purpose: the record writes m_FieldSet
        // before m_GuardianDeckIndex, the reverse of their order here, and equal values would hide
        // a mix-up.
        imp->GetDeckEntry(4) = {true, 2, 1};
        imp->m_DummyS32_3 = -9;
        Pool().AddCard(1, 12, false);
        Pool().GetCatalog()[4].m_IsNewCard = false;
        RoundTrip(form);

        VosCardPool& read = *m_Read->m_CardPool;
        ASSERT_EQ(read.GetCards().size(), 2u);
        const VosCardParam* back = read.FindByEntityID(500);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_LV, 7);
        EXPECT_EQ(back->m_EXP, 33);
        EXPECT_EQ(back->m_HPBias, 2.0f);
        EXPECT_TRUE(back->m_IsLock);
        EXPECT_TRUE(back->GetDeckEntry(4).m_IsAssignDeck);
        EXPECT_EQ(back->GetDeckEntry(4).m_GuardianDeckIndex, 2);
        EXPECT_EQ(back->GetDeckEntry(4).m_FieldSet, 1);
        EXPECT_EQ(back->m_DummyS32_3, -9);
        EXPECT_TRUE(read.FindByEntityID(501)->m_IsLeader);
        EXPECT_EQ(read.GetOwnedList().GetCount(), 2);
        EXPECT_TRUE(read.GetCatalog()[3].m_IsCollect);
        EXPECT_FALSE(read.GetCatalog()[4].m_IsNewCard);
        EXPECT_EQ(read.GetCatalog()[4].m_CardID, 4);
        EXPECT_EQ(read.GetCatalog()[4].m_Name, u"");  // names are not saved
        EXPECT_EQ(read.GetCatalog().size(), static_cast<size_t>(DBVosCard::kCapacity));
        // New ids go on above every id read.
        EXPECT_EQ(m_Read->m_NextCardEntityID, 502u);
        // Makes m_User current again before the next pass replaces m_Read. Without this the
        // current user data would point to a destroyed record.
        VosSetUserData(m_User.get());
    }
}

TEST_F(VosCardRecordTest, CardRecordKeysAndTheLockByVersionMark) {
    VosCardParam* imp = Pool().AddCard(3, 7, false);
    imp->m_IsLock = true;
    imp->m_Skills[0].m_SkillID = 5;
    const std::string text = GxTestWriteContent(GxTestContentWriter::String,
                                                [imp](GxContentWriterBase& w) { imp->WriteRecord(w); });
    const std::vector<std::string> keys = GxTestLastTextKeys(text, 1000);
    // The record has 62 keys in a fixed order: 7 of the card itself, 12 deck entries of 3 keys
    // each, 3 skill ids, then 6 and 10 more. The deck entries therefore fill keys 7 to 42, the
    // skills 43 to 45, and m_IsLock follows at 46.
    ASSERT_EQ(keys.size(), 7u + 36u + 3u + 6u + 10u);
    EXPECT_EQ(keys[4], "m_HPBias");
    EXPECT_EQ(keys[7], "m_IsAssignDeck");
    EXPECT_EQ(keys[8], "m_FieldSet");
    EXPECT_EQ(keys[9], "m_GuardianDeckIndex");
    EXPECT_EQ(keys[43], "m_SkillID");
    EXPECT_EQ(keys[45], "m_SkillID");
    EXPECT_EQ(keys[46], "m_IsLock");
    EXPECT_EQ(keys.back(), "m_DummyS32_5");
    // Whatever the card held: the current version mark and no skill ids.
    size_t zeros = 0;
    for (size_t at = text.find("\tm_SkillID\t0\n"); at != std::string::npos;
         at = text.find("\tm_SkillID\t0\n", at + 1)) {
        ++zeros;
    }
    EXPECT_EQ(zeros, 3u);
    // The searched key with its two tabs is 10 characters long, so the offset lands on the first
    // digit of the value.
    EXPECT_EQ(text.substr(text.find("\tm_HPBias\t") + 10, 1), "2");

    // The lock of a record follows its version mark.
    const struct {
        const char* mark;
        bool freshLock;
        bool expected;
    } marks[] = {{"2", false, true}, {"1", false, false}, {"1", true, true}, {"3", false, false}};
    // Only a mark of exactly 2 makes the reader take the stored lock, which is true in this text.
    // With 1 or 3 the card keeps the lock it had before reading, as the two rows for 1 show. The
    // mark is key 4 and the lock key 46, so the mark is known by the time the lock is reached;
    // moving it behind the lock would break this.
    for (const auto& m : marks) {
        SCOPED_TRACE(m.mark);
        std::string changed = text;
        const size_t at = changed.find("m_HPBias\t");
        ASSERT_NE(at, std::string::npos);
        const size_t value = at + 9;
        // Replaces everything up to the end of the line, so the new mark fits however many digits
        // the writer gave the old one.
        changed.replace(value, changed.find('\n', value) - value, m.mark);
        GxTestContentSource source(GxTestContentReader::String, changed);
        VosCardParam card;
        card.m_IsLock = m.freshLock;
        EXPECT_TRUE(card.ReadRecord(*source));
        EXPECT_EQ(card.m_IsLock, m.expected);
        EXPECT_EQ(card.m_CardID, 3);
        EXPECT_EQ(card.m_Skills[0].m_SkillID, 0);  // skills come from the row
    }
}

TEST_F(VosCardRecordTest, DamagedRecordsDropCardsAndPreSizeNothing) {
    GxTestLogCapture log;
    m_User->m_NextCardEntityID = 7;
    VosCardParam* imp = Pool().AddCard(3, 7, false);
    imp->m_CardID = 3;
    const auto write = [this](GxContentWriterBase& w) { Pool().WriteRecord(w); };
    const std::string text = GxTestWriteContent(GxTestContentWriter::String, write);

    // A card id outside the table drops that card.
    std::string badId = text;
    // The cards are written ahead of the catalogue, which uses the same key, so the first match
    // belongs to the Imp. The key with its tab is 9 characters long, which puts the value at + 9.
    const size_t at = badId.find("m_CardID\t");
    badId.replace(at + 9, badId.find('\n', at + 9) - at - 9, "70000");
    {
        GxTestContentSource source(GxTestContentReader::String, badId, false);
        VosCardPool pool;
        EXPECT_FALSE(pool.ReadRecord(*source));
        EXPECT_TRUE(pool.GetCards().empty());
        EXPECT_TRUE(log.HasError(u"m_CardID out of range"));
    }
    // Every cut of the binary form fails cleanly.
    const std::string bytes = GxTestWriteContent(GxTestContentWriter::Memory, write);
    // The step of 7 shares no factor with field widths of 2, 4 or 8 bytes, so the cuts fall at
    // changing offsets within fields. The result is not checked, only the state left behind: no
    // more than the one card written and a catalogue of full size.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        GxTestContentSource source(GxTestContentReader::Binary, bytes.substr(0, cut), false);
        VosCardPool pool;
        pool.ReadRecord(*source);
        EXPECT_LE(pool.GetCards().size(), 1u);
        EXPECT_EQ(pool.GetCatalog().size(), static_cast<size_t>(DBVosCard::kCapacity));
    }
}

TEST_F(VosCardRecordTest, RepeatedCardsAndLongCataloguesAreDropped) {
    GxTestLogCapture log;
    m_User->m_NextCardEntityID = 9;
    // This card takes id 9 and moves the counter to 10. It is never put in a pool; the test owns
    // it, so the same record can be written twice by hand.
    std::unique_ptr<VosCardParam> card = VosCreateCardParam(3, 4);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        // The same entity twice and a catalogue longer than the card table.
        GxTestStoredContent stored(form.writer, form.reader, "TEST", [&card](GxContentWriterBase& w) {
            w.ListBegin("m_Cards", "", 2);
            for (int i = 0; i < 2; ++i) {
                w.ListItemBegin();
                card->WriteRecord(w);
                w.ListItemEnd();
            }
            w.ListEnd();
            w.ListBegin("m_CardCollect", "", 600);
            for (int32_t i = 0; i < 600; ++i) {
                w.ListItemBegin();
                w.WriteS32("m_CardID", i);
                w.WriteBool("m_IsCollect", true);
                w.WriteBool("m_IsNewCard", false);
                w.ListItemEnd();
            }
            w.ListEnd();
        });
        VosCardPool pool;
        // False reports that something was dropped, not that nothing was read: the first copy of
        // the card and the catalogue records that fit are kept. A caller that gets false still has
        // a usable pool.
        EXPECT_FALSE(pool.ReadRecord(stored.Reader()));
        EXPECT_EQ(pool.GetCards().size(), 1u);
        EXPECT_TRUE(log.HasError(u"m_CardEntityID repeated"));
        ASSERT_EQ(pool.GetCatalog().size(), static_cast<size_t>(DBVosCard::kCapacity));
        EXPECT_EQ(pool.GetCatalog()[511].m_CardID, 511);
        EXPECT_TRUE(pool.GetCatalog()[511].m_IsCollect);
        // The counter must lie above the highest id read. That is 9, so the 10 left by creating
        // the card already suffices, and the repeated card does not push it further.
        EXPECT_EQ(m_User->m_NextCardEntityID, 10u);
    }
}

TEST_F(VosCardRecordTest, FlippedBytesFailCleanly) {
    GxTestLogCapture log;
    Pool().AddCard(3, 7, false);
    Pool().AddCard(1, 7, false);
    const auto write = [this](GxContentWriterBase& w) { Pool().WriteRecord(w); };
    const struct {
        GxTestContentWriter writer;
        GxTestContentReader reader;
    } forms[] = {{GxTestContentWriter::Memory, GxTestContentReader::Binary},
                 {GxTestContentWriter::String, GxTestContentReader::String}};
    for (const auto& form : forms) {
        const std::string bytes = GxTestWriteContent(form.writer, write);
        for (size_t at = 0; at < bytes.size(); at += 13) {
            std::string flipped = bytes;
            // XOR with a value other than zero changes the byte every time, so no pass reads the
            // intact record.
            flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
            GxTestContentSource source(form.reader, flipped, false);
            VosCardPool pool;
            // The result is left unchecked because a flipped byte may still form a valid value,
            // such as another level, and then the read can succeed. What must hold either way is
            // checked below: at most the two cards written, a catalogue of full size, and a card
            // id within the table for each card kept.
            pool.ReadRecord(*source);
            EXPECT_LE(pool.GetCards().size(), 2u);
            EXPECT_EQ(pool.GetCatalog().size(), static_cast<size_t>(DBVosCard::kCapacity));
            for (const auto& [id, card] : pool.GetCards()) EXPECT_TRUE(DBVosCard::IsValidID(card->m_CardID));
        }
    }
}

}  // namespace
