// The card game's save, load, exit and quit played as a player plays them,
// as steps of a DemoPlay (demo_play_fixture.h) any play of the card game adds
// once Mira stands in the cellar with no enemy in reach:
//   AddSaveLoad     - the dungeon menu's save into slot 1, one block walked,
//                     the menu's load of slot 1: what the screen, Mira, the
//                     cellar's enemies and the card pool were at the save and
//                     after the load
//   AddLoadOfSlotOne - from the load screen, slot 1 loaded into the cellar
//   AddExitAndQuit  - the menu's exit answered yes, the hub it leads to, the
//                     quit question answered yes
// What the steps see goes into a SaveLoadRecord, which the test checks after
// the play. Included by test sources only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/seq_vos_hub.h"
#include "platform/window/virtual_key.h"
#include "support/app/demo_play_fixture.h"

namespace cards_play {

namespace fs = std::filesystem;

// The moth's actor on the cellar's stage.
inline constexpr char16_t kMothActor[] = u"ENE00001";

struct SaveLoadRecord {
    demo_play::DemoPlay* play = nullptr;
    fs::path saves;  // the game's save folder
    // At the save: the frame, Mira's block, the moth shown, the owned cards' names.
    demo_play::Frame atSave;
    GxPoint2 savedBlock;
    bool mothShownAtSave = false;
    std::vector<GxWString> ownedAtSave;
    // After the walk: Mira's block.
    GxPoint2 walkedBlock;
    // After the load: the frame, Mira's block, the moth shown, the owned
    // cards' names and the start mode the dungeon screen was entered with.
    demo_play::Frame loaded;
    GxPoint2 loadedBlock;
    bool mothShownAfterLoad = false;
    std::vector<GxWString> ownedAfterLoad;
    int32_t loadedStartMode = -1;
    // The exit: its question's text, the hub's card count (status line and pool).
    GxWString exitQuestion;
    int32_t hubShownCardCount = -1, hubCardCount = -1;
    bool quitAsked = false;
};

template <class Scene>
Scene* CurrentScene(const demo_play::DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<Scene*>(worker->m_Current) : nullptr;
}

// The owned cards' names in the pool's order.
inline std::vector<GxWString> OwnedCardNames() {
    std::vector<GxWString> names;
    for (const VosCardListElement& e : VosGetUserData().m_CardPool->GetOwnedList().m_Elements)
        names.push_back(e.m_pCard->GetData().Name);
    return names;
}

inline bool MothShown() {
    const VosUserStage* stage = VosGetUserDungeon()->GetPlayerUserStage();
    const VosUserStageActor* moth = stage != nullptr ? stage->FindActor(kMothActor) : nullptr;
    return moth != nullptr && moth->m_Visible;
}

// The dungeon screen with Mira standing, free to act.
inline bool MiraStands(const demo_play::DemoPlay& play) {
    const auto* floor = CurrentScene<SeqVosDungeon>(play);
    return floor != nullptr && !floor->IsUILocked() && floor->CanPlayerAct() &&
           VosGetUserDungeon()->GetPlayer().m_WalkPathList.empty();
}

// A shown widget of the scene that takes a click now.
inline bool Enabled(const demo_play::DemoPlay& play, const GxWString& name) {
    const GxTaskUIBase* widget = play.Widget(name);
    return widget != nullptr && widget->IsEnabled();
}

// Slot 1 loaded from the load screen once it shows: the dungeon screen as
// the load leaves it, once Mira stands.
inline void AddLoadOfSlotOne(std::vector<demo_play::DemoPlay::Step>& steps, SaveLoadRecord& r) {
    steps.push_back({"the load screen", [&r] { return r.play->Scene() == "SeqLoad"; },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"btn_fileplate", 0)); }});
    steps.push_back({"the load question", [&r] { return r.play->HasWidget(u"btn_dlguser_yes"); },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"loaded into the cellar", [&r] { return MiraStands(*r.play); },
                     [&r] {
                         r.loaded = r.play->Read();
                         r.loadedBlock = VosGetUserDungeon()->GetPlayer().GetBlockPos();
                         r.mothShownAfterLoad = MothShown();
                         r.ownedAfterLoad = OwnedCardNames();
                         const GxSeqWorker* worker = r.play->Core().GetTaskManage()->GetSeqWorker(0);
                         r.loadedStartMode = worker->m_CurrentParam1;
                     }});
}

// Step 10. Saved into slot 1 from the dungeon's menu, one block walked up
// (the up arrow held until the step begins), slot 1 loaded from the menu.
// `arrow` outlives the play.
inline void AddSaveLoad(std::vector<demo_play::DemoPlay::Step>& steps, SaveLoadRecord& r,
                        demo_play::HeldArrow& arrow) {
    using demo_play::DemoPlay;
    steps.push_back({"the cellar, Mira standing and the save allowed",
                     [&r] { return MiraStands(*r.play) && Enabled(*r.play, u"vos_btn_save_dungeon"); },
                     [&r] {
                         r.atSave = r.play->Read();
                         r.savedBlock = VosGetUserDungeon()->GetPlayer().GetBlockPos();
                         r.mothShownAtSave = MothShown();
                         r.ownedAtSave = OwnedCardNames();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_save_dungeon"));
                     }});
    steps.push_back({"the save screen", [&r] { return r.play->Scene() == "SeqSave"; },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"btn_fileplate", 0)); }});
    steps.push_back({"the save question", [&r] { return r.play->HasWidget(u"btn_dlguser_yes"); },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"saved", [&r] { return fs::exists(r.saves / "gamesave_001.gd"); },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"btn_back")); }});
    steps.push_back({"back in the cellar", [&r] { return MiraStands(*r.play); }, [&arrow] { arrow.Hold(); }});
    // Released as soon as the step begins: one block, not a run.
    steps.push_back({"Mira walking",
                     [&r] {
                         const VosUserStagePlayer& mira = VosGetUserDungeon()->GetPlayer();
                         return !mira.m_WalkPathList.empty() || mira.GetBlockPos() != r.savedBlock;
                     },
                     [&arrow] { arrow.Release(); }, false});
    steps.push_back({"Mira on the next block", [&r] { return MiraStands(*r.play); },
                     [&r] {
                         r.walkedBlock = VosGetUserDungeon()->GetPlayer().GetBlockPos();
                         EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_load_dungeon"));
                     }});
    AddLoadOfSlotOne(steps, r);
}

// Step 11. The menu's exit and its question answered yes: the hub; there the
// quit question (the escape key) answered yes ends the program.
inline void AddExitAndQuit(std::vector<demo_play::DemoPlay::Step>& steps, SaveLoadRecord& r) {
    using demo_play::DemoPlay;
    steps.push_back({"the cellar's exit", [&r] { return MiraStands(*r.play); },
                     [&r] { EXPECT_TRUE(r.play->ClickWidget(u"vos_btn_exit_dungeon")); }});
    steps.push_back({"the exit question", [&r] { return r.play->HasWidget(u"btn_dlguser_yes"); },
                     [&r] {
                         // The text the answer buttons' dialog shows.
                         const GxTaskUIBase* yes = r.play->Widget(u"btn_dlguser_yes");
                         if (const auto* dialog = dynamic_cast<const GxTaskUIBase*>(yes->GetParent()))
                             r.exitQuestion = dialog->GetText();
                         EXPECT_TRUE(r.play->ClickWidget(u"btn_dlguser_yes"));
                     }});
    steps.push_back({"the hub", [&r] { return CurrentScene<SeqVosMain>(*r.play) != nullptr; },
                     [&r] {
                         r.hubShownCardCount =
                             CurrentScene<SeqVosMain>(*r.play)->GetStatusLine()->m_CardCount;
                         r.hubCardCount = VosGetUserData().m_CardPool->GetOwnedList().GetCount();
                         DemoPlay::Key(GX_VK_ESCAPE);
                     }});
    steps.push_back({"the quit question", [&r] { return r.play->HasWidget(u"btn_dlgshutdown_yes"); },
                     [&r] {
                         r.quitAsked = true;
                         EXPECT_TRUE(r.play->ClickWidget(u"btn_dlgshutdown_yes"));
                     }});
}

}  // namespace cards_play
