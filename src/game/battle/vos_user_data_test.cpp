// The player record: its reset, the new game's set-up, the shared party
// levels, the leaders' reinforcement, and its place in the game data files
// with the dungeon record in its place.
#include "game/battle/vos_user_data.h"

#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// A dungeon record that stores one value and notes what it is asked.
class FakeDungeon : public VosUserDungeonBase {
public:
    // Counting the calls lets a test tell one reset from none or two, which the cleared value
    // alone cannot show.
    void Reset() override {
        ++m_Resets;
        m_Value = 0;
    }
    // One value under a key of its own is enough to find the dungeon's place in the text form.
    // Success is judged by the writer's error count, as the empty dungeon record judges it, so an
    // error counted earlier in the stream fails this too.
    bool Write(GxContentWriterBase& writer) const override {
        writer.WriteS32("m_FakeDungeon", m_Value);
        return writer.GetErrorCount() == 0;
    }
    bool Read(GxContentReaderBase& reader) override {
        reader.ReadS32("m_FakeDungeon", &m_Value);
        return reader.GetErrorCount() == 0;
    }
    // Stage names are kept in call order and Reset leaves them, so a test can compare the whole
    // list and notice a second entry.
    void EnterStageAtStart(const GxWString& stageName) override { m_Entered.push_back(stageName); }

    int m_Resets = 0;
    int32_t m_Value = 0;
    std::vector<GxWString> m_Entered;
};

// Stands in for the floor-change scene. A test only builds it under the world's root and never
// hands it to the player record, so the new game's set-up has to reach it through the task tree.
// Being both a scene and a destination, it can be found as the one and used as the other.
class FakeFloorChange : public GxSeqBase, public VosFloorChangeDestination {
public:
    explicit FakeFloorChange(GxTaskBase* parent) : GxSeqBase(parent, u"SeqVosDungeonChange") {}
    void SetDestinationStage(const GxWString& stageName) override { m_Stages.push_back(stageName); }
    std::vector<GxWString> m_Stages;
};

class VosUserDataTest : public VosCardTestBase {
protected:
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and the
    // player record owns the dungeon from then on.
    VosUserDataTest() {
        auto dungeon = std::make_unique<FakeDungeon>();
        m_Dungeon = dungeon.get();
        m_User->SetDungeon(std::move(dungeon));
    }
    // Adds a guardian row where the card name decides whether it is a party member and the show
    // name is the key its shared level is kept under. The two are separate arguments so that
    // several rows can share one show name.
    void Member(int32_t id, const GxWString& name, const GxWString& show) {
        Card(id, name, kVosCardGuardian).ShowName = show;
    }
    // Writes the fixture's record in the given form and returns the bytes. The expectation inside
    // the callback makes a failed write show up here and not as a puzzling read failure later.
    std::string Saved(GxTestContentWriter form) {
        return GxTestWriteContent(form, [this](GxContentWriterBase& w) { EXPECT_TRUE(m_User->Write(w)); });
    }

    // Not owned: it points into the record held by m_User, so a test that calls SetDungeon again
    // must not use it afterwards.
    FakeDungeon* m_Dungeon = nullptr;
};

// Each field is first moved off its default, because a field already at its default would pass
// even if Reset skipped it. The last three checks are the opposite case: the message, the party
// level of 12 and the one owned card must come through unchanged.
TEST_F(VosUserDataTest, ResetKeepsTheMessagePartyLevelsAndPool) {
    Member(1, u"PLhero", u"hero");
    m_User->InitCommonPartyParams();
    m_User->SetCommonPartyParam(u"hero", 12, 340);
    Pool().AddCard(1, 12, false);
    m_User->m_Money = 500;
    m_User->m_HasDeckNum = 4;
    m_User->m_IsStoryBtnEnable = false;
    m_User->m_IsCompositeAndDeckEditBtnEnable = false;
    m_User->m_CharaMessage = u"welcome back";
    m_User->m_LeaderReinforceLv = 3;
    m_User->m_UISetting.m_ShopBuy_CardListTabPage = 3;
    m_User->m_BattleParam.m_BattleUseDeck = 6;
    m_User->m_Shop.m_ShopLevel = 4;
    m_Dungeon->m_Value = 9;
    m_User->Reset();
    EXPECT_EQ(m_User->m_Money, 0);
    EXPECT_EQ(m_User->m_HasDeckNum, 10);
    EXPECT_TRUE(m_User->m_IsStoryBtnEnable);
    EXPECT_TRUE(m_User->m_IsCompositeAndDeckEditBtnEnable);
    EXPECT_EQ(m_User->m_LeaderReinforceLv, 0);
    EXPECT_EQ(m_User->m_UISetting.m_ShopBuy_CardListTabPage, 1);
    EXPECT_EQ(m_User->m_BattleParam.m_BattleUseDeck, 0);
    EXPECT_EQ(m_User->m_Shop.m_ShopLevel, 1);
    EXPECT_EQ(m_Dungeon->m_Resets, 1);
    EXPECT_EQ(m_Dungeon->m_Value, 0);
    EXPECT_EQ(m_User->GetCharaMessage(), u"welcome back");
    EXPECT_EQ(m_User->FindCommonPartyParam(u"hero")->m_LV, 12);
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 1);
}

// Covers the whole start of a game. The reset puts the shop at level 1, so the imp of shop level 1
// is stocked up to its limit of 2 while the orc of level 2 is not stocked at all. The catalogue
// ignores shop levels and lists all three cards.
TEST_F(VosUserDataTest, ANewGameStartsWithMoneyCatalogueStockPartyAndTheFirstStage) {
    GxUITestWorld world;
    auto* change = new FakeFloorChange(world.root);
    Member(1, u"PLhero", u"hero");
    DBVosCardRow& imp = Card(2, u"imp", kVosCardGuardian);
    imp.ShopLevel = 1;
    imp.StockLimit = 2;
    DBVosCardRow& orc = Card(3, u"orc", kVosCardGuardian);
    orc.ShopLevel = 2;
    orc.StockLimit = 2;
    // The reset comes first because it sets the money to 0 and the shop to level 1; the 1000
    // checked below can then only come from the set-up.
    m_User->Reset();
    m_User->StartTestDungeon();
    EXPECT_EQ(m_User->m_Money, 1000);
    VosCardList catalogue;
    Pool().QueryCatalogCards(catalogue, VosCardFilter{});
    EXPECT_EQ(catalogue.GetCount(), 3);
    VosCardList stock;
    Pool().QueryShopCards(stock, VosCardFilter{});
    EXPECT_EQ(stock.CountByName(u"imp"), 2);
    EXPECT_EQ(stock.CountByName(u"orc"), 0);
    ASSERT_NE(m_User->FindCommonPartyParam(u"hero"), nullptr);
    // The dungeon record and the scene must be given the same stage once each, or the player's
    // position and the scene would disagree about where the game starts.
    EXPECT_EQ(m_Dungeon->m_Entered, std::vector<GxWString>{u"测试地图01"});
    EXPECT_EQ(change->m_Stages, std::vector<GxWString>{u"测试地图01"});
}

// Setting the level must change both the stored value and the leader card that already exists,
// while an ordinary guardian in the same pool stays at 0.
TEST_F(VosUserDataTest, TheLeaderReinforcementIsKeptToZeroToFiveAndGivenToOwnedLeaders) {
    Card(1, u"king", kVosCardGuardian).LeaderEnableFlag = 1;
    Card(2, u"imp", kVosCardGuardian);
    VosCardParam* leader = Pool().CreateCard_PlayerDeck(1, 0, 1, true);
    VosCardParam* guardian = Pool().AddCard(2, 1, false);
    ASSERT_TRUE(leader != nullptr && guardian != nullptr);
    ASSERT_TRUE(leader->m_IsLeader);
    // The order matters as well as the values: going from 7 (kept as 5) to 3 shows that a leader's
    // level is also lowered, and -3 before 0 shows the lower bound. The last pair shows that 5
    // itself is allowed.
    const struct {
        int32_t given;
        int32_t stored;
    } cases[] = {{7, 5}, {3, 3}, {-3, 0}, {0, 0}, {5, 5}};
    for (const auto& c : cases) {
        m_User->SetLeaderReinforceLv(c.given);
        EXPECT_EQ(m_User->m_LeaderReinforceLv, c.stored) << c.given;
        EXPECT_EQ(leader->m_ReinforceLv, c.stored) << c.given;
        EXPECT_EQ(guardian->m_ReinforceLv, 0) << c.given;
    }
}

// Of the five rows, the two with show name hero fold into one entry and mage gives the second. The
// phantom row starts with a small p and the imp row with another letter, so neither becomes a
// member, which leaves two entries, each starting at level 1.
TEST_F(VosUserDataTest, PartyMembersAreTheCapitalPRowsOnePerShowName) {
    Member(1, u"PLhero", u"hero");
    Member(2, u"PRhero", u"hero");
    Member(3, u"phantom", u"phantom");
    Member(4, u"Pmage", u"mage");
    Member(5, u"imp", u"imp");
    m_User->InitCommonPartyParams();
    ASSERT_EQ(m_User->m_CommonPartyParams.size(), 2u);
    EXPECT_EQ(m_User->m_CommonPartyParams.begin()->first, u"hero");
    EXPECT_EQ(m_User->FindCommonPartyParam(u"mage")->m_LV, 1);
    EXPECT_EQ(m_User->FindCommonPartyParam(u"phantom"), nullptr);
}

TEST_F(VosUserDataTest, TheRecordRoundTripsWithItsDungeonRecordInBothForms) {
    Member(1, u"PLhero", u"hero");
    Member(2, u"Pmage", u"mage");
    m_User->InitCommonPartyParams();
    m_User->SetCommonPartyParam(u"hero", 30, 1200);
    m_User->SetCommonPartyParam(u"mage", 4, 7);
    Pool().AddCard(1, 30, false);
    m_User->m_Money = 4321;
    m_User->m_NextCardEntityID = 77;
    m_User->m_HasDeckNum = 6;
    m_User->m_CharaMessage = u"hello";
    m_User->m_MainStandLayerNames = {u"chara", u"base", u"face"};
    m_User->m_IsStoryBtnEnable = false;
    // Array elements away from index 0 are used here and below, so a read that filled only the
    // first element or shifted the rest would be noticed.
    m_User->m_IsDummy[4] = true;
    m_User->m_Dummy[2] = -8;
    m_User->m_UISetting.m_Collection_CardListCardTabPage = 5;
    m_User->m_BattleParam.m_EnemyName = u"rival";
    m_User->m_BattleParam.m_ResultEXP[6] = 55;
    m_User->m_Shop.m_ShopLevel = 3;
    m_Dungeon->m_Value = 1234;
    // Not saved: these keep what the reading record had.
    m_User->m_LeaderReinforceLv = 4;
    m_User->m_DeckEditReturnScene = u"SeqVosMain";
    m_User->m_SelectDeckPreset = 2;
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        SCOPED_TRACE(GxTestContentWriterName(form.writer));
        const std::string bytes = Saved(form.writer);
        // A fresh record with its own dungeon is read in each pass, so no value can be left over
        // from the saved record or from the form tried before.
        VosUserData read;
        auto dungeon = std::make_unique<FakeDungeon>();
        FakeDungeon* readDungeon = dungeon.get();
        read.SetDungeon(std::move(dungeon));
        // The record being read is made the current one for the length of the read, and m_User is
        // put back straight after it. Leaving it out would let the current record point at a local
        // that is gone when the pass ends.
        VosSetUserData(&read);
        // Differs from both the default-looking zero and the 2 in the saved record, so the final
        // check can tell "left alone" from "reset" and from "read".
        read.m_SelectDeckPreset = 1;
        GxTestContentSource source(form.reader, bytes);
        EXPECT_TRUE(read.Read(*source));
        VosSetUserData(m_User.get());
        EXPECT_EQ(readDungeon->m_Value, 1234);
        EXPECT_EQ(read.m_Money, 4321);
        EXPECT_EQ(read.m_NextCardEntityID, 77u);
        EXPECT_EQ(read.m_HasDeckNum, 6);
        EXPECT_EQ(read.m_CharaMessage, u"hello");
        EXPECT_EQ(read.m_MainStandLayerNames, m_User->m_MainStandLayerNames);
        EXPECT_FALSE(read.m_IsStoryBtnEnable);
        EXPECT_TRUE(read.m_IsDummy[4]);
        EXPECT_EQ(read.m_Dummy[2], -8);
        EXPECT_EQ(read.m_UISetting.m_Collection_CardListCardTabPage, 5);
        EXPECT_EQ(read.m_BattleParam.m_EnemyName, u"rival");
        EXPECT_EQ(read.m_BattleParam.m_ResultEXP[6], 55);
        EXPECT_EQ(read.m_Shop.m_ShopLevel, 3);
        EXPECT_EQ(read.FindCommonPartyParam(u"hero")->m_LV, 30);
        EXPECT_EQ(read.FindCommonPartyParam(u"mage")->m_EXP, 7);
        EXPECT_EQ(read.m_CardPool->GetOwnedList().GetCount(), 1);
        EXPECT_EQ(read.m_LeaderReinforceLv, 0);
        EXPECT_TRUE(read.m_DeckEditReturnScene.empty());
        EXPECT_EQ(read.m_SelectDeckPreset, 1);
    }
    // The dungeon record sits between the battle parameters and the shop
    // level, and the party list carries an empty element-type name.
    const std::string text = Saved(GxTestContentWriter::String);
    // Searching backwards for the last battle experience value and forwards for the dungeon's key
    // proves that the whole array comes before the dungeon, not just its first element.
    EXPECT_LT(text.rfind("m_ResultEXP"), text.find("m_FakeDungeon"));
    EXPECT_LT(text.find("m_FakeDungeon"), text.find("m_ShopLevel"));
    EXPECT_LT(text.rfind("m_Collection_CardListTopIndexes"), text.find("m_EnemyName"));
    // The two tabs after the key enclose the empty type name, and the 2 is the count for hero and
    // mage.
    EXPECT_NE(text.find("\tm_CommonPartyParams\t\t2\t{"), std::string::npos);
}

TEST_F(VosUserDataTest, TheEmptyDungeonRecordRoundTripsAndRefusesStoredStages) {
    m_User->SetDungeon(nullptr);
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        const std::string bytes = Saved(form.writer);
        GxTestContentSource source(form.reader, bytes);
        EXPECT_TRUE(m_User->Read(*source)) << GxTestContentWriterName(form.writer);
    }
    std::string text = Saved(GxTestContentWriter::String);
    EXPECT_NE(text.find("20\tm_pUserStageArray\t\t0\t{\n21\t}\n"), std::string::npos);
    EXPECT_NE(text.find("18\tm_GNCFileName\t5\t\"cha01\"\n"), std::string::npos);
    // A save of a dungeon with a stage goes out of step here and fails.
    GxTestLogCapture log;
    const std::string empty = "20\tm_pUserStageArray\t\t0\t{\n";
    // Raises the stage count from 0 to 1 and adds one name as the element. The empty record
    // accepts only a count of 0 for this list, so the read must report failure.
    text.replace(text.find(empty), empty.size(), "20\tm_pUserStageArray\t\t1\t{\n18\tm_Name\t2\t\"s1\"\n");
    GxTestContentSource source(GxTestContentReader::String, text, false);
    EXPECT_FALSE(m_User->Read(*source));
}

TEST_F(VosUserDataTest, ThreeStoredPartyPairsReadAgainstFourMembersFail) {
    // The letters are made from the id, so ids 1 to 3 give the members b, c and d, saved under
    // card names Pb, Pc and Pd.
    for (int32_t id = 1; id <= 3; ++id) Member(id, u"P" + GxWString(1, u'a' + id), GxWString(1, u'a' + id));
    m_User->InitCommonPartyParams();
    m_User->SetCommonPartyParam(u"b", 9, 90);
    const std::string bytes = Saved(GxTestContentWriter::Memory);
    // The table grows after the save was made. The read builds its party list from the current
    // table, so it expects four pairs where the stream holds three.
    Member(4, u"Pz", u"z");
    GxTestLogCapture log;
    GxTestContentSource source(GxTestContentReader::Binary, bytes, false);
    EXPECT_FALSE(m_User->Read(*source));
    // Refused as what it is: whole, but made for other game data.
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors()[0].find(u"made with other game data"), GxWString::npos)
        << GxWideToUtf8(log.Errors()[0]);
    for (const GxWString& line : log.Errors()) EXPECT_EQ(line.find(u"damaged"), GxWString::npos);
    EXPECT_EQ(m_User->m_CommonPartyParams.size(), 4u);
    // The pairs that do exist are read before the failure, so b still gets its stored level of 9
    // although the read as a whole returns false.
    EXPECT_EQ(m_User->FindCommonPartyParam(u"b")->m_LV, 9);
    // The pair that could not be read keeps its member at level 1, never 0.
    const VosCommonPartyParam* last = m_User->FindCommonPartyParam(u"z");
    EXPECT_EQ(last->m_LV, 1);
    EXPECT_EQ(last->m_EXP, 0);
}

// A damaged save's money and reinforcement levels read as the script
// built-ins keep them: money at most 999999, a level within 0-5.
TEST_F(VosUserDataTest, AStoredCounterOutsideItsRangeReadsAsItsBound) {
    Card(1, u"Hero", kVosCardGuardian);
    VosCardParam* card = Pool().AddCard(1, 1, false);
    // Money has only an upper bound on reading, so -20 and INT32_MIN come back unchanged, while
    // the reinforcement level is held at both ends: 9 becomes 5 and -1 becomes 0. The last row
    // checks that values within the range are left as they are.
    const struct {
        int32_t money, moneyRead, level, levelRead;
    } cases[] = {{5'000'000, 999'999, 9, 5},
                 {INT32_MAX, 999'999, INT32_MAX, 5},
                 {INT32_MIN, INT32_MIN, -1, 0},
                 {-20, -20, INT32_MIN, 0},
                 {999'999, 999'999, 3, 3}};
    for (const auto& c : cases) {
        m_User->m_Money = c.money;
        card->m_ReinforceLv = c.level;
        const std::string bytes = Saved(GxTestContentWriter::Memory);
        GxTestContentSource source(GxTestContentReader::Binary, bytes);
        ASSERT_TRUE(m_User->Read(*source)) << c.money;
        EXPECT_EQ(m_User->m_Money, c.moneyRead) << c.money;
        // The card is fetched again because the read refills the pool; the next pass writes its
        // level through this pointer and must reach the card that is now owned.
        card = Pool().GetOwnedList().m_Elements.at(0).m_pCard;
        EXPECT_EQ(card->m_ReinforceLv, c.levelRead) << c.level;
    }
}

// Unlike the money, a bad deck count does not go to the nearest bound: -1 becomes 10, the full
// count, and not 0.
TEST_F(VosUserDataTest, AStoredDeckCountOutsideZeroToTenReadsAsTen) {
    const struct {
        int32_t stored;
        int32_t read;
    } cases[] = {{-1, 10}, {0, 0}, {7, 7}, {10, 10}, {11, 10}, {INT32_MAX, 10}};
    for (const auto& c : cases) {
        m_User->m_HasDeckNum = c.stored;
        const std::string bytes = Saved(GxTestContentWriter::Memory);
        // No case expects 3, so a read that left the field untouched would fail every check below.
        m_User->m_HasDeckNum = 3;
        GxTestContentSource source(GxTestContentReader::Binary, bytes);
        EXPECT_TRUE(m_User->Read(*source)) << c.stored;
        EXPECT_EQ(m_User->m_HasDeckNum, c.read) << c.stored;
    }
}

TEST_F(VosUserDataTest, DamagedRecordsFailNamingTheRecordAndSizeNothingFromACount) {
    m_User->SetDungeon(nullptr);
    // Named enemy rows are needed before InitEnemyRecords copies the names, so that the stored
    // records differ from one another.
    for (int32_t id = 1; id <= 3; ++id) {
        DBVosEnemyRow& row = *m_Tables->m_Enemy.GetRecord(id);
        row.ID = id;
        row.Name = u"enemy" + GxWString(1, u'0' + id);
    }
    Member(1, u"PLhero", u"hero");
    m_User->InitCommonPartyParams();
    m_User->m_Enemy.InitEnemyRecords();
    m_User->m_MainStandLayerNames = {u"chara", u"base"};
    Pool().AddCard(1, 3, false);
    const std::string bytes = Saved(GxTestContentWriter::Memory);
    GxTestLogCapture log;

    // A save of other tables: one enemy record fewer than the table gives
    // (written by a record that lost its last entry).
    VosUserData shorter;
    // The second record is current while it builds its lists and writes itself; m_User must be
    // current again before the local goes out of use and before the reads below.
    VosSetUserData(&shorter);
    shorter.InitCommonPartyParams();
    shorter.m_Enemy.InitEnemyRecords();
    const std::string full = GxTestWriteContent(GxTestContentWriter::String,
                                                [&shorter](GxContentWriterBase& w) { shorter.Write(w); });
    VosSetUserData(m_User.get());
    // Drop the last enemy record's two lines from the text form.
    const size_t lastCharName = full.rfind("\tm_CharName\t");
    const size_t lastFlag = full.rfind("\tm_IsFreeDuelEnable\t", lastCharName);
    // The cut runs from the start of the last flag's line to just after the newline of the name's
    // line. Both lines go as a pair, so the remaining text is well formed and short by exactly one
    // record.
    const size_t from = full.rfind('\n', lastFlag) + 1;
    const size_t to = full.find('\n', lastCharName) + 1;
    const std::string fewer = full.substr(0, from) + full.substr(to);
    {
        // The uncut text is read first to show that it is accepted, which leaves the missing
        // record as the only reason for the second read to fail.
        GxTestContentSource whole(GxTestContentReader::String, full, false);
        EXPECT_TRUE(m_User->Read(*whole));
        GxTestContentSource source(GxTestContentReader::String, fewer, false);
        EXPECT_FALSE(m_User->Read(*source)) << "fewer enemy records than the table";
    }
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors().back().find(u"VosUserData::Read"), GxWString::npos);

    // Every byte flipped in turn: each read ends, true or false, under the sanitizers.
    int failed = 0;
    // The step keeps the number of reads at 400 or fewer: 4000 bytes give a step of 11 and 364
    // reads, while fewer than 400 bytes are flipped one by one.
    for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 400) {
        std::string flipped = bytes;
        // Flipping all eight bits guarantees that the byte really changes, whatever it held.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xFF);
        GxTestContentSource source(GxTestContentReader::Binary, flipped, false);
        failed += m_User->Read(*source) ? 0 : 1;
    }
    EXPECT_GT(failed, 0);

    // An absurd count of standing-character names: read while the data lasts.
    const std::string absurd =
        GxTestWriteContent(GxTestContentWriter::String, [this](GxContentWriterBase& w) { m_User->Write(w); });
    std::string text = absurd;
    const std::string list = "\tm_MainStandLayerNames\t\t2\t{";
    // Without a match the replace below would get npos as its position and throw, so the test
    // stops here instead.
    ASSERT_NE(text.find(list), std::string::npos);
    text.replace(text.find(list), list.size(), "\tm_MainStandLayerNames\t\t2147483647\t{");
    GxTestContentSource source(GxTestContentReader::String, text, false);
    EXPECT_FALSE(m_User->Read(*source));
    // Bounded by the values left in the stream, never by the stored count.
    EXPECT_LT(m_User->m_MainStandLayerNames.size(), 100u);
}

}  // namespace
