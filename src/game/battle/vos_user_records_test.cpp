// The enemy, heroine-event and shop records of the player record.
#include "game/battle/vos_user_records.h"

#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "game/battle/vos_card_test_fixture.h"

namespace {

// Rows are written straight into the fixture's tables, so a test has to fill them before the Init
// call that builds records from them.
class VosUserRecordsTest : public VosCardTestBase {
protected:
    void Enemy(int32_t id, const GxWString& name, const GxWString& button) {
        DBVosEnemyRow& row = *m_Tables->m_Enemy.GetRecord(id);
        row.ID = id;
        row.Name = name;
        row.ButtonName = button;
        // The row alone is not enough for a lookup by name; the map entry ties the name to this
        // id.
        m_Tables->m_Enemy.AddNameMap(name, id);
    }
    void Event(int32_t id, const GxWString& name, const GxWString& chara, const GxWString& button) {
        DBVosHeroineEventRow& row = *m_Tables->m_HeroineEvent.GetRecord(id);
        row.ID = id;
        row.Name = name;
        row.CharName = chara;
        row.IconImage = button;
        // The icon names derive from the event name, so "bea_1" gives "bea_1_state0" and
        // "bea_1_state1", which the drawing test expects.
        row.StateIconImage[0] = name + u"_state0";
        row.StateIconImage[1] = name + u"_state1";
        m_Tables->m_HeroineEvent.AddNameMap(name, id);
    }
    // Asks the pool afresh with a default filter, so the count reflects the pool's shop stock and
    // not the m_NewStock list.
    int32_t Stocked(const GxWString& name) {
        VosCardList stock;
        Pool().QueryShopCards(stock, VosCardFilter{});
        return stock.CountByName(name);
    }
    VosUserDataHeroineEvent& Events() { return m_User->m_HeroineEvent; }
};

// Sharing depends on row order: slime comes first and keeps the button, bat repeats it and is
// marked, boss has its own. A lookup by button therefore gives slime, while a lookup by name still
// reaches bat.
TEST_F(VosUserRecordsTest, OfTwoEnemiesSharingAButtonOnlyTheSecondSharesIt) {
    Enemy(1, u"slime", u"btn_cave");
    Enemy(2, u"bat", u"btn_cave");
    Enemy(3, u"boss", u"btn_tower");
    VosUserDataEnemy& enemies = m_User->m_Enemy;
    enemies.InitEnemyRecords();
    // With row 0 included, a record's index equals its row id, which the indexes below rely on.
    // ASSERT stops the test before they could run past a shorter list.
    ASSERT_EQ(enemies.GetRecords().size(), static_cast<size_t>(DBVosEnemy::kCapacity));
    EXPECT_FALSE(enemies.GetRecords()[1].m_SharesButton);
    EXPECT_TRUE(enemies.GetRecords()[2].m_SharesButton);
    EXPECT_FALSE(enemies.GetRecords()[3].m_SharesButton);
    EXPECT_EQ(enemies.FindEnemy(false, u"btn_cave"), &enemies.GetRecords()[1]);
    EXPECT_EQ(enemies.FindEnemy(true, u"bat"), &enemies.GetRecords()[2]);
}

// Four rows give two records: anna_2 repeats anna_1's button and character, and lone has no
// character to belong to.
TEST_F(VosUserRecordsTest, AHeroineChainIsOneRecordNamedByItsFirstRow) {
    Event(1, u"anna_1", u"anna", u"btn_anna");
    Event(2, u"anna_2", u"anna", u"btn_anna");
    Event(3, u"lone", u"", u"btn_lone");  // no character: no record
    Event(4, u"bea_1", u"bea", u"btn_bea");
    // No hub is needed to build the records; it only supplies the buttons.
    Events().InitEvents(nullptr);
    ASSERT_EQ(Events().GetRecords().size(), 2u);
    EXPECT_EQ(Events().GetRecords()[0].m_CurSceneName, u"anna_1");
    EXPECT_EQ(Events().GetRecords()[1].m_CurSceneName, u"bea_1");

    // The event is the chain's second row, so the record has to be found through the character
    // anna, and then takes anna_2 as its current row.
    Events().SetBtnEnable(true, 2, u"anna_2");
    EXPECT_EQ(Events().GetRecords()[0].m_IsEnable, 1);
    EXPECT_EQ(Events().GetRecords()[0].m_CurSceneName, u"anna_2");
    // Cleared with mode 2: the chain keeps its current row.
    Events().SetBtnEnable(false, 2, u"anna_1");
    EXPECT_EQ(Events().GetRecords()[0].m_IsEnable, 0);
    EXPECT_EQ(Events().GetRecords()[0].m_CurSceneName, u"anna_2");
    Events().SetBtnVisible(true, 2, u"nobody");  // no record for row 0's character
    EXPECT_EQ(Events().GetRecords()[1].m_IsVisible, 0);
}

// Covers the three outcomes: a completed event gets one icon at (100 + 36, 200 + 36), an enabled
// one gets two at x 300 and 300 + 16, and a hidden one gets none although it is enabled.
TEST_F(VosUserRecordsTest, IconsAreDrawnOverShownButtonsOnly) {
    GxUITestWorld world;
    auto* hub = new GxRecordingScene(world.root, u"SeqVosMain");
    const struct {
        int32_t id;
        const GxWChar* name;
        const GxWChar* button;
        float x, y;
    } rows[] = {{1, u"anna_1", u"btn_anna", 100, 200},
                {2, u"bea_1", u"btn_bea", 300, 400},
                {3, u"cid_1", u"btn_cid", 500, 600}};
    for (const auto& r : rows) {
        // The event name doubles as the character, so each row starts its own chain and the
        // records keep the order of the table.
        Event(r.id, r.name, r.name, r.button);
        // The widget carries the row's IconImage as its name and must stand in the hub before
        // InitEvents looks for it.
        auto* button = new GxFakeWidget(hub, r.button, r.button, 0);
        button->SetPos(GxVector3(r.x, r.y, 0));
    }
    Events().InitEvents(hub);
    auto& records = Events().GetRecords();
    records[0].m_IsComplete = 1;
    records[1].m_IsEnable = 1;
    records[2].m_IsEnable = 1;
    // InitEvents hid the buttons and the fields are set directly here, so UpdateEventButton has to
    // carry each record's state over to its button.
    for (auto& record : records) {
        record.m_IsVisible = 1;
        Events().UpdateEventButton(&record);
    }
    records[2].m_IsVisible = 0;  // a hidden button gets no icons
    Events().UpdateEventButton(&records[2]);

    std::vector<std::string> drawn;
    Events().DrawEventIcons([&](const GxWString& icon, const GxVector3& at) {
        // Whole numbers keep the expected text short: 136.0 becomes "136".
        drawn.push_back(GxWideToUtf8(icon) + " " + std::to_string(static_cast<int>(at.x)) + "," +
                        std::to_string(static_cast<int>(at.y)));
    });
    EXPECT_EQ(drawn, (std::vector<std::string>{"vos_icon_chara_complete 136,236", "bea_1_state0 300,400",
                                               "bea_1_state1 316,400"}));
}

// Each row differs in one condition of the stocking rule, so a wrong count points to the condition
// that broke.
TEST_F(VosUserRecordsTest, ShopLevelTwoSkipsOwnedPlainGuardiansAndMarksNewStock) {
    struct Row {
        int32_t id;
        const GxWChar* name;
        int32_t type;
        int32_t level;
        bool owned;
        int32_t stocked;
    };
    const Row rows[] = {
        {1, u"imp", kVosCardGuardian, 2, true, 0},     // an owned plain guardian
        {2, u"orc", kVosCardGuardian, 2, false, 3},    // not owned: its limit
        {3, u"bolt", 2, 2, true, 3},                   // not a guardian
        {4, u"troll", kVosCardGuardian, 1, false, 0},  // another level
    };
    for (const Row& r : rows) {
        DBVosCardRow& row = Card(r.id, r.name, r.type);
        row.ShopLevel = r.level;
        row.StockLimit = 3;
        // Ownership has to be in the pool before the stock is added, because that is when it is
        // checked.
        if (r.owned) Pool().AddCard(r.id, 1, false);
    }
    m_User->m_Shop.AddStockForLevel(Pool(), 2);
    for (const Row& r : rows) EXPECT_EQ(Stocked(r.name), r.stocked) << GxWideToUtf8(r.name);
    // Three copies each of orc and bolt; the skipped rows add nothing to the list.
    EXPECT_EQ(m_User->m_Shop.m_NewStock.GetCount(), 6);
    for (const VosCardListElement& e : m_User->m_Shop.m_NewStock.m_Elements)
        EXPECT_TRUE(e.m_pCard->m_IsNewShopCard);
}

// The amount added is the smaller of the supply, 2, and the room left under the limit, 3 - held:
// with 1 held it is 2, with 2 held it is 1, with 3 held it is 0.
TEST_F(VosUserRecordsTest, RecoveryRefillsBySupplyUpToTheLimit) {
    DBVosCardRow& row = Card(5, u"elf", kVosCardGuardian);
    row.ShopLevel = 1;
    row.StockLimit = 3;
    row.StockSupply = 2;
    const struct {
        int held;
        int added;
    } cases[] = {{1, 2}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        // The cases share one pool and one shop, so both are emptied first; otherwise copies from
        // the case before would count towards the limit and the new stock.
        Pool().PurgeShopCards();
        m_User->m_Shop.Reset();
        for (int i = 0; i < c.held; ++i) Pool().AddShopCard(5, 1);
        m_User->m_Shop.RecoverShopCardStock(Pool());
        EXPECT_EQ(Stocked(u"elf"), c.held + c.added) << c.held;
        EXPECT_EQ(m_User->m_Shop.m_NewStock.GetCount(), c.added) << c.held;
    }
}

}  // namespace
