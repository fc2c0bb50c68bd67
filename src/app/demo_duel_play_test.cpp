// The demo's duels in the program as gxplayer runs them (--start-battle): the
// program's core with every service of the player on a copy of the card game
// (demo_cards/), input posted to the window from the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/start_battle.h"
#include "core/system_overlay.h"
#include "core/task_cast_string.h"
#include "core/ui_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/battle_states_fight.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_duel_log.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_arrows.h"
#include "game/battlescene/vos_battle_input.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "support/app/demo_duel_steps.h"
#include "support/app/demo_play_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_text_box.h"

namespace {

using namespace demo_play;

// The developer's battle start played through with the steps, the stand-in
// releaser (when given) watching for the duel's end.
::testing::AssertionResult PlaysTheBattle(DemoPlay& script, const GxPlayerBattleStart& start,
                                          GxPlayerBattleStandIn* releaser = nullptr) {
    return PlaysThrough(script, [&](GxPlayerServices& services) {
        services.SetBattleStart(start);
        if (releaser != nullptr) services.AddFrameObserver(releaser);
    });
}

// The developer's start of the two-card duel on a copy of the card game (in
// the environment's working folder).
GxPlayerBattleStart TwoCardDuel() {
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Rival";
    return start;
}

// The two-card duel handed to the computer at its first card selection, played
// to its result on a copy of the card game that `change` may alter first.
struct DuelEnd {
    bool played = false;
    bool reported = false;
    int32_t result = 0;
    int32_t turns = 0;
    int32_t printedTurns = 0;
    int32_t playerLeaderHP = 0;
    int32_t enemyLeaderHP = 0;
    std::string lastScene;
    std::string errors;  // the run's error log
};
DuelEnd TwoCardDuelUnderAutoPlay(const std::function<void()>& change = {}) {
    GxCoreStartEnvironment env;
    const GxPlayerBattleStart start = TwoCardDuel();
    if (change) change();
    GxPlayerBattleStandIn releaser;
    DemoPlay* play = nullptr;
    DuelEnd end;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection", [&] { return AtCardSelection(*play); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_autoplay")); }, false});
    // The computer plays both sides to the result (a few thousand frames).
    steps.push_back({"the duel's result",
                     [&] {
                         const SeqVosBattle* battle = Battle(*play);
                         if (battle == nullptr ||
                             battle->GetStateMachine()->GetCurrentStateName() != u"StateResultPhase")
                             return false;
                         end.result = VosGetUserData().m_BattleParam.m_BattleResult;
                         end.turns = battle->m_TurnCount;
                         end.playerLeaderHP = battle->GetBattleCardTask(0, 0)->m_pCardParam->GetHP();
                         end.enemyLeaderHP = battle->GetBattleCardTask(0, 1)->m_pCardParam->GetHP();
                         return true;
                     },
                     nullptr, false, 20000});
    DemoPlay script(std::move(steps));
    play = &script;
    end.played = PlaysTheBattle(script, start, &releaser);
    EXPECT_TRUE(end.played) << script.Failure();
    end.reported = releaser.HasReported();
    end.printedTurns = releaser.GetTurns();
    end.lastScene = script.Scenes().empty() ? std::string() : script.Scenes().back();
    end.errors = GxCoreTestLogText(env.Home() / "Documents" / "gxplayer_cards_SAVE" / "error.log");
    return end;
}

// The two-card duel handed to the computer at its first card selection ends
// as worked out for it: won on turn 2 with the player's leader at 40, and the
// program goes on to the releaser.
TEST(DemoDuelPlayTest, TheTwoCardDuelUnderAutoPlayIsWonOnTurn2) {
    const DuelEnd end = TwoCardDuelUnderAutoPlay();
    ASSERT_TRUE(end.played);
    EXPECT_TRUE(end.reported);
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(end.turns, 2);
    EXPECT_EQ(end.printedTurns, 2);  // what the program prints
    EXPECT_EQ(end.playerLeaderHP, 40);
    EXPECT_LE(end.enemyLeaderHP, 0);
    EXPECT_EQ(end.lastScene.rfind("SeqVosBattleReleaser", 0), 0u) << end.lastScene;
}

// Demo files removed (a model, a card image, an effect project, the sound of a
// button pressed): the duel ends as it does with them, and each missing file is
// reported once.
TEST(DemoDuelPlayTest, TheTwoCardDuelWithFilesRemovedEndsAlikeAndReportsEachOnce) {
    const char* removed[] = {"models/handcard00.geo", "cg/card/sentinel.png", "gnc/EFE_STAGING.gnc",
                             "sounds/sys/push.wav"};
    const DuelEnd end = TwoCardDuelUnderAutoPlay([&] {
        for (const char* file : removed) ASSERT_TRUE(fs::remove(fs::current_path() / file)) << file;
    });
    ASSERT_TRUE(end.played);
    EXPECT_TRUE(end.reported);
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(end.turns, 2);
    EXPECT_EQ(end.playerLeaderHP, 40);
    for (const char* file : removed)
        EXPECT_EQ(TimesNamed(end.errors, file), 1u) << file << " in\n" << end.errors;
}

// The colour channels of a pixel read back (0xAARRGGBB).
struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Once the panels have slid in, the still screen of the first card selection
// shows the 3D board with its trash marks under the cards, the field cards,
// and the navigation panel, with the background's frame around them: the
// background layer and the scene's clear must not hide the board. The two
// leaders have no special skill: both "?" buttons are disabled and not drawn,
// so none looks like one to press.
TEST(DemoDuelPlayTest, TheStillFirstCardSelectionShowsTheBoardCardsAndPanels) {
    GxCoreStartEnvironment env;
    const GxPlayerBattleStart start = TwoCardDuel();
    DemoPlay* play = nullptr;
    Frame frame;
    float autoplayX = 0.0f;
    struct Detail {
        bool found = false, enabled = true;
        int32_t left = 0, top = 0;
    } details[2];
    std::vector<DemoPlay::Step> steps;
    steps.push_back(
        {"the still first card selection", [&] { return AtCardSelection(*play); },
         [&] {
             frame = play->Read();
             if (const GxTaskUIBase* autoplay = play->Widget(u"vos_btn_autoplay"))
                 autoplayX = autoplay->GetWorldPos().x;
             const char16_t* names[] = {u"vos_btn_spskill_detail_player", u"vos_btn_spskill_detail_enemy"};
             for (int32_t side = 0; side < 2; ++side) {
                 const GxTaskUIBase* detail = play->Widget(names[side]);
                 if (detail == nullptr) continue;
                 const GxVector3 at = detail->GetWorldPos();
                 details[side] = {true, detail->IsEnabled(), static_cast<int32_t>(at.x),
                                  static_cast<int32_t>(at.y)};
             }
             play->Core().RequestQuit();
         }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start));
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    // The player's trash mark: its tan pile inside a dark red ring, on the board.
    const Rgb pile = Channels(frame.At(980, 530));
    EXPECT_GT(pile.r, 0x80) << std::hex << frame.At(980, 530);
    EXPECT_GT(pile.r, pile.b + 0x30) << std::hex << frame.At(980, 530);
    // The board's lit surface between the cards: a blue-grey, not the clear black.
    const Rgb board = Channels(frame.At(760, 380));
    EXPECT_GT(board.b, 0x30) << std::hex << frame.At(760, 380);
    EXPECT_GE(board.b, board.r) << std::hex << frame.At(760, 380);
    // The player's leader, the blue card on the field in front (the top of
    // its picture, above the frame, where the blue is brightest).
    const Rgb leader = Channels(frame.At(600, 495));
    EXPECT_GT(leader.b, 0x80) << std::hex << frame.At(600, 495);
    EXPECT_GT(leader.b, leader.r + 0x30) << std::hex << frame.At(600, 495);
    // Beyond the board's far corner only the cleared black remains.
    const Rgb beyond = Channels(frame.At(1275, 150));
    EXPECT_LT(beyond.r + beyond.g + beyond.b, 0x30) << std::hex << frame.At(1275, 150);
    // The navigation panel slid in to its place, its button drawn there.
    EXPECT_NEAR(autoplayX, 1134.0f, 2.0f);
    int32_t bright = 0;  // the button's light rim and label
    for (int32_t y = 479; y < 518; ++y) {
        for (int32_t x = 1134; x < 1230; ++x) {
            const Rgb c = Channels(frame.At(x, y));
            if (c.r + c.g + c.b > 0x200) ++bright;
        }
    }
    EXPECT_GT(bright, 100);
    for (const Detail& detail : details) {
        ASSERT_TRUE(detail.found);
        EXPECT_FALSE(detail.enabled);
        // A drawn button's light rim and "?"; the sky's stars are dimmer. (The
        // top rows are left out: the notice that the sound is missing may
        // stand over the enemy's.)
        int32_t light = 0;
        for (int32_t y = detail.top + 10; y < detail.top + 36; ++y) {
            for (int32_t x = detail.left; x < detail.left + 36; ++x) {
                const Rgb c = Channels(frame.At(x, y));
                if (c.r + c.g + c.b > 0x180) ++light;
            }
        }
        EXPECT_LT(light, 40) << "the \"?\" at " << detail.left << "," << detail.top;
    }
}

// The shown damage number of the text, fully opaque; null while there is none.
const GxTaskCastString2D* ShownNumber(const SeqVosBattle& battle, const GxWString& text) {
    for (GxTaskBase* task = battle.m_EffectFolder->GetFirstChild(); task; task = task->GetNextSibling()) {
        const auto* number = dynamic_cast<const GxTaskCastString2D*>(task);
        if (number != nullptr && number->m_Text == text && number->m_StartDelay == 0 && number->m_Life > 20 &&
            !number->IsDead())
            return number;
    }
    return nullptr;
}

// The box of a shown widget on the screen.
struct HandBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
HandBox WidgetBox(const GxTaskUIBase& widget) {
    const GxVector3 pos = widget.GetWorldPos();
    return {static_cast<int32_t>(pos.x), static_cast<int32_t>(pos.y),
            static_cast<int32_t>(pos.x) + widget.GetContentWidth(),
            static_cast<int32_t>(pos.y) + widget.GetContentHeight()};
}

// A still card selection costs no presented frame: two seconds of it leave
// the device's counter where it was; two more as the player's loop runs them
// are slept through (almost no frame runs); a hover over the guardian (lit,
// the camera following) wakes the loop and presents again.
TEST(DemoDuelPlayTest, AStillCardSelectionPresentsNothingAndSleepsUntilACardIsHovered) {
    GxCoreStartEnvironment env;
    const GxPlayerBattleStart start = TwoCardDuel();
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    uint64_t presentedAtRest = 0;
    uint64_t presentedAfterRest = 0;
    uint64_t presentedAfterSleep = 0;
    uint64_t presentedAtHover = 0;
    int64_t restFrom = 0;
    uint32_t sleepFrom = 0;
    uint32_t slept = 0;     // the clock's frames that passed while the loop could sleep
    int32_t sleptRuns = 0;  // the frames run meanwhile
    const auto presented = [] { return GxGraphics::Device()->GetFrameStats().framesPresented; };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the still first card selection", [&] { return AtCardSelection(*play); },
                     [&] {
                         battle = Battle(*play);
                         presentedAtRest = presented();
                         restFrom = env.Clock().NowUs();
                     }});
    steps.push_back({"two seconds later", [&] { return env.Clock().NowUs() - restFrom >= 2'000'000; },
                     [&] {
                         presentedAfterRest = presented();
                         sleepFrom = play->Core().GetPassCounter();
                     },
                     false});
    DemoPlay::Step sleeping{"two more seconds as the player's loop stands",
                            [&] {
                                slept = play->Core().GetPassCounter() - sleepFrom;
                                if (slept >= 120) return true;
                                ++sleptRuns;
                                return false;
                            },
                            [&] {
                                presentedAfterSleep = presented();
                                const auto [x, y] = ScreenPoint(*PlayerGuardian(*battle));
                                DemoPlay::Post(GX_WM_MOUSEMOVE, 0, x, y);
                            },
                            false};
    sleeping.sleeps = true;
    steps.push_back(std::move(sleeping));
    steps.push_back({"the hovered guardian",
                     [&] {
                         return battle->m_BattleManage.m_pHoverCard == PlayerGuardian(*battle) &&
                                presented() > presentedAfterSleep;
                     },
                     [&] {
                         presentedAtHover = presented();
                         play->Core().RequestQuit();
                     },
                     false});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start));
    EXPECT_EQ(presentedAfterRest, presentedAtRest);
    EXPECT_GE(slept, 120u);
    EXPECT_LE(sleptRuns, 2) << "frames run while the card selection stood still";
    EXPECT_EQ(presentedAfterSleep, presentedAfterRest);
    EXPECT_GT(presentedAtHover, presentedAfterSleep);
}

// Whether the demo's user dialog asks the battle's turn-end question with its
// "yes" button shown.
bool AsksTurnEnd(const DemoPlay& play) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play.Core().GetTaskManage());
    return overlay != nullptr && overlay->IsUserDialogActive() &&
           overlay->GetUserDialogID() == u"SeqVosBattle_TURNEND" && play.HasWidget(u"btn_dlguser_yes");
}

// While a card can still act the turn-end button asks first: the demo's dialog
// shows the question, and its "yes" ends the player's turn (the computer's
// turn begins, still turn 1).
TEST(DemoDuelPlayTest, TheTurnEndButtonAsksWhileACardCanActAndYesEndsTheTurn) {
    GxCoreStartEnvironment env;
    const GxPlayerBattleStart start = TwoCardDuel();
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    bool suggested = true;
    int32_t turn = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection", [&] { return AtCardSelection(*play); },
                     [&] {
                         battle = Battle(*play);
                         suggested = battle->m_IsTurnEndSuggested;
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_turnend"));
                     }});
    steps.push_back({"the turn-end question", [&] { return AsksTurnEnd(*play); },
                     [&] {
                         EXPECT_EQ(battle->m_CurrentSide, 0) << "the question holds the turn";
                         EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes"));
                     }});
    steps.push_back({"the computer's turn", [&] { return battle->m_CurrentSide == 1; },
                     [&] {
                         turn = battle->m_TurnCount;
                         play->Core().RequestQuit();
                     },
                     false});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start));
    EXPECT_FALSE(suggested) << "the guardian could still act";
    EXPECT_EQ(turn, 1);
}

// The moth's duel played by hand: the player ends the turn, the moth casts a
// spell on its first turn, and its card stays shown with the blinking "Click"
// marker until the player clicks. Three seconds of that wait, as the player's
// loop runs it: the wait holds; every frame the loop runs is presented, and
// each presented frame's picture differs from the one before it (the marker
// fades in and out, so it presents about every frame, but no frame in which
// nothing changed); a click on the marker ends the wait and the duel goes on.
TEST(DemoDuelPlayTest, TheMothsSpellWaitsForTheClickPresentingOnlyFramesThatChange) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"cellar_moth";
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    TurnsEnded turns;
    int64_t waitFrom = 0;
    uint64_t runFrom = 0, presentedFrom = 0, run = 0, presented = 0;
    int32_t samePictures = 0;
    bool heldThroughout = true;
    Frame last;
    const auto framesRun = [&] {
        return uint64_t{play->Core().GetPassCounter()} - play->Core().GetFramesSlept();
    };
    const auto presentedNow = [] { return GxGraphics::Device()->GetFrameStats().framesPresented; };
    std::vector<DemoPlay::Step> steps;
    steps.push_back(EndTurnsUntilAnEnemySpellWaits(play, turns));
    steps.push_back({"the wait's first frame",
                     [&] {
                         battle = Battle(*play);
                         return true;
                     },
                     [&] {
                         waitFrom = env.Clock().NowUs();
                         runFrom = framesRun();
                         presentedFrom = presentedNow();
                         last = DemoPlay::Read();
                     },
                     false});
    DemoPlay::Step waiting{"three seconds of the wait as the player's loop runs it",
                           [&] {
                               heldThroughout = heldThroughout && battle->IsWaitClickAfterSpell();
                               if (presentedNow() != presentedFrom + presented) {
                                   presented = presentedNow() - presentedFrom;
                                   Frame frame = DemoPlay::Read();
                                   if (frame.pixels == last.pixels) ++samePictures;
                                   last = std::move(frame);
                               }
                               return env.Clock().NowUs() - waitFrom >= 3'000'000;
                           },
                           [&] {
                               run = framesRun() - runFrom;
                               DemoPlay::Click(kSpellClickX, kSpellClickY);
                           },
                           false};
    waiting.sleeps = true;
    steps.push_back(std::move(waiting));
    steps.push_back({"the duel going on after the click",
                     [&] {
                         return !battle->IsWaitClickAfterSpell() &&
                                battle->GetStateMachine()->GetCurrentStateName() != u"StateUseSpell";
                     },
                     [&] { play->Core().RequestQuit(); }, false});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start));
    EXPECT_EQ(turns.ended, 1);
    EXPECT_EQ(turns.spellTurn, 1);
    EXPECT_TRUE(heldThroughout);
    // The marker's fade changes the picture on most of the 180 frames.
    EXPECT_GT(presented, 120u);
    EXPECT_EQ(run, presented) << "frames run in which nothing changed";
    EXPECT_EQ(samePictures, 0) << "frames presented with the picture of the one before";
}

// The full-deck duel handed to the computer at its first card selection, after
// the cursor rested on the player's guardian for `restFrames` frames: its duel
// log (lent as soon as the battle exists), the turn count and the result. The
// way to the first card selection and the computer's play to the releaser run
// at the frame timer's most steps a frame, undrawn: every step of the duel
// runs through the program's core, and only the rest on the card is drawn.
std::tuple<std::vector<std::string>, int32_t, int32_t> FullDeckDuelUnderAutoPlay(uint32_t seed,
                                                                                 int32_t restFrames) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Veteran";
    start.m_Seed = seed;
    GxPlayerBattleStandIn releaser;
    VosDuelLog log;
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    int32_t rested = 0;
    int32_t turns = 0;
    int32_t result = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the battle",
                     [&] {
                         battle = Battle(*play);
                         return battle != nullptr;
                     },
                     [&] { battle->SetDuelLog(&log); }, false});
    steps.push_back({"the first card selection",
                     [&] { return AtCardSelection(*play) && PlayerGuardian(*battle) != nullptr; },
                     [&] {
                         const auto [x, y] = ScreenPoint(*PlayerGuardian(*battle));
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, x, y);
                     },
                     false, kStepBudget, true});
    steps.push_back({"the cursor's rest on the guardian",
                     [&] {
                         if (battle->m_BattleManage.m_pHoverCard != PlayerGuardian(*battle)) return false;
                         return ++rested >= restFrames;
                     },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_autoplay")); }, false, restFrames + 600});
    steps.push_back({"the duel's result",
                     [&] {
                         if (battle->GetStateMachine()->GetCurrentStateName() != u"StateResultPhase")
                             return false;
                         turns = battle->m_TurnCount;
                         result = VosGetUserData().m_BattleParam.m_BattleResult;
                         battle->SetDuelLog(nullptr);
                         return true;
                     },
                     nullptr, false, 20000, true});
    steps.push_back({"the releaser", [&] { return play->Scene().rfind("SeqVosBattleReleaser", 0) == 0; },
                     nullptr, false, kStepBudget, true});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    play = &script;
    EXPECT_TRUE(PlaysTheBattle(script, start, &releaser));
    EXPECT_TRUE(releaser.HasReported());
    return {log.GetLines(), turns, result};
}

// The full-deck duel under auto-play ends within the full-deck duel's turn
// limit of 30, decided by the cards played: both sides strike and play spells
// and traps, and no leader is hurt by upkeep its mana could not pay. One seed
// gives one duel: two runs of the seed give the same log although the cursor
// first rests on a card for 10 frames in one and 200 in the other (the hover,
// the camera's follow and the tip draw on no generator of the rules).
TEST(DemoDuelPlayTest, TheFullDeckDuelUnderAutoPlayIsTheSameDuelForOneSeed) {
    constexpr uint32_t kSeed = 7;
    const auto [first, turns, result] = FullDeckDuelUnderAutoPlay(kSeed, 10);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(result, 0);
    EXPECT_GT(turns, 0);
    EXPECT_LE(turns, 30);
    EXPECT_GT(std::count(first.begin(), first.end(), "state StateFightPhase"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "phase TurnStartJudgeManaDamage"), 0);
    // The spells and traps each side played, the player's turn first ("turn
    // N P" and "turn N E" open the later turns).
    int32_t played[2] = {0, 0};
    int32_t side = 0;
    for (const std::string& line : first) {
        if (line.rfind("turn ", 0) == 0) side = line.back() == 'E' ? 1 : 0;
        if (line == "state StateUseSpell" || line == "state StateSetTrap") ++played[side];
    }
    EXPECT_GT(played[0], 0) << "the player's spells and traps";
    EXPECT_GT(played[1], 0) << "the enemy's spells and traps";
    const auto [again, turnsAgain, resultAgain] = FullDeckDuelUnderAutoPlay(kSeed, 200);
    EXPECT_EQ(turnsAgain, turns);
    EXPECT_EQ(resultAgain, result);
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again[i], first[i]) << "line " << i;
    }
}

// The full-deck duel's leaders carry a special skill: at the first card
// selection the player's "?" shows the skill's window with its name, drawn on
// the screen, and holds it over the following still frames. The next click
// closes it and does nothing else, wherever it lands: a click on the player's
// guardian, under the pointer, closes each of the three windows (the player's
// skill, the enemy's, the conditions) and chooses no card, so no action menu
// opens. The conditions' window is also closed by a click on itself.
// Each window's button is clicked with a move from the guardian in the same
// frame: the click opens the window and chooses nothing, not the guardian the
// pointer left. A last click moves onto the guardian from the empty board in
// one frame and chooses it: its action menu opens.
TEST(DemoDuelPlayTest, TheDetailButtonsShowTheirWindowsUntilTheNextClickWhichDoesNothingElse) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Veteran";
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    Frame before;
    Frame shown;
    Frame conditions;
    HandBox skillBox;
    HandBox conditionBox;
    GxRect conditionText{};
    GxWString conditionLines;
    bool detailEnabled = false;
    int32_t inputLevel = -1;
    std::pair<int32_t, int32_t> guardianAt;
    // Per window closed by the click on the guardian: what the click left.
    struct Closed {
        std::string window;
        bool chosen = true;
        bool menu = true;
        GxWString state;
    };
    std::vector<Closed> closed;
    // Per window, what the click on its button left.
    std::vector<Closed> opened;
    const auto atSelection = [&] {
        battle = Battle(*play);
        return AtCardSelection(*play) && !battle->IsActionMenuOpen();
    };
    std::vector<DemoPlay::Step> steps;
    // At the card selection the pointer rests on the guardian, `onOpen` reads
    // the board and the window's button, reached and clicked in one frame,
    // opens it; `onShown` reads it, then the pointer goes onto the guardian,
    // which is clicked once it lies under the pointer.
    const auto closeOnTheGuardian = [&](const GxWChar* opener, const GxWChar* window,
                                        const std::function<void()>& onOpen,
                                        const std::function<void()>& onShown) {
        const std::string name = GxWideToUtf8(window);
        steps.push_back({"the card selection before " + name, atSelection, [&] {
                             guardianAt = ScreenPoint(*PlayerGuardian(*battle));
                             DemoPlay::Post(GX_WM_MOUSEMOVE, 0, guardianAt.first, guardianAt.second);
                         }});
        steps.push_back({"the guardian under the pointer before " + name,
                         [&] { return battle->m_BattleManage.m_pHoverCard == PlayerGuardian(*battle); },
                         [&, opener, onOpen] {
                             if (onOpen != nullptr) onOpen();
                             EXPECT_TRUE(play->ClickWidget(opener));
                         }});
        steps.push_back({name + " shown", [&, window] { return play->HasWidget(window); },
                         [&, name, onShown] {
                             opened.push_back({name, battle->m_BattleManage.FindSelectTask(0) != nullptr,
                                               battle->IsActionMenuOpen(),
                                               battle->GetStateMachine()->GetCurrentStateName()});
                             if (onShown != nullptr) onShown();
                             guardianAt = ScreenPoint(*PlayerGuardian(*battle));
                             DemoPlay::Post(GX_WM_MOUSEMOVE, 0, guardianAt.first, guardianAt.second);
                         }});
        steps.push_back({"the guardian under the pointer over " + name,
                         [&, window] {
                             const VosTaskBattleCard* hovered = battle->m_BattleManage.m_pHoverCard;
                             return play->HasWidget(window) && hovered != nullptr &&
                                    hovered == PlayerGuardian(*battle);
                         },
                         [&] { DemoPlay::Click(guardianAt.first, guardianAt.second); }, false});
        steps.push_back({name + " closed by the click on the guardian",
                         [&, window] { return !play->HasWidget(window); },
                         [&, name] {
                             closed.push_back({name, battle->m_BattleManage.FindSelectTask(0) != nullptr,
                                               battle->IsActionMenuOpen(),
                                               battle->GetStateMachine()->GetCurrentStateName()});
                         },
                         false});
    };
    closeOnTheGuardian(
        u"vos_btn_spskill_detail_player", u"vos_tip_spskillinfo_player",
        [&] {
            before = play->Read();
            const auto* detail =
                dynamic_cast<const GxTaskUIButtonIs*>(play->Widget(u"vos_btn_spskill_detail_player"));
            detailEnabled = detail != nullptr && detail->IsEnabled();
        },
        [&] {
            shown = play->Read();
            skillBox = WidgetBox(*play->Widget(u"vos_tip_spskillinfo_player"));
        });
    closeOnTheGuardian(u"vos_btn_spskill_detail_enemy", u"vos_tip_spskillinfo_enemy", nullptr, nullptr);
    closeOnTheGuardian(u"vos_btn_battleend_condition", u"vos_tip_battlecond", nullptr, nullptr);
    steps.push_back({"the card selection before the conditions' window again", atSelection,
                     [&] { DemoPlay::Post(GX_WM_MOUSEMOVE, 0, 760, 250); }});
    steps.push_back({"the pointer off the guardian",
                     [&] { return battle->m_BattleManage.m_pHoverCard == nullptr; },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_battleend_condition")); }});
    steps.push_back({"the conditions window", [&] { return play->HasWidget(u"vos_tip_battlecond"); },
                     [&] {
                         conditions = play->Read();
                         const GxTaskUIBase& window = *play->Widget(u"vos_tip_battlecond");
                         conditionBox = WidgetBox(window);
                         conditionText = GxUITextBoxStyle::BoxOf(window);
                         conditionLines = window.GetText();
                         // On the window itself.
                         EXPECT_TRUE(play->ClickWidget(u"vos_tip_battlecond"));
                     }});
    steps.push_back({"the conditions closed by the click",
                     [&] { return !play->HasWidget(u"vos_tip_battlecond"); },
                     [&] {
                         inputLevel = play->Core().GetUIManage()->m_InputLevel;
                         DemoPlay::Post(GX_WM_MOUSEMOVE, 0, 760, 250);  // the board between the cards
                     }});
    steps.push_back({"the pointer on the empty board",
                     [&] { return atSelection() && battle->m_BattleManage.m_pHoverCard == nullptr; },
                     [&] {
                         guardianAt = ScreenPoint(*PlayerGuardian(*battle));
                         DemoPlay::Click(guardianAt.first, guardianAt.second);
                     }});
    steps.push_back({"the guardian chosen by the click that moved onto it",
                     [&] { return battle->IsActionMenuOpen(); },
                     [&] {
                         EXPECT_EQ(battle->m_BattleManage.FindSelectTask(0), PlayerGuardian(*battle));
                         play->Core().RequestQuit();
                     },
                     false});
    DemoPlay script(std::move(steps));
    play = &script;
    const ::testing::AssertionResult played = PlaysTheBattle(script, start);
    for (const auto& [clicks, list] : {std::pair{"closed", &closed}, std::pair{"opened", &opened}}) {
        for (const Closed& c : *list) {
            EXPECT_FALSE(c.chosen) << c.window << " " << clicks << ": the click chose the guardian";
            EXPECT_FALSE(c.menu) << c.window << " " << clicks << ": the action menu opened";
            EXPECT_EQ(GxWideToUtf8(c.state), "StateCardSelect") << c.window << " " << clicks;
        }
    }
    ASSERT_TRUE(played) << script.Failure();
    ASSERT_EQ(closed.size(), 3u);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(detailEnabled);
    EXPECT_GT(ChangedPixels(before, shown, skillBox.left, skillBox.top, skillBox.right, skillBox.bottom),
              2000);
    // The skill's name written in the window's light text.
    EXPECT_GT(WhitePixels(shown, skillBox.left, skillBox.top, skillBox.right, skillBox.bottom),
              WhitePixels(before, skillBox.left, skillBox.top, skillBox.right, skillBox.bottom) + 50);
    EXPECT_GT(ChangedPixels(before, conditions, conditionBox.left, conditionBox.top, conditionBox.right,
                            conditionBox.bottom),
              2000);
    EXPECT_EQ(inputLevel, 0);  // every window gave its level back
    // Each rule's first character (a bracket or a bullet, in its 20-pixel
    // cell at the text box's left) shows in the window's light text, and the
    // same cell of a line without text, down to the box's foot, holds no light
    // pixel: nothing drawn over the window (a frame, a text) stands in the
    // column where its lines start.
    constexpr int32_t kLineHeight = 20;  // the window's font 4
    std::vector<GxWString> lines;
    for (size_t from = 0; from <= conditionLines.size();) {
        size_t end = conditionLines.find(u'|', from);
        if (end == GxWString::npos) end = conditionLines.size();
        lines.push_back(conditionLines.substr(from, end - from));
        from = end + 1;
    }
    int32_t rules = 0;
    for (int32_t k = 0; conditionText.top + (k + 1) * kLineHeight <= conditionText.bottom; ++k) {
        const int32_t top = conditionText.top + k * kLineHeight;
        const GxWString line =
            static_cast<size_t>(k) < lines.size() ? lines[static_cast<size_t>(k)] : GxWString();
        int32_t light = 0;
        for (int32_t y = top; y < top + kLineHeight; ++y) {
            for (int32_t x = conditionText.left; x < conditionText.left + kLineHeight; ++x) {
                const Rgb c = Channels(conditions.At(x, y));
                if (c.r + c.g + c.b > 0x240) ++light;
            }
        }
        const std::string where = "line " + std::to_string(k) + " \"" + GxWideToUtf8(line) + "\" at " +
                                  std::to_string(conditionText.left) + "," + std::to_string(top);
        if (line.empty()) {
            EXPECT_EQ(light, 0) << where;
        } else {
            ++rules;
            EXPECT_GE(light, 2) << where;
        }
    }
    EXPECT_GE(rules, 6);
}

// The screen box of a card as the pointer finds it (scanned in steps of 4
// over the lower half of the screen, where the player's hand lies).
HandBox CardBox(VosTaskBattleCard& card) {
    HandBox box{kWidth, kHeight, -1, -1};
    for (int32_t y = kHeight / 2; y < kHeight; y += 4) {
        for (int32_t x = 0; x < kWidth; x += 4) {
            float distance = 0.0f;
            if (!card.HitTestScreenPoint(static_cast<float>(x), static_cast<float>(y), &distance)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 4),
                   std::max(box.bottom, y + 4)};
        }
    }
    return box;
}

// The shown widgets below the task, with their boxes on the screen.
void ShownBoxes(GxTaskBase* first, std::vector<std::pair<std::string, HandBox>>& out) {
    for (GxTaskBase* task = first; task != nullptr; task = task->GetNextSibling()) {
        const auto* widget = dynamic_cast<const GxTaskUIBase*>(task);
        if (widget != nullptr && (!widget->IsVisible() || !widget->IsRunning())) continue;
        if (widget != nullptr && widget->GetContentWidth() > 0)
            out.emplace_back(GxWideToUtf8(widget->GetTaskLocalName()), WidgetBox(*widget));
        ShownBoxes(task->GetFirstChild(), out);
    }
}

// The full-deck duel deals the player four cards, which lie at the foot of
// the screen: above the interface's bottom bar no info panel, bar, button or
// plate stands over them, and each card is lit under the pointer there. The
// figures the board writes under the player's leader (its level and mana on
// one line, its hit points on the next) and the player's mana gauge (drawn just
// over its info panel, under the other plates) stand clear of every panel too.
TEST(DemoDuelPlayTest, TheHandAndTheLeadersFiguresLieClearOfTheInfoPanelsAndEachCardIsLitWhereItShows) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"Veteran";
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    std::vector<HandBox> hand;
    std::vector<std::pair<std::string, HandBox>> shown;
    std::vector<const VosTaskBattleCard*> lit;
    HandBox leaderFigures;
    HandBox manaGauge;
    size_t next = 0;
    // The pointer finds cards above the interface's bottom bar.
    constexpr auto kBarTop = static_cast<int32_t>(kHeight - VosTaskUIBattleManage::kBarRows);
    const auto pointAt = [&](size_t i) {
        const HandBox& box = hand[i];
        DemoPlay::Post(GX_WM_MOUSEMOVE, 0, (box.left + box.right) / 2, (box.top + kBarTop) / 2);
    };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection with the hand dealt",
                     [&] {
                         battle = Battle(*play);
                         return AtCardSelection(*play) && battle->m_HandCards[0].size() == 4;
                     },
                     [&] {
                         for (VosTaskBattleCard* card : battle->m_HandCards[0])
                             hand.push_back(CardBox(*card));
                         // From the mana's line (20 above the card's information
                         // point, 16 high) to the hit points' (2 above it, 14
                         // high); from the hit points at 45 right of the point
                         // (the card's own bar ends before them) to the end of
                         // "MP10/10" at 84 right of it in the 14-wide digits.
                         const GxVector4 at = VosCalcCardInfoScreenPos(battle->GetBattleCardTask(0, 0));
                         const auto x = static_cast<int32_t>(at.x);
                         const auto y = static_cast<int32_t>(at.y);
                         leaderFigures = {x + 45, y - 20, x + 84 + 5 * 14, y + 12};
                         // One round icon per mana point of the maximum.
                         const VosTaskManaGauge& gauge = *battle->m_ManaGauge[0];
                         const GxVector3 g = gauge.GetWorldPos();
                         const int32_t icon = VosTaskManaGauge::IconWidth();
                         manaGauge = {static_cast<int32_t>(g.x), static_cast<int32_t>(g.y),
                                      static_cast<int32_t>(g.x) + icon * gauge.m_MaxMana,
                                      static_cast<int32_t>(g.y) + icon};
                         ShownBoxes(battle->GetUIInfoFolder()->GetFirstChild(), shown);
                         pointAt(0);
                     }});
    for (size_t i = 0; i < 4; ++i) {
        steps.push_back({"hand card " + std::to_string(i) + " under the pointer",
                         [&, i] {
                             const VosTaskBattleCard* hovered = battle->m_BattleManage.m_pHoverCard;
                             return hovered != nullptr && hovered == battle->m_HandCards[0][i];
                         },
                         [&, i] {
                             lit.push_back(battle->m_BattleManage.m_pHoverCard);
                             if (i + 1 < 4) {
                                 pointAt(i + 1);
                             } else {
                                 play->Core().RequestQuit();
                             }
                             next = i + 1;
                         },
                         false});
    }
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start)) << script.Failure() << " (" << next << " cards lit)";
    ASSERT_EQ(hand.size(), 4u);
    EXPECT_EQ(lit.size(), 4u);
    ASSERT_FALSE(shown.empty());
    ASSERT_GT(manaGauge.right - manaGauge.left, 100) << "ten mana icons";
    for (const auto& [what, f] :
         {std::pair{"the leader's figures", leaderFigures}, std::pair{"the mana gauge", manaGauge}}) {
        for (const auto& [name, box] : shown) {
            const bool apart =
                box.right <= f.left || f.right <= box.left || box.bottom <= f.top || f.bottom <= box.top;
            EXPECT_TRUE(apart) << name << " (" << box.left << "," << box.top << "-" << box.right << ","
                               << box.bottom << ") over " << what << " at (" << f.left << "," << f.top << "-"
                               << f.right << "," << f.bottom << ")";
        }
    }
    for (HandBox card : hand) {
        EXPECT_LT(card.top, kBarTop - 20) << "the card shows above the bar";
        card.bottom = kBarTop;
        for (const auto& [name, box] : shown) {
            const bool apart = box.right <= card.left || card.right <= box.left || box.bottom <= card.top ||
                               card.bottom <= box.top;
            EXPECT_TRUE(apart) << name << " (" << box.left << "," << box.top << "-" << box.right << ","
                               << box.bottom << ") over the hand card at (" << card.left << "," << card.top
                               << "-" << card.right << "," << card.bottom << ")";
        }
    }
}

// The moth's duel with the starter deck a new game plays it with: at the
// first card selection the gauge owes nothing and has mana free, and a Bolt
// from the hand, clicked where it shows, then its lit target, the moth's
// guard, is cast on turn 1: the guard loses hit points, the spell leaves the
// hand and its cost leaves the free mana.
TEST(DemoDuelPlayTest, TheStarterDeckCastsABoltOnTheMothsGuardOnTurn1) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    GxPlayerBattleStart start;
    start.m_Enemy = u"cellar_moth";
    start.m_Deck = u"Starter";
    start.m_Seed = 1;
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    VosTaskBattleCard* bolt = nullptr;
    VosTaskBattleCard* target = nullptr;
    std::pair<int32_t, int32_t> point;
    int32_t freeBefore = -1, owedBefore = -1, freeAfter = -1, handAfter = -1, castOnTurn = -1;
    int32_t targetHPBefore = 0, targetHPAfter = 0;
    GxWString targetName;
    bool refused = false;
    const auto state = [&] { return battle->GetStateMachine()->GetCurrentStateName(); };
    // The pointer finds cards above the interface's bottom bar.
    constexpr auto kBarTop = static_cast<int32_t>(kHeight - VosTaskUIBattleManage::kBarRows);
    const auto pointAt = [&](VosTaskBattleCard& card) {
        const HandBox box = CardBox(card);
        point = {(box.left + box.right) / 2, (box.top + std::min(box.bottom, kBarTop)) / 2};
        DemoPlay::Post(GX_WM_MOUSEMOVE, 0, point.first, point.second);
    };
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the first card selection with the hand dealt",
                     [&] {
                         battle = Battle(*play);
                         return battle != nullptr && AtCardSelection(*play) &&
                                battle->m_HandCards[0].size() == 4 && !battle->GetStaging().IsCameraMoving();
                     },
                     [&] {
                         const VosTaskManaGauge& gauge = *battle->m_ManaGauge[0];
                         freeBefore = gauge.m_CurrentMana;
                         owedBefore = gauge.m_DamagedCount;
                         for (VosTaskBattleCard* card : battle->m_HandCards[0]) {
                             if (bolt == nullptr && card->m_pCardParam->GetData().Name == u"Bolt")
                                 bolt = card;
                         }
                         ASSERT_NE(bolt, nullptr) << "a Bolt in the first hand";
                         pointAt(*bolt);
                     },
                     false});
    steps.push_back({"the Bolt under the pointer",
                     [&] { return battle->m_BattleManage.m_pHoverCard == bolt; },
                     [&] { DemoPlay::Click(point.first, point.second); }, false});
    steps.push_back(
        {"the lit target, or a refusal",
         [&] {
             // "魔素不足" and the other refusals of a hand card.
             const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play->Core().GetTaskManage());
             refused = overlay != nullptr && overlay->IsUserDialogActive() &&
                       overlay->GetUserDialogID() == u"SeqVosBattle_ERROR";
             if (refused) return true;
             if (state() != u"StateTargetSelect" || battle->GetStaging().IsCameraMoving()) return false;
             for (int32_t index = 7; index >= 0 && target == nullptr; --index) {
                 VosTaskBattleCard* card = battle->GetBattleCardTask(index, 1);
                 if (card != nullptr && card->m_pCardParam != nullptr && card->m_IsTargetHighlight)
                     target = card;
             }
             return target != nullptr;
         },
         [&] {
             if (refused) {
                 play->Core().RequestQuit();
                 return;
             }
             targetName = target->m_pCardParam->GetData().Name;
             targetHPBefore = target->m_pCardParam->GetHP();
             pointAt(*target);
         },
         false, 2000});
    steps.push_back({"the target under the pointer",
                     [&] { return battle->m_BattleManage.m_pHoverCard == target; },
                     [&] { DemoPlay::Click(point.first, point.second); }, false});
    steps.push_back({"the card selection after the spell",
                     [&] { return AtCardSelection(*play) && target->m_pCardParam->GetHP() < targetHPBefore; },
                     [&] {
                         targetHPAfter = target->m_pCardParam->GetHP();
                         freeAfter = battle->m_ManaGauge[0]->m_CurrentMana;
                         handAfter = static_cast<int32_t>(battle->m_HandCards[0].size());
                         castOnTurn = battle->m_TurnCount;
                         play->Core().RequestQuit();
                     },
                     false, 3000});
    DemoPlay script(std::move(steps));
    script.FastForwardWith(&env.Clock());
    play = &script;
    const ::testing::AssertionResult played = PlaysTheBattle(script, start);
    EXPECT_EQ(owedBefore, 0) << "the guardians' upkeep is paid";
    EXPECT_GE(freeBefore, 1) << "mana free for a spell";
    ASSERT_FALSE(refused) << "the Bolt was refused with " << freeBefore << " mana free";
    ASSERT_TRUE(played) << script.Failure();
    EXPECT_EQ(targetName, u"Guard");
    EXPECT_LT(targetHPAfter, targetHPBefore);
    EXPECT_EQ(freeAfter, freeBefore - 1) << "the Bolt's cost";
    EXPECT_EQ(handAfter, 3);
    EXPECT_EQ(castOnTurn, 1);
}

// The demo's target arrow: a red disc in a white rim, 48 x 48.
constexpr uint32_t kTargetArrowRed = 0xFFE04040;

// The two-card duel played by hand with the mouse: the guardian clicked where
// the camera shows it, its first skill, the enemy leader as the target; the
// fight shows the cards against each other and the number 60; the turn ended
// through the button and the dialog's "yes"; after the computer's turn a second
// blow wins on turn 2. Frames are read back at the set-up board, the lit
// target, the number and the result.
TEST(DemoDuelPlayTest, TheTwoCardDuelPlayedByHandIsWonOnTurn2) {
    GxCoreStartEnvironment env;
    const GxPlayerBattleStart start = TwoCardDuel();
    GxPlayerBattleStandIn releaser;
    DemoPlay* play = nullptr;
    SeqVosBattle* battle = nullptr;
    Frame setUp;
    Frame lit;
    Frame number;
    Frame result;
    HandBox enemyBar;
    std::pair<int32_t, int32_t> leaderPoint;
    GxVector2 arrowAt;                   // the target arrow over the enemy leader, lit on turn 1
    std::vector<int32_t> enemyLeaderHP;  // at each blow's card selection and at the result
    int32_t playerLeaderHPOnTurn2 = 0;
    int32_t resultStored = 0;
    int32_t turns = 0;
    int32_t numberPixels = 0;
    int32_t numberPixelsBefore = 0;
    bool versusShown = false;
    bool suggested = false;
    bool asked = false;
    const auto state = [&] { return battle->GetStateMachine()->GetCurrentStateName(); };
    const auto enemyHP = [&] { return battle->GetBattleCardTask(0, 1)->m_pCardParam->GetHP(); };
    const auto hovered = [&](const VosTaskBattleCard* card) {
        return battle->m_BattleManage.m_pHoverCard == card && card != nullptr;
    };
    std::vector<DemoPlay::Step> steps;
    // One blow: the guardian hovered and clicked, the first menu item, the
    // enemy leader hovered and clicked; `onBoard` acts on the still card selection.
    const auto blow = [&](int32_t turn, const std::function<void()>& onBoard) {
        const std::string at = " (turn " + std::to_string(turn) + ")";
        steps.push_back({"the card selection" + at,
                         [&, turn] {
                             battle = Battle(*play);
                             return AtCardSelection(*play) && battle->m_TurnCount == turn &&
                                    battle->m_IsManualInput && PlayerGuardian(*battle) != nullptr;
                         },
                         [&, onBoard] {
                             enemyLeaderHP.push_back(enemyHP());
                             if (onBoard) onBoard();
                             const auto [x, y] = ScreenPoint(*PlayerGuardian(*battle));
                             DemoPlay::Post(GX_WM_MOUSEMOVE, 0, x, y);
                         },
                         // The computer's whole turn comes before the second:
                         // its banner, its fight with the versus staging, the
                         // player's banner and mana.
                         true, 2000});
        steps.push_back({"the guardian under the cursor" + at,
                         [&] { return hovered(PlayerGuardian(*battle)); },
                         [&] {
                             const auto [x, y] = ScreenPoint(*PlayerGuardian(*battle));
                             DemoPlay::Click(x, y);
                         },
                         false});
        steps.push_back({"the action menu" + at,
                         [&] {
                             const GxTaskUIBase* item = play->Widget(u"vos_btn_actmenu", 0);
                             return state() == u"StateActionSelect" && item != nullptr &&
                                    item->IsActionIdle();
                         },
                         [&] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_actmenu", 0)); }});
        steps.push_back({"the lit target" + at,
                         [&] {
                             const VosTaskBattleCard* leader = battle->GetBattleCardTask(0, 1);
                             return state() == u"StateTargetSelect" && leader->m_IsTargetHighlight &&
                                    !battle->GetStaging().IsCameraMoving();
                         },
                         [&, turn] {
                             leaderPoint = ScreenPoint(*battle->GetBattleCardTask(0, 1));
                             if (turn == 1) {
                                 lit = play->Read();
                                 arrowAt = VosTargetArrowOf(*battle->GetBattleCardTask(0, 1)).m_Pos;
                             }
                             DemoPlay::Post(GX_WM_MOUSEMOVE, 0, leaderPoint.first, leaderPoint.second);
                         },
                         false});
        steps.push_back({"the enemy leader under the cursor" + at,
                         [&] { return hovered(battle->GetBattleCardTask(0, 1)); },
                         [&] { DemoPlay::Click(leaderPoint.first, leaderPoint.second); }, false});
    };
    blow(1, [&] {
        setUp = play->Read();
        if (const GxTaskUIBase* bar = play->Widget(u"vos_hbar_hp_enemy")) enemyBar = WidgetBox(*bar);
    });
    // The fight: both cards shown against each other (the versus phase), then the number.
    steps.push_back({"the versus phase",
                     [&] {
                         const auto* fight = dynamic_cast<BattleStateFightPhase*>(
                             battle->GetStateMachine()->FindState(u"StateFightPhase"));
                         return state() == u"StateFightPhase" && fight != nullptr &&
                                fight->m_pStateMachine->GetCurrentStateName() == u"PhaseShowVSEffect";
                     },
                     [&] { versusShown = true; }, false});
    steps.push_back({"the number 60", [&] { return ShownNumber(*battle, u"60") != nullptr; },
                     [&] {
                         number = play->Read();
                         const GxTaskCastString2D* shown = ShownNumber(*battle, u"60");
                         const GxVector3 pos = shown->GetWorldPos();
                         const auto x = static_cast<int32_t>(pos.x);
                         const auto y = static_cast<int32_t>(pos.y);
                         const uint32_t colour = shown->GetDrawColor() | 0xFF000000u;
                         numberPixels = ColourPixels(number, colour, x - 40, y - 30, x + 40, y + 30);
                         numberPixelsBefore = ColourPixels(setUp, colour, x - 40, y - 30, x + 40, y + 30);
                     },
                     false});
    steps.push_back(
        {"the turn-end button",
         [&] { return AtCardSelection(*play) && battle->m_IsManualInput && battle->m_TurnCount == 1; },
         [&] {
             enemyLeaderHP.push_back(enemyHP());
             suggested = battle->m_IsTurnEndSuggested;
             EXPECT_TRUE(play->ClickWidget(u"vos_btn_turnend"));
         }});
    // The button asks "yes or no" while the turn holds something to do; with
    // the blow struck the turn's end is suggested and the button ends it at
    // once (a question would be answered "yes").
    steps.push_back({"the turn-end question or the computer's turn",
                     [&] {
                         asked = AsksTurnEnd(*play);
                         return asked || battle->m_CurrentSide == 1;
                     },
                     [&] {
                         if (asked) {
                             EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes"));
                         }
                     },
                     false});
    steps.push_back({"the computer's turn", [&] { return battle->m_CurrentSide == 1; }, nullptr, false});
    blow(2, [&] { playerLeaderHPOnTurn2 = battle->GetBattleCardTask(0, 0)->m_pCardParam->GetHP(); });
    steps.push_back({"the result staging", [&] { return state() == u"StateResultPhase"; },
                     [&] {
                         result = play->Read();
                         enemyLeaderHP.push_back(enemyHP());
                         resultStored = VosGetUserData().m_BattleParam.m_BattleResult;
                         turns = battle->m_TurnCount;
                     },
                     false, 2000});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysTheBattle(script, start, &releaser));
    // Victory on turn 2, stored, and the program ended at the releaser.
    ASSERT_TRUE(releaser.HasReported());
    EXPECT_EQ(resultStored, 1);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(script.Scenes().back().rfind("SeqVosBattleReleaser", 0), 0u) << script.Scenes().back();
    EXPECT_EQ(playerLeaderHPOnTurn2, 40);  // the computer's blow
    ASSERT_EQ(enemyLeaderHP.size(), 4u);
    EXPECT_EQ(enemyLeaderHP[0], 100);
    EXPECT_EQ(enemyLeaderHP[1], 40);
    EXPECT_EQ(enemyLeaderHP[2], 40);
    EXPECT_LE(enemyLeaderHP[3], 0);  // the hit points stop at 0
    EXPECT_TRUE(versusShown);
    // With the blow struck nothing of the player's can act any more: the
    // button ends the turn without a question (its "yes" is tested above).
    EXPECT_TRUE(suggested);
    EXPECT_FALSE(asked);
    // The set-up board: the board and the cards are drawn (see the still-selection test).
    ASSERT_EQ(setUp.pixels.size(), static_cast<size_t>(kWidth * kHeight));
    // The lit target: the target arrow's red disc drawn where the arrow of the
    // enemy leader stands (it hops up to 10 pixels), not there on the set-up board.
    const auto arrowPixels = [&](const Frame& frame) {
        const auto x = static_cast<int32_t>(arrowAt.x);
        const auto y = static_cast<int32_t>(arrowAt.y);
        return ColourPixels(frame, kTargetArrowRed, std::max(x - 16, 0), std::max(y - 16, 0),
                            std::min(x + 64, kWidth), std::min(y + 80, kHeight));
    };
    EXPECT_GT(arrowPixels(lit), 300);
    EXPECT_GT(arrowPixels(lit), arrowPixels(setUp) + 300);
    // The number: drawn in its colour where it stands.
    EXPECT_GT(numberPixels, 20);
    EXPECT_GT(numberPixels, numberPixelsBefore + 20);
    // The result: the enemy's hit-point bar has emptied since the set-up board.
    ASSERT_GT(enemyBar.right, enemyBar.left);
    EXPECT_GT(ChangedPixels(setUp, result, enemyBar.left, enemyBar.top, enemyBar.right, enemyBar.bottom), 50);
}

}  // namespace
