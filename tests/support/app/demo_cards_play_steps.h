// The whole play of the card game "The Lantern Cellar" as a player plays it,
// as the steps of one DemoPlay (demo_play_fixture.h), for every run of the
// whole game (the end-to-end test, the run with files removed, a benchmark):
//   CardsRecord     - what steps 1-5 saw (title, story, hub, deck editing,
//                     the cellar and the walk to the moth)
//   AddTitle .. AddDungeon - steps 1-5
//   WholePlayRecord - what every step saw, steps 6-11 in the records of
//                     their own step files
//   AddWholePlay    - steps 1-11: from the title to the quit question's yes
// Each step waits until its condition holds (most until the screen is still
// as well), then acts; what it sees goes into the record, which the test
// checks after the play. Included by test sources only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/demo_cards_assets.h"
#include "app/demo_cards_dungeon_screen.h"
#include "core/task_manage.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/scenes/deck/seq_vos_deck.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/seq_vos_hub.h"
#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "support/app/demo_cards_battle_steps.h"
#include "support/app/demo_cards_play.h"
#include "support/app/demo_cards_results_play.h"
#include "support/app/demo_cards_saveload_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/platform/fake_clock.h"
#include "ui/ui_drop_menu.h"

namespace cellar_play {

using namespace demo_play;

// What the play saw; the steps fill it, the test checks it after the play.
struct CardsRecord {
    DemoPlay* play = nullptr;
    GxFakeClock* clock = nullptr;
    Frame title, firstLine, hub, deckList, deckEditor;
    bool faceShown = false;
    // The player record when the hub first showed.
    int32_t money = 0, deckSpells = 0, deckGuardians = 0, cardCount = 0, shownCardCount = 0;
    bool exploreEnabled = false, cellarPlayable = false;
    std::vector<GxWString> standLayers;
    GxWString charaMessage;
    // Frames presented when the hub stood still and two seconds later.
    uint64_t presentedAtRest = 0, presentedAfterRest = 0;
    int64_t restFrom = 0;
    int32_t clicks = 0;
    // Deck editing: the deck chosen, the field window's cards from the left,
    // the deck's spells and traps; the deck after the confirmation.
    int32_t selectedDeck = -1, editedSpells = 0, spellsAfter = 0, guardiansAfter = 0;
    std::vector<GxWString> fieldCards;
    // The edit: the spell the stock offered and the spell/trap count line
    // before and after it joined; the stock after; the deck's copies of the
    // spell and its field-set guardians after the confirmation.
    GxWString stockSpell, countBefore, countAfterSpell;
    bool stockEmptied = false;
    int32_t stockSpellsAfter = 0, fieldGuardiansAfter = 0;
    // The cellar: the first frame after its gate, the minimap then, the walk
    // to the moth, the log's first line and the frame it showed fully in,
    // the enemy the encounter opened on.
    cellar_play::CellarSight cellar;
    bool minimapShown = false;
    // The frames presented over two seconds standing in the cellar, from when (fake clock).
    int64_t standFrom = 0;
    uint64_t presentedAtStand = 0, presentedWhileStanding = 0;
    std::optional<cellar_play::MothWalk> walk;
    GxWString logLine;
    Frame logFrame;
    GxWString metEnemy;
    // The drag: the card the pointer carries and the frame that shows it on
    // its way, the field window's cards after the drop; the gauge before and
    // after the reserve guardian came forward.
    GxWString draggedCard;
    Frame dragging;
    std::vector<GxWString> fieldCardsAfterDrag;
    struct Gauge {
        int32_t paid = 0, free = 0, unpaid = 0, maximum = 0;
    } gaugeBefore, gaugeAfter;
    Frame afterDrag;
};

inline SeqVosMain* Hub(const CardsRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosMain*>(worker->m_Current) : nullptr;
}

inline uint64_t Presented() {
    return GxGraphics::Device()->GetFrameStats().framesPresented;
}

// 1. The title: its picture, then the start button.
inline void AddTitle(std::vector<DemoPlay::Step>& steps, CardsRecord& r) {
    steps.push_back({"the title", [&r] { return r.play->Scene() == "SeqTitle"; },
                     [&r] {
                         r.title = r.play->Read();
                         EXPECT_TRUE(r.play->ClickWidget(u"btn_title_start"));
                     }});
}

// 2. The story: Mira's two lines with her name plate and face, clicked
// through until the script hands over to the hub.
inline void AddStory(std::vector<DemoPlay::Step>& steps, CardsRecord& r) {
    steps.push_back({"Mira's first line", [&r] { return r.play->Scene() == "SeqVynMain"; },
                     [&r] {
                         r.firstLine = r.play->Read();
                         r.faceShown = r.play->HasWidget(u"tip_facewindow");
                         DemoPlay::Click(640, 300);
                     }});
    steps.push_back({"the story clicked through to the hub",
                     [&r] {
                         if (r.play->Scene() == "SeqVosMain") return true;
                         if (++r.clicks <= 10) DemoPlay::Click(640, 300);
                         return false;
                     },
                     nullptr});
}

// 3. The hub as the story left it, then the deck list's first deck.
inline void AddHub(std::vector<DemoPlay::Step>& steps, CardsRecord& r) {
    steps.push_back({"the hub", [&r] { return Hub(r) != nullptr; },
                     [&r] {
                         r.hub = r.play->Read();
                         SeqVosMain* hub = Hub(r);
                         VosUserData& user = VosGetUserData();
                         r.money = user.m_Money;
                         r.deckSpells = user.m_CardPool->CountDeckSpellTrapCards(kGxCardsStarterDeckIndex);
                         r.deckGuardians = user.m_CardPool->CountDeckGuardianCards(kGxCardsStarterDeckIndex);
                         r.cardCount = user.m_CardPool->GetOwnedList().GetCount();
                         r.shownCardCount = hub->GetStatusLine()->m_CardCount;
                         r.standLayers = user.m_MainStandLayerNames;
                         r.charaMessage = user.m_CharaMessage;
                         r.exploreEnabled = hub->GetExploreMenu() && hub->GetExploreMenu()->IsEnabled();
                         const int32_t area =
                             VosGetGameTables().m_Dungeon.FindIDByName(kGxCardsExploreArea, 0);
                         const VosUserStage* stage =
                             VosGetUserDungeon() ? VosGetUserDungeon()->GetUserStage(area) : nullptr;
                         r.cellarPlayable = stage != nullptr && stage->m_IsPlayable;
                         r.presentedAtRest = Presented();
                         r.restFrom = r.clock->NowUs();
                     }});
    // The hub waiting on the player costs no frame.
    steps.push_back({"two seconds on the still hub",
                     [&r] { return r.clock->NowUs() - r.restFrom >= 2'000'000; },
                     [&r] {
                         r.presentedAfterRest = Presented();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_main_party"));
                     },
                     false});
    steps.push_back({"the deck list", [&r] { return Hub(r) && Hub(r)->IsDeckListShown(); },
                     [&r] {
                         r.deckList = r.play->Read();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_litem_deckselect", 0));
                     }});
}

// Passes a step of the deck editor may take.
inline constexpr int32_t kDeckStepBudget = 200;
// The field window's slots: the leader, the field's three, the reserve's three.
inline constexpr int32_t kFreeFieldSlot = 3;
inline constexpr int32_t kReserveSlot = 4;

inline SeqVosDeck* DeckEditor(const CardsRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosDeck*>(worker->m_Current) : nullptr;
}

// The field window's cards from the left, by slot (empty where none stands).
inline std::vector<GxWString> FieldCards(const SeqVosDeck& editor) {
    std::vector<GxWString> names;
    for (int32_t slot = 0; slot < VosTaskUIDuelFieldPanelFx::kSlots; ++slot) {
        const VosTaskUIMiniCardIs* card = editor.GetFieldWindow()->GetSlotCard(slot);
        names.push_back(card != nullptr && card->GetCard() != nullptr ? card->GetCard()->GetData().Name
                                                                      : GxWString());
    }
    return names;
}

// The mana the gauge shows in a frame, read at the middle of each of its
// icons: the upkeep paid (the generator's yellow "icon_mana_using"), the free
// mana (its blue "icon_mana_usable") and the upkeep unpaid (its red
// "icon_mana_damage"); and the gauge's length.
inline CardsRecord::Gauge GaugeShown(const Frame& frame, const SeqVosDeck& editor) {
    constexpr uint32_t kPaid = 0xFFF0E060, kFree = 0xFF60C0F0, kUnpaid = 0xFFE04040;
    const VosTaskManaGauge& gauge = *editor.GetManaGauge();
    const int32_t step = VosTaskManaGauge::IconWidth();
    const GxVector3 at = gauge.GetWorldPos();
    CardsRecord::Gauge shown;
    shown.maximum = gauge.m_MaxMana;
    for (int32_t slot = 0; slot < gauge.m_MaxMana; ++slot) {
        const uint32_t pixel = frame.At(static_cast<int32_t>(at.x) + slot * step + step / 2,
                                        static_cast<int32_t>(at.y) + step / 2);
        shown.paid += Near(pixel, kPaid, 8) ? 1 : 0;
        shown.free += Near(pixel, kFree, 8) ? 1 : 0;
        shown.unpaid += Near(pixel, kUnpaid, 8) ? 1 : 0;
    }
    return shown;
}

// The middle of a field slot on the screen.
inline std::pair<int32_t, int32_t> SlotMiddle(const SeqVosDeck& editor, int32_t slot) {
    const GxFRect& rect = editor.GetFieldWindow()->GetSlotRect(slot);
    return {static_cast<int32_t>((rect.left + rect.right) / 2),
            static_cast<int32_t>((rect.top + rect.bottom) / 2)};
}

// The stock's first card, or null.
inline const VosCardParam* FirstStockCard(const SeqVosDeck& editor) {
    const VosTaskUIMiniCardBase* mini = editor.GetStockList()->GetMiniCard(0);
    return mini != nullptr && mini->IsVisible() ? mini->GetCard() : nullptr;
}

// 4. Deck editing of the chosen deck: the field window with the leader and
// two guardians, the reserve guardian beside them, the deck's spells and
// traps. The spare spell is added from the stock's spell tab, the reserve
// guardian dragged to the free field slot, and the deck confirmed: back to
// the hub with both kept.
// The editor's screen keeps presenting (its gauge and field window animate):
// its steps wait for the editor's state, not for stillness.
inline void AddDeckEditing(std::vector<DemoPlay::Step>& steps, CardsRecord& r) {
    steps.push_back({"deck editing",
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         const VosTaskUIMiniCardIs* leader =
                             editor != nullptr ? editor->GetFieldWindow()->GetSlotCard(0) : nullptr;
                         return leader != nullptr && leader->GetCard() != nullptr && !editor->IsTransiting();
                     },
                     [&r] {
                         r.deckEditor = r.play->Read();
                         SeqVosDeck* editor = DeckEditor(r);
                         r.selectedDeck = VosGetUserData().m_SelectDeckPreset;
                         r.fieldCards = FieldCards(*editor);
                         r.editedSpells = editor->GetSpellTrapList().GetCount();
                         r.countBefore = editor->GetOverlay()->GetText();
                         r.gaugeBefore = GaugeShown(r.deckEditor, *editor);
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_decktab_spelltrap"));
                     },
                     false, kDeckStepBudget});
    steps.push_back({"the stock's spells and traps",
                     [&r] {
                         const VosCardParam* card = FirstStockCard(*DeckEditor(r));
                         return card != nullptr && card->GetCardType() != kVosCardGuardian;
                     },
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         r.stockSpell = FirstStockCard(*editor)->GetData().Name;
                         EXPECT_TRUE(DemoPlay::ClickOn(editor->GetStockList()->GetMiniCard(0)));
                     },
                     false, kDeckStepBudget});
    steps.push_back({"the spell in the deck",
                     [&r] { return DeckEditor(r)->GetSpellTrapList().GetCount() == r.editedSpells + 1; },
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         r.countAfterSpell = editor->GetOverlay()->GetText();
                         r.stockEmptied = FirstStockCard(*editor) == nullptr;
                         // The reserve guardian taken up by a press on it.
                         const auto [x, y] = SlotMiddle(*editor, kReserveSlot);
                         DemoPlay::Press(x, y);
                     },
                     false, kDeckStepBudget});
    steps.push_back({"the reserve guardian taken up", [&r] { return DeckEditor(r)->IsDragging(); },
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         r.draggedCard = editor->GetDraggedCard()->GetData().Name;
                         const auto [fromX, fromY] = SlotMiddle(*editor, kReserveSlot);
                         const auto [x, y] = SlotMiddle(*editor, kFreeFieldSlot);
                         DemoPlay::MoveHeld(fromX, fromY, x, y);
                     },
                     false, kDeckStepBudget});
    steps.push_back({"the guardian carried over the free field slot",
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         return editor->IsDragging() &&
                                editor->GetFieldWindow()->GetSlotHover(kFreeFieldSlot) != 0;
                     },
                     [&r] {
                         r.dragging = r.play->Read();
                         const auto [x, y] = SlotMiddle(*DeckEditor(r), kFreeFieldSlot);
                         DemoPlay::Release(x, y);
                     },
                     false, kDeckStepBudget});
    steps.push_back({"the guardian on the field",
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         return !editor->IsDragging() && FieldCards(*editor)[kFreeFieldSlot] == r.draggedCard;
                     },
                     [&r] {
                         SeqVosDeck* editor = DeckEditor(r);
                         r.fieldCardsAfterDrag = FieldCards(*editor);
                         r.afterDrag = r.play->Read();
                         r.gaugeAfter = GaugeShown(r.afterDrag, *editor);
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_decide_deck"));
                     },
                     false, kDeckStepBudget});
    steps.push_back({"back at the hub", [&r] { return Hub(r) != nullptr; },
                     [&r] {
                         VosCardPool& pool = *VosGetUserData().m_CardPool;
                         r.spellsAfter = pool.CountDeckSpellTrapCards(kGxCardsStarterDeckIndex);
                         r.guardiansAfter = pool.CountDeckGuardianCards(kGxCardsStarterDeckIndex);
                         VosCardList deck;
                         pool.QueryDeckCards(deck, VosCardFilter{}, kGxCardsStarterDeckIndex);
                         for (const VosCardListElement& e : deck.m_Elements) {
                             const VosCardParam& card = *e.m_pCard;
                             if (card.GetData().Name == r.stockSpell) ++r.stockSpellsAfter;
                             if (!card.m_IsLeader && card.GetCardType() == kVosCardGuardian &&
                                 card.GetDeckEntry(kGxCardsStarterDeckIndex).m_FieldSet != -1)
                                 ++r.fieldGuardiansAfter;
                         }
                     }});
}

inline SeqVosDungeon* Floor(const CardsRecord& r) {
    const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosDungeon*>(worker->m_Current) : nullptr;
}

// Passes the walk to the moth may take: the gate, two walks and the encounter's effect.
inline constexpr int32_t kWalkBudget = 3000;
// Updates of the moth's rest left when the two still seconds start (of its 180).
inline constexpr int32_t kRestAtLeast = 150;
// The hub's explore item of the cellar ("探索01"), the last of its eight.
inline constexpr int32_t kCellarItem = 7;

// 5. Explore from the hub: the explore menu's cellar item leads through the
// story into the cellar. After the gate the frame shows the lit floor, Mira,
// the moth and the minimap; clicks walk Mira to the moth, the doorway's stone
// writes its line in the log on the way, the encounter's effect plays and the
// encounter screen opens on the moth.
inline void AddDungeon(std::vector<DemoPlay::Step>& steps, CardsRecord& r) {
    steps.push_back({"explore from the hub", [&r] { return Hub(r) != nullptr; },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_main_explore")); }});
    steps.push_back({"the explore menu's cellar",
                     [&r] { return r.play->HasWidget(u"vos_btn_exploremenu", kCellarItem); },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_exploremenu", kCellarItem)); }});
    steps.push_back({"the cellar after its gate",
                     [&r] {
                         const SeqVosDungeon* floor = Floor(r);
                         return floor != nullptr && !floor->IsUILocked();
                     },
                     [&r] {
                         r.cellar = cellar_play::CellarSight::Take(r.play->Read());
                         const GxTaskUIBase* minimap = Floor(r)->GetMinimapPanel();
                         r.minimapShown = minimap != nullptr && minimap->IsVisible() && minimap->IsRunning();
                         r.walk.emplace(r.cellar.mothPos);
                     },
                     false});
    // The moth stops at each end of its patrol for three seconds: the
    // cellar with nothing moving presents no frame.
    steps.push_back({"the moth resting at the end of its patrol",
                     [] {
                         const auto* moth = dynamic_cast<const VosUserStageEnemy*>(cellar_play::Moth());
                         return moth != nullptr && !moth->m_WalkPathList.empty() &&
                                moth->m_WalkPathList.front().m_Command == kVosWalkWait &&
                                moth->m_WalkPathList.front().m_WaitTime >= kRestAtLeast;
                     },
                     [&r] {
                         r.standFrom = r.clock->NowUs();
                         r.presentedAtStand = GxGraphics::Device()->GetFrameStats().framesPresented;
                     },
                     false});
    steps.push_back({"two seconds standing in the cellar",
                     [&r] { return r.clock->NowUs() - r.standFrom >= 2'000'000; },
                     [&r] {
                         r.presentedWhileStanding =
                             GxGraphics::Device()->GetFrameStats().framesPresented - r.presentedAtStand;
                     },
                     false});
    steps.push_back({"the walk to the moth",
                     [&r] {
                         if (r.play->Scene() == "SeqVosEncount") return true;
                         SeqVosDungeon* floor = Floor(r);
                         if (floor == nullptr) return false;
                         const VosTextLogElement* line =
                             floor->GetTextLog() != nullptr ? floor->GetTextLog()->GetLine(0) : nullptr;
                         if (line != nullptr && r.logLine.empty() && line->m_Alpha >= 1.0f) {
                             r.logLine = line->m_Text;
                             r.logFrame = r.play->Read();
                         }
                         r.walk->Step(r.play->Core(), *floor);
                         return false;
                     },
                     [&r] { r.metEnemy = VosGetUserData().m_BattleParam.m_EnemyName; }, false, kWalkBudget});
}

// What the whole play saw, step by step; `Attach` hands every part the play.
struct WholePlayRecord {
    CardsRecord cards;                  // 1-5
    CardsBattleRecord battle;           // 6-7
    ResultsRecord results;              // 8-9
    cards_play::SaveLoadRecord saving;  // 10-11
    HeldArrow arrow;                    // the walk between the save and the load

    void Attach(DemoPlay& play, GxFakeClock& clock, const std::filesystem::path& saves) {
        cards.play = battle.play = results.play = saving.play = &play;
        cards.clock = &clock;
        saving.saves = saves;
    }
};

// The text log's lines not yet faded out.
inline int32_t LogLinesShown(const SeqVosDungeon& floor) {
    const VosTaskUITextLogFx* log = floor.GetTextLog();
    int32_t shown = 0;
    for (int32_t i = 0; log != nullptr && i < log->GetLineCount(); ++i) {
        const VosTextLogElement* line = log->GetLine(i);
        shown += line != nullptr && line->m_Alpha > 0.0f ? 1 : 0;
    }
    return shown;
}

// Steps 1-11: the title, the story, the hub and deck editing, the cellar to
// the moth, the encounter and the duel, the results, back in the cellar;
// once the log's line has faded (it would show in the saved frame and not in
// the loaded one), the save, a block walked, the load, the exit to the hub
// and the quit. The program ends by the quit question's yes.
inline void AddWholePlay(std::vector<DemoPlay::Step>& steps, WholePlayRecord& r) {
    AddTitle(steps, r.cards);
    AddStory(steps, r.cards);
    AddHub(steps, r.cards);
    AddDeckEditing(steps, r.cards);
    AddDungeon(steps, r.cards);
    AddEncounter(steps, r.battle);
    AddDuel(steps, r.battle);
    AddResults(steps, r.results);
    steps.push_back({"the cellar's log faded",
                     [&r] {
                         const SeqVosDungeon* floor = Floor(r.cards);
                         return floor != nullptr && LogLinesShown(*floor) == 0;
                     },
                     nullptr, false, kWalkBudget});
    cards_play::AddSaveLoad(steps, r.saving, r.arrow);
    cards_play::AddExitAndQuit(steps, r.saving);
}

}  // namespace cellar_play
