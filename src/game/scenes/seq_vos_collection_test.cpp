// The collection screen: the saved tab decides the kind mask, the radio button
// and the top index together; a tab press stores its page and refills the
// grid with that kind, uncollected cards as backs; the back button; the
// collected count; a layout without a tab or the back button.
#include "game/scenes/seq_vos_collection.h"

#include "core/fonts.h"
#include "core/shared_asset.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "graphics/font_data.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_button.h"

namespace {

constexpr const char* kTabs[] = {"vos_btn_decktab_all",   "vos_btn_decktab_leader", "vos_btn_decktab_warden",
                                 "vos_btn_decktab_spell", "vos_btn_decktab_trap",   "vos_btn_decktab_item"};

class SeqVosCollectionTest : public VosScreenTest {
protected:
    // The screen's layout; a name in `leaveOut` is not made. Radio "all" starts on.
    void Layout(const std::string& leaveOut = "") {
        const std::string ui = "$UI:SeqVosCollection";
        std::vector<VosTestLayoutRow> rows = {
            {ui, "text", "vos_tip_carddesc_collection"},
            {ui, "lview_collection", "vos_lview_collection", 0, 0, 0},
            {ui, "btn", "vos_btn_back_collection", 0, 1100, 650},
            {"vos_lview_collection", "press", "vos_btn_scroll_up_large", 0, 1010, 80},
            {"vos_lview_collection", "press", "vos_btn_scroll_down_large", 0, 1010, 560},
            {"vos_lview_collection", "vsld", "vos_vsld_scroll_collection", 0, 1010, 120},
        };
        for (int32_t i = 0; i < 6; ++i) {
            VosTestLayoutRow tab{ui, "radio", kTabs[i], 0, 100.0f * i, 0, 1};
            tab.value = i == 0 ? 1 : 0;
            rows.push_back(tab);
        }
        std::erase_if(rows, [&](const VosTestLayoutRow& row) { return row.task == leaveOut; });
        LoadLayout(rows);
    }
    // Catalogue rows: `spells` spells from row 10 on, then three traps from
    // row 100 (beside the fixture's rows 1-3); the catalogue built and the
    // even rows from 10 on collected.
    void Catalogue(int32_t spells) {
        for (int32_t i = 0; i < spells; ++i) Card(10 + i, u"spell" + GxFormatString(u"%d", i), kVosCardSpell);
        for (int32_t i = 0; i < 3; ++i) Card(100 + i, u"trap" + GxFormatString(u"%d", i), kVosCardTrap);
        Pool().InitCatalog();
        Pool().BuildCatalogCards();
        std::vector<VosCardCollect>& catalog = Pool().GetCatalog();
        for (size_t id = 0; id < catalog.size(); ++id)
            catalog[id].m_IsCollect = id % 2 == 0 && id >= 10 && !catalog[id].m_Name.empty();
    }
    GxTaskUIBase* Tab(SeqVosCollection* scene, int32_t i) {
        return Widget(scene->GetUIFolder(), GxUtf8ToWide(kTabs[i]).c_str());
    }
};

TEST_F(SeqVosCollectionTest, EntryTakesTheKindMaskRadioAndTopIndexFromTheSavedTab) {
    Layout();
    Catalogue(45);
    VosUISetting& setting = m_User->m_UISetting;
    setting.m_Collection_CardListCardTabPage = 4;
    setting.m_Collection_CardListTopIndexes[0] = 1;
    setting.m_Collection_CardListTopIndexes[3] = 2;
    auto* scene = Enter(new SeqVosCollection(m_World.root));

    EXPECT_EQ(scene->GetFilter().m_KindMask, 4);
    EXPECT_TRUE(Tab(scene, 3)->GetValueBool()) << "the spell tab's radio is the one on";
    EXPECT_FALSE(Tab(scene, 0)->GetValueBool()) << "the layout's first radio went off";
    VosTaskUICollectionCardListViewFx* view = scene->GetListView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetElementCount(), 5) << "45 spells in rows of 10";
    EXPECT_EQ(view->GetValueInt(), 2) << "the spell tab's top index";
    for (int32_t i = 0; i < view->GetMiniCardCount(); ++i) {
        const VosCardParam* card = view->GetMiniCard(i)->GetCard();
        if (card != nullptr) EXPECT_EQ(card->GetCardType(), kVosCardSpell);
    }
    EXPECT_EQ(scene->GetCollectedCount(), 25) << "rows 10, 12 .. 54, 100 and 102";
}

TEST_F(SeqVosCollectionTest, ATabStoresItsPageAndShowsItsKindWithBacksAndTheBackButtonGoesHome) {
    Layout();
    Catalogue(4);
    GxSharedAssetManage* assets = m_World.core.CreateSharedAssetManage();
    GxSharedScope* cardImages = assets->CreateScope(GxSharedAssetManage::kScopeScene);
    auto* scene = Enter(new SeqVosCollection(m_World.root));
    TakeSounds();
    // A face picture the large card asked for while the last list was shown.
    cardImages->LoadTexture(u"cg/card/bolt.png", 1);
    ASSERT_EQ(cardImages->GetAssetCount(), 1u);
    Click(Tab(scene, 4));
    EXPECT_EQ(cardImages->GetAssetCount(), 0u) << "the refill let the loaded faces go first";
    EXPECT_EQ(m_User->m_UISetting.m_Collection_CardListCardTabPage, 5);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"2/5"});
    EXPECT_EQ(scene->GetFilter().m_KindMask, 8);
    VosTaskUICollectionCardListViewFx* view = scene->GetListView();
    ASSERT_EQ(view->GetElementCount(), 1);
    // Traps 3, 100, 101, 102: rows 100 and 102 are collected, the others are
    // backs that cannot be clicked.
    const int32_t shown[] = {0, 100, 0, 102};
    for (int32_t i = 0; i < 4; ++i) {
        const VosTaskUIMiniCardBase* mini = view->GetMiniCard(i);
        EXPECT_TRUE(mini->IsVisible()) << i;
        EXPECT_EQ(mini->GetCard() != nullptr ? mini->GetCard()->m_CardID : 0, shown[i]) << i;
        EXPECT_EQ(mini->m_IsClickable, shown[i] != 0) << i;
    }
    EXPECT_FALSE(view->GetMiniCard(4)->IsVisible());

    StandIn(u"SeqVosMain");
    Click(Widget(scene->GetUIFolder(), u"vos_btn_back_collection"));
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"0/5"});
    EXPECT_EQ(Pending(), u"SeqVosMain");
    m_World.core.DeleteTaskManage();
    assets->Flush();
}

TEST_F(SeqVosCollectionTest, TheCountIsThreeWideAndAMissingWidgetIsReportedOnceAndSkipped) {
    Layout("vos_btn_decktab_item");
    Catalogue(0);
    std::vector<VosCardCollect>& catalog = Pool().GetCatalog();
    for (size_t id = 0; id < catalog.size(); ++id) catalog[id].m_IsCollect = id >= 1 && id <= 42;
    m_User->m_UISetting.m_Collection_CardListCardTabPage = 6;
    auto* scene = Enter(new SeqVosCollection(m_World.root));
    EXPECT_EQ(scene->GetCountText(), u" 42");
    EXPECT_TRUE(
        ReportedOnce(u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません "
                     u"$UI:SeqVosCollection:vos_btn_decktab_item[0]\n"));
    // The item tab still lists items (none here) without its button.
    EXPECT_EQ(scene->GetFilter().m_KindMask, 16);
    EXPECT_EQ(scene->GetListView()->GetElementCount(), 0);
    Step(3);
    EXPECT_TRUE(
        ReportedOnce(u"GxTaskFolder::GetTaskLocal/ローカルタスクが存在しません "
                     u"$UI:SeqVosCollection:vos_btn_decktab_item[0]\n"));
}

}  // namespace

namespace {

// The collection on a device of the logical screen's size, for the count's place.
class SeqVosCollectionScreenTest : public SeqVosCollectionTest {
protected:
    SeqVosCollectionScreenTest() {
        m_BackBufferWidth = 1280;
        m_BackBufferHeight = 720;
    }
};

TEST_F(SeqVosCollectionScreenTest, TheCountIsDrawnInFontEightAtTheTopRight) {
    MakeBlockFont(8);
    Layout();
    Catalogue(0);
    std::vector<VosCardCollect>& catalog = Pool().GetCatalog();
    for (size_t id = 0; id < catalog.size(); ++id) catalog[id].m_IsCollect = id >= 1 && id <= 42;
    auto* scene = Enter(new SeqVosCollection(m_World.root));
    const std::vector<uint32_t>& screen =
        DrawAndReadScreen([scene] { scene->Draw(SeqVosScreen::kDrawOverWidgets, 5); });
    GxGetBitmapFont(8)->Release();
    ASSERT_EQ(screen.size(), 1280u * 720u);
    const auto at = [&screen](int32_t x, int32_t y) { return screen[static_cast<size_t>(y) * 1280 + x]; };
    // " 42" at (1130, 18): an empty cell, then the two digits from x 1138 to 1154.
    EXPECT_EQ(at(1134, 22), kBlack);
    EXPECT_EQ(at(1140, 22), 0xFFFFFFFFu);
    EXPECT_EQ(at(1152, 22), 0xFFFFFFFFu);
    EXPECT_EQ(at(1157, 22), kBlack);
}

}  // namespace
