// Mira walked through the lantern cellar to the moth by clicks, as a player
// aims them, for the play tests that start on the cellar (the developer's
// dungeon start): once the floor's gate has passed it reads the first frame
// the player may act in, clicks onto the oil store's doorway and on towards
// the moth on its patrol, and watches the encounter's effect and the
// encounter screen open on the moth. It runs as a frame observer of its own
// or from a play's step (`OnFramePresented` each frame until `m_Done`).
// Nothing waits on time.
//   CellarWalk - the walk, what it saw, and why it failed (`m_Failure`)
//   OnScreen   - where a point of the stage shows through the frame's camera
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/demo_cards_cellar.h"
#include "app/demo_play_fixture.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "game/dungeon/tasks/vos_task_dungeon_player.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "graphics/camera.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "platform/window/message_pump.h"
#include "platform/window/window_message.h"

namespace demo_play {

// Passes after which a play that has not met the moth fails.
inline constexpr int32_t kPassBudget = 4000;
inline constexpr GxWChar kMoth[] = u"ENE00001";
// One click onto the oil store's doorway, one on towards the moth.
inline constexpr int32_t kMostClicks = 2;
inline constexpr int32_t kProbeX = kWidth / 2;

// Where a point of the stage shows on the screen, through the camera of the frame.
inline GxPoint2 OnScreen(const GxVector3& at) {
    GxVector3 screen;
    at.TransformCoord(screen, GxGraphics::GetCamera().GetWorldToScreenMatrix());
    return GxPoint2(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y));
}

class CellarWalk final : public GxFrameObserverBase {
public:
    // `quitAtEncounter`: the program is asked to quit once the encounter
    // screen has shown (false: the play goes on, the walk only watches).
    explicit CellarWalk(bool quitAtEncounter = true) : m_QuitAtEncounter(quitAtEncounter) {}

    void OnFramePresented(GxCore& core) override {
        if (m_Done) return;
        const GxSeqWorker* worker = core.GetTaskManage()->GetSeqWorker(0);
        const GxWString scene = worker != nullptr && worker->m_Current ? worker->m_CurrentName : GxWString();
        if (++m_Passes > kPassBudget)
            return Finish(core, "the moth was never met: on " + GxWideToUtf8(scene) + ", clicks " +
                                    std::to_string(m_Clicks) + ", " + m_Where);
        if (scene == u"SeqVosEncount") {
            // Its entry has built the moth's deck; one more frame drawn.
            if (++m_EncounterPasses < 2) return;
            m_Encounter = VosGetUserData().m_BattleParam;
            VosCardList cards;
            VosGetUserData().m_CardPool->QueryEnemyDeckCards(cards, VosCardFilter{});
            m_MothCards = cards.GetCount();
            const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
            if (const DBVosEnemyRow* row =
                    enemies.GetRecord(enemies.FindIDByName(m_Encounter.m_EnemyName, 0)))
                m_MothShowName = row->ShowName;
            return Finish(core, "");
        }
        auto* floor = dynamic_cast<SeqVosDungeon*>(worker != nullptr ? worker->m_Current : nullptr);
        VosUserDungeon* dungeon = VosGetUserDungeon();
        if (floor == nullptr || dungeon == nullptr) return;
        if (!m_Activated) {
            // An offscreen window is never given the focus, and the player
            // acts only in the active window.
            GxSysGetMessagePump().PostMessage({GX_WM_ACTIVATE, 1, 0});
            m_Activated = true;
            return;
        }
        if (floor->IsUILocked()) return;
        VosUserStagePlayer& mira = dungeon->GetPlayer();
        VosUserStage* stage = dungeon->GetPlayerUserStage();
        const VosUserStageActor* moth = stage != nullptr ? stage->FindActor(kMoth) : nullptr;
        if (m_Start.pixels.empty()) {
            // After the gate: the first frame the player may act in.
            m_Start = Read();
            m_MiraDrawn = mira.GetCurrentMotion() != nullptr;
            m_MothDrawn = moth != nullptr && moth->m_pCurrentMotion != nullptr;
            m_MothStart = moth != nullptr ? moth->m_Pos : GxVector3();
            m_MiraAt = OnScreen(mira.m_Pos);
            m_MothAt = OnScreen(m_MothStart);
            return;
        }
        if (moth != nullptr && (moth->m_Pos.x != m_MothStart.x || moth->m_Pos.z != m_MothStart.z))
            m_MothPatrolled = true;
        if (floor->IsEffectPlaying()) m_EffectPlayed = true;
        // Onto the oil store's doorway (whose stone writes to the log), then
        // up to the far end of the moth's patrol; each click once the pointer
        // hovers the block and Mira stands.
        const GxPoint2 targets[] = {GxPoint2(kGxCellarStartX, 25),
                                    GxPoint2(kGxCellarMothX, kGxCellarMothZ - 2)};
        {
            const GxPoint2 b = mira.GetBlockPos(), h = floor->GetPlayerControl()->GetHover().block;
            m_Where = "Mira on (" + std::to_string(b.x) + "," + std::to_string(b.y) + "), walking " +
                      std::to_string(mira.m_WalkPathList.size()) + ", may act " +
                      std::to_string(floor->CanPlayerAct()) + ", hover (" + std::to_string(h.x) + "," +
                      std::to_string(h.y) + ")";
        }
        if (m_Clicks >= kMostClicks || !mira.m_WalkPathList.empty() || !floor->CanPlayerAct()) return;
        const GxPoint2 target = targets[m_Clicks];
        if (m_Clicks == 1 && mira.GetBlockPos() != targets[0]) return;
        // The pointer moves up the screen's middle column (the camera
        // follows Mira, who walks up it) until it hovers the block.
        if (floor->GetPlayerControl()->GetHover().block != target || m_ProbeY < 0) {
            // From a little below where the camera shows the block's centre.
            if (m_ProbeY < 0) m_ProbeY = OnScreen(VosBlockCenter(target)).y + 16;
            m_ProbeY = m_ProbeY <= 0 || m_ProbeY >= kHeight ? kHeight - 8 : m_ProbeY - 8;
            GxSysPostPointerMove(core.GetMainWindowHandle(), kProbeX, m_ProbeY);
            // Where a play's steps read the cursor from, when they run beside the walk.
            PostedCursor() = GxVector2(static_cast<float>(kProbeX), static_cast<float>(m_ProbeY));
            m_Probed = true;
            return;
        }
        if (m_Probed) {
            // The hover answers the pointer's last move: one more frame for it to settle.
            m_Probed = false;
            return;
        }
        const int32_t x = kProbeX, y = m_ProbeY;
        m_ProbeY = -1;
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONDOWN, GX_MK_LBUTTON, GxSysMakeLParam(x, y)});
        GxSysGetMessagePump().PostMessage({GX_WM_LBUTTONUP, 0, GxSysMakeLParam(x, y)});
        m_Walked.push_back(mira.GetBlockPos());
        ++m_Clicks;
    }

    bool m_Done = false;
    std::string m_Failure;
    Frame m_Start;
    bool m_MiraDrawn = false;
    bool m_MothDrawn = false;
    bool m_MothPatrolled = false;
    GxPoint2 m_MiraAt, m_MothAt;  // where the sprites' feet show on the start frame
    bool m_EffectPlayed = false;
    int32_t m_Clicks = 0;
    std::vector<GxPoint2> m_Walked;  // where Mira stood at each click
    VosUserDataBattleParam m_Encounter;
    int32_t m_MothCards = 0;
    GxWString m_MothShowName;  // the row of the encounter's enemy

private:
    static Frame Read() {
        GxGpuDevice* device = GxGraphics::Device();
        GxGpuRef<GxGpuSurface> back;
        device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out());
        return Frame{GxGpuReadPixels32(*device, back.Get())};
    }
    void Finish(GxCore& core, std::string failure) {
        m_Failure = std::move(failure);
        m_Done = true;
        if (m_QuitAtEncounter || !m_Failure.empty()) core.RequestQuit();
    }

    bool m_QuitAtEncounter = true;
    bool m_Activated = false;
    int32_t m_Passes = 0;
    int32_t m_EncounterPasses = 0;
    int32_t m_ProbeY = -1;
    bool m_Probed = false;
    std::string m_Where;
    GxVector3 m_MothStart;
};

}  // namespace demo_play
