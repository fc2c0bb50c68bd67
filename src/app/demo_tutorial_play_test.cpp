// A basic tutorial duel in the program as gxplayer runs it: the developer's
// battle start on the demo's full-deck duel made a tutorial battle with its
// first pages registered as the game's script registers them, the system
// overlay's own tutorial window, input posted to the window from the frames.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/start_battle.h"
#include "core/system_overlay.h"
#include "core/ui_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_arrows.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "scenes/savedata/tutorial_state.h"
#include "scenes/savedata/user_data.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

constexpr GxWChar kFieldEntry[] = u"Tutorial_Basic_DescField";
constexpr GxWChar kAttackEntry[] = u"Tutorial_Basic_DescMenu_Atk";
// The demo's arrow icon: a 48-pixel square of this red in a white rim.
constexpr uint32_t kArrowRed = 0xFFE04040;

const GxTutorialState& Window(const DemoPlay& play) {
    return dynamic_cast<GxUserData&>(*play.Core().GetUserData()).m_TutorialState;
}

// The player's guardian at a field position (1-3; 2 is field slot 1).
VosTaskBattleCard* Guardian(const DemoPlay& play, int32_t position) {
    return Battle(play)->GetBattleCardTask(position, 0);
}

// Where a card lies on the screen now, as the input manager's ray meets it.
std::pair<int32_t, int32_t> ScreenPoint(const VosTaskBattleCard& card) {
    const GxVector3 at = VosBattleStagingView::ProjectToScreen(card.GetWorldPos());
    return {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
}

// The arrow's red pixels in the box its icon bobs in above a card.
int32_t ArrowPixels(const Frame& frame, const VosBattleArrow& arrow) {
    const auto x = static_cast<int32_t>(arrow.m_Pos.x);
    const auto y = static_cast<int32_t>(arrow.m_Pos.y);
    return ColourPixels(frame, kArrowRed, x - 4, y - 4, x + 52, y + 62);
}

// The battle waits at its first card selection: the player acts, the panels
// have slid in, the camera and the field's cards rest.
bool AtRestInCardSelection(const DemoPlay& play) {
    SeqVosBattle* battle = Battle(play);
    if (play.Scene() != "SeqVosBattle" || battle == nullptr || battle->m_CurrentSide != 0 ||
        battle->GetStateMachine()->GetCurrentStateName() != u"StateCardSelect")
        return false;
    const GxTaskUIBase* navi = play.Widget(u"vos_tip_navi_window");
    const auto* view = dynamic_cast<VosBattleStagingView*>(&battle->GetStaging());
    if (navi == nullptr || !navi->IsActionIdle() || view == nullptr || view->GetCamera() == nullptr ||
        view->GetCamera()->IsMoving())
        return false;
    for (int32_t position = 1; position <= 3; ++position) {
        const VosTaskBattleCard* card = Guardian(play, position);
        if (card == nullptr || !card->IsMotionIdle()) return false;
    }
    return true;
}

// The pointer at a card's point: the move the window posts, and where the
// input manager reads the cursor in its update (the offscreen window has no
// pointer of its own).
void PointAt(GxTestCursor& cursor, const VosTaskBattleCard& card) {
    const auto [x, y] = ScreenPoint(card);
    cursor.MoveTo(static_cast<float>(x), static_cast<float>(y));
    DemoPlay::Post(GX_WM_MOUSEMOVE, 0, x, y);
}

// A click on the board below the tutorial window, where no widget of the
// battle lies: only the window's screen catcher takes it.
void ClickBesideTheWindow() {
    DemoPlay::Click(640, 300);
}

// The tutorial duel's first card selection opens the field entry in the
// overlay's window: its two pages at the top, each page's step drawn as the
// arrows over the field's guardians; clicks turn the pages and close it (a
// click on a card while it shows is the window's), marking it shown; then the
// entry's filter lets only the guardian in field slot 1 be chosen, and
// choosing it opens the next entry at the action menu.
TEST(DemoTutorialPlayTest, TheFieldEntryLeadsTheFirstCardChoiceOfABasicTutorialDuel) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Veteran";
    start.m_Script = [](VosUserDataBattleParam& param) {
        param.m_BattleKind = 3;
        // As the script's built-in adds them: the page's text and step, no picture.
        param.AddBattleTutorialPage(3, kFieldEntry, u"These are your guardians.", u"", GxVector2());
        param.AddBattleTutorialPage(4, kFieldEntry, u"Choose the one in the middle.", u"", GxVector2());
        param.AddBattleTutorialPage(7, kAttackEntry, u"Attack with it.", u"", GxVector2());
    };
    DemoPlay* play = nullptr;
    GxTestCursor cursor;

    // What each step saw, checked after the run.
    bool tutorialBattle = false;
    GxWString openedName;
    std::vector<GxWString> pages;
    float windowY = 0.0f;
    std::array<int32_t, 2> steps{};
    std::vector<int32_t> bitsAtOpening;
    std::array<Frame, 2> frames;
    std::array<std::vector<VosBattleArrow>, 2> arrows;  // of pages 0 and 1
    std::array<VosBattleArrow, 4> guardianArrows;       // over guardians 1-3, read at page 0
    bool shownBeforeClose = true;
    bool shownAfterClose = false;
    int32_t stepAfterClose = 0;
    int32_t inputLevelAfterClose = -1;
    const VosTaskBattleCard* chosenAtClose = nullptr;
    GxWString stateAtClose;
    bool outsideHighlighted = true;
    const VosTaskBattleCard* chosenAfterOutsideClick = nullptr;
    GxWString stateAfterOutsideClick;
    bool middleHighlighted = false;
    const VosTaskBattleCard* chosen = nullptr;
    GxWString nextOpened;
    const VosTaskBattleCard* middle = nullptr;
    int32_t middleFieldSlot = -1;

    std::vector<DemoPlay::Step> script;
    script.push_back({"the field entry at the first card selection",
                      [&] {
                          return AtRestInCardSelection(*play) &&
                                 Window(*play).m_State == kGxTutorialStateOpen &&
                                 Window(*play).m_TutorialName == kFieldEntry;
                      },
                      [&] {
                          const SeqVosBattle& battle = *Battle(*play);
                          const GxTutorialState& window = Window(*play);
                          tutorialBattle = battle.m_IsTutorial && battle.m_TutorialKind == 0;
                          openedName = battle.m_TutorialName;
                          for (const GxTutorialMacroElement& page : window.m_MacroElements)
                              pages.push_back(page.m_Text);
                          windowY = window.m_Pos.y;
                          steps[0] = battle.m_TutorialStep;
                          for (int32_t bit = 0; bit < 64; ++bit) {
                              if (battle.m_TutorialMask.Test(bit)) bitsAtOpening.push_back(bit);
                          }
                          middle = Guardian(*play, 2);
                          frames[0] = play->Read();
                          VosCollectTutorialArrows(battle, arrows[0]);
                          for (int32_t position = 1; position <= 3; ++position)
                              guardianArrows[position] = VosTargetArrowOf(*Guardian(*play, position));
                          // An offscreen window is never given the focus; the
                          // player picks cards only in the active window.
                          GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
                          ClickBesideTheWindow();
                      },
                      false});
    script.push_back({"the entry's second page",
                      [&] { return Window(*play).m_PageIndex == 1 && Battle(*play)->m_TutorialStep == 4; },
                      [&] {
                          const SeqVosBattle& battle = *Battle(*play);
                          steps[1] = battle.m_TutorialStep;
                          frames[1] = play->Read();
                          VosCollectTutorialArrows(battle, arrows[1]);
                          shownBeforeClose =
                              VosGetUserData().m_BattleParam.FindBattleTutorial(kFieldEntry)->m_IsShown;
                          // The player goes for the guardian the page names while it shows.
                          PointAt(cursor, *Guardian(*play, 2));
                      },
                      false});
    // The click on a card under the open window is the window's screen
    // catcher's: on the last page, the window's close, and no card is chosen.
    script.push_back({"the pointer on the middle guardian under the open window",
                      [&] {
                          const auto* catcher = dynamic_cast<const GxTaskUIBase*>(
                              play->Core().GetTaskManage()->FindTaskByName(kGxTutorialScreenName));
                          return catcher != nullptr && catcher->GetHoverCount() > 0;
                      },
                      [&] {
                          const auto [x, y] = ScreenPoint(*Guardian(*play, 2));
                          DemoPlay::Click(x, y);
                      },
                      false});
    script.push_back({"the window closed", [&] { return Window(*play).m_State == 0; },
                      [&] {
                          shownAfterClose =
                              VosGetUserData().m_BattleParam.FindBattleTutorial(kFieldEntry)->m_IsShown;
                          stepAfterClose = Battle(*play)->m_TutorialStep;
                          inputLevelAfterClose = play->Core().GetUIManage()->m_InputLevel;
                          chosenAtClose = Battle(*play)->m_BattleManage.FindSelectTask(0);
                          stateAtClose = Battle(*play)->GetStateMachine()->GetCurrentStateName();
                          PointAt(cursor, *Guardian(*play, 1));
                      },
                      false});
    // The pointer over the guardian in field slot 0 finds it, unlit: the filter refuses it.
    script.push_back({"the pointer on the guardian in field slot 0",
                      [&] { return Battle(*play)->m_BattleManage.m_pHoverCard == Guardian(*play, 1); },
                      [&] {
                          outsideHighlighted = Guardian(*play, 1)->m_IsHoverHighlight;
                          const auto [x, y] = ScreenPoint(*Guardian(*play, 1));
                          DemoPlay::Click(x, y);
                          // Queued behind the click: once it is seen, the click was handled.
                          PointAt(cursor, *Guardian(*play, 2));
                      },
                      false});
    script.push_back({"the pointer on the guardian in field slot 1",
                      [&] { return Battle(*play)->m_BattleManage.m_pHoverCard == Guardian(*play, 2); },
                      [&] {
                          SeqVosBattle& battle = *Battle(*play);
                          chosenAfterOutsideClick = battle.m_BattleManage.FindSelectTask(0);
                          stateAfterOutsideClick = battle.GetStateMachine()->GetCurrentStateName();
                          middleHighlighted = Guardian(*play, 2)->m_IsHoverHighlight;
                          const auto [x, y] = ScreenPoint(*Guardian(*play, 2));
                          DemoPlay::Click(x, y);
                      },
                      false});
    script.push_back({"the action menu's entry",
                      [&] {
                          return Battle(*play)->GetStateMachine()->GetCurrentStateName() ==
                                     u"StateActionSelect" &&
                                 Window(*play).m_State == kGxTutorialStateOpen;
                      },
                      [&] {
                          chosen = Battle(*play)->m_BattleManage.FindSelectTask(0);
                          if (chosen != nullptr && chosen->m_pCardParam != nullptr)
                              middleFieldSlot = chosen->m_pCardParam->GetDeckEntry(kVosEditDeck).m_FieldSet;
                          nextOpened = Window(*play).m_TutorialName;
                          play->Core().RequestQuit();
                      },
                      false});
    DemoPlay run(std::move(script));
    play = &run;
    ASSERT_TRUE(PlaysThrough(run, [&](GxPlayerServices& services) { services.SetBattleStart(start); }));

    // Opened at the first card selection with both pages, in position mode 0.
    EXPECT_TRUE(tutorialBattle);
    EXPECT_EQ(openedName, kFieldEntry);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(GxWideToUtf8(pages[1]), "Choose the one in the middle.");
    EXPECT_EQ(windowY, 100.0f);
    EXPECT_EQ(bitsAtOpening, (std::vector<int32_t>{0, 7}));
    // Each page's step and its arrows, read back: page 0 over all three
    // guardians, page 1 over the middle one only.
    EXPECT_EQ(steps[0], 3);
    EXPECT_EQ(steps[1], 4);
    ASSERT_EQ(arrows[0].size(), 3u);
    ASSERT_EQ(arrows[1].size(), 1u);
    EXPECT_EQ(arrows[1][0].m_Pos.x, guardianArrows[2].m_Pos.x);
    for (int32_t position = 1; position <= 3; ++position) {
        EXPECT_GT(ArrowPixels(frames[0], guardianArrows[position]), 300) << "page 0, guardian " << position;
        const int32_t onPage1 = ArrowPixels(frames[1], guardianArrows[position]);
        if (position == 2) {
            EXPECT_GT(onPage1, 300) << "page 1, guardian 2";
        } else {
            EXPECT_LT(onPage1, 30) << "page 1, guardian " << position;
        }
    }
    // The click on the middle guardian under the open window closed it and chose nothing.
    EXPECT_EQ(chosenAtClose, nullptr);
    EXPECT_EQ(stateAtClose, u"StateCardSelect");
    // Closed by the player: shown only then, the step kept, the modal level given back.
    EXPECT_FALSE(shownBeforeClose);
    EXPECT_TRUE(shownAfterClose);
    EXPECT_EQ(stepAfterClose, 4);
    EXPECT_EQ(inputLevelAfterClose, 0);
    // The guardian outside field slot 1: found under the pointer, not lit, not chosen.
    EXPECT_FALSE(outsideHighlighted);
    EXPECT_EQ(chosenAfterOutsideClick, nullptr);
    EXPECT_EQ(stateAfterOutsideClick, u"StateCardSelect");
    // The one in field slot 1: lit, chosen, and the action menu's entry opens.
    EXPECT_TRUE(middleHighlighted);
    EXPECT_EQ(chosen, middle);
    EXPECT_EQ(middleFieldSlot, 1);
    EXPECT_EQ(nextOpened, kAttackEntry);
}

}  // namespace
