// The card game's deck editor as it first shows, headless on a copy of
// demo_cards/ started at its story label (seed 1, the fake clock): each of the
// stock's three tabs carries its own label; the large card at the top left
// shows the whole card back, not an enlarged part of it, and no widget lies
// over it or over part of another (a tab inside the stock's head and a slot's
// remove button inside the field window are inside).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/system_overlay.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/scenes/deck/seq_vos_deck.h"
#include "game/scenes/seq_vos_hub.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

// Pixels of the box clearly brighter than its darkest: a label's strokes on
// a cell of one colour.
int32_t BrightStrokes(const Frame& frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const auto brightness = [](uint32_t c) {
        return static_cast<int32_t>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    };
    int32_t darkest = INT_MAX;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) darkest = std::min(darkest, brightness(frame.At(x, y)));
    }
    int32_t count = 0;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) count += brightness(frame.At(x, y)) > darkest + 90 ? 1 : 0;
    }
    return count;
}

struct DeckBox {
    std::string name;
    int32_t left, top, right, bottom;
};

bool Inside(const DeckBox& a, const DeckBox& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool DeckScreenApart(const DeckBox& a, const DeckBox& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

// The editor's widgets where they show, the large card at its place and size.
std::vector<DeckBox> Boxes(const DemoPlay& play) {
    std::vector<DeckBox> boxes;
    for (const char16_t* name :
         {u"vos_large_card", u"vos_tip_field_window_deck", u"vos_lview_stock", u"vos_lview_deck",
          u"vos_tip_carddesc_deck", u"vos_btn_decktab_leader", u"vos_btn_decktab_warden",
          u"vos_btn_decktab_spelltrap", u"vos_btn_back_deck", u"vos_btn_decide_deck"}) {
        const GxTaskUIBase* widget = play.Widget(name);
        if (widget == nullptr) {
            ADD_FAILURE() << "no widget " << GxWideToUtf8(name);
            continue;
        }
        const GxVector3 at = widget->GetWorldPos();
        const bool large = GxWString(name) == u"vos_large_card";
        const int32_t width = large ? VosTaskUILargeCard::kWidth : widget->GetContentWidth();
        const int32_t height = large ? VosTaskUILargeCard::kHeight : widget->GetContentHeight();
        const auto left = static_cast<int32_t>(at.x), top = static_cast<int32_t>(at.y);
        boxes.push_back({GxWideToUtf8(name), left, top, left + width, top + height});
    }
    // The guardian slots' remove buttons, in the field window.
    for (int32_t slot = 1; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
        const GxTaskUIBase* button = play.Widget(u"vos_btn_reset_card", slot);
        if (button == nullptr) {
            ADD_FAILURE() << "no remove button of slot " << slot;
            continue;
        }
        const GxVector3 at = button->GetWorldPos();
        const auto left = static_cast<int32_t>(at.x), top = static_cast<int32_t>(at.y);
        boxes.push_back({"vos_btn_reset_card " + std::to_string(slot), left, top,
                         left + button->GetContentWidth(), top + button->GetContentHeight()});
    }
    return boxes;
}

TEST(CardsDeckScreenTest, TheStockTabsCarryTheirLabelsTheLargeCardShowsTheWholeBackAndNoWidgetLiesOnAnother) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    Frame editor;
    std::vector<DeckBox> boxes;
    std::vector<DemoPlay::Step> steps;
    // The back (260 x 362 at (8, 12), no card under the pointer): its gold
    // emblem in the middle, (138, 193), once the back, loaded on a worker,
    // is drawn.
    constexpr uint32_t kGold = 0xFFE0C870;
    const auto emblem = [](const Frame& frame) { return ColourPixels(frame, kGold, 118, 163, 158, 223); };
    steps.push_back({"the deck editor with the card back's emblem drawn",
                     DemoPlay::Shows([&] { return play->Scene() == "SeqVosDeck"; }, editor,
                                     [&](const Frame& frame) { return emblem(frame) > 1500; }),
                     [&] {
                         boxes = Boxes(*play);
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, SeededStartAt(u"VOS_DECK_EDIT")));
    // The leaders', guardians' and spells' tabs: strokes inside each one's
    // border.
    ASSERT_EQ(boxes.size(), 16u);
    for (const DeckBox& tab : {boxes[5], boxes[6], boxes[7]})
        EXPECT_GT(BrightStrokes(editor, tab.left + 6, tab.top + 6, tab.right - 6, tab.bottom - 6), 40)
            << tab.name;
    // The back's gold rim down the whole right edge, which nothing covers.
    EXPECT_GT(ColourPixels(editor, kGold, 264, 40, 268, 230), 200) << "the right rim";
    EXPECT_GT(ColourPixels(editor, kGold, 264, 290, 268, 344), 40) << "the right rim's foot";
    for (size_t i = 0; i < boxes.size(); ++i) {
        const DeckBox& a = boxes[i];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 1280 && a.bottom <= 720)
            << a.name << " off the screen";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const DeckBox& b = boxes[j];
            // Nothing lies on the large card, not even wholly.
            const bool nested = i != 0 && (Inside(a, b) || Inside(b, a));
            EXPECT_TRUE(DeckScreenApart(a, b) || nested) << a.name << " and " << b.name << " overlap";
        }
    }
}

// The deck editor when it is the current scene, else null.
SeqVosDeck* Editor(const DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosDeck*>(worker->m_Current) : nullptr;
}

// From the hub of a new game, the Decks button, then the deck list's row.
void OpenDeckFromHub(std::vector<DemoPlay::Step>& steps, DemoPlay*& play, int32_t row) {
    steps.push_back({"the hub", [&play] { return play->Scene() == "SeqVosMain"; },
                     [&play] { EXPECT_TRUE(play->ClickWidget(u"vos_btn_main_party")); }});
    steps.push_back({"the deck list", [&play, row] { return play->HasWidget(u"vos_litem_deckselect", row); },
                     [&play, row] { EXPECT_TRUE(play->ClickWidget(u"vos_litem_deckselect", row)); }});
}

// A deck needs a Warden on the field besides its leader: the second deck of a
// new game, empty, with only the leader placed from the stock, is refused at
// the confirmation with the message saying so, the editor stays, and the
// deck stays empty. (A leader with one Warden on the field is a whole deck:
// the demo's two-card duel plays one.)
TEST(CardsDeckScreenTest, AConfirmWithTheLeaderAloneIsRefusedWithTheWardenMessage) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    const auto editor = [&] { return Editor(*play); };
    const auto dialog = [&] {
        const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play->Core().GetTaskManage());
        return overlay != nullptr && overlay->IsUserDialogActive() ? overlay->GetUserDialogID() : GxWString();
    };
    GxWString leader;
    GxWString refusal;
    bool stayed = false;
    int32_t deckCards = -1;
    std::vector<DemoPlay::Step> steps;
    OpenDeckFromHub(steps, play, 1);
    steps.push_back({"the empty deck's editor", [&] { return editor() != nullptr; },
                     [&] { EXPECT_TRUE(DemoPlay::ClickOn(editor()->GetStockList()->GetMiniCard(0))); }});
    steps.push_back({"the leader placed",
                     [&] {
                         const VosTaskUIMiniCardIs* slot = editor()->GetFieldWindow()->GetSlotCard(0);
                         return slot != nullptr && slot->GetCard() != nullptr;
                     },
                     [&] {
                         leader = editor()->GetFieldWindow()->GetSlotCard(0)->GetCard()->GetData().Name;
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_decide_deck"));
                     }});
    // The dialog's lone OK (index 1; index 0 is the OK beside a cancel).
    steps.push_back({"the refusal",
                     [&] { return !dialog().empty() && play->HasWidget(u"btn_dlguser_ok", 1); },
                     [&] {
                         refusal = dialog();
                         EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_ok", 1));
                     }});
    steps.push_back({"the editor after the refusal", [&] { return dialog().empty(); },
                     [&] {
                         stayed = editor() != nullptr;
                         deckCards = VosGetUserData().m_CardPool->CountDeckGuardianCards(1);
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, SeededStartAt(u"NEW_GAME_HUB"))) << script.Failure();
    EXPECT_EQ(leader, u"Duelist");
    EXPECT_EQ(refusal, u"SeqVosDeck_DECKEDITERROR");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(deckCards, 0);
}

// A guardian leaves the deck strip by its slot's Remove button: in the
// starter deck's editor the buttons under the guardians are on and those under
// empty slots off; a click on the field guard's takes it off the strip and out
// of the deck, its slot's button goes off, and the gauge binds its upkeep no
// more.
TEST(CardsDeckScreenTest, ASlotsRemoveButtonTakesItsGuardianOffTheStrip) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    const auto editor = [&] { return Editor(*play); };
    const auto fieldCard = [&](int32_t slot) {
        const VosCardParam* card = editor()->GetFieldWindow()->GetSlotCard(slot)->GetCard();
        return card != nullptr ? card->GetData().Name : GxWString();
    };
    // The strip's cards and the buttons' states by slot (1 on, 0 off, -1
    // none), slot 0 first; the deck's guardians and the gauge's upkeep.
    struct Strip {
        std::vector<GxWString> cards;
        std::vector<int32_t> buttons;
        int32_t guardians = -1, upkeep = -1;
    } before, after;
    const auto read = [&](Strip& strip) {
        for (int32_t slot = 0; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
            strip.cards.push_back(fieldCard(slot));
            const GxTaskUIBase* button = play->Widget(u"vos_btn_reset_card", slot);
            strip.buttons.push_back(button == nullptr ? -1 : button->IsEnabled() ? 1 : 0);
        }
        strip.guardians = VosGetUserData().m_CardPool->CountDeckGuardianCards(kVosEditDeck);
        strip.upkeep = editor()->GetManaGauge()->m_UsableCount;
    };
    constexpr int32_t kFieldGuard = 2;
    std::vector<DemoPlay::Step> steps;
    OpenDeckFromHub(steps, play, 0);
    steps.push_back(
        {"the starter deck's editor",
         [&] { return editor() != nullptr && !editor()->IsTransiting() && !fieldCard(0).empty(); },
         [&] {
             read(before);
             EXPECT_TRUE(play->ClickWidget(u"vos_btn_reset_card", kFieldGuard));
         }});
    steps.push_back({"the guard off the strip", [&] { return fieldCard(kFieldGuard).empty(); },
                     [&] {
                         read(after);
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    ASSERT_TRUE(PlaysThrough(script, SeededStartAt(u"NEW_GAME_HUB"))) << script.Failure();
    EXPECT_EQ(before.cards,
              (std::vector<GxWString>{u"Duelist", u"Sentinel", u"Guard", u"", u"Guard", u"", u""}));
    EXPECT_EQ(before.buttons, (std::vector<int32_t>{-1, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(after.cards, (std::vector<GxWString>{u"Duelist", u"Sentinel", u"", u"", u"Guard", u"", u""}));
    EXPECT_EQ(after.buttons, (std::vector<int32_t>{-1, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(after.guardians, before.guardians - 1);
    EXPECT_LT(after.upkeep, before.upkeep) << "the guard's upkeep freed";
}

}  // namespace
