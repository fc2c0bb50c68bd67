// The battle scene assembled with this library's parts: the view folder's
// camera and boards, the first view of a battle, the action menu, and the
// targeting error through the real user dialog.
#include "game/battlescene/vos_battle_scene_view.h"

#include <gtest/gtest.h>

#include "foundation/random.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battlescene/vos_battle_board.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_widget_registry.h"
#include "support/game/battle/vos_battle_layout_fixture.h"
#include "ui/ui_value_widgets.h"

namespace {

class VosAssembledBattleTest : public VosBattleTestBase {
protected:
    VosAssembledBattleTest() : m_Layouts(m_World) {
        VosRegisterGameWidgets(VosGetUIWidgetFactory());
        DBUIModuleRecord* item = m_Layouts.Tables().m_UIModule.GetRecord(20);
        item->ID = 20;
        item->Name = u"list_item";
        item->UIType = VosTaskUIListViewItemIs::kUIType;
        m_Layouts.Tables().m_UIModule.AddNameMap(u"list_item", 20);
        m_Layouts.Retype(u"vos_btn_actmenu", u"list_item");
        m_PreviousParts = VosSetBattleSceneParts(&m_Parts);
        m_Battle = VosRebuildBattleScene(m_Battle, m_World.root);
        m_Battle->SetCrtRandom(&m_Crt);
        m_View = VosInstallBattleView(*m_Battle);
        m_Overlay = new GxFakeOverlay(m_World.root, m_Journal);
        MakeFullDecks();
    }
    ~VosAssembledBattleTest() override { VosSetBattleSceneParts(m_PreviousParts); }

    VosTaskUIListViewItemIs* Item(int32_t i) const {
        return dynamic_cast<VosTaskUIListViewItemIs*>(m_Battle->m_ActionMenuButtons[i]);
    }

    VosBattleLayoutScope m_Layouts;
    VosBattleViewParts m_Parts;
    VosBattleSceneParts* m_PreviousParts = nullptr;
    VosBattleStagingView* m_View = nullptr;
    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay = nullptr;
};

TEST_F(VosAssembledBattleTest, TheViewHoldsTheCameraBoardAndTraysAndABattleStartsOnItsFirstView) {
    auto* view = dynamic_cast<GxTaskFolder*>(m_Battle->GetFirstChild()->GetFirstChild());
    ASSERT_NE(view, nullptr);
    GxTaskBase* child = view->GetFirstChild();
    auto* camera = dynamic_cast<VosTaskBattleCamera*>(child);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetTaskName(), u"CAMERA:SeqVosBattle");
    EXPECT_EQ(camera->m_FollowMode, 1);
    EXPECT_EQ(m_View->GetCamera(), camera);  // the view uses that camera, no second one
    auto* board = dynamic_cast<VosTaskBattleBG*>(child = child->GetNextSibling());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetTaskName(), u"BG:SeqVosBattle");
    EXPECT_FALSE(board->m_IsHandCardTray);
    // The overlays come between the board and the trays, knowing the scene and the installed view.
    auto* overlay = dynamic_cast<VosTaskBattleOverlay*>(child = child->GetNextSibling());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetTaskName(), u"OVERLAY:SeqVosBattle");
    auto* uiOverlay = dynamic_cast<VosTaskBattleUIOverlay*>(child = child->GetNextSibling());
    ASSERT_NE(uiOverlay, nullptr);
    EXPECT_EQ(uiOverlay->GetTaskName(), u"UIOVERLAY:SeqVosBattle");
    for (auto* knows : {&overlay->m_pBattleSeq, &uiOverlay->m_pBattleSeq}) EXPECT_EQ(*knows, m_Battle);
    auto* trays = dynamic_cast<VosTaskBattleBG*>(child = child->GetNextSibling());
    ASSERT_NE(trays, nullptr);
    EXPECT_EQ(trays->GetTaskName(), u"BGHANDCARD:SeqVosBattle");
    EXPECT_TRUE(trays->m_IsHandCardTray);
    EXPECT_EQ(trays->m_DrawOrderZ, 600.0f);
    EXPECT_EQ(trays->GetNextSibling(), nullptr);
    // The input manager stands after the UI folder, the cards' folder before it.
    std::vector<GxWString> folders;
    for (GxTaskBase* next = view->GetParent()->GetFirstChild(); next != nullptr;
         next = next->GetNextSibling())
        folders.push_back(next->GetTaskName());
    const std::vector<GxWString> expected = {
        u"$VIEW:SeqVosBattle",    u"$CARD:SeqVosBattle",   u"$UI:SeqVosBattle",
        u"$BATMAN:SeqVosBattle",  u"$EFFECT:SeqVosBattle", u"$EFFECT_ONCE:SeqVosBattle",
        u"$BGLAYER:SeqVosBattle", u"$UIINFO:SeqVosBattle", u"$UIHELP:SeqVosBattle"};
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(m_Battle->GetInputManagerTask(), m_World.manager->FindTaskByName(u"$BATMAN:SeqVosBattle"));
    EXPECT_TRUE(m_Battle->GetMissingWidgets().empty());
    // The card information plates follow the scene's step.
    m_Battle->GetStaging().ShowCardInfo(false);
    EXPECT_FALSE(overlay->m_IsShowCardInfo);
    m_Battle->GetStaging().ShowCardInfo(true);
    EXPECT_TRUE(overlay->m_IsShowCardInfo);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_NE(Item(i), nullptr);
        EXPECT_NE(Item(i)->GetStateFlags() & 0x2u, 0u);
        EXPECT_TRUE(Item(i)->m_IsDrawCellsDisabled);
    }

    camera->m_Current.m_Zoom = 3.0f;
    m_Battle->InitBattle();
    const GxVector4 eye = camera->m_Current.m_CameraPos;
    const GxVector4 look = camera->m_Current.m_LookAt;
    EXPECT_EQ(GxVector3(eye.x, eye.y, eye.z), GxVector3(-100.0f, 415.0f, 370.0f));
    EXPECT_EQ(GxVector3(look.x, look.y, look.z), GxVector3(-100.0f, -20.0f, -80.0f));
    for (const VosBattleCameraMove* move : {&camera->m_Start, &camera->m_Target, &camera->m_Current})
        EXPECT_FLOAT_EQ(move->m_Zoom, 1.4f);
    EXPECT_EQ(camera->m_Current.m_ZoomSpeed, 0.0f);
    // The developer's key switches the follow mode off and on.
    m_World.config->m_DebugModeFlag = true;
    m_Battle->OnKeyDown('P', 0);
    EXPECT_EQ(camera->m_FollowMode, 0);
    m_Battle->OnKeyDown('P', 0);
    EXPECT_EQ(camera->m_FollowMode, 1);
    m_World.config->m_DebugModeFlag = false;
    // The hit-point bars show the placed cards.
    auto* bar = dynamic_cast<GxTaskUIHBarIs*>(m_Battle->m_StatusWidgets[0][1]);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMax(), BattleCard(1, 0)->m_pCardParam->CalcMaxHP());
}

// The attack number is coloured by the correction the leader's passive gives
// at the time of the menu: green when it raises the attack, yellow when it
// lowers it, the text's own white when it leaves it.
TEST_F(VosAssembledBattleTest, TheActionMenusAttackIsColouredByTheLeadersPassive) {
    m_Battle->InitBattle();
    Skill(kAttackSkill, u"Strike").SkillGroup = 4;
    DBVosSkillRow& aura = Skill(20, u"Aura");
    aura.SkillType = 2;
    aura.SkillEffect = 80;  // attack of the side
    aura.TargetRange = 4;
    aura.InvokeRate = 100;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(20, u"Aura");
    m_PlayerLeader->BuildSkillParams();
    VosCardParam* guardian = BattleCard(1, 0)->m_pCardParam;
    const struct {
        int32_t power;
        GxFColor colour;
    } cases[] = {
        {25, GxFColor(0.0f, 0.8f, 0.0f, 1.0f)},
        {-25, GxFColor(0.8f, 0.8f, 0.0f, 1.0f)},
        {0, GxFColor(1.0f, 1.0f, 1.0f, 1.0f)},
    };
    for (const auto& c : cases) {
        aura.EffectPower = c.power;
        VosOpenCardActionMenu(*m_Battle, guardian);
        const VosListItemCell& attack = Item(0)->GetElement().m_Cells.at(4);
        EXPECT_EQ(attack.m_Color.r, c.colour.r) << c.power;
        EXPECT_EQ(attack.m_Color.g, c.colour.g) << c.power;
        EXPECT_EQ(attack.m_Color.b, c.colour.b) << c.power;
    }
}

TEST_F(VosAssembledBattleTest, TheActionMenusAttackDrawsNothingFromTheRulesGenerator) {
    // A passive that works by chance: the shown attack must not roll for it,
    // or a duel would replay differently once its menu was shown.
    m_Battle->InitBattle();
    Skill(kAttackSkill, u"Strike").SkillGroup = 4;
    DBVosSkillRow& aura = Skill(20, u"Aura");
    aura.SkillType = 2;
    aura.SkillEffect = 80;
    aura.TargetRange = 4;
    aura.InvokeRate = 50;
    aura.EffectPower = 25;
    m_Tables->m_Card.GetRecord(kLeaderCard)->LeaderSkill[1] = Ref(20, u"Aura");
    m_PlayerLeader->BuildSkillParams();
    GxMTSeed(7, GxGetGlobalMTState());
    GxMTState before = GxGetGlobalMTState();
    VosOpenCardActionMenu(*m_Battle, BattleCard(1, 0)->m_pCardParam);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(GxRandomRange(32767, GxGetGlobalMTState()), GxRandomRange(32767, before)) << i;
}

TEST_F(VosAssembledBattleTest, TheActionMenuShowsTheCardsSkillsAndChoicesAndLaysOutTheVisibleOnes) {
    m_Battle->InitBattle();
    Skill(kAttackSkill, u"Strike").SkillGroup = 4;
    Skill(kAttackSkill, u"Strike").Cost = 3;
    VosCardParam* guardian = BattleCard(1, 0)->m_pCardParam;
    VosOpenCardActionMenu(*m_Battle, guardian);
    const VosListItemElement& skill = Item(0)->GetElement();
    ASSERT_EQ(skill.m_Cells.size(), 5u);
    const struct { float x, y; } places[] = {{8, 4}, {36, 8}, {54, 8}, {290, 8}, {326, 9}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(skill.m_Cells[i].m_Offset.x, places[i].x) << i;
        EXPECT_EQ(skill.m_Cells[i].m_Offset.y, places[i].y) << i;
    }
    EXPECT_EQ(skill.m_Cells[1].m_Text, u"3");
    EXPECT_EQ(skill.m_Cells[2].m_Text, guardian->GetSkillParam(0)->m_ShowName);
    EXPECT_EQ(skill.m_Cells[3].m_Text, u"威力");
    EXPECT_EQ(skill.m_Cells[4].m_Text, GxFormatString(u"%d", guardian->CalcAttackWithSkill(0, m_Battle)));
    EXPECT_TRUE(Item(0)->IsVisible());
    EXPECT_FALSE(Item(1)->IsVisible());  // no second skill
    EXPECT_EQ(Item(2)->GetElement().m_Cells.at(0).m_Text, u"移动");
    EXPECT_FALSE(Item(3)->IsVisible());  // a guardian on the field does not go back from here
    EXPECT_TRUE(Item(2)->IsEnabled());

    // A guardian that moved this turn cannot move again; the layout stacks the shown items.
    guardian->m_ActionState = 1;
    VosOpenCardActionMenu(*m_Battle, guardian);
    EXPECT_FALSE(Item(2)->IsEnabled());
    VosLayoutCardActionMenu(*m_Battle);
    const struct {
        int32_t item;
        float y;
    } stacked[] = {{0, 452}, {2, 484}, {4, 516}};
    for (const auto& s : stacked) {
        EXPECT_EQ(Item(s.item)->GetPos().x, 462.0f);
        EXPECT_EQ(Item(s.item)->GetPos().y, s.y);
        EXPECT_TRUE(Item(s.item)->IsRunning());
    }
    EXPECT_TRUE(m_Battle->IsActionMenuOpen());

    // A leader has neither "move" nor "return"; SkillGroup 2 shows no power cells.
    Skill(kAttackSkill, u"Strike").SkillGroup = 2;
    VosOpenCardActionMenu(*m_Battle, BattleCard(0, 0)->m_pCardParam);
    EXPECT_EQ(Item(0)->GetElement().m_Cells.size(), 3u);
    EXPECT_FALSE(Item(2)->IsVisible());
    EXPECT_FALSE(Item(3)->IsVisible());
    EXPECT_TRUE(Item(4)->IsVisible());
    // Under the tutorial the items follow its bits.
    m_Battle->m_IsTutorial = true;
    m_Battle->m_TutorialMask.Set(12, true);
    m_Battle->m_TutorialMask.Set(21, true);
    VosOpenCardActionMenu(*m_Battle, guardian);
    EXPECT_FALSE(Item(0)->IsEnabled());
    EXPECT_FALSE(Item(4)->IsEnabled());
}

TEST_F(VosAssembledBattleTest, TheTargetingErrorOpensTheRealDialogOnlyUnderManualInput) {
    m_Battle->InitBattle();
    m_Battle->m_IsManualInput = false;
    m_Battle->ShowTargetErrorMessage();
    EXPECT_TRUE(m_Journal.empty());
    m_Battle->m_IsManualInput = true;
    m_Battle->ShowTargetErrorMessage();
    ASSERT_EQ(m_Journal.size(), 1u);
    EXPECT_EQ(m_Journal[0].rfind("OpenUser ", 0), 0u);
    EXPECT_EQ(m_Overlay->m_UserDialogID, u"SeqVosBattle_TARGETERROR");
    // Its OK closes it through the scene.
    auto* ok = new GxFakeWidget(m_Battle->GetUIHelpFolder(), nullptr, u"btn_dlguser_ok", 0);
    GxUIEvent event;
    event.m_Sender = ok;
    EXPECT_EQ(m_Battle->OnUIButtonEvent(ok, &event), 1);
    EXPECT_EQ(m_Journal.back(), "CloseUser(sound)");
}

}  // namespace
