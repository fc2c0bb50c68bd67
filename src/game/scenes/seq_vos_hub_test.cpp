// The hub: what every entry refreshes from the player record, the deck list
// (its rows, the choice at a scroll position, its right click, and leaving
// without taking another window's hold), the explore menu by playable areas
// and the area labels, the standing picture, the help texts, the status line,
// carried cards kept only when the script decided so, and the keyboard.
#include "game/scenes/seq_vos_hub.h"

#include <gtest/gtest.h>

#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/task_layer.h"
#include "foundation/byte_order.h"
#include "game/battle/vos_card_param.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/user_data.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_drop_menu.h"

namespace {

// Sets the hub over a small made-up layout and player record. Tests change m_User, the pool or an
// Area first and then enter the hub, because entry is when it reads them; a later change needs the
// matching refresh method or another Visit.
class SeqVosHubTest : public VosScreenTest {
protected:
    void SetUp() override {
        VosScreenTest::SetUp();
        const std::string ui = "$UI:SeqVosMain";
        const std::string menu = "$UIMENU:SeqVosMain";
        const std::string list = "vos_lview_deckselect";
        // The first field names the folder or widget a row hangs under, which puts the scroll
        // buttons into the list and the buy and sell items into the shop menu. After the name come
        // the index and the x and y position; the later fields carry a button's label, such as
        // "EV_CHAT", and its help text, such as "Talk".
        std::vector<VosTestLayoutRow> rows = {
            {ui, "text", "vos_tip_chara_message"},
            {ui, "text", "vos_tip_helpwindow"},
            {ui, "panel", "vos_tip_event_window"},
            {ui, "lview", list, 0, 400, 100},
            {list, "press", "vos_btn_scroll_up_small", 0, 300, 0},
            {list, "press", "vos_btn_scroll_down_small", 0, 300, 200},
            {list, "vsld", "vos_vsld_scroll_deckselect", 0, 300, 40},
            {list, "btn", "vos_btn_close_deckselect", 0, 300, 300},
            {menu, "drop", "vos_btn_main_explore", 0, 0, 600},
            {menu, "drop", "vos_btn_main_shop", 0, 100, 600},
            {menu, "btn", "vos_btn_main_story", 0, 200, 600},
            {menu, "btn", "vos_btn_main_party", 0, 300, 600},
            {menu, "btn", "vos_btn_main_collection", 0, 400, 600, 0, "", 0, "*"},
            {menu, "btn", "vos_btn_chara_ayu", 0, 500, 600, 0, "EV_CHAT", 0, "Talk"},
            {menu, "btn", "vos_btn_main_save", 0, 600, 600},
            {"vos_btn_main_shop", "dropitem", "vos_btn_shopmenu_buy"},
            {"vos_btn_main_shop", "dropitem", "vos_btn_shopmenu_sell"},
        };
        // Three row widgets serve ten decks, so a row stands for the deck at its own index plus
        // the scroll value.
        for (int32_t i = 0; i < 3; ++i)
            rows.push_back({list, "litem", "vos_litem_deckselect", i, 0, 50.0f * i});
        // Item i stands for area 8 - i, the reverse of the table's order: item 0 starts area 8 and
        // item 7 area 1.
        for (int32_t i = 0; i < 8; ++i)
            rows.push_back({"vos_btn_main_explore", "dropitem", "vos_btn_exploremenu", i});
        LoadLayout(rows);
        // The eight areas "探索01" .. "探索08" in rows 11 .. 18, each starting its own label.
        for (int32_t n = 1; n <= 8; ++n) {
            DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(10 + n);
            row.ID = 10 + n;
            row.Name = GxFormatString(u"探索0%d", n);
            row.StartLabel = GxFormatString(u"EV_AREA%d", n);
            // An area is looked up by name, so the name has to be mapped to the row as well as
            // stored in it; without the mapping VosGetExploreDungeonID would give row 0.
            m_Tables->m_Dungeon.AddNameMap(row.Name, row.ID);
        }
        // Area() casts the record's dungeon to VosUserDungeon and the entry test casts the core's
        // user data to GxUserData, so both concrete types are installed before a hub exists.
        m_User->SetDungeon(std::make_unique<VosUserDungeon>(nullptr));
        m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
        // Stands in for the story scene, so a change to it can be read from Pending() without
        // running a story.
        StandIn(u"SeqVynMain");
    }
    // Makes a new hub on each call and keeps the last one in m_Hub; Visit is the way back into the
    // same one.
    SeqVosMain* EnterHub() { return m_Hub = Enter(new SeqVosMain(m_World.root)); }
    // The hub left and entered again (made the first time).
    void Visit() {
        if (m_Hub == nullptr) {
            EnterHub();
            return;
        }
        // The same object is entered again, so anything the last visit left in it is under test.
        // Call OnSequenceLeave(0) before coming back, as the tests do.
        m_Hub->OnSequenceEnter(0);
    }
    GxTaskUIBase* Menu(const GxWChar* name) { return Widget(m_Hub->GetMenuFolder(), name); }
    // The row is the widget's place in the list as shown, not the deck; the two differ once the
    // list is scrolled.
    GxTaskUIBase* DeckItem(int32_t row) { return Widget(m_Hub->GetDeckList(), u"vos_litem_deckselect", row); }
    // The story was asked to start at the label and lacks it.
    ::testing::AssertionResult AskedForLabel(const std::string& label) const {
        return ReportedOnce(u"因脚本中不存在 " + GxUtf8ToWide(label) + u" 标签无法执行\n");
    }
    GxTaskUIBase* ExploreItem(int32_t i) {
        // Finds the item whether or not its area is playable; the menu's GetItems() holds just
        // those on offer.
        return Widget(m_Hub->GetExploreMenu(), u"vos_btn_exploremenu", i);
    }
    VosUserStage& Area(int32_t number) {
        // Area 5 is stage 15. The reference cast throws if the dungeon is of another type.
        return *dynamic_cast<VosUserDungeon&>(m_User->GetDungeon()).GetUserStage(10 + number);
    }

    SeqVosMain* m_Hub = nullptr;
};

TEST_F(SeqVosHubTest, EntryRefreshesTheHubFromThePlayerRecord) {
    // Four cards go in: one kept, one deleted, one temporary and one spell. Entry has to drop the
    // second and third, which leaves the two counted below.
    VosCardParam* kept = PoolCard(1);
    PoolCard(2)->m_IsDeleted = true;
    Pool().AddCard(3, 1, true);
    VosCardParam* spell = PoolCard(2);
    Pool().AddToDeck(spell->m_CardEntityID, 2, false, false);
    Pool().AddToDeck(kept->m_CardEntityID, 2, false, false);
    // The record starts with other return scenes, a leftover fixed member and the story button
    // off, so the checks below hold only if entry itself rewrites or applies them.
    m_User->m_DeckEditReturnScene = u"SeqVosDungeon";
    m_User->m_ShopSellReturnScene = u"SeqVosResultGetCard";
    m_User->m_BattleParam.AddFixMember(u"Ayu", true);
    m_User->m_CharaMessage = u"Welcome back";
    m_User->m_IsStoryBtnEnable = false;
    EnterHub();

    EXPECT_EQ(dynamic_cast<GxUserData*>(m_World.core.GetUserData())->GetRestoreSequence(), u"SeqVosMain");
    EXPECT_EQ(Pool().GetOwnedList().GetCount(), 2) << "the deleted and the temporary card went";
    EXPECT_EQ(m_User->m_DeckEditReturnScene, u"SeqVosMain");
    EXPECT_EQ(m_User->m_ShopSellReturnScene, u"SeqVosMain");
    EXPECT_TRUE(m_User->m_BattleParam.m_FixMembers.empty());
    EXPECT_EQ(Widget(m_Hub->GetUIFolder(), u"vos_tip_chara_message")->GetText(), u"Welcome back");
    EXPECT_FALSE(Menu(u"vos_btn_main_story")->IsEnabled());
    EXPECT_EQ(m_Hub->GetStatusLine()->m_CardCount, 2);
    // The count is padded to four places: 2 becomes three spaces and the digit.
    EXPECT_EQ(m_Hub->GetStatusLine()->GetCountText(), u"   2/2000");
    EXPECT_EQ(m_World.manager->FindTaskByName(u"vos_world_param"), m_Hub->GetStatusLine());

    // Ten decks: items "1" .. "10", deck 2 (item "3") with one spell and one guardian.
    VosTaskUIListViewFx* list = m_Hub->GetDeckList();
    ASSERT_EQ(list->GetElementCount(), 10);
    EXPECT_TRUE(list->IsPaused()) << "the list waits for the party button";
    // The first deck, the one with cards and the last. Decks count from 0, so the number shown is
    // the element plus one.
    const struct {
        int32_t element;
        const char16_t* number;
        const char16_t* spells;
        const char16_t* guardians;
    } expected[] = {{0, u"1", u"0/30", u"0/6"}, {2, u"3", u"1/30", u"1/6"}, {9, u"10", u"0/30", u"0/6"}};
    for (const auto& e : expected) {
        const std::vector<VosListItemCell>& cells = list->GetElement(e.element)->m_Cells;
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[0].m_Text, e.number);
        EXPECT_EQ(cells[1].m_Text, e.spells);
        EXPECT_EQ(cells[2].m_Text, e.guardians);
        // The deck number stands to the left; the spell and guardian counts share x 260, 22 pixels
        // apart.
        const float offsets[3][2] = {{122, 16}, {260, 3}, {260, 25}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cells[i].m_Offset.x, offsets[i][0]);
            EXPECT_EQ(cells[i].m_Offset.y, offsets[i][1]);
        }
    }
    // With no decks the refresh has to empty the list and not leave the ten rows from the entry.
    m_User->m_HasDeckNum = 0;
    m_Hub->RefreshDeckSelectList();
    EXPECT_EQ(list->GetElementCount(), 0);
}

TEST_F(SeqVosHubTest, ExploreNeedsAPlayableAreaAndItsItemsStartTheAreaLabels) {
    EnterHub();
    // No stage has been marked playable yet, so the button is disabled and the items are hidden.
    EXPECT_FALSE(m_Hub->IsExploreAvailable());
    EXPECT_FALSE(Menu(u"vos_btn_main_explore")->IsEnabled());
    for (int32_t i = 0; i < 8; ++i) EXPECT_FALSE(ExploreItem(i)->IsVisible()) << i;

    Area(5).m_IsPlayable = true;  // item 3
    m_Hub->UpdateExploreMenu();
    EXPECT_TRUE(m_Hub->IsExploreAvailable());
    EXPECT_TRUE(Menu(u"vos_btn_main_explore")->IsEnabled());
    EXPECT_TRUE(ExploreItem(3)->IsVisible());
    // The drop menu holds just the offered items, so its position 0 is item 3 here; a position in
    // the menu is not an area index.
    ASSERT_EQ(m_Hub->GetExploreMenu()->GetItems().size(), 1u);
    EXPECT_EQ(m_Hub->GetExploreMenu()->GetItems()[0], ExploreItem(3));

    // The row is 18 - i within the range, and 8 is the first index past it.
    EXPECT_EQ(VosGetExploreDungeonID(0), 18);
    EXPECT_EQ(VosGetExploreDungeonID(7), 11);
    EXPECT_EQ(VosGetExploreDungeonID(8), 0);
    // Just area 8's label is in the story, so the first item's press succeeds and the last item's,
    // further down, fails.
    LoadStory({u"EV_AREA8"});
    Click(ExploreItem(0));
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
    // The last item's press is handled as the first's was; its label is not
    // in the story: reported, and the hub stays.
    m_World.manager->ApplyPendingSequences();
    // The handler returns 1 although the label is lacking: the press still counts as taken. The
    // earlier change was applied just before, so the empty Pending() below speaks for this press
    // alone.
    EXPECT_EQ(m_Hub->OnUIButtonEvent(ExploreItem(7), nullptr), 1);
    EXPECT_TRUE(AskedForLabel("EV_AREA1"));
    EXPECT_EQ(Pending(), u"");
}

TEST_F(SeqVosHubTest, TheThirdItemAtScrollFourChoosesDeckSixAndTheNextFrameEditsIt) {
    LoadStory({u"VOS_DECK_EDIT"});
    EnterHub();
    Click(Menu(u"vos_btn_main_party"));
    VosTaskUIListViewFx* list = m_Hub->GetDeckList();
    ASSERT_TRUE(m_Hub->IsDeckListShown());
    // Opening the list raises the input level from 0 to 1 and gives the list the same priority, so
    // it stays usable while the widgets behind it are shut out. Closing has to undo this.
    EXPECT_EQ(m_World.ui->m_InputLevel, 1);
    EXPECT_EQ(list->GetModalPriority(), 1);
    list->SetValueInt(4);
    ASSERT_EQ(list->GetValueInt(), 4);
    // The row's press reaches the hub through the list, at once.
    DeckItem(2)->RaiseEvent(kUIEventLButtonDown);
    // Scroll 4 plus row 2 is deck 6. The choice is stored and the list closed within the event
    // itself; the scene change waits for Step.
    EXPECT_EQ(m_User->m_SelectDeckPreset, 6);
    EXPECT_FALSE(m_Hub->IsDeckListShown());
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_EQ(Pending(), u"") << "the hand-over waits for the hub's update";
    Step();
    EXPECT_FALSE(m_Log.HasError(u"标签无法执行")) << "the story holds the label";
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVosHubTest, ARightClickClosesTheShownListLikeItsButtonAndIsNotTakenOtherwise) {
    EnterHub();
    // 0 tells the caller that the click was not taken, as there is nothing to close.
    EXPECT_EQ(m_Hub->OnMouseRightDown(GxVector2(10, 10), 0, false), 0) << "the list is hidden";
    Click(Menu(u"vos_btn_main_party"));
    // Drops the sounds of opening the list, so that the later check sees the closing alone.
    TakeSounds();
    EXPECT_EQ(m_Hub->OnMouseRightDown(GxVector2(10, 10), 0, false), 1);
    // The click is taken at once, but the list's close button acts through a queued event, which
    // the next update handles.
    Step();
    EXPECT_FALSE(m_Hub->IsDeckListShown());
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"1/5"}) << "the close button's cancel sound";
}

// The keyboard on the hub: the arrows walk the menu, Return opens the deck
// list, and while it is shown the keys reach only its widgets (it is modal);
// BackSpace closes it as its close button does and folds an open drop menu;
// Return on a row edits that deck.
TEST_F(SeqVosHubTest, TheKeysWalkTheMenuOpenTheDeckListAndBackSpaceClosesIt) {
    LoadStory({u"VOS_DECK_EDIT"});
    EnterHub();
    const auto focusOn = [this](const GxWChar* name, uint32_t key) {
        auto* button = dynamic_cast<GxTaskUIButtonIs*>(Menu(name));
        // Ten presses at most: with a button the arrows can't reach, the ASSERT fails instead of
        // the loop running forever. A missing button gives false.
        for (int32_t i = 0; i < 10 && button != nullptr && !button->HasKeyFocus(); ++i)
            EXPECT_EQ(m_World.manager->OnKeyDown(key, 0), 1);
        return button != nullptr && button->HasKeyFocus();
    };
    ASSERT_TRUE(focusOn(u"vos_btn_main_party", GX_VK_RIGHT));
    m_World.manager->OnKeyDown(GX_VK_RETURN, 0);
    Step();
    ASSERT_TRUE(m_Hub->IsDeckListShown());
    const std::vector<GxTaskUIBase*> inList = m_Hub->KeyWidgets();
    EXPECT_FALSE(inList.empty());
    for (const GxTaskUIBase* widget : inList) {
        // Climbs the parents until it meets the list; running out of parents means that the widget
        // lies outside and a key could act behind the modal list.
        const GxTaskBase* up = widget;
        while (up != nullptr && up != m_Hub->GetDeckList()) up = up->GetParent();
        EXPECT_NE(up, nullptr) << GxWideToUtf8(widget->GetTaskLocalName()) << " is outside the shown list";
    }
    TakeSounds();
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_FALSE(m_Hub->IsDeckListShown());
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"1/5"}) << "the close button's cancel sound";

    // Reaching the shop button also shows that the menu takes keys again once the list is gone.
    ASSERT_TRUE(focusOn(u"vos_btn_main_shop", GX_VK_LEFT));
    m_World.manager->OnKeyDown(GX_VK_RETURN, 0);
    Step();
    ASSERT_TRUE(m_Hub->GetShopMenu()->IsOpen());
    // The drop menu folds within the key press, so no Step comes before the check; the deck list
    // above needed one.
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    EXPECT_FALSE(m_Hub->GetShopMenu()->IsOpen());
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);

    ASSERT_TRUE(focusOn(u"vos_btn_main_party", GX_VK_RIGHT));
    m_World.manager->OnKeyDown(GX_VK_RETURN, 0);
    Step();
    ASSERT_TRUE(m_Hub->IsDeckListShown());
    // Two presses end on row 1. The list is not scrolled, so that is deck 1, the preset expected
    // after Return.
    m_World.manager->OnKeyDown(GX_VK_DOWN, 0);
    m_World.manager->OnKeyDown(GX_VK_DOWN, 0);
    auto* row = dynamic_cast<GxTaskUIButtonIs*>(DeckItem(1));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->HasKeyFocus());
    EXPECT_FALSE(dynamic_cast<GxTaskUIButtonIs*>(Menu(u"vos_btn_main_party"))->HasKeyFocus());
    m_World.manager->OnKeyDown(GX_VK_RETURN, 0);
    EXPECT_EQ(m_User->m_SelectDeckPreset, 1);
    Step();
    EXPECT_EQ(Pending(), u"SeqVynMain");
}

TEST_F(SeqVosHubTest, LeavingGivesBackOnlyTheListsOwnHold) {
    EnterHub();
    // Another window holds the input level; the list is hidden.
    m_World.ui->RaiseInputLevel();
    // The hidden list holds nothing, so leaving must not lower the level: that would take away the
    // other window's hold and let input through behind it.
    m_Hub->OnSequenceLeave(0);
    EXPECT_EQ(m_World.ui->m_InputLevel, 1) << "the other window keeps its hold";
    // Gives the other window's hold back, otherwise the list's own hold below would start from 1
    // and not 0.
    m_World.ui->LowerInputLevel();

    Visit();
    Click(Menu(u"vos_btn_main_party"));
    ASSERT_EQ(m_World.ui->m_InputLevel, 1);
    m_Hub->OnSequenceLeave(0);
    EXPECT_EQ(m_World.ui->m_InputLevel, 0);
    EXPECT_EQ(m_Hub->GetDeckList()->GetModalPriority(), 0);
    EXPECT_EQ(m_Hub->GetDeckList()->GetElementCount(), 0);
}

TEST_F(SeqVosHubTest, TheStandingPictureNeedsAKnownCharacter) {
    DBVynCharRecord* chara = m_EngineTables.Tables().m_VynChar.GetRecord(3);
    chara->ID = 3;
    chara->CharName = u"Ayu";
    chara->StandPath = u"cg/stand/";
    m_Game->Write("cg/stand/keep", "");
    const uint32_t pixels[4] = {0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u};
    ASSERT_EQ(GxSavePngFile(m_Game->Path(u"cg/stand/ayu_base.png"), 2, 2, pixels), 1);
    // The first name is the character and the rest are its layers. No names, or an unknown
    // character, show nothing; a layer without a file, such as "missing", is passed over and the
    // others still show.
    const struct {
        std::vector<GxWString> names;
        bool shown;
    } cases[] = {{{}, false}, {{u"Nobody", u"ayu_base"}, false}, {{u"Ayu", u"ayu_base", u"missing"}, true}};
    for (const auto& c : cases) {
        // The rounds share one hub, so the leave at the end of each has to clear the picture
        // before the next can start from an empty layer.
        m_User->m_MainStandLayerNames = c.names;
        Visit();
        GxTaskLayer* stand = m_Hub->GetStandLayer();
        EXPECT_EQ(stand->HasContent(), c.shown) << c.names.size();
        if (c.shown) {
            EXPECT_EQ(stand->GetPos(), GxVector3(240, 120, 0));
            EXPECT_EQ(stand->GetOrderZ(), 11000.0f);
        }
        m_Hub->OnSequenceLeave(0);
        EXPECT_FALSE(stand->HasContent());
    }
}

TEST_F(SeqVosHubTest, HelpTextsAndScriptButtons) {
    EnterHub();
    GxTaskUIBase* help = Widget(m_Hub->GetUIFolder(), u"vos_tip_helpwindow");
    Menu(u"vos_btn_chara_ayu")->RaiseEvent(kUIEventMouseEnter);
    // Hover events are queued, so the help text changes on the next update.
    Step();
    EXPECT_EQ(help->GetText(), u"Talk");
    Menu(u"vos_btn_chara_ayu")->RaiseEvent(kUIEventMouseLeave);
    Step();
    EXPECT_EQ(help->GetText(), u"");
    Menu(u"vos_btn_chara_ayu")->RaiseEvent(kUIEventMouseEnter);
    // Entered with no leave in between, so the later widget decides. Had this event been ignored,
    // "Talk" would be left in the window.
    Menu(u"vos_btn_main_collection")->RaiseEvent(kUIEventMouseEnter);
    Step();
    EXPECT_EQ(help->GetText(), u"") << "a \"*\" description shows nothing";
    // A button with a label starts its script.
    Click(Menu(u"vos_btn_chara_ayu"));
    // This test loads no story, so the label the button asked for can be read from the error
    // report.
    EXPECT_TRUE(AskedForLabel("EV_CHAT"));
}

TEST_F(SeqVosHubTest, CarriedCardsStayOnlyWhenTheScriptKeptThem) {
    for (const bool kept : {false, true}) {
        // The pool outlives a round, so the first round's card must not be counted in the second.
        Pool().Clear();
        VosCardParam* carried = Pool().AddCard(1, 12, true);
        ASSERT_NE(carried, nullptr);
        // What the take-over's label runs when it keeps them ("vos_DecideTempCardGet").
        if (kept) Pool().CommitTempCards();
        Visit();
        EXPECT_EQ(Pool().GetOwnedList().GetCount(), kept ? 1 : 0) << kept;
        m_Hub->OnSequenceLeave(0);
    }
}

}  // namespace

namespace {

// The hub on a device of the logical screen's size, for the places of the status line.
class SeqVosHubScreenTest : public SeqVosHubTest {
protected:
    // Set in the constructor because it runs before SetUp, so the size is already in place when
    // the base prepares the test.
    SeqVosHubScreenTest() {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
    }
};

TEST_F(SeqVosHubScreenTest, TheStatusLineDrawsTheMoneyAndCardCountAtTheirPlaces) {
    // Solid block glyphs make a pixel inside a character white and one in a space black, whatever
    // the character.
    MakeBlockFont(3);
    PoolCard(1);
    PoolCard(2);
    m_User->m_Money = 1234;
    EnterHub();
    const std::vector<uint32_t>& screen = DrawAndReadScreen([this] { m_Hub->GetStatusLine()->Draw(0, 0); });
    // Released ahead of the ASSERT, which on failure returns from the test and would skip it.
    GxGetBitmapFont(3)->Release();
    ASSERT_EQ(screen.size(), 1280u * 720u);
    // Pixels run row by row, 1280 to a row. A character cell is 8 wide, so the money's digits
    // start at 1145 + 2 * 8 = 1161 and the card count's at 951 + 3 * 8 = 975.
    const auto at = [&screen](int32_t x, int32_t y) { return screen[static_cast<size_t>(y) * 1280 + x]; };
    // "  1234" at (1145, 23): two empty cells, then the digits from x 1161 to 1193.
    EXPECT_EQ(at(1150, 27), kBlack) << "the money's first space";
    EXPECT_EQ(at(1163, 27), 0xFFFFFFFFu) << "the money's first digit";
    EXPECT_EQ(at(1191, 27), 0xFFFFFFFFu) << "its last digit";
    EXPECT_EQ(at(1196, 27), kBlack) << "after the money";
    // "   2/2000" at (951, 23): three empty cells, then "2/2000" from x 975 to 1023.
    EXPECT_EQ(at(971, 27), kBlack);
    EXPECT_EQ(at(977, 27), 0xFFFFFFFFu);
    EXPECT_EQ(at(1021, 27), 0xFFFFFFFFu);
    EXPECT_EQ(at(1026, 27), kBlack);
    EXPECT_EQ(at(977, 34), kBlack) << "below the line";
}

}  // namespace

namespace {

// The hub drawn through the frame's render targets, for the save's thumbnail.
class SeqVosHubCaptureTest : public SeqVosHubTest {
protected:
    void SetUp() override {
        SeqVosHubTest::SetUp();
        ASSERT_TRUE(GxCreateFrameRenderTargets());
        // The thumbnail belongs to the frame's render targets, so the core has to draw through
        // them and not through the fixture's plain render.
        m_World.core.SetSceneRender(&GxGetFrameRenderTargets());
    }
    void TearDown() override {
        // The core is pointed back before the targets are released, otherwise it would keep a
        // render that is gone. The base TearDown comes last because it takes down the world used
        // here.
        m_World.core.SetSceneRender(&m_World.render);
        GxReleaseFrameRenderTargets();
        SeqVosHubTest::TearDown();
    }
    // The thumbnail's pixel (160 x 90, one per 8 x 8 block of the screen).
    static uint32_t Thumb(int32_t x, int32_t y) {
        // Four bytes to a pixel: (150, 85) is pixel 85 * 160 + 150 = 13750, at byte 55000, and
        // covers the screen block that starts at (1200, 680).
        return GxLoadLE<uint32_t>(GxGetFrameRenderTargets().GetThumbnail().GetData() + (y * 160 + x) * 4);
    }
};

TEST_F(SeqVosHubCaptureTest, TheSaveButtonTakesTheThumbnailOfTheHubAsItIsNow) {
    StandIn(u"SeqSave");
    EnterHub();
    // The buffer has its full 57600 bytes before a picture is taken.
    ASSERT_EQ(GxGetFrameRenderTargets().GetThumbnail().GetSize(), 160u * 90u * 4u);
    // Below the menu, where no widget stands: the background alone.
    m_Hub->GetBGLayer()->LoadSolidColor(0xFF2040C0u, 0);
    Click(Menu(u"vos_btn_main_save"));
    // The picture shows the hub although the save scene is already pending, so it was taken before
    // the change.
    EXPECT_EQ(Thumb(150, 85), 0xFF2040C0u);
    EXPECT_EQ(Pending(), u"SeqSave");

    // A second save shows the screen as it is then, not the first picture.
    m_Hub->GetBGLayer()->LoadSolidColor(0xFF10A010u, 0);
    m_Hub->CaptureForSave();
    EXPECT_EQ(Thumb(150, 85), 0xFF10A010u);
}

}  // namespace
