// The input manager on a board of drawn card actors under the battle camera,
// with a scripted cursor and clicks: picking, highlights, the clicks into the
// selection slots, the hand hover, the camera follow and the card-info tip.
#include "game/battlescene/vos_battle_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/task_folder.h"
#include "foundation/random.h"
#include "foundation/text_convert.h"
#include "game/battle/battle_states_test_fixture.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_battle_view_test_fixture.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "platform/window/window_message.h"
#include "support/foundation/log_capture.h"

namespace {

constexpr int64_t kInputFrameUs = 16'667;
const std::string kSelect = "sounds/battle/16_カードを選ぶ_01.wav";
const std::string kLock = "sounds/battle/21_ターゲットロック_01.wav";
// Category bits of the target filter: the player's leader and field guardians,
// the enemy's leader and field guardians.
constexpr uint32_t kPlayerLeader = 1u << 6;
constexpr uint32_t kEnemyGuardians = 1u << 13;
constexpr uint32_t kEnemyLeader = 1u << 17;

GxVector3 Xyz(const GxVector4& v) {
    return GxVector3(v.x, v.y, v.z);
}

// A guardian-deck slot whose hover a test sets.
class VosHoverableMiniCard : public VosTaskUIMiniCardBase {
public:
    using VosTaskUIMiniCardBase::VosTaskUIMiniCardBase;
    void SetHovered(bool on) { m_HoverCount = on ? 1 : 0; }
};

VosTaskUIMiniCardBase* VosCreateHoverableMiniCard(GxTaskFolder* parent, const GxWChar* localName,
                                                  int32_t localIndex) {
    return new VosHoverableMiniCard(parent, localName, localIndex);
}

// Drawn card actors and hoverable deck slots, installed before the battle builds them.
struct VosDrawnCardsBeforeTheBattle {
    VosDrawnCardsBeforeTheBattle() {
        m_Previous = VosSetBattleCardCreator(&VosCreateBattleCardView);
        m_PreviousMini = VosSetMiniCardCreator(&VosCreateHoverableMiniCard);
    }
    ~VosDrawnCardsBeforeTheBattle() {
        VosSetBattleCardCreator(m_Previous);
        VosSetMiniCardCreator(m_PreviousMini);
    }
    VosBattleCardCreateFunc m_Previous = nullptr;
    VosMiniCardCreateFunc m_PreviousMini = nullptr;
};

// The tip panel, counting how often its text is set.
class VosCountingTip : public GxFakeWidget {
public:
    using GxFakeWidget::GxFakeWidget;
    void SetText(const GxWString& text) override {
        ++m_Sets;
        GxFakeWidget::SetText(text);
    }
    int32_t m_Sets = 0;
};

class VosBattleInputTest : public VosDrawnCardsBeforeTheBattle, public VosBattleTestBase {
protected:
    VosBattleInputTest() : m_View(*m_Battle) {
        MakeFullDecks();
        m_Battle->InitBattle();
        // The camera projects onto the logical screen, where the cursor lives.
        GxGraphics::GetViewportRect(&m_PreviousViewport);
        GxGraphics::SetViewport(nullptr);
        m_Camera = new VosTaskBattleCamera(m_World.root);
        m_Camera->Update(0, kInputFrameUs);
        m_View.SetCamera(m_Camera);
        m_Battle->SetStaging(&m_View);
        m_Input = VosInstallBattleInput(*m_Battle, m_Camera);
        // The choosing states only mark the state; their own work is tested with the rules.
        for (const GxWChar* name : {u"StateCardSelect", u"StateTargetSelect", u"StateActionSelect"}) {
            m_Battle->GetStateMachine()->RemoveState(name);
            m_Battle->GetStateMachine()->AddState(std::make_unique<VosRecordedState>(m_Battle, &m_Entries),
                                                  name);
        }
        m_Battle->m_IsManualInput = true;
        m_Battle->m_CurrentSide = 0;
        m_Overlay = new GxFakeOverlay(m_World.root, m_Journal);
        // The scene's own help folder (empty without the battle layouts) takes the tip.
        m_Tip = new VosCountingTip(m_Battle->GetUIHelpFolder(), nullptr, u"vos_tip_cardinfo_battle", 0);
        SetWindowActive(true);
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t i = 0; i < 4; ++i) BattleCard(i, side)->UpdateStep(0);
        }
    }
    ~VosBattleInputTest() override {
        m_Battle->SetStaging(nullptr);
        GxGraphics::SetViewport(&m_PreviousViewport);
    }

    static void SetWindowActive(bool active) {
        GxSysWindowMessage message;
        message.m_Message = GX_WM_ACTIVATE;
        message.m_WParam = active ? 1 : 0;
        GxCore::GetInstance()->WndProc(message);
    }
    void Enter(const GxWChar* state) { m_Battle->GetStateMachine()->ChangeState(state); }
    // Where a card's centre lies on the logical screen.
    static GxVector2 Screen(const VosTaskBattleCard* card) {
        GxVector3 world;
        GxVector3().TransformCoord(world, card->m_WorldMatrix);
        GxVector3 screen;
        world.TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
        return GxVector2(screen.x, screen.y);
    }
    void PointAt(const VosTaskBattleCard* card) {
        const GxVector2 at = Screen(card);
        m_Cursor.MoveTo(at.x, at.y);
        m_At = at;
    }
    void MoveCursor(float x, float y) {
        m_Cursor.MoveTo(x, y);
        m_At = GxVector2(x, y);
    }
    VosTaskBattleCard* Hovered() {
        m_Input->OnUpdateMain();
        return m_Input->GetHoverCard();
    }
    void Click() {
        m_Input->OnUpdateMain();
        m_Input->OnClick(m_At);
    }
    VosTaskBattleCard* Slot(int32_t n) const { return m_Battle->m_BattleManage.FindSelectTask(n); }
    // A card of the player's deck shown in hand slot `slot`.
    VosTaskBattleCard* HandCard(int32_t slot) {
        VosTaskBattleCard* card = m_Battle->GetDeckCardTask(0, 29 - slot);
        card->m_DisplayState = kVosDisplayHand;
        card->Resume();
        card->ClearActions();
        card->SetPos(VosCalcHandSlotPos(slot, 0));
        card->SetRot(GxVector3(30.0f, 0.0f, 0.0f));
        card->UpdateStep(0);
        m_Battle->m_HandCards[0].push_back(card);
        return card;
    }
    GxWString TitleOf(VosTaskBattleCard* card) const {
        GxWString text;
        card->m_pCardParam->BuildTitleText(text, m_Battle, 11);
        return text;
    }

    GxRect m_PreviousViewport{};
    VosSoundNotingView m_View;
    VosTaskBattleCamera* m_Camera = nullptr;
    VosTaskUIBattleManage* m_Input = nullptr;
    GxTestCalls m_Journal;
    GxFakeOverlay* m_Overlay = nullptr;
    VosCountingTip* m_Tip = nullptr;
    GxTestCursor m_Cursor;
    GxVector2 m_At{-1.0f, -1.0f};
    int32_t m_Entries = 0;
};

TEST_F(VosBattleInputTest, PickingTakesTheNearestCardAndOnlyFromTheBoardRowsWhileChoosing) {
    Enter(u"StateCardSelect");
    VosTaskBattleCard* leader = BattleCard(0, 0);
    ASSERT_NE(leader->m_pCardParam, nullptr);
    PointAt(leader);
    EXPECT_EQ(Hovered(), leader);

    // A hand card between the camera and the leader, later in the card folder: the nearer wins.
    VosTaskBattleCard* hand = HandCard(0);
    const GxVector3 eye = GxGraphics::GetCamera().GetEye();
    const GxVector3 at = leader->GetPos();
    hand->SetPos(
        GxVector3(at.x + (eye.x - at.x) * 0.4f, at.y + (eye.y - at.y) * 0.4f, at.z + (eye.z - at.z) * 0.4f));
    hand->UpdateStep(0);
    EXPECT_EQ(Hovered(), hand);
    hand->SetPos(GxVector3(400.0f, 0.0f, 400.0f));
    hand->UpdateStep(0);

    // A leader grown over the whole board: where the cursor may pick.
    leader->SetScale(GxVector3(20.0f, 20.0f, 20.0f));
    leader->UpdateStep(0);
    struct Row {
        float x, y;
        bool picks;
    };
    const Row rows[] = {{640, 50, false}, {640, 51, true},   {640, 668, true}, {640, 669, false},
                        {640, 0, false},  {640, 719, false}, {0, 360, true},   {1279, 360, true},
                        {-1, 360, false}, {1280, 360, false}};
    for (const Row& row : rows) {
        MoveCursor(row.x, row.y);
        EXPECT_EQ(Hovered() != nullptr, row.picks) << row.x << "," << row.y;
    }

    // Never while another state runs, under the AI, with the window inactive,
    // nor a paused card or one on the pile.
    MoveCursor(640, 360);
    ASSERT_EQ(Hovered(), leader);
    Enter(u"StateActionSelect");
    EXPECT_EQ(Hovered(), nullptr);
    Enter(u"StateCardSelect");
    m_Battle->m_IsManualInput = false;
    EXPECT_EQ(Hovered(), nullptr);
    m_Battle->m_IsManualInput = true;
    SetWindowActive(false);
    EXPECT_EQ(Hovered(), nullptr);
    SetWindowActive(true);
    leader->Pause();
    EXPECT_NE(Hovered(), leader);
    leader->Resume();
    leader->m_DisplayState = kVosDisplayDeck;
    EXPECT_NE(Hovered(), leader);
    leader->m_DisplayState = kVosDisplayField;

    // Nothing is under the cursor while a widget has it, a dialog is open or the turn end is chosen.
    m_World.ui->m_HoverCount = 1;
    EXPECT_EQ(Hovered(), nullptr);
    m_World.ui->m_HoverCount = 0;
    m_Overlay->m_UserDialogOpen = true;
    EXPECT_EQ(Hovered(), nullptr);
    m_Overlay->m_UserDialogOpen = false;
    m_Battle->m_SelectFlags = kVosSelTurnEnd;
    EXPECT_EQ(Hovered(), nullptr);
    m_Battle->m_SelectFlags = 0;
    EXPECT_EQ(Hovered(), leader);
    EXPECT_EQ(m_Battle->m_BattleManage.m_pHoverCard, leader) << "the rules see the same card";
}

TEST_F(VosBattleInputTest, TargetSelectionLightsOnlyAdmittedCardsAndPicksNoOther) {
    Enter(u"StateTargetSelect");
    m_Battle->m_TargetFilters[0].m_CategoryMask = kEnemyLeader | kEnemyGuardians;
    VosTaskBattleCard* mine = BattleCard(0, 0);
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    VosTaskBattleCard* guardian = BattleCard(2, 1);
    ASSERT_NE(guardian->m_pCardParam, nullptr);

    PointAt(mine);
    EXPECT_EQ(Hovered(), nullptr) << "a refused card is not pickable";
    EXPECT_FALSE(mine->m_IsTargetHighlight);
    EXPECT_FALSE(mine->m_IsHoverHighlight);
    EXPECT_TRUE(theirs->m_IsTargetHighlight);
    EXPECT_FALSE(theirs->m_IsHoverHighlight);

    PointAt(theirs);
    EXPECT_EQ(Hovered(), theirs);
    EXPECT_TRUE(theirs->m_IsTargetHighlight);
    EXPECT_TRUE(theirs->m_IsHoverHighlight);
    EXPECT_TRUE(guardian->m_IsTargetHighlight);
    EXPECT_FALSE(guardian->m_IsHoverHighlight);

    // Leaving the state puts every light out.
    Enter(u"StateActionSelect");
    m_Input->OnUpdateMain();
    EXPECT_FALSE(theirs->m_IsTargetHighlight || theirs->m_IsHoverHighlight || guardian->m_IsTargetHighlight);
}

TEST_F(VosBattleInputTest, CardSelectionClicksFillTheActingSlotOrTheShownEnemyCard) {
    Enter(u"StateCardSelect");
    m_Battle->m_TargetFilters[0].m_CategoryMask = kPlayerLeader;
    VosTaskBattleCard* mine = BattleCard(0, 0);
    VosTaskBattleCard* theirs = BattleCard(0, 1);

    PointAt(mine);
    Click();
    EXPECT_EQ(Slot(0), mine);
    EXPECT_EQ(m_View.m_Sounds, std::vector<std::string>{kSelect});
    Click();
    EXPECT_EQ(m_View.m_Sounds.size(), 1u) << "the slot was not empty";

    // An enemy card on the field is shown (slot 5), not chosen.
    PointAt(theirs);
    Click();
    EXPECT_EQ(Slot(5), theirs);
    EXPECT_EQ(Slot(0), mine);

    // The empty board clears it and the camera looks at the board.
    MoveCursor(20.0f, 60.0f);
    ASSERT_EQ(Hovered(), nullptr);
    Click();
    EXPECT_EQ(Slot(5), nullptr);
    EXPECT_EQ(Xyz(m_Camera->m_Target.m_LookAt), GxVector3(-100.0f, -20.0f, -80.0f));
    EXPECT_EQ(Xyz(m_Camera->m_Target.m_CameraPos), GxVector3(-100.0f, 415.0f, 370.0f));
}

// A move and a press in one frame: the press comes before the frame's pick,
// so it chooses the card under the press itself, never the one the pointer
// rested on in the frame before, and from an empty spot it does reach a card.
TEST_F(VosBattleInputTest, AClickChoosesTheCardUnderItselfNotTheOneTheLastFrameFound) {
    VosTaskBattleCard* mine = BattleCard(0, 0);
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    const GxVector2 empty(20.0f, 60.0f);
    struct Case {
        const char* what;
        const GxWChar* state;
        const VosTaskBattleCard* restOn;  // null: the empty spot
        const VosTaskBattleCard* pressOn;
        int32_t slot;
        const VosTaskBattleCard* chosen;
    };
    const Case cases[] = {
        {"off the player's leader", u"StateCardSelect", mine, nullptr, 0, nullptr},
        {"onto the player's leader", u"StateCardSelect", nullptr, mine, 0, mine},
        {"off the enemy's leader", u"StateTargetSelect", theirs, nullptr, 1, nullptr},
        {"onto the enemy's leader", u"StateTargetSelect", nullptr, theirs, 1, theirs},
        {"onto the enemy's leader, shown", u"StateCardSelect", nullptr, theirs, 5, theirs},
        {"from the player's leader onto the enemy's", u"StateTargetSelect", mine, theirs, 1, theirs},
    };
    for (const Case& c : cases) {
        Enter(c.state);
        m_Battle->m_BattleManage.Clear();
        // Only in the target selection is the enemy's leader chosen, not just shown.
        const bool targeting = GxWString(c.state) == u"StateTargetSelect";
        m_Battle->m_TargetFilters[0].m_CategoryMask = kPlayerLeader | (targeting ? kEnemyLeader : 0u);
        if (c.restOn != nullptr) {
            PointAt(c.restOn);
        } else {
            MoveCursor(empty.x, empty.y);
        }
        ASSERT_EQ(Hovered(), c.restOn) << c.what;
        m_Input->OnClick(c.pressOn != nullptr ? Screen(c.pressOn) : empty);
        for (int32_t n = 0; n < kVosSelectSlots; ++n)
            EXPECT_EQ(Slot(n), n == c.slot ? c.chosen : nullptr) << c.what << " slot " << n;
    }
}

TEST_F(VosBattleInputTest, TargetClicksGoToTheSlotOfTheChoiceBeingMade) {
    Enter(u"StateTargetSelect");
    m_Battle->m_TargetFilters[0].m_CategoryMask = kEnemyLeader | kEnemyGuardians;
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t slot;
        std::string sound;
    };
    const Case cases[] = {
        {"a target", 0, 1, kLock},
        {"a double attack", kVosSelDoubleAttack, 2, kSelect},
        {"a trap answering", kVosSelUseTrap, 3, kSelect},
        {"a sacrifice", kVosSelSacrifice, 4, kSelect},
    };
    for (const Case& c : cases) {
        m_Battle->m_BattleManage.Clear();
        m_View.m_Sounds.clear();
        theirs->m_pCardParam->m_IsDoubleAttack = false;
        m_Battle->m_SelectFlags = c.flags;
        PointAt(theirs);
        Click();
        for (int32_t n = 0; n < kVosSelectSlots; ++n)
            EXPECT_EQ(Slot(n), n == c.slot ? theirs : nullptr) << c.what << " slot " << n;
        EXPECT_EQ(m_View.m_Sounds, std::vector<std::string>{c.sound}) << c.what;
        EXPECT_EQ(theirs->m_pCardParam->m_IsDoubleAttack, c.slot == 2) << c.what;
    }

    // A second target replaces the first without the lock sound.
    m_Battle->m_SelectFlags = 0;
    m_Battle->m_BattleManage.Clear();
    PointAt(theirs);
    Click();
    VosTaskBattleCard* guardian = BattleCard(2, 1);
    PointAt(guardian);
    m_View.m_Sounds.clear();
    Click();
    EXPECT_EQ(Slot(1), guardian);
    EXPECT_TRUE(m_View.m_Sounds.empty());
}

TEST_F(VosBattleInputTest, ClicksChooseNothingUnderDialogsAutoPlayOtherStatesOrOnTheBars) {
    m_Battle->m_TargetFilters[0].m_CategoryMask = kEnemyLeader;
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"a dialog", [this] { m_Overlay->m_UserDialogOpen = true; }},
        {"the shutdown dialog", [this] { m_Overlay->m_ShutdownOpen = true; }},
        {"auto-play", [this] { m_Battle->m_IsAutoPlay = true; }},
        {"the duel AI", [this] { m_Battle->m_IsManualInput = false; }},
        {"action selection", [this] { Enter(u"StateActionSelect"); }},
    };
    for (const Case& c : cases) {
        Enter(u"StateTargetSelect");
        m_Overlay->m_UserDialogOpen = m_Overlay->m_ShutdownOpen = false;
        m_Battle->m_IsAutoPlay = false;
        m_Battle->m_IsManualInput = true;
        PointAt(theirs);
        m_Input->OnUpdateMain();
        ASSERT_EQ(m_Input->GetHoverCard(), theirs);
        c.set();
        m_Input->OnClick(m_At);
        EXPECT_EQ(Slot(1), nullptr) << c.what;
    }
    // A click in the bottom bar's rows, even right after the card was under the cursor.
    m_Battle->m_IsAutoPlay = false;
    m_Battle->m_IsManualInput = true;
    m_Overlay->m_UserDialogOpen = m_Overlay->m_ShutdownOpen = false;
    Enter(u"StateTargetSelect");
    PointAt(theirs);
    m_Input->OnUpdateMain();
    m_Input->OnClick(GxVector2(m_At.x, 700.0f));
    EXPECT_EQ(Slot(1), nullptr);
    EXPECT_TRUE(m_View.m_Sounds.empty());
}

TEST_F(VosBattleInputTest, AHoveredHandCardRisesOnceWithOneSoundAndFallsBackWhenLeft) {
    Enter(u"StateCardSelect");
    VosTaskBattleCard* hand = HandCard(0);
    const GxVector3 rest = VosCalcHandSlotPos(0, 0);
    PointAt(hand);
    const auto frame = [&] {
        m_Input->OnUpdateMain();
        hand->UpdateStep(16);
    };
    frame();
    EXPECT_EQ(m_Input->GetHoverCard(), hand);
    EXPECT_TRUE(hand->m_IsHovered);
    EXPECT_EQ(Xyz(m_Camera->m_Target.m_CameraPos), GxVector3(-100.0f, 310.0f, 405.0f));
    frame();
    frame();
    EXPECT_NE(hand->GetPos(), GxVector3(rest.x, rest.y + 5.0f, rest.z - 5.0f)) << "48 ms: still rising";
    frame();
    EXPECT_EQ(hand->GetPos(), GxVector3(rest.x, rest.y + 5.0f, rest.z - 5.0f)) << "50 ms: up";
    for (int32_t i = 0; i < 10; ++i) frame();
    EXPECT_EQ(hand->GetPos(), GxVector3(rest.x, rest.y + 5.0f, rest.z - 5.0f));
    EXPECT_EQ(m_View.m_Sounds, std::vector<std::string>{kSelect});

    MoveCursor(640.0f, 100.0f);
    // A rise under way ends first; then the card goes back to its slot.
    for (int32_t i = 0; i < 20 && (hand->m_IsHovered || !hand->IsActionIdle()); ++i) frame();
    EXPECT_FALSE(hand->m_IsHovered);
    EXPECT_EQ(hand->GetPos(), rest);
    frame();
    EXPECT_TRUE(hand->IsActionIdle()) << "a card at rest is left alone";
}

TEST_F(VosBattleInputTest, CardSelectionFollowsWithTheCameraUntilItArrives) {
    Enter(u"StateCardSelect");
    m_Camera->m_FollowMode = 1;
    MoveCursor(20.0f, 60.0f);
    for (int32_t i = 0; i < 60; ++i) {
        m_Input->OnUpdateMain();
        m_Camera->Update(0, kInputFrameUs);
    }
    EXPECT_EQ(Xyz(m_Camera->m_Current.m_CameraPos), GxVector3(-100.0f, 415.0f, 370.0f));
    EXPECT_FALSE(m_Camera->IsMoving()) << "the follow does not restart a move it already makes";

    // A shown enemy card draws the camera to it.
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    m_Battle->m_BattleManage.SetSelectTask(5, theirs);
    for (int32_t i = 0; i < 60; ++i) {
        m_Input->OnUpdateMain();
        m_Camera->Update(0, kInputFrameUs);
    }
    const GxVector3 at = m_Battle->GetBattleCardCameraLookAt(theirs);
    EXPECT_EQ(Xyz(m_Camera->m_Current.m_LookAt), GxVector3(at.x, at.y, at.z));
    EXPECT_FALSE(m_Camera->IsMoving());
}

TEST_F(VosBattleInputTest, TheTipNamesTheCardInQuestionAndIsSetOnlyWhenItChanges) {
    VosTaskBattleCard* mine = BattleCard(0, 0);
    VosTaskBattleCard* theirs = BattleCard(0, 1);
    // Choosing the action of the leader: its title, set once however long it shows.
    Enter(u"StateActionSelect");
    m_Battle->m_BattleManage.SetSelectTask(0, mine);
    GxMTState before = GxGetGlobalMTState();
    for (int32_t i = 0; i < 5; ++i) m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(mine));
    EXPECT_EQ(m_Tip->m_Sets, 1);
    EXPECT_EQ(GxMTGenerate(before), GxMTGenerate(GxGetGlobalMTState())) << "no number drawn for the tip";

    // Aiming a spell: the spell, the player's own card under the cursor, nothing over an enemy's.
    VosTaskBattleCard* spell = nullptr;
    for (int32_t i = 0; i < kVosDeckCardTasks && spell == nullptr; ++i) {
        VosTaskBattleCard* task = m_Battle->GetDeckCardTask(0, i);
        if (task->m_pCardParam != nullptr && task->m_pCardParam->GetCardType() == kVosCardSpell) spell = task;
    }
    ASSERT_NE(spell, nullptr);
    Enter(u"StateTargetSelect");
    m_Battle->m_TargetFilters[0].m_CategoryMask = kPlayerLeader | kEnemyLeader;
    m_Battle->m_BattleManage.SetSelectTask(0, spell);
    MoveCursor(20.0f, 60.0f);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(spell));
    PointAt(mine);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(mine));
    PointAt(theirs);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), u"");

    // Choosing a card: the shown enemy card while nothing is under the cursor.
    Enter(u"StateCardSelect");
    m_Battle->m_BattleManage.SetSelectTask(5, theirs);
    MoveCursor(20.0f, 60.0f);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(theirs));
    m_Battle->m_BattleManage.SetSelectTask(5, nullptr);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), u"");
}

TEST_F(VosBattleInputTest, TheTipShowsAHoveredDeckSlotInsteadWhileItsPanelChoosesARevive) {
    Enter(u"StateActionSelect");
    VosTaskBattleCard* mine = BattleCard(0, 0);
    m_Battle->m_BattleManage.SetSelectTask(0, mine);
    VosTaskUIGuardianDeckPanelFx& panel = *m_Battle->m_GuardianDeckPanel[0];
    VosHoverableMiniCard* reserve = nullptr;
    VosHoverableMiniCard* fielded = nullptr;
    for (VosTaskUIMiniCardBase* slot : panel.m_Slots) {
        VosCardParam* card = slot->GetCard();
        if (card == nullptr) continue;
        const bool onField = card->GetDeckEntry(m_Battle->BattleDeckOf(card)).m_FieldSet != -1;
        (onField ? fielded : reserve) = static_cast<VosHoverableMiniCard*>(slot);
    }
    ASSERT_NE(reserve, nullptr);
    ASSERT_NE(fielded, nullptr);
    GxWString reserveTitle;
    reserve->GetCard()->BuildTitleText(reserveTitle, m_Battle, 11);

    reserve->SetHovered(true);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(mine)) << "not while the panel only shows the deck";
    panel.m_IsReviveSelect = true;
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), reserveTitle);
    reserve->SetHovered(false);
    fielded->SetHovered(true);
    m_Input->OnUpdateMain();
    EXPECT_EQ(m_Tip->GetText(), TitleOf(mine)) << "a slot whose card is on the field does not count";
}

TEST_F(VosBattleInputTest, AMissingSceneOrAnEmptyActingSlotIsReportedOnce) {
    GxTestLogCapture log;
    Enter(u"StateActionSelect");
    for (int32_t i = 0; i < 10; ++i) m_Input->OnUpdateMain();
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError(u"SelectCard[0]がNULLです"));
    EXPECT_EQ(m_Tip->GetText(), u"");
    // Filled and emptied again, it is reported again.
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(0, 0));
    m_Input->OnUpdateMain();
    m_Battle->m_BattleManage.SetSelectTask(0, nullptr);
    for (int32_t i = 0; i < 10; ++i) m_Input->OnUpdateMain();
    EXPECT_EQ(log.Errors().size(), 2u);

    // A second manager (its task name taken) that was never given its scene.
    auto* lost = new VosTaskUIBattleManage(m_Battle);
    for (int32_t i = 0; i < 10; ++i) lost->OnUpdateMain();
    lost->OnClick(GxVector2(640.0f, 360.0f));
    int32_t reports = 0;
    for (const GxWString& line : log.Errors())
        reports += line == u"VosTaskUIBattleManage::OnUpdateMain/m_pBattleSeqがNULLです" ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

}  // namespace
