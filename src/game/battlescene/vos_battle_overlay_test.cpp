// The overlays' state and what they show, read from their Build operations on
// the fixture battle: pile counters, information plates and their bars, the
// turn number, faces, the click marker, the dump key; and the arrows by step.
#include "game/battlescene/vos_battle_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_arrows.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_flat_text_internal.h"
#include "graphics/font_data.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/headless_window.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/platform/temp_folder.h"
#include "ui/ui_value_widgets.h"

namespace {

// The overlays' text colours are compared as whole 32-bit values with alpha in the top byte, so
// each expected colour carries FF there and a text with the right hue but another alpha fails.
constexpr uint32_t kOverlayWhite = 0xFFFFFFFFu;
constexpr uint32_t kOverlayGreen = 0xFF00CC00u;
constexpr uint32_t kOverlayYellow = 0xFFCCCC00u;

// Sets up a started battle whose staging view has been lent eight hit-point bars, and both
// overlays wired to that battle and view. The tests change the battle's public state directly,
// then read the Build operations or the colour and visibility queries, so nothing here needs a
// graphics device.
class VosBattleOverlayTest : public VosBattleTestBase {
protected:
    VosBattleOverlayTest() : m_View(*m_Battle) {
        MakeFullDecks();
        m_Battle->InitBattle();
        // The viewport is state of the graphics layer and not of this fixture, so it is saved here
        // and put back in the destructor; otherwise the null viewport would carry over into the
        // next test.
        GxGraphics::GetViewportRect(&m_PreviousViewport);
        GxGraphics::SetViewport(nullptr);
        auto* bars = new GxTaskFolder(m_World.root, u"$UIINFO:test", nullptr, 0);
        for (int32_t side = 0; side < 2; ++side) {
            for (int32_t i = 0; i < 4; ++i) {
                // The last argument numbers the bars 0 to 7 over both sides: card 2 of side 1
                // becomes 1 * 4 + 2 = 6.
                m_Bars[side][i] = new GxTaskUIHBarIs(bars, nullptr, u"vos_battlecard_hp", side * 4 + i);
                m_View.SetStatusBar(side, i, m_Bars[side][i]);
            }
        }
        // The overlays are built directly and not through VosInstallBattleOverlays, so the battle
        // and the view must both be set by hand; each pointer is null until then.
        m_Overlay = new VosTaskBattleOverlay(m_World.root);
        m_Overlay->SetBattle(m_Battle);
        m_Overlay->SetView(&m_View);
        m_UI = new VosTaskBattleUIOverlay(m_World.root);
        m_UI->SetBattle(m_Battle);
        m_UI->SetView(&m_View);
    }
    ~VosBattleOverlayTest() override { GxGraphics::SetViewport(&m_PreviousViewport); }

    // Each call starts from an empty list, because BuildCardInfo appends. The call also pauses or
    // resumes the card's bar, so some tests make it for that effect alone and drop the texts.
    std::vector<VosOverlayText> Plate(int32_t side, int32_t index) {
        std::vector<VosOverlayText> texts;
        m_Overlay->BuildCardInfo(side, index, texts);
        return texts;
    }
    // The text right after `label` and the two after the slash: "a/b".
    static const VosOverlayText* Find(const std::vector<VosOverlayText>& texts, const GxWString& text,
                                      size_t from = 0) {
        // The first match wins and null means that no text is equal. The pointer leads into the
        // given list, so it must not be used after that list is assigned again.
        for (size_t i = from; i < texts.size(); ++i) {
            if (texts[i].m_Text == text) return &texts[i];
        }
        return nullptr;
    }

    GxRect m_PreviousViewport{};
    VosBattleStagingView m_View;
    GxTaskUIHBarIs* m_Bars[2][4] = {};
    VosTaskBattleOverlay* m_Overlay = nullptr;
    VosTaskBattleUIOverlay* m_UI = nullptr;
};

TEST_F(VosBattleOverlayTest, CountersLieOnTheirPilesAndAnEmptyPileHasNone) {
    m_Battle->m_DeckCount = {7, 7};
    // One and the same card three times will do, since the counter's text and height depend on how
    // many entries the pile has.
    m_Battle->m_TrashCards[0].assign(3, m_Battle->GetDeckCardTask(0, 0));
    m_Battle->m_TrashCards[1].clear();
    // The matrices are worked out in Update, so it has to run after the piles are filled and
    // before a matrix is read. The texts are different: they read the battle at the moment of the
    // call.
    m_Overlay->Update(0, 0);
    EXPECT_EQ(m_Overlay->DeckCountText(0), u"7");
    const GxMatrix& mine = m_Overlay->m_DeckCountMatrix[0];
    // The scale sits on the diagonal and the position in m41 to m43. The player's height grows by
    // 0.3 a card, so 7 cards give 2.1.
    EXPECT_FLOAT_EQ(mine.m11, 0.5f);
    EXPECT_FLOAT_EQ(mine.m41, 120.0f);
    EXPECT_FLOAT_EQ(mine.m42, 2.1f) << "lying on top of 7 cards";
    EXPECT_FLOAT_EQ(mine.m43, 40.0f);
    const GxMatrix& theirs = m_Overlay->m_DeckCountMatrix[1];
    EXPECT_FLOAT_EQ(theirs.m41, -120.0f);
    // The enemy's deck holds 7 cards as well, so the 0 comes from the side and not from an empty
    // pile.
    EXPECT_FLOAT_EQ(theirs.m42, 0.0f) << "the enemy's counter lies at the pile's base";
    EXPECT_FLOAT_EQ(theirs.m43, -40.0f);
    EXPECT_EQ(m_Overlay->TrashCountText(0), u"3");
    // A trash card adds 0.4 to the height, more than a deck card: 3 * 0.4 = 1.2.
    EXPECT_FLOAT_EQ(m_Overlay->m_TrashCountMatrix[0].m42, 1.2f);
    // The enemy's trash is empty and its matrix is still set; what keeps an empty pile without a
    // counter is its empty text, checked next.
    EXPECT_FLOAT_EQ(m_Overlay->m_TrashCountMatrix[1].m41, -130.0f);
    EXPECT_EQ(m_Overlay->TrashCountText(1), u"");
    // No Update follows this change, which shows that the text comes straight from the battle's
    // count.
    m_Battle->m_DeckCount = {0, 0};
    EXPECT_EQ(m_Overlay->DeckCountText(0), u"");
}

TEST_F(VosBattleOverlayTest, PlatesFollowTheInfoFlagAndABarTakesItsMaximumBeforeItsValue) {
    VosCardParam* leader = BattleCard(0, 0)->m_pCardParam;
    ASSERT_NE(leader, nullptr);
    // BattleCard takes the position first and the side second, the reverse of Plate: this is
    // position 1 of side 0, read below as Plate(0, 1).
    BattleCard(1, 0)->m_pCardParam = nullptr;  // an empty position
    leader->m_Damage = 30;
    const int32_t maxHP = leader->CalcMaxHP();
    GxTaskUIHBarIs& bar = *m_Bars[0][0];
    // The bar starts with maximum 0 and paused, so that one call has to show all three effects:
    // resumed, maximum set, and then the value. With a bar that already had a large maximum, the
    // wrong order would go unnoticed.
    bar.SetMax(0);
    bar.Pause();
    EXPECT_FALSE(Plate(0, 0).empty());
    EXPECT_FALSE(bar.IsPaused());
    EXPECT_EQ(bar.GetMax(), maxHP);
    EXPECT_EQ(bar.GetValue(), maxHP - 30) << "a value set before its maximum would have stayed 0";
    EXPECT_TRUE(Plate(0, 1).empty());
    EXPECT_TRUE(m_Bars[0][1]->IsPaused());

    // The leader still has its card here, so the flag alone must remove the plate and pause the
    // bar.
    m_Overlay->m_IsShowCardInfo = false;
    EXPECT_TRUE(Plate(0, 0).empty());
    EXPECT_TRUE(bar.IsPaused());
    m_Overlay->m_IsShowCardInfo = true;
    // Called for the bar only: building the plate again is what resumes it.
    Plate(0, 0);
    EXPECT_FALSE(bar.IsPaused());
}

TEST_F(VosBattleOverlayTest, PlatesShowLevelHitPointsShieldsAndMana) {
    VosCardParam* leader = BattleCard(0, 0)->m_pCardParam;
    // Damage makes the current hit points differ from the maximum. Without it both texts would be
    // equal, and the search for the maximum would stop at the current value, which comes first.
    leader->m_Damage = 30;
    std::vector<VosOverlayText> texts = Plate(0, 0);
    ASSERT_NE(Find(texts, GxFormatString(u"LV%d", leader->m_LV)), nullptr);
    const VosOverlayText* hp = Find(texts, GxFormatString(u"%d", leader->CalcMaxHP() - 30));
    ASSERT_NE(hp, nullptr);
    const VosOverlayText* max = Find(texts, GxFormatString(u"%d", leader->CalcMaxHP()));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->m_Color, kOverlayWhite);
    // The expected text is computed again after the correction, so the search looks for the new
    // maximum. The temporary list lives until the end of the full expression, long enough for its
    // colour to be read through the pointer.
    leader->m_Corrections[kVosCorrHPRate] = 0.2f;
    EXPECT_EQ(Find(Plate(0, 0), GxFormatString(u"%d", leader->CalcMaxHP()))->m_Color, kOverlayGreen)
        << "a corrected maximum is green";

    // A guardian's shields: the maximum with the shield conditions, its colour.
    VosTaskBattleCard* guardian = BattleCard(1, 1);
    ASSERT_NE(guardian->m_pCardParam, nullptr);
    VosCardParam& g = *guardian->m_pCardParam;
    struct Shields {
        bool guard, dissolve;
        int32_t max;
        uint32_t color;
    };
    // The base is 2; the ice shield adds one and dissolve takes one away. With both, 2 + 1 - 1 is
    // 2 again but the colour is green and not white, so the colour follows the conditions and not
    // a comparison of the number with its base.
    const Shields shields[] = {{false, false, 2, kOverlayWhite},
                               {true, true, 2, kOverlayGreen},
                               {false, true, 1, kOverlayYellow},
                               {true, false, 3, kOverlayGreen}};
    for (const Shields& s : shields) {
        // The conditions stay on the card between rows. Without this the ice shield of the second
        // row would still count in the third, which expects dissolve alone.
        g.ClearConditionValues();
        if (s.guard) g.SetCondition(1.0f, kVosCondIceShield, 3);
        if (s.dissolve) g.SetCondition(1.0f, kVosCondDissolve, 3);
        texts = Plate(1, 1);
        // A fatal check, since index 6 is read next. The shields' three texts are the value, the
        // slash and the maximum at 4, 5 and 6.
        ASSERT_GE(texts.size(), 7u);
        // LV, the three hit-point texts, then the shields' three.
        EXPECT_EQ(texts[6].m_Text, GxFormatString(u"%d", s.max)) << s.guard << s.dissolve;
        EXPECT_EQ(texts[6].m_Color, s.color) << s.guard << s.dissolve;
    }

    // A leader's mana at its level, between the level-1 and level-99 values.
    DBVosCardRow& row = *m_Tables->m_Card.GetRecord(kLeaderCard);
    // The level-1 and level-99 values are chosen so that the middle comes out whole. Level 50 is
    // 49 of the 98 steps, one half: 5 + 10 / 2 = 10 recovered and 10 + 20 / 2 = 20 at most.
    row.RecoverMP = 5;
    row.GrownRecoverMP = 15;
    row.MPMax = 10;
    row.GrownMPMax = 30;
    struct Mana {
        int32_t level;
        const char16_t* recover;
        const char16_t* max;
    };
    for (const Mana& m : {Mana{1, u"5", u"10"}, Mana{50, u"10", u"20"}, Mana{99, u"15", u"30"}}) {
        leader->m_LV = m.level;
        texts = Plate(0, 0);
        const VosOverlayText* label = Find(texts, u"MP");
        ASSERT_NE(label, nullptr);
        const size_t at = static_cast<size_t>(label - texts.data());
        // Exactly three texts must follow the label and end the plate: recovery, slash, maximum.
        // This also keeps the reads at + 1 and + 3 inside the list.
        ASSERT_EQ(texts.size(), at + 4);
        EXPECT_EQ(texts[at + 1].m_Text, m.recover) << m.level;
        EXPECT_EQ(texts[at + 3].m_Text, m.max) << m.level;
    }
}

TEST_F(VosBattleOverlayTest, TheTurnNumberPulsesRedOnTheLastTurnOnly) {
    VosUserDataBattleParam& param = VosGetUserData().m_BattleParam;
    // With -1 no turn is the last one, so turn 5 stays white until the limit is set to 5 as well.
    param.m_TurnLimit = -1;
    m_Battle->m_TurnCount = 5;
    EXPECT_EQ(m_UI->TurnNumberColor(), kOverlayWhite);
    param.m_TurnLimit = 5;
    struct Beat {
        int32_t counter;
        uint32_t alpha;
    };
    // Two whole blinks: alpha is 0 at 0 and 90 and full at 45 and 135. Counter 45 gives 0xFF << 24
    // | 0xFF3333 = 0xFFFF3333; the red stays the same while only the alpha moves.
    for (const Beat& b : {Beat{0, 0x00}, Beat{45, 0xFF}, Beat{90, 0x00}, Beat{135, 0xFF}}) {
        m_UI->m_BlinkCounter = b.counter;
        EXPECT_EQ(m_UI->TurnNumberColor(), (b.alpha << 24) | 0xFF3333u) << b.counter;
    }
    m_Battle->m_TurnCount = 4;
    EXPECT_EQ(m_UI->TurnNumberColor(), kOverlayWhite);
    // The user data is reached through a free function and not owned by the fixture, so the limit
    // is put back to the value that means no last turn.
    param.m_TurnLimit = -1;
}

TEST_F(VosBattleOverlayTest, FacesClickMarkerAndNoticeFollowTheBattle) {
    VosCardParam* leader = BattleCard(0, 0)->m_pCardParam;
    EXPECT_EQ(m_UI->FaceSecondColor(0), 0u);
    leader->m_HPAnimHurt = true;
    EXPECT_EQ(m_UI->FaceSecondColor(0), 0xFFFF0000u);
    // The hurt flag is still set from above, so this checks which of the two wins.
    leader->m_HPAnimHeal = true;
    EXPECT_EQ(m_UI->FaceSecondColor(0), 0xFF7F7F7Fu) << "heal and hurt at once: grey";

    // The marker: the enemy's used card while it waits for the click, from alpha 0 each time.
    VosTaskBattleCard* popUp = m_Battle->m_PopUpCard;
    // The pop-up takes over the pointer of a card from the enemy's deck, and so counts as the
    // enemy's card. Pointing it at a card of side 0 further down hides the marker with all else
    // unchanged.
    popUp->m_pCardParam = m_Battle->GetDeckCardTask(1, 0)->m_pCardParam;
    m_Battle->m_WaitPopUpClick = true;
    m_Config.m_EnableWaitClickUsingSpell = true;
    for (int32_t i = 0; i < 10; ++i) m_UI->Update(0, 0);
    EXPECT_TRUE(m_UI->IsClickMarkerShown());
    EXPECT_EQ(m_UI->m_FrameCount, 10);
    m_Battle->m_WaitPopUpClick = false;
    // The reset happens inside Update, so one update has to run while the marker is hidden.
    // Without it the counter would go on from 10 to 11 when the marker is shown again, instead of
    // starting over at 1.
    m_UI->Update(0, 0);
    EXPECT_FALSE(m_UI->IsClickMarkerShown());
    m_Battle->m_WaitPopUpClick = true;
    m_UI->Update(0, 0);
    EXPECT_EQ(m_UI->m_FrameCount, 1) << "shown again, it fades in from 0";
    m_Config.m_EnableWaitClickUsingSpell = false;
    EXPECT_FALSE(m_UI->IsClickMarkerShown());
    m_Config.m_EnableWaitClickUsingSpell = true;
    popUp->m_pCardParam = m_Battle->GetDeckCardTask(0, 0)->m_pCardParam;
    EXPECT_FALSE(m_UI->IsClickMarkerShown()) << "not for the player's own card";

    m_Battle->m_IsAutoPlay = true;
    EXPECT_TRUE(m_UI->IsAutoPlayNoticeShown());
    // Auto-play itself is still on at this point; the request to stop is enough to take the notice
    // away.
    m_Battle->m_AutoPlayStopRequested = true;
    EXPECT_FALSE(m_UI->IsAutoPlayNoticeShown());
}

// The faces, name plates and leaders' figures lie on the info panels: the UI
// overlay draws in the widgets' list, after a panel and before a help tip,
// while the board's overlay stays in the first list, under every widget.
TEST_F(VosBattleOverlayTest, TheUIOverlayDrawsOverTheInfoPanelsAndUnderTheHelpTips) {
    GxTaskUIHBarIs* panel = m_Bars[0][0];
    // The panel's 10000 and the tip's 14000 lie on either side of the UI overlay's own order of
    // 12200.
    panel->SetOrderZ(10000.0f);
    GxTaskUIHBarIs* tip = m_Bars[0][1];
    tip->SetOrderZ(14000.0f);
    // Emptied first, so that the lists hold just what this test submits.
    m_World.core.ClearRenderLists();
    // Submitted out of order on purpose, the tip before the overlay and the panel after it: the
    // order found below can then come only from the sort by order value.
    for (GxTaskBase* task : std::vector<GxTaskBase*>{tip, m_UI, panel, m_Overlay}) task->SubmitDraw(0, 0);

    std::vector<const GxTaskBase*> widgets;
    for (const GxTaskRenderEntry& entry : m_World.core.GetRenderList(GxTaskUIBase::kRenderList)->GetEntries())
        widgets.push_back(entry.m_Task);
    EXPECT_EQ(widgets, (std::vector<const GxTaskBase*>{panel, m_UI, tip}));
    std::vector<const GxTaskBase*> board;
    for (const GxTaskRenderEntry& entry : m_World.core.GetRenderList(0)->GetEntries())
        board.push_back(entry.m_Task);
    EXPECT_EQ(board, (std::vector<const GxTaskBase*>{m_Overlay}));
    // The entries hold plain task pointers, so the lists are emptied again before the tasks go
    // away.
    m_World.core.ClearRenderLists();
}

// The loop may sleep under the overlays unless something of them moves by
// itself: a lit target's arrow, the last turn's number, the click marker, the
// auto-play notice. The steps slept through count into the blink.
TEST_F(VosBattleOverlayTest, TheOverlaysAskForFramesOnlyWhileSomethingOfThemMoves) {
    EXPECT_EQ(m_Overlay->GetNextWake(0), kGxTaskWakeOnInput);
    EXPECT_EQ(m_UI->GetNextWake(0), kGxTaskWakeOnInput);
    // Position 0 of side 1, the enemy's leader: one lit card on either side is enough to keep the
    // loop awake.
    BattleCard(0, 1)->m_IsTargetHighlight = true;
    EXPECT_EQ(m_Overlay->GetNextWake(0), kGxTaskWakeEveryFrame) << "the target arrow bobs";
    BattleCard(0, 1)->m_IsTargetHighlight = false;

    VosUserDataBattleParam& param = VosGetUserData().m_BattleParam;
    m_Battle->m_TurnCount = 5;
    param.m_TurnLimit = 5;
    // The blink counter is still 0, where the very next update changes the alpha level. Near the
    // peak a level can repeat, and the answer could then be a later frame.
    EXPECT_EQ(m_UI->GetNextWake(0), kGxTaskWakeEveryFrame) << "the last turn's number blinks";
    // Each cause is switched off before the next is switched on, so every check stands for one
    // cause alone.
    param.m_TurnLimit = -1;
    m_Battle->m_PopUpCard->m_pCardParam = m_Battle->GetDeckCardTask(1, 0)->m_pCardParam;
    m_Battle->m_WaitPopUpClick = true;
    m_Config.m_EnableWaitClickUsingSpell = true;
    EXPECT_EQ(m_UI->GetNextWake(0), kGxTaskWakeEveryFrame) << "the click marker";
    const int32_t marker = m_UI->m_FrameCount;
    // One frame but two steps were slept through; the counter must grow by the steps, as it would
    // have through two updates.
    m_UI->OnFramesSlept(1, 2, 33'000);
    EXPECT_EQ(m_UI->m_FrameCount, marker + 2) << "the marker's fade counts the steps slept through";
    m_Battle->m_WaitPopUpClick = false;
    m_Battle->m_IsAutoPlay = true;
    EXPECT_EQ(m_UI->GetNextWake(0), kGxTaskWakeEveryFrame) << "the auto-play notice";
    m_Battle->m_IsAutoPlay = false;
    // With every cause gone the answer falls back to input, so no earlier wake sticks.
    EXPECT_EQ(m_UI->GetNextWake(0), kGxTaskWakeOnInput);

    const int32_t blink = m_UI->m_BlinkCounter;
    // Again the steps count and not the frames: 3 and not 2. The blink counter advances even while
    // nothing blinks.
    m_UI->OnFramesSlept(2, 3, 50'000);
    EXPECT_EQ(m_UI->m_BlinkCounter, blink + 3);
}

// A blink asks for a frame only where its alpha level changes: the updates
// it counts as repeating the level draw that level, the one after them draws
// another. Near full alpha the sine moves by less than a level a step, so in
// each blink some updates repeat it.
TEST(VosBlinkTest, TheUpdatesCountedAsUnchangedDrawTheSameAlphaLevel) {
    // Alpha is cut down to one of 256 levels, the precision that can be seen. On a half sine over
    // 90 updates, counters 43 and 44 give 254.4 and 254.8, both level 254, and 45 gives 255; the
    // count at 43 is therefore 1.
    const auto level = [](int32_t counter) { return static_cast<uint32_t>(VosBlinkAlpha(counter) * 255.0f); };
    int32_t repeating = 0;
    for (int32_t counter = 0; counter < 90; ++counter) {
        const int32_t steps = VosBlinkStepsUnchanged(counter);
        for (int32_t k = 1; k <= steps; ++k)
            EXPECT_EQ(level(counter + k), level(counter)) << counter << "+" << k;
        // The count must be exact and not merely low enough: too small a count would wake the loop
        // for a frame that looks the same.
        EXPECT_NE(level(counter + steps + 1), level(counter)) << counter;
        repeating += level(counter + 1) == level(counter) ? 1 : 0;
    }
    // Proves that the inner loop above had something to check; if no level ever repeated, every
    // count would be 0 and it would never run.
    EXPECT_GT(repeating, 0);
}

TEST_F(VosBattleOverlayTest, LeaderPanelsTakeTheHitPointsMaximumFirstAndShowBothGauges) {
    auto* panel = new GxFakeWidget(m_Battle->m_UIFolder, nullptr, u"vos_tip_playerinfo", 0);
    panel->SetPos(GxVector3(10.0f, 600.0f, 0.0f));
    auto* hp = new GxTaskUIHBarIs(panel, nullptr, u"vos_hbar_hp_player", 0);
    hp->SetPos(GxVector3(100.0f, 20.0f, 0.0f));
    auto* sp = new GxTaskUIHBarIs(panel, nullptr, u"vos_hbar_sp_player", 0);
    sp->SetPos(GxVector3(100.0f, 40.0f, 0.0f));
    sp->SetMax(100);
    // A fractional value, to show that the percentage is cut and not rounded: 55.7 reads 55%.
    sp->SetValue(55.7);
    // Only the panel is given to the view. The bars' sole ties to it are their names and their
    // place below the panel.
    m_View.SetInfoPanel(0, panel);
    VosCardParam* leader = BattleCard(0, 0)->m_pCardParam;
    leader->m_Damage = 30;
    const int32_t maxHP = leader->CalcMaxHP();
    std::vector<VosOverlayText> texts;
    m_UI->BuildLeaderInfo(0, texts);
    EXPECT_EQ(hp->GetMax(), maxHP);
    EXPECT_EQ(hp->GetValue(), maxHP - 30);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].m_Text, GxFormatString(u"%d/%d", maxHP - 30, maxHP));
    // The text stands at the bar's world position, 170 to the right, so it moves along with the
    // panel.
    EXPECT_FLOAT_EQ(texts[0].m_X, hp->GetWorldPos().x + 170.0f);
    EXPECT_FLOAT_EQ(texts[0].m_Y, hp->GetWorldPos().y);
    EXPECT_EQ(texts[1].m_Text, u"55%");

    // Without its leader's card the side keeps its bar and shows only the special gauge.
    BattleCard(0, 0)->m_pCardParam = nullptr;
    // BuildLeaderInfo appends, so without this the old two texts would still be counted.
    texts.clear();
    m_UI->BuildLeaderInfo(0, texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].m_Text, u"55%");
    // The bar is left as it was and not set to 0 when the leader's card is gone.
    EXPECT_EQ(hp->GetValue(), maxHP - 30);
    BattleCard(0, 0)->m_pCardParam = leader;
}

TEST_F(VosBattleOverlayTest, CtrlSwitchesTheDumpOnlyInDebugMode) {
    m_World.config->m_DebugModeFlag = false;
    EXPECT_EQ(m_Overlay->OnKeyDown(kVosDumpKey, 0), 0);
    EXPECT_FALSE(m_Overlay->m_IsDebugDraw);
    m_World.config->m_DebugModeFlag = true;
    // Another key is not consumed even in debug mode, so it stays available to other tasks.
    EXPECT_EQ(m_Overlay->OnKeyDown(0x41, 0), 0);
    EXPECT_EQ(m_Overlay->OnKeyDown(kVosDumpKey, 0), 1);
    EXPECT_TRUE(m_Overlay->m_IsDebugDraw);
    EXPECT_EQ(m_Overlay->OnKeyDown(kVosDumpKey, 0), 1);
    EXPECT_FALSE(m_Overlay->m_IsDebugDraw);

    // The dump is switched off again by now; the lines are built all the same, since the flag
    // decides only about drawing.
    std::vector<VosOverlayText> lines;
    m_Overlay->BuildDebugLines(lines);
    ASSERT_GE(lines.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // and leaves the state's name open.
    EXPECT_EQ(lines[0].m_Text.rfind(u"StateName:", 0), 0u);
    EXPECT_EQ(lines[1].m_Text, u"Phase:1");
    EXPECT_EQ(lines[1].m_Y, 140.0f);
    m_World.config->m_DebugModeFlag = false;
}

TEST_F(VosBattleOverlayTest, TutorialArrowsStandWhereTheirStepPutsThem) {
    m_Battle->m_IsTutorial = true;
    // Sets the step on the battle, collects into a fresh list and returns the arrows themselves,
    // not their number. The step stays set until the next call.
    const auto count = [this](int32_t step) {
        m_Battle->m_TutorialStep = step;
        std::vector<VosBattleArrow> arrows;
        VosCollectTutorialArrows(*m_Battle, arrows);
        return arrows;
    };
    for (int32_t step : {0, 23, 24, 25, 31, 40}) EXPECT_TRUE(count(step).empty()) << step;
    // The leader: its projected place + (-64, -128).
    const std::vector<VosBattleArrow> one = count(1);
    ASSERT_EQ(one.size(), 1u);
    const GxVector3 leader = VosBattleStagingView::ProjectToScreen(BattleCard(0, 0)->GetWorldPos());
    EXPECT_FLOAT_EQ(one[0].m_Pos.x, leader.x - 64.0f);
    EXPECT_FLOAT_EQ(one[0].m_Pos.y, leader.y - 128.0f);
    EXPECT_EQ(one[0].m_Icon, u"vos_targetarrow");
    EXPECT_EQ(count(2).size(), 1u);

    // The player's guardian positions; at step 6 only the guardians that can still act.
    EXPECT_EQ(count(3).size(), 3u);
    EXPECT_EQ(count(4).size(), 1u);
    EXPECT_EQ(count(5).size(), 2u);
    // With all three guardians marked as having acted, step 6 has none left. Setting only position
    // 2 back to 0 must then bring back one arrow, and the x compared below shows that it is that
    // guardian's.
    for (int32_t p = 1; p <= 3; ++p) BattleCard(p, 0)->m_pCardParam->m_ActionState = 2;
    EXPECT_EQ(count(6).size(), 0u) << "acted guardians get no arrow";
    BattleCard(2, 0)->m_pCardParam->m_ActionState = 0;
    const std::vector<VosBattleArrow> ready = count(6);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_FLOAT_EQ(ready[0].m_Pos.x, VosTargetArrowOf(*BattleCard(2, 0)).m_Pos.x);

    // Hand cards stand 128 higher; steps 15 and 16 only with three cards or more.
    for (int32_t i = 0; i < 2; ++i) {
        VosTaskBattleCard* card = m_Battle->GetDeckCardTask(0, i);
        card->m_DisplayState = kVosDisplayHand;
        m_Battle->m_HandCards[0].push_back(card);
    }
    const std::vector<VosBattleArrow> hand = count(14);
    ASSERT_EQ(hand.size(), 2u);
    const GxVector3 first =
        VosBattleStagingView::ProjectToScreen(m_Battle->GetDeckCardTask(0, 0)->GetWorldPos());
    // The usual 128 above the projected place and 128 more for a hand card make 256.
    EXPECT_FLOAT_EQ(hand[0].m_Pos.y, first.y - 256.0f);
    EXPECT_TRUE(count(15).empty());
    // The third card lifts the hand to the three that steps 15 and 16 ask for; each then gives two
    // arrows, not three.
    m_Battle->m_HandCards[0].push_back(m_Battle->GetDeckCardTask(0, 2));
    EXPECT_EQ(count(15).size(), 2u);
    EXPECT_EQ(count(16).size(), 2u);

    // The mana gauge, then moved right past the icons in use.
    m_Battle->m_ManaGauge[0]->m_UsingCount = 3;
    const std::vector<VosBattleArrow> gauge = count(26);
    ASSERT_EQ(gauge.size(), 1u);
    EXPECT_EQ(gauge[0].m_Icon, u"vos_targetarrow_s");
    EXPECT_FLOAT_EQ(gauge[0].m_Pos.x, 840.0f - 18.0f);
    EXPECT_FLOAT_EQ(gauge[0].m_Pos.y, 13.0f - 70.0f);

    // The action menu's items and the navigation window's buttons.
    for (int32_t i = 0; i < 5; ++i) {
        auto* item = new GxFakeWidget(m_Battle->m_UIFolder, nullptr, u"vos_btn_actmenu", i);
        // The items are 32 apart, at y 400, 432, 464, 496 and 528; steps 7 and 10 to 13 point at
        // them in turn, each 74 lower. For step 10 that is 432 + 74 = 506.
        item->SetPos(GxVector3(500.0f, 400.0f + 32.0f * static_cast<float>(i), 0.0f));
    }
    auto* navi = new GxFakeWidget(m_Battle->m_UIFolder, nullptr, u"vos_tip_navi_window", 0);
    navi->SetPos(GxVector3(1000.0f, 600.0f, 0.0f));
    new GxFakeWidget(navi, nullptr, u"vos_btn_turnend", 0);
    auto* condition = new GxFakeWidget(navi, nullptr, u"vos_btn_battleend_condition", 0);
    // The position is relative to the window, so this button stands at 600 + 40 = 640, and its
    // arrow at 730. The turn-end button keeps the window's own place.
    condition->SetPos(GxVector3(0.0f, 40.0f, 0.0f));
    // The piles' tops rise with their counts.
    m_Battle->m_DeckCount[0] = 20;
    m_Battle->m_TrashCards[0].assign(5, m_Battle->GetDeckCardTask(0, 0));
    // The heights are those of the counters: 20 * 0.3 = 6 for the deck and 5 * 0.4 = 2 for the
    // trash.
    const GxVector3 deckTop = VosBattleStagingView::ProjectToScreen(GxVector3(120.0f, 6.0f, 40.0f));
    const GxVector3 trashTop = VosBattleStagingView::ProjectToScreen(GxVector3(130.0f, 2.0f, 130.0f));
    const GxVector3 panel = m_Battle->m_GuardianDeckPanel[0]->GetWorldPos();
    // A slot's place is relative to its panel, so step 19 adds both positions before its own
    // offset.
    const GxVector3 slot5 = VosTaskUIGuardianDeckPanelFx::GetSlotPos(5, 0);
    const GxVector3 enemy2 = VosBattleStagingView::ProjectToScreen(BattleCard(2, 1)->GetWorldPos());
    // The mana icon in use, 24 wide; the gauge stands at (840, 13) with 3 in use.
    GxFakeAnim2DScope anim;
    anim.service.AddImageSet(u"icons").images = {{u"icon_mana_using.png", {{24, 24, 0, 0}}}};
    GxNcCrammedImageSet* icons = anim.service.CreateImageSet(u"icons", false);
    // Steps 27 and 28 need the icon's width from the pool, so the set is indexed before the table
    // is run.
    GxIconPoolBuildIndex(icons);
    constexpr float kQuarter = 1.5707963f;
    struct Placed {
        int32_t step;
        const char16_t* icon;
        float x, y;
        float rotZ;
    };
    const Placed placed[] = {
        {7, u"vos_targetarrow", 500 - 128, 400 + 74, -kQuarter},
        {8, u"vos_targetarrow_s", 500 + 12, 400 - 60, 0},
        {9, u"vos_targetarrow_s", 500 + 310, 400 - 60, 0},
        {10, u"vos_targetarrow", 500 - 248, 432 + 74, -kQuarter},
        {11, u"vos_targetarrow", 500 - 128, 464 + 74, -kQuarter},
        {12, u"vos_targetarrow", 500 - 128, 496 + 74, -kQuarter},
        {13, u"vos_targetarrow", 500 - 128, 528 + 74, -kQuarter},
        {17, u"vos_targetarrow", deckTop.x - 70, deckTop.y - 160, 0},
        {18, u"vos_targetarrow", trashTop.x - 70, trashTop.y - 160, 0},
        {19, u"vos_targetarrow", panel.x + slot5.x + 230, panel.y + slot5.y - 50, kQuarter},
        {20, u"vos_targetarrow", 1000 - 170, 600 + 100, -kQuarter},
        {21, u"vos_targetarrow", 1000 - 170, 640 + 90, -kQuarter},
        {22, u"vos_targetarrow_s", enemy2.x - 4, enemy2.y - 56, 0},
        {27, u"vos_targetarrow_s", 840 + 3 * 24 - 18, 13 - 70, 0},
        {28, u"vos_targetarrow_s", 840 + 3 * 24 - 18, 13 - 70, 0},
        {29, u"vos_targetarrow_s", leader.x - 10, leader.y - 28, 0},
        {30, u"vos_targetarrow_s", leader.x + 18, leader.y - 28, 0},
    };
    for (const Placed& p : placed) {
        const std::vector<VosBattleArrow> arrows = count(p.step);
        EXPECT_EQ(arrows.size(), 1u) << p.step;
        if (arrows.size() != 1u) continue;  // the icon set is released below either way
        EXPECT_EQ(arrows[0].m_Icon, p.icon) << p.step;
        EXPECT_FLOAT_EQ(arrows[0].m_Pos.x, p.x) << p.step;
        EXPECT_FLOAT_EQ(arrows[0].m_Pos.y, p.y) << p.step;
        EXPECT_NEAR(arrows[0].m_RotZ, p.rotZ, 1e-6f) << p.step;
    }
    // The pool forgets the set before it is released; the other way round it would still refer to
    // a set that is gone.
    GxIconPoolForgetSet(icons);
    anim.service.ReleaseImageSet(icons);
    m_Battle->m_IsTutorial = false;
    EXPECT_TRUE(count(1).empty()) << "only while a tutorial runs";
}

TEST_F(VosBattleOverlayTest, TheTutorialWindowCountsWhileItsTaskRuns) {
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    EXPECT_FALSE(VosIsTutorialWindowActive(m_World.manager));
    auto* window = new GxTaskBase(m_World.root, nullptr, nullptr, 0);
    overlay->m_MiniWindow = window;
    EXPECT_TRUE(VosIsTutorialWindowActive(m_World.manager));
    // A window that exists but is paused does not count, so the test is about running and not
    // about the pointer being set.
    window->Pause();
    EXPECT_FALSE(VosIsTutorialWindowActive(m_World.manager));
}

// The overlay drawn on the headless device (320 x 180) with a white bitmap font.
class VosBattleOverlayDrawTest : public VosBattleOverlayTest {
protected:
    // Runs after the fixture's constructor, so the battle and the overlays already exist when the
    // device starts.
    void SetUp() override {
        m_Window = GxTestStartGraphicsDevice(320, 180);
        ASSERT_NE(m_Window, nullptr);
        // An all-white image makes any character drawn leave lit pixels, whatever the character
        // is.
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        const GxWString image = m_Folder.Join(u"font.png");
        ASSERT_EQ(GxSavePngFile(image, 128, 64, white.data()), 1);
        ASSERT_TRUE(GxGetBitmapFont(kVosFont24x32)->CreateFixed(u"F", image, 32, 127, 8, 8, 16, 8, 10, 1));
        auto* camera = new VosTaskBattleCamera(m_World.root);
        // The counters lie in the world through their matrices, so the camera is updated once
        // before anything is drawn.
        camera->Update(0, 16'667);
    }
    void TearDown() override {
        // The font and the textures belong to the device and go before it is shut down. The
        // settings are shared too, and return to their defaults last.
        GxGetBitmapFont(kVosFont24x32)->Release();
        GxGetTextureFactory().Clear();
        GxGraphics::Term();
        GxGraphics::Settings() = GxGraphicsSettings{};
    }
    // The screen after the overlay draws over the colour.
    std::vector<uint32_t> DrawOver(uint32_t clear) {
        // Brings the counters' matrices up to the piles the test has just changed, before they are
        // drawn.
        m_Overlay->Update(0, 16'667);
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxClearScreen(clear, 1.0f, 0);
        EXPECT_TRUE(GxGraphics::EndScene());
        m_Overlay->Draw(0, 0);
        return ReadScreen();
    }
    // The back buffer as it stands.
    std::vector<uint32_t> ReadScreen() {
        GxGpuRef<GxGpuSurface> back;
        GxGetDefaultSwapChain().GetD3DSwapChain()->GetBackBuffer(0, GxGpuBackBufferType::Mono, back.Out());
        return GxGpuReadPixels32(*GxGraphics::Device(), back.Get());
    }
    // The pixels the overlay draws over black.
    size_t LitPixels() {
        size_t lit = 0;
        // The alpha byte is masked off, because the black background has FF there and every pixel
        // would count as lit.
        for (uint32_t pixel : DrawOver(0xFF000000u)) lit += (pixel & 0xFFFFFF) != 0;
        return lit;
    }

    GxTestTempFolder m_Folder;
    std::unique_ptr<GxGpuHeadlessWindow> m_Window;
};

TEST_F(VosBattleOverlayDrawTest, ACounterIsDrawnOnlyOnAPileThatHoldsCards) {
    // Without the plates the counters are all that could light a pixel, so exactly 0 can be
    // expected for four empty piles.
    m_Overlay->m_IsShowCardInfo = false;
    m_Battle->m_DeckCount = {0, 0};
    m_Battle->m_TrashCards[0].clear();
    m_Battle->m_TrashCards[1].clear();
    EXPECT_EQ(LitPixels(), 0u);
    m_Battle->m_DeckCount = {7, 0};
    EXPECT_GT(LitPixels(), 0u);
    // The dump in the font map, over the plates and a target arrow (whose fonts and icons are missing).
    m_Battle->m_DeckCount = {0, 0};
    m_Overlay->m_IsShowCardInfo = true;
    BattleCard(0, 1)->m_IsTargetHighlight = true;
    const size_t withoutDump = LitPixels();
    m_Overlay->m_IsDebugDraw = true;
    EXPECT_GT(LitPixels(), withoutDump);
}

TEST_F(VosBattleOverlayDrawTest, TheDumpsOutlineIsHalfTransparentBlack) {
    m_Overlay->m_IsShowCardInfo = false;
    m_Battle->m_DeckCount = {0, 0};
    m_Battle->m_TrashCards[0].clear();
    m_Battle->m_TrashCards[1].clear();
    m_Overlay->m_IsDebugDraw = true;
    // How much darker than the grey the screen became.
    const auto darkening = [](const std::vector<uint32_t>& pixels) {
        // Only the red channel is read, as the colours used are all grey. Half-transparent black
        // over 0x80 leaves about 0x40 and adds 64, opaque black adds 128, and the white letters
        // are brighter than the grey and add 0.
        int64_t sum = 0;
        for (uint32_t pixel : pixels) sum += std::max(0, 0x80 - static_cast<int32_t>((pixel >> 16) & 0xFF));
        return sum;
    };
    const int64_t dump = darkening(DrawOver(0xFF808080u));
    // The same lines with an opaque outline, for comparison.
    std::vector<VosOverlayText> lines;
    m_Overlay->BuildDebugLines(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(GxGraphics::BeginScene());
    GxClearScreen(0xFF808080u, 1.0f, 0);
    EXPECT_TRUE(GxGraphics::EndScene());
    {
        // The inner block ends the flat scene before the screen is read back.
        VosFlatScene scene;
        GxGraphics::SetBlendMode(0, 2);
        GxGDIFontMap* map = GxGetFontMap(kVosOverlayFontMap);
        ASSERT_NE(map, nullptr);
        const GxVector2 one(1.0f, 1.0f);
        for (const VosOverlayText& l : lines) {
            // The outline goes first and the letters over it; in the other order the opaque copies
            // would cover the letters and change the sum.
            GxDrawFontMapOutline(map, l.m_Text.c_str(), l.m_X, l.m_Y, 1.0f, one, 0xFF000000u, 0, 0, u'\n');
            GxDrawFontMapText(map, l.m_Text.c_str(), l.m_X, l.m_Y, one, 0xFFFFFFFFu, 0, 0, u'\n');
        }
    }
    const int64_t opaque = darkening(ReadScreen());
    // The outline's offset copies overlap and darken each other where they
    // meet; its lone edges show the half transparency.
    EXPECT_GT(dump, 0);
    EXPECT_LT(dump, opaque);
}

TEST(VosBobbingIconTest, AnIconHopsOnceEveryFortyFiveFrames) {
    EXPECT_FLOAT_EQ(VosBobbingOffset(0), 0.0f);
    // The angle grows by 4 degrees a frame: frame 22 is at 88 degrees, close to the full height of
    // 10, and frame 45 at 180, back at 0.
    EXPECT_NEAR(VosBobbingOffset(22), 10.0f * std::sin(88.0f * 0.017453292f), 1e-4);
    EXPECT_NEAR(VosBobbingOffset(45), 0.0f, 1e-4);
    for (int32_t f = 0; f < 45; ++f) {
        // From frame 45 on the plain sine would be negative. Equal values one hop later, and none
        // below 0, show that the second half is folded upwards.
        EXPECT_NEAR(VosBobbingOffset(f), VosBobbingOffset(f + 45), 1e-4) << f;
        EXPECT_GE(VosBobbingOffset(f), 0.0f) << f;
    }
}

}  // namespace
