// Card motions on screen: the two action lists each motion queues (targets,
// times, modes, turns), the state the rules set with them, and how long they
// run at each battle speed.
#include "game/battlescene/vos_battle_card_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/format.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"

namespace {

// A card's step counts this as 16 whole milliseconds, which sets the frame counts below: 500 ms
// take 32 frames (31.25 rounded up), 300 take 19 and 250 take 16.
constexpr int64_t kMotionFrameUs = 16667;

// The recording staging whose card motions are queued as on screen.
class VosMotionRecordingStaging : public VosRecordingStaging {
public:
    // Both calls are needed: the first logs the motion for the tests that read the calls, the
    // second fills the lists that Describe reads.
    void StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) override {
        VosRecordingStaging::StartCardMotion(card, motion);
        m_OnScreen.StartCardMotion(card, motion);
    }
    // Answers from the real lists, so a card with queued actions counts as busy here just as it
    // does on screen.
    bool IsCardIdle(const VosTaskBattleCard& card) const override { return m_OnScreen.IsCardIdle(card); }

private:
    VosBattleCardStaging m_OnScreen;
};

// One list as "kind target time mode" items: move, turn, fade, wait.
std::string Describe(const std::deque<GxActionParam>& list) {
    // The mode is the number of the interpolation: ease-out moves show as m2, ease-in ones as m3
    // and fades as m0. A negative zero prints as "-0", which is why some expected places for the
    // enemy contain it.
    std::string out;
    for (const GxActionParam& a : list) {
        if (!out.empty()) out += "; ";
        const GxVector3& e = a.m_End;
        // A wait or fade uses continue to go on to the next action, because it has no three-part
        // target. A move or turn breaks out of the switch to the shared text below it.
        switch (a.m_ActionType) {
            case kGxActionWait:
                out += GxWideToUtf8(GxFormatString(u"wait %d", a.m_TimeTotal));
                continue;
            case kGxActionMoveTo:
                out += "move";
                break;
            case kGxActionRotateTo:
                out += "turn";
                break;
            case kGxActionAlpha:
                out += GxWideToUtf8(GxFormatString(u"fade %g %d m%d", e.x, a.m_TimeTotal, a.m_InterMode));
                continue;
            default:
                out += "kind" + std::to_string(a.m_ActionType);
                break;
        }
        out +=
            GxWideToUtf8(GxFormatString(u" (%g %g %g) %d m%d", e.x, e.y, e.z, a.m_TimeTotal, a.m_InterMode));
    }
    return out;
}

class VosCardMotionTest : public VosBattleTestBase {
protected:
    // The staging is set before InitBattle, so motions started while the battle is set up go
    // through it too. Card reverse is on unless a test changes it.
    VosCardMotionTest() {
        m_Battle->SetStaging(&m_Motions);
        MakeFullDecks();
        m_Battle->InitBattle();
        m_Config.m_EnableCardReverse = true;
    }
    VosTaskBattleCard* DeckTop(int32_t side) const { return m_Battle->GetDeckCardTask(side, 29); }
    static std::string List(const VosTaskBattleCard* card, int32_t list) {
        return Describe(card->GetActionList(list));
    }
    // Frames until both lists are empty, at most `limit`.
    static int32_t FramesToIdle(VosTaskBattleCard* card, int32_t limit = 400) {
        // Idle is tested before each update, so an idle card gives 0 and the result is the number
        // of updates run. -1 means that the limit was used up first.
        for (int32_t frame = 0; frame < limit; ++frame) {
            if (card->IsActionIdle()) return frame;
            card->Update(0, kMotionFrameUs);
        }
        return -1;
    }
    // A guardian of the side placed as a card in hand would be.
    VosTaskBattleCard* Holding(int32_t side, int32_t cardId) {
        VosTaskBattleCard* card = DeckTop(side);
        card->m_pCardParam = side == 0 ? Pool().CreateCard_PlayerDeck(cardId, 0, 1, false)
                                       : Pool().CreateCard_EnemyDeck(cardId, 1, false);
        // Motions append to the lists, so whatever the set-up or an earlier case left there has to
        // go before a list is compared.
        card->ClearActions();
        return card;
    }

    VosMotionRecordingStaging m_Motions;
};

TEST_F(VosCardMotionTest, HandHoverAndUnhoverMoveToTheHandSlots) {
    VosTaskBattleCard* mine = DeckTop(0);
    // Slots of the player's hand lie 51.5 apart in x from -60, so slot 3 is at -60 + 3 * 51.5 =
    // 94.5. The draw order and display state are set at the start, before any frame runs.
    mine->StartHandMotion(0, 3);
    EXPECT_EQ(List(mine, 0), "move (94.5 21 240) 500 m2");
    EXPECT_EQ(List(mine, 1), "wait 166; turn (30 0 0) 250 m2");
    EXPECT_EQ(mine->GetOrderZ(), 1000.0f);
    EXPECT_EQ(mine->m_DisplayState, kVosDisplayHand);

    VosTaskBattleCard* theirs = DeckTop(1);
    theirs->StartHandMotion(1, 0);
    EXPECT_EQ(List(theirs, 0), "move (60 33 -165) 500 m2");
    EXPECT_EQ(List(theirs, 1), "wait 166; turn (120 0 180) 250 m2");
    EXPECT_EQ(theirs->GetOrderZ(), -2.0f);

    // Without clearing, the hover move would queue up behind the hand motion and the one-item
    // strings below would not match.
    mine->ClearActions();
    mine->StartHoverMotion(1);
    // Slot 1 lies at (-8.5, 21, 240); the hover adds 5 in y and takes 5 from z. It queues no turn,
    // while the unhover also turns the card back to the hand's tilt.
    EXPECT_EQ(List(mine, 0), "move (-8.5 26 235) 50 m3");
    EXPECT_EQ(List(mine, 1), "");
    EXPECT_TRUE(mine->m_IsHovered);
    mine->ClearActions();
    mine->StartUnhoverMotion(1);
    EXPECT_EQ(List(mine, 0), "move (-8.5 21 240) 50 m2");
    EXPECT_EQ(List(mine, 1), "turn (30 0 0) 25 m2");
    EXPECT_FALSE(mine->m_IsHovered);
}

TEST_F(VosCardMotionTest, TheBattleSpeedRepeatsTheStepAndZeroStandsStill) {
    struct Case {
        int32_t speed;
        int32_t frames;  // -1: never idle
    };
    // Speed 1 plays 500 ms in 32 frames, and speed 2 runs the step twice per frame and needs 16.
    // At speed 0 the lists never shorten, so the helper reaches its limit and gives -1.
    for (const Case& c : {Case{1, 32}, Case{2, 16}, Case{0, -1}}) {
        m_Config.m_Battle_GameSpeed = c.speed;
        VosTaskBattleCard* card = DeckTop(0);
        card->ClearActions();
        // The same card serves all three cases. Starting from the origin lets the speed 0 case
        // show that the card has not moved.
        card->SetPos(GxVector3());
        card->StartHandMotion(0, 0);
        EXPECT_EQ(FramesToIdle(card), c.frames) << "speed " << c.speed;
        EXPECT_EQ(card->GetPos(), c.speed == 0 ? GxVector3() : GxVector3(-60, 21, 240))
            << "speed " << c.speed;
    }
}

TEST_F(VosCardMotionTest, ShowCardHangsBeforeTheCameraAndFacesIt) {
    GxCamera& camera = GxGraphics::GetCamera();
    // Fixes the global camera, which other tests may have moved. The view direction becomes (0,
    // -0.707, -0.707), which puts the small close-up at about (55, 303.4, 403.4).
    camera.LookAt(GxVector3(100, 500, 600), GxVector3(100, 0, 100), GxVector3(0, 1, 0));
    const GxVector3 d = camera.GetDirection();
    // Eye + offset + direction x distance, mirrored for the enemy.
    const GxVector3 small = VosCalcPopUpPos(0, false);
    EXPECT_NEAR(small.x, 100 - 45 + d.x * 278, 1e-3);
    EXPECT_NEAR(small.y, 500 + d.y * 278, 1e-3);
    EXPECT_NEAR(small.z, 600 + d.z * 278, 1e-3);
    const GxVector3 large = VosCalcPopUpPos(1, true);
    EXPECT_NEAR(large.x, 100 + 105 + d.x * 300, 1e-3);
    EXPECT_NEAR(large.y, 500 - 4 + d.y * 300, 1e-3);

    VosTaskBattleCard* card = Holding(0, kSpellCard);
    card->AddWait(0, 999);  // the motion empties both lists first
    card->StartShowCardMotion(1, true);
    EXPECT_TRUE(card->m_IsCloseUp);
    EXPECT_EQ(card->GetOrderZ(), 11000.0f);
    const auto& moves = card->GetActionList(0);
    // Two items, not three, show that the wait of 999 queued above is gone.
    ASSERT_EQ(moves.size(), 2u);
    // Exact equality holds because the motion calls the same function with the camera unchanged.
    EXPECT_EQ(moves[0].m_End, large);
    EXPECT_EQ(moves[0].m_TimeTotal, 450);
    EXPECT_EQ(Describe({moves[1]}), "wait 250");
    const auto& turns = card->GetActionList(1);
    ASSERT_EQ(turns.size(), 1u);
    // With this view the card turns to a pitch of 45 and a heading of 0 degrees.
    EXPECT_NEAR(turns[0].m_End.x, std::atan2(d.z, d.y) * 57.29578f + 180, 1e-3);
    EXPECT_NEAR(turns[0].m_End.z, std::atan2(d.z, d.x) * 57.29578f + 90, 1e-3);
    EXPECT_EQ(turns[0].m_TimeTotal, 450);
}

// Without a card record these three starts return before they reach the staging, so the recorder
// logs no motion and no state such as the close-up flag is set.
TEST_F(VosCardMotionTest, MotionsThatNeedACardIdleWithoutOne) {
    VosTaskBattleCard* empty = DeckTop(0);
    empty->m_pCardParam = nullptr;
    empty->StartShowCardMotion(0, false);
    empty->StartSetFieldMotion(m_Battle);
    empty->StartOpenTrapMotion();
    EXPECT_TRUE(empty->IsMotionIdle());
    EXPECT_FALSE(empty->m_IsCloseUp);
    EXPECT_TRUE(m_Motions.TakeStarting("Motion").empty());
}

TEST_F(VosCardMotionTest, TheUsePopUpRisesAndFadesInAndTellsTheStaging) {
    VosTaskBattleCard* popUp = m_Battle->m_PopUpCard;
    popUp->m_pCardParam = Pool().CreateCard_EnemyDeck(kTrapCard, 1, false);
    // Empties the log of the set-up's calls, so that calls[0] below is the first one the pop-up
    // makes.
    m_Motions.Take();
    popUp->StartUsePopUp(m_Battle);
    EXPECT_TRUE(popUp->m_IsPopUp);
    EXPECT_TRUE(popUp->IsRunning());
    EXPECT_EQ(popUp->GetOrderZ(), 12000.0f);
    // The pop-up starts at y 360 and fully transparent; the move to 179 and the fade to 255 then
    // run side by side for 500 ms.
    EXPECT_EQ(popUp->GetPos(), GxVector3(510, 360, 0));
    EXPECT_EQ(popUp->GetAlpha(), 0);
    EXPECT_EQ(List(popUp, 0), "move (510 179 0) 500 m2");
    EXPECT_EQ(List(popUp, 1), "fade 255 500 m0");
    const std::vector<std::string> calls = m_Motions.Take();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "Effect EFE_USE_SKILL delay=25");
    // The kind is logged as the number of its enum value, so reordering the kinds changes this
    // text.
    EXPECT_EQ(calls[1], "Motion vos_battle_popupcard[0] kind=4 side=0 slot=0");
    // rfind with position 0 tests whether the text starts with "Message ".
    EXPECT_EQ(calls[2].rfind("Message ", 0), 0u) << calls[2];
    EXPECT_NE(calls[2].find("Snare!"), std::string::npos) << calls[2];

    // 16 frames are 256 of the 500 ms, so place and alpha must both lie strictly between their
    // ends. The 16 frames counted below complete the 32.
    for (int32_t frame = 0; frame < 16; ++frame) popUp->Update(0, kMotionFrameUs);
    EXPECT_GT(popUp->GetPos().y, 179.0f);
    EXPECT_LT(popUp->GetPos().y, 360.0f);
    EXPECT_GT(popUp->GetAlpha(), 0);
    EXPECT_LT(popUp->GetAlpha(), 255);
    EXPECT_EQ(FramesToIdle(popUp), 16);
    EXPECT_EQ(popUp->GetPos(), GxVector3(510, 179, 0));
    EXPECT_EQ(popUp->GetAlpha(), 255);
}

TEST_F(VosCardMotionTest, SetFieldTrashSetTrapAndOpenTrapTurnByOwnerAndReverseSetting) {
    // One row per motion. A plain function pointer is enough for start because the lambdas capture
    // nothing; a row that needed a capture would not compile.
    struct Case {
        const char* what;
        int32_t side;
        int32_t cardId;
        bool reverse;
        float rotX;  // the card's rotation x before the motion
        void (*start)(VosTaskBattleCard*, SeqVosBattle*);
        const char* list0;
        const char* list1;
    };
    // The card starts at (10, 21, 240).
    const Case cases[] = {
        {"player guardian to its slot", 0, kGuardianCard, true, 0,
         [](VosTaskBattleCard* c, SeqVosBattle* b) { c->StartSetFieldMotion(b); }, "move (65 0 125) 500 m2",
         "turn (0 0 0) 500 m2"},
        {"enemy guardian, reversed", 1, kGuardianCard, true, 0,
         [](VosTaskBattleCard* c, SeqVosBattle* b) { c->StartSetFieldMotion(b); },
         "move (-65 -0 -125) 500 m2", "turn (0 0 0) 500 m2"},
        {"enemy guardian, not reversed", 1, kGuardianCard, false, 0,
         [](VosTaskBattleCard* c, SeqVosBattle* b) { c->StartSetFieldMotion(b); },
         "move (-65 -0 -125) 500 m2", "turn (0 180 0) 500 m2"},
        {"player spell to the trash", 0, kSpellCard, true, 30,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartTrashMotion(0, 7); },
         "move (10 3 240) 100 m3; move (130 2.8 130) 500 m2", "turn (0 0 0) 500 m2"},
        {"face-down player trap to the trash", 0, kTrapCard, true, 180,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartTrashMotion(0, 0); },
         "move (10 0.2 240) 100 m3; move (130 0 130) 500 m2", "turn (180 180 180) 500 m2"},
        {"enemy spell to the trash", 1, kSpellCard, true, 0,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartTrashMotion(1, 5); },
         "move (10 2.2 240) 100 m3; move (-130 2 -130) 500 m2", "turn (180 180 180) 500 m2"},
        {"unreversed enemy spell to the trash", 1, kSpellCard, false, 0,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartTrashMotion(1, 5); },
         "move (10 2.2 240) 100 m3; move (-130 2 -130) 500 m2", "turn (180 0 180) 500 m2"},
        {"player trap set", 0, kTrapCard, true, 30,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartSetTrapMotion(0, 1); }, "move (0 -0.1 70) 500 m2",
         "turn (180 180 0) 500 m2"},
        {"unreversed enemy trap set", 1, kTrapCard, false, 0,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartSetTrapMotion(1, 0); },
         "move (65 -0.1 -145) 500 m2", "turn (180 0 0) 500 m2"},
        {"player trap opened", 0, kTrapCard, true, 180,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartOpenTrapMotion(); },
         "move (10 24 240) 300 m2; move (10 71 270) 300 m2; move (10 24 240) 300 m2",
         "wait 300; wait 150; turn (180 180 180) 300 m2"},
        {"unreversed enemy trap opened", 1, kTrapCard, false, 180,
         [](VosTaskBattleCard* c, SeqVosBattle*) { c->StartOpenTrapMotion(); },
         "move (10 24 240) 300 m2; move (10 71 230) 300 m2; move (10 24 240) 300 m2",
         "wait 300; wait 150; turn (180 0 180) 300 m2"},
    };
    for (const Case& c : cases) {
        // Set before the motion starts, since the turn is chosen when the actions are queued, not
        // when they play.
        m_Config.m_EnableCardReverse = c.reverse;
        VosTaskBattleCard* card = Holding(c.side, c.cardId);
        // Read by the field motion: slot 2 is place 3, at x 65 for the player and -65 for the
        // enemy. The trap and trash rows pass their own slot or count.
        card->m_SlotIndex = 2;
        // The trash and open-trap motions build their targets from this position. With 7 cards in
        // the pile the first move goes to y 0.4 * 7 + 0.2 = 3; an opened trap goes to y 24 and 71,
        // and to z 270 for the player or 230 for the enemy.
        card->SetPos(GxVector3(10, 21, 240));
        // Decides the trash turn of a player's card: at exactly 180 in x it counts as face down
        // and gets the turn of three 180s, at any other value it turns to zero.
        card->SetRot(GxVector3(c.rotX, 0, 0));
        c.start(card, m_Battle);
        EXPECT_EQ(List(card, 0), c.list0) << c.what;
        EXPECT_EQ(List(card, 1), c.list1) << c.what;
    }
}

TEST_F(VosCardMotionTest, StateOrderAndSoundGoWithTheMotions) {
    VosTaskBattleCard* card = Holding(0, kTrapCard);
    m_Motions.Take();
    card->StartSetTrapMotion(0, 1);
    // State and draw order change as soon as a motion starts; no frame is run in this test.
    EXPECT_EQ(card->m_DisplayState, kVosDisplaySetTrap);
    EXPECT_EQ(card->GetOrderZ(), 499.0f);
    EXPECT_EQ(m_Motions.TakeStarting("Sound"),
              std::vector<std::string>{"Sound sounds/battle/15_カードを引く_01.wav"});
    card->StartTrashMotion(0, 4);
    EXPECT_EQ(card->m_DisplayState, kVosDisplayTrash);
    EXPECT_EQ(card->GetOrderZ(), 504.0f);
    // Set by hand so that the field motion can be seen to clear it.
    card->m_IsPopUp = true;
    card->StartSetFieldMotion(m_Battle);
    EXPECT_FALSE(card->m_IsPopUp);
    EXPECT_EQ(card->GetOrderZ(), 500.0f);
}

TEST_F(VosCardMotionTest, MovingGuardiansSwapsPlacesSlotsAndTheEnemysFieldSlots) {
    VosTaskBattleCard* left = BattleCard(1, 1);
    VosTaskBattleCard* right = BattleCard(3, 1);
    // The places and swaps below are worked out from slots 0 and 2, so the test stops here if the
    // set-up gives others.
    ASSERT_EQ(left->m_SlotIndex, 0);
    ASSERT_EQ(right->m_SlotIndex, 2);
    m_Motions.Take();
    left->StartMoveGuardianMotion(1, right, m_Battle);
    // The left card heads for the right one's place 3 and the right one for place 1. Both lists
    // are filled by the single call on the left card.
    EXPECT_EQ(List(left, 0), "move (-65 -0 -125) 300 m2");
    EXPECT_EQ(List(right, 0), "move (65 -0 -125) 300 m2");
    EXPECT_EQ(m_Motions.TakeStarting("Sound"),
              std::vector<std::string>{"Sound sounds/battle/17_カードを捨てる_01.wav"});
    // The deck entries are already swapped although neither card has moved yet.
    EXPECT_EQ(left->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet, 2);
    EXPECT_EQ(right->m_pCardParam->GetDeckEntry(kVosEnemyDeck).m_FieldSet, 0);
    // Updates the left card alone; the right one keeps its whole move until it is run below.
    EXPECT_EQ(FramesToIdle(left), 19);
    EXPECT_EQ(left->GetPos(), VosCalcFieldSlotPos(1, 3));
    FramesToIdle(right);
    EXPECT_EQ(right->GetPos(), VosCalcFieldSlotPos(1, 1));
    // Without the other actor or the scene nothing happens.
    left->StartMoveGuardianMotion(1, nullptr, m_Battle);
    left->StartMoveGuardianMotion(1, right, nullptr);
    EXPECT_TRUE(left->IsActionIdle());
    // Still 2 from the first swap: had either call gone through, the slots would have been
    // exchanged back.
    EXPECT_EQ(left->m_SlotIndex, 2);
}

TEST_F(VosCardMotionTest, AWithdrawnGuardianWaitsForItsReviveShiftThenFades) {
    VosTaskBattleCard* card = BattleCard(1, 0);
    // Queued directly, not through a start method of the card. The third value is the wait in
    // milliseconds for this kind; with 0 no wait is queued and the fade comes first.
    VosQueueCardMotion(*card, {VosCardMotionKind::kWithdraw, 0, 1250});
    EXPECT_EQ(List(card, 0), "wait 1250; fade 0 250 m0");
    card->ClearActions();
    VosQueueCardMotion(*card, {VosCardMotionKind::kWithdraw, 0, 0});
    EXPECT_EQ(List(card, 0), "fade 0 250 m0");
    // With no wait, 250 ms at 16 ms a frame take 15.6 frames, so the fade ends in the 16th.
    EXPECT_EQ(FramesToIdle(card), 16);
    EXPECT_EQ(card->GetAlpha(), 0);
}

}  // namespace
