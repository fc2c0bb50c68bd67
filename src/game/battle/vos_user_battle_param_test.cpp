// The battle parameters: what a save keeps of them, the rule text, the fixed
// members, the tutorial pages, the result EXP and the encounter record.
#include "game/battle/vos_user_battle_param.h"

#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Each test works on the battle parameters inside the fixture's player record, so what one step
// sets, the later steps of that test still see.
class VosBattleParamTest : public VosCardTestBase {
protected:
    VosUserDataBattleParam& Battle() { return m_User->m_BattleParam; }
};

// Each case writes the same seven EXP values and reads them, in each save form, into a record that
// holds another number of them. Equality with the stored list shows that reading replaces old
// values instead of adding to them or keeping extras.
TEST_F(VosBattleParamTest, ReadLeavesSevenResultEXPAndAUsableDeck) {
    struct Case {
        const char* name;
        size_t expBefore;  // result EXP values in the record read into
        int32_t storedDeck;
        int32_t readDeck;
    };
    // Decks 4 and 9 come back unchanged, 9 being the last valid index. 10 and -1 lie just outside
    // either end and come back as 0.
    const Case cases[] = {
        {"three before", 3, 4, 4}, {"nine before", 9, 9, 9}, {"deck 10", 7, 10, 0}, {"deck -1", 0, -1, 0}};
    for (const Case& c : cases) {
        VosUserDataBattleParam stored;
        stored.m_EnemyName = u"rival";
        stored.m_BattleUseDeck = c.storedDeck;
        stored.m_ResultEXP = {1, 2, 3, 4, 5, 6, 7};
        for (const GxTestContentForm& form : kGxTestSaveForms) {
            GxTestStoredContent content(form.writer, form.reader, "BP",
                                        [&](GxContentWriterBase& w) { EXPECT_TRUE(stored.Write(w)); });
            VosUserDataBattleParam read;
            read.m_ResultEXP.assign(c.expBefore, 9);
            // The reward is not part of the stored values, so the 0 expected below means that Read
            // clears what the record held before.
            read.m_RewardMoney = 50;
            EXPECT_TRUE(read.Read(content.Reader())) << c.name;
            EXPECT_EQ(read.m_ResultEXP, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7})) << c.name;
            EXPECT_EQ(read.m_BattleUseDeck, c.readDeck) << c.name;
            EXPECT_EQ(read.m_RewardMoney, 0) << c.name;
            EXPECT_EQ(read.m_EnemyName, u"rival") << c.name;
        }
    }
    // A stream cut before the EXP values still leaves seven of them.
    GxTestLogCapture log;
    GxTestContentSource empty(GxTestContentReader::Binary, "", false);
    VosUserDataBattleParam read;
    // Starting from two nines, the failed read must give seven zeros: neither the old length nor
    // the old values may survive, as later code indexes the leader and six guardian slots.
    read.m_ResultEXP.assign(2, 9);
    EXPECT_FALSE(read.Read(*empty));
    EXPECT_EQ(read.m_ResultEXP, std::vector<int32_t>(7, 0));

    // A damaged record's negative experience reads as none.
    VosUserDataBattleParam damaged;
    // Writing takes the negatives as they are and reading corrects them one by one: -5 and
    // -1000000 become 0, while the 2 between them stays.
    damaged.m_ResultEXP = {-5, 2, -1000000, 0, 0, 0, 0};
    GxTestStoredContent content(GxTestContentWriter::Memory, GxTestContentReader::Binary, "BP",
                                [&](GxContentWriterBase& w) { EXPECT_TRUE(damaged.Write(w)); });
    ASSERT_TRUE(read.Read(content.Reader()));
    EXPECT_EQ(read.m_ResultEXP, (std::vector<int32_t>{0, 2, 0, 0, 0, 0, 0}));
}

// Compares whole strings, so a changed separator or dot character fails too. The same text object
// serves all three calls, which also shows that each call replaces the earlier text.
TEST_F(VosBattleParamTest, RuleTextsOfTheTwoEdgeCasesCharacterForCharacter) {
    // A limit of 5 adds a turn line to both the victory and the defeat section. Of the members,
    // just A carries the leader mark, which gives "A(队长),B".
    Battle().m_TurnLimit = 5;
    Battle().AddFixMember(u"A", true);
    Battle().AddFixMember(u"B", false);
    GxWString text;
    EXPECT_EQ(
        Battle().BuildBattleRuleText(text, nullptr),
        GxWString(u"|【胜利条件】|·将对手的HP降至0|·对方的卡组、手牌为0，全部Warden死亡时，视为回合结束|"
                  u"・5回合内获得胜利||"
                  u"【败北条件】|·我方队长的HP为0|·卡组、手牌为0，全部Warden死亡时，视为回合结束|"
                  u"・5回合后回合结束※请将下列卡牌加入队伍|A(队长),B"));

    // With -1 both turn lines disappear. A and B are still fixed members here, but they go
    // unlisted because the scene's facts are passed.
    Battle().m_TurnLimit = -1;
    const VosBattleRuleFacts tutorial{true, false};
    EXPECT_EQ(Battle().BuildBattleRuleText(text, &tutorial),
              GxWString(u"|【胜利条件】|·将对手的HP降至0|·对方的Warden全部死亡时，会视为回合结束||"));
    // The advanced tutorial keeps the long victory line and drops the defeat section.
    const VosBattleRuleFacts advanced{true, true};
    EXPECT_EQ(
        Battle().BuildBattleRuleText(text, &advanced),
        GxWString(u"|【胜利条件】|·将对手的HP降至0|·对方的卡组、手牌为0，全部Warden死亡时，视为回合结束||"));
}

// Both cards sit in deck 3, the deck in use, and differ in their role there. The test then asks
// for the hero in both ways and for the mage as leader.
TEST_F(VosBattleParamTest, AFixedMemberNeedingALeaderIsMissingWhenHeldAsAGuardian) {
    // Both rows allow leading, so the hero is missing because of its place in the deck and not
    // because its card could not lead.
    Card(1, u"hero", kVosCardGuardian).LeaderEnableFlag = 1;
    Card(2, u"mage", kVosCardGuardian).LeaderEnableFlag = 1;
    Pool().CreateCard_PlayerDeck(1, 3, 1, false);  // the hero only as a guardian
    Pool().CreateCard_PlayerDeck(2, 3, 1, true);   // the mage as the leader
    Battle().m_BattleUseDeck = 3;
    std::vector<VosFixMember> missing;
    EXPECT_TRUE(Battle().IsExistFixMemberInUseDeck(&missing)) << "no fixed members";

    Battle().AddFixMember(u"hero", true);
    Battle().AddFixMember(u"mage", true);
    // The same name without the leader demand is met by the guardian card. One entry is therefore
    // missing, and its m_NeedsLeader tells which of the two hero demands failed.
    Battle().AddFixMember(u"hero", false);
    EXPECT_FALSE(Battle().IsExistFixMemberInUseDeck(&missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].m_Name, u"hero");
    EXPECT_TRUE(missing[0].m_NeedsLeader);
    // The answer is whether the list is empty: all found with a list already
    // holding a member is not all there.
    Battle().m_FixMembers.clear();
    Battle().AddFixMember(u"mage", true);
    EXPECT_FALSE(Battle().IsExistFixMemberInUseDeck(&missing));
    EXPECT_EQ(missing.size(), 1u);
    // The hero left over from the earlier call was enough to turn the answer to false, although
    // the mage was found. A caller that reuses its list has to empty it first.
    missing.clear();
    EXPECT_TRUE(Battle().IsExistFixMemberInUseDeck(&missing));

    GxTestLogCapture log;
    // The mage is still held as leader, so this false comes from the null list alone, together
    // with the one logged error.
    EXPECT_FALSE(Battle().IsExistFixMemberInUseDeck(nullptr));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(u"resultNeedMemberを設定してください"), GxWString::npos);
}

// Element 0 belongs to the leader and guardian slot n to element n + 1, so slot 0 fills element 1
// and slot 4 fills element 5.
TEST_F(VosBattleParamTest, GuardiansInSlotsZeroAndFourFillElementsOneAndFiveOnly) {
    DBVosCardRow& king = Card(1, u"king", kVosCardGuardian);
    king.Rarerity = 1.0f;
    king.LeaderEnableFlag = 1;
    Card(2, u"imp", kVosCardGuardian);
    Card(3, u"orc", kVosCardGuardian);
    Battle().m_BattleKind = 0;
    Battle().m_BattleUseDeck = 2;
    VosCardParam* enemy = Pool().CreateCard_EnemyDeck(1, 30, true);
    ASSERT_NE(enemy, nullptr);
    VosCardParam* leader = Pool().CreateCard_PlayerDeck(1, 2, 10, true);
    VosCardParam* imp = Pool().CreateCard_PlayerDeck(2, 2, 20, false);
    VosCardParam* orc = Pool().CreateCard_PlayerDeck(3, 2, 5, false);
    ASSERT_TRUE(leader && imp && orc);
    // The slot is kept per deck, so it is set on the entry for deck 2, the one in use.
    imp->GetDeckEntry(2).m_GuardianDeckIndex = 0;
    orc->GetDeckEntry(2).m_GuardianDeckIndex = 4;
    // -1 marks all seven elements beforehand. A 0 could be mistaken for a card that earned
    // nothing, whereas a remaining -1 proves that the slot was not written.
    Battle().m_ResultEXP.assign(7, -1);
    Battle().StoreBattleUseDeck();

    VosCardList defeated;
    defeated.Add(enemy);
    // The expected numbers come from CalcBattleExp itself, given a list with the enemy's leader.
    // What is tested is which card's EXP lands in which element, not the formula.
    const std::vector<int32_t> expected = {leader->CalcBattleExp(&defeated),
                                           imp->CalcBattleExp(&defeated),
                                           -1,
                                           -1,
                                           -1,
                                           orc->CalcBattleExp(&defeated),
                                           -1};
    EXPECT_EQ(Battle().m_ResultEXP, expected);
    // These two guard the test itself: with zero or equal EXP for the guardians, swapped elements
    // 1 and 5 would go unnoticed.
    EXPECT_GT(expected[1], 0);
    EXPECT_NE(expected[1], expected[5]);
}

TEST_F(VosBattleParamTest, ATutorialShowsOnceABattleAtItsModesPlace) {
    GxUITestWorld world;
    GxTestCalls journal;
    new GxFakeOverlay(world.root, journal);
    new GxRecordingScene(world.root, u"SeqVosBattle");
    // The second call names the same tutorial, so it adds a page to "intro" instead of making
    // another one.
    Battle().AddBattleTutorialPage(1, u"intro", u"page one", u"cg/a.png", GxVector2(10, 20));
    Battle().AddBattleTutorialPage(2, u"intro", u"page two", u"", GxVector2(0, 0));
    // Modes 2 and 7 both end at y 500, which shows that this place serves numbers without one of
    // their own.
    const struct {
        int32_t mode;
        const char* opened;
    } modes[] = {{0, "OpenTutorial intro 400,100,13000"},
                 {1, "OpenTutorial intro 400,300,13000"},
                 {2, "OpenTutorial intro 400,500,13000"},
                 {7, "OpenTutorial intro 400,500,13000"}};
    for (const auto& m : modes) {
        journal.clear();
        // Each round counts as a new battle, so a shown mark from one mode cannot hold back the
        // next.
        Battle().ClearForBattle();
        Battle().ShowBattleTutorial(m.mode, u"intro");
        EXPECT_EQ(journal, GxTestCalls{m.opened}) << m.mode;
    }
    EXPECT_EQ(Battle().FindBattleTutorial(u"intro")->m_Name, u"intro");

    // The scene marks it shown when its window closes: not again this battle.
    journal.clear();
    Battle().FindBattleTutorial(u"intro")->m_IsShown = true;
    // A lost battle's result is set here so that the ClearForBattle below has something to clear.
    Battle().m_BattleResult = 2;
    Battle().ShowBattleTutorial(0, u"intro");
    Battle().ShowBattleTutorial(0, u"nothing");
    EXPECT_TRUE(journal.empty());
    // Clearing drops the shown mark and the result but keeps the pages, so "intro" opens again
    // without being added anew.
    Battle().ClearForBattle();
    EXPECT_EQ(Battle().m_BattleResult, 0);
    Battle().ShowBattleTutorial(0, u"intro");
    EXPECT_EQ(journal.size(), 1u);
}

// Checks the key order in the text form first, then the values through each save form.
TEST_F(VosBattleParamTest, TheEncounterRecordsTwelveKeysRoundTrip) {
    VosUserStageEncountInfo info;
    // The values differ from the defaults, so one that is skipped in writing or reading shows up;
    // m_IsAllowEscape, true by default, is stored as false for that reason.
    info.m_IsEncountBattle = true;
    info.m_IsBoss = true;
    info.m_IsAllowEscape = false;
    info.m_IsReturnToDungeon = true;
    info.m_OffsetLV = -3;
    info.m_VictoryLabel = u"won";
    info.m_DefeatedLabel = u"lost";
    info.m_EscapeLabel = u"fled";
    info.m_ScriptName = u"cave.kiv";
    info.m_StageName = u"cave_01";
    info.m_ObjectName = u"ENE00004";
    info.m_EnemyName = u"slime";
    const std::string text = GxTestWriteContent(GxTestContentWriter::String,
                                                [&](GxContentWriterBase& w) { EXPECT_TRUE(info.Write(w)); });
    // The names are compared in sequence, so moving, renaming or dropping a key in the record's
    // field list fails here.
    EXPECT_EQ(
        GxTestLastTextKeys(text, 100),
        (std::vector<std::string>{"m_IsEncountBattle", "m_IsBoss", "m_IsAllowEscape", "m_IsReturnToDungeon",
                                  "m_OffsetLV", "m_VictoryLabel", "m_DefeatedLabel", "m_EscapeLabel",
                                  "m_ScriptName", "m_StageName", "m_ObjectName", "m_EnemyName"}));
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        GxTestStoredContent content(form.writer, form.reader, "EI",
                                    [&](GxContentWriterBase& w) { EXPECT_TRUE(info.Write(w)); });
        VosUserStageEncountInfo read;
        ASSERT_TRUE(read.Read(content.Reader()));
        EXPECT_TRUE(read.m_IsBoss && read.m_IsEncountBattle && read.m_IsReturnToDungeon);
        EXPECT_FALSE(read.m_IsAllowEscape);
        EXPECT_EQ(read.m_OffsetLV, -3);
        EXPECT_EQ(read.m_ScriptName, u"cave.kiv");
        EXPECT_EQ(read.m_StageName, u"cave_01");
        EXPECT_EQ(read.m_EnemyName, u"slime");
        // Reset assigns a fresh record, so escape returns to true rather than to false, and the
        // labels become empty.
        read.Reset();
        EXPECT_TRUE(read.m_IsAllowEscape);
        EXPECT_TRUE(read.m_VictoryLabel.empty());
    }
}

TEST_F(VosBattleParamTest, LabelsAndRewardComeFromTheEnemyRowOrRowZero) {
    DBVosEnemyRow& rival = *m_Tables->m_Enemy.GetRecord(4);
    rival.ID = 4;
    rival.Name = u"rival";
    rival.Gold = 300;
    rival.AfterVictoryLabel = u"V";
    rival.AfterSimEscapeLabel = u"SE";
    // Links the name to row 4; this is how m_EnemyName leads to the labels and the gold.
    m_Tables->m_Enemy.AddNameMap(u"rival", 4);
    Battle().m_EnemyName = u"rival";
    GxWString label;
    Battle().GetAfterVictoryLabel(label);
    EXPECT_EQ(label, u"V");
    Battle().GetAfterSimEscapeLabel(label);
    EXPECT_EQ(label, u"SE");
    Battle().SetRewardFromEnemy();
    EXPECT_EQ(Battle().m_RewardMoney, 300);
    // No row has this name, so row 0 answers with its empty label and no gold. The label still
    // holds "SE" and the reward 300, so both must be overwritten and not just left alone.
    Battle().m_EnemyName = u"nobody";
    Battle().GetAfterVictoryLabel(label);
    EXPECT_TRUE(label.empty());
    Battle().SetRewardFromEnemy();
    EXPECT_EQ(Battle().m_RewardMoney, 0);
}

}  // namespace
