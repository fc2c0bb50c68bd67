// The deck editor with 2,000 owned cards. Timed: an order button press and a
// tab press, each to the refreshed screen (trim, field window, gauge, stock
// fill, deck list, help line), target under 8 ms; one auto-organise over the
// 2,000 cards (ranking every candidate, picks, placing), target under 20 ms.
#include <benchmark/benchmark.h>

#include "game/battle/vos_card_list.h"
#include "game/scenes/deck/seq_vos_deck.h"
#include "scenes/owned_cards_world.h"
#include "ui/ui_null.h"

namespace {

// The editor entered on preset 0: a leader, three guardians on the field and
// twenty spells and traps.
class DeckScreen {
public:
    DeckScreen() {
        GxUITestWorld& world = m_Owned.World();
        new GxRecordingScene(world.root, u"SeqVosMain");
        m_Deck = new SeqVosDeck(world.root);
        VosCardPool& pool = *m_Owned.User().m_CardPool;
        int32_t guardians = 0;
        int32_t spells = 0;
        bool leader = false;
        for (const VosCardListElement& e : pool.GetOwnedList().m_Elements) {
            VosCardParam& card = *e.m_pCard;
            const bool isGuardian = card.GetCardType() == kVosCardGuardian && !card.m_IsLeader;
            if (card.m_IsLeader && !leader) {
                leader = pool.AddToDeck(card.m_CardEntityID, 0, true, true) == kVosCardOk;
            } else if (isGuardian && guardians < 3) {
                if (pool.AddToDeck(card.m_CardEntityID, 0, false, true) != kVosCardOk) continue;
                card.GetDeckEntry(0).m_GuardianDeckIndex = guardians;
                card.GetDeckEntry(0).m_FieldSet = guardians;
                ++guardians;
            } else if (card.IsSpellOrTrap() && spells < 20) {
                if (pool.AddToDeck(card.m_CardEntityID, 0, false, true) == kVosCardOk) ++spells;
            }
        }
        m_Owned.User().m_SelectDeckPreset = 0;
        m_Owned.User().m_UISetting.m_DeckEdit_StockListCardTabPage = 2;
        world.MakeCurrent(0, m_Deck);
    }

    bool Ready() const { return m_Owned.Ready(); }
    SeqVosDeck& Deck() { return *m_Deck; }
    GxTaskUIBase* Button(const GxWChar* name) {
        return new GxTaskUINull(m_Deck->GetUIFolder(), nullptr, name, 0);
    }

private:
    OwnedCardsWorld m_Owned;
    SeqVosDeck* m_Deck = nullptr;
};

void BM_DeckEditOrderPress(benchmark::State& state) {
    DeckScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the image set did not load");
        return;
    }
    // The same button each time: the order turns round on every press.
    GxTaskUIBase* button = screen.Button(u"vos_btn_order_lv");
    for (auto _ : state) benchmark::DoNotOptimize(screen.Deck().OnUIButtonEvent(button, nullptr));
    state.counters["deck_spells"] = screen.Deck().GetSpellTrapList().GetCount();
}
BENCHMARK(BM_DeckEditOrderPress)->Unit(benchmark::kMillisecond);

void BM_DeckEditTabPress(benchmark::State& state) {
    DeckScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the image set did not load");
        return;
    }
    GxTaskUIBase* tabs[] = {screen.Button(u"vos_btn_decktab_warden"),
                            screen.Button(u"vos_btn_decktab_spelltrap")};
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen.Deck().OnUIButtonEvent(tabs[next], nullptr));
        next ^= 1;
    }
}
BENCHMARK(BM_DeckEditTabPress)->Unit(benchmark::kMillisecond);

void BM_DeckEditAutoOrganize(benchmark::State& state) {
    DeckScreen screen;
    if (!screen.Ready()) {
        state.SkipWithError("the image set did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(screen.Deck().Rules().AutoOrganize(kVosOrganizeAttack, -1));
    state.counters["deck_spells"] = VosGetUserData().m_CardPool->CountDeckSpellTrapCards(kVosEditDeck);
}
BENCHMARK(BM_DeckEditAutoOrganize)->Unit(benchmark::kMillisecond);

}  // namespace
