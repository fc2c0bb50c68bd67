#include "app/start_scenes.h"

#include <cstdio>

#include "core/core.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/scenes/vos_core.h"
#include "novel/vyn_core.h"
#include "scenes/boot/seq_test_scene.h"
#include "scenes/debug/seq_debug.h"
#include "scenes/gallery/seq_cg_mode.h"
#include "scenes/gallery/seq_cg_mode_view.h"
#include "scenes/musicroom/seq_bgm_mode.h"
#include "scenes/replay/seq_rp_mode.h"
#include "scenes/saveload/seq_load.h"
#include "scenes/saveload/seq_save.h"
#include "scenes/settings/seq_config.h"
#include "scenes/system/seq_system.h"
#include "scenes/title/seq_title.h"

GxPlayerBootScene::GxPlayerBootScene(GxTaskBase* parent, GxPlayerDeveloperStart* start)
    : SeqBoot(parent), m_Start(start) {}

bool GxPlayerBootScene::FadesIntoNextScene() const {
    return !m_Start->HasAny();
}

void GxPlayerBootScene::OnSequenceEnter(int32_t workIndex) {
    SeqBoot::OnSequenceEnter(workIndex);
    // At start-up only: were the boot scene entered again, what the game
    // draws from then on follows from this seed already.
    if (!m_Start->m_Seed || m_Seeded) return;
    m_Seeded = true;
    GxSeedGenerators(*m_Start->m_Seed, *GetTaskManage());
    // A duel met after a walk or a story starts after as many frames as its
    // loads took, each moving the shared generator: its rules start from the
    // seed instead, so the duel repeats.
    if (auto* battle = dynamic_cast<SeqVosBattle*>(GetTaskManage()->FindTaskByName(u"SeqVosBattle")))
        battle->SetRulesSeed(*m_Start->m_Seed);
}

bool GxPlayerBootScene::RequestFirstScene() {
    if (!m_Start->HasAny()) return SeqBoot::RequestFirstScene();
    // The start queues its own scene change; asking again every update would
    // restart the fade each time.
    if (m_Requested) return true;
    m_Requested = true;
    if (!m_Start->m_Battle.m_Enemy.empty()) {
        std::string refusal;
        if (!GxStartBattle(m_Start->m_Battle, *GetTaskManage(), &refusal)) {
            std::fprintf(stderr, "gxplayer: --start-battle: %s\n", refusal.c_str());
            m_Start->m_Refused = true;
            GetTaskManage()->GetCore()->RequestQuit();
        }
        return true;
    }
    if (!m_Start->m_Dungeon.m_Stage.empty()) {
        std::string refusal;
        if (!GxStartDungeon(m_Start->m_Dungeon, VosCore::GetInstance()->GetStages(), *GetTaskManage(),
                            &refusal)) {
            std::fprintf(stderr, "gxplayer: --start-dungeon: %s\n", refusal.c_str());
            m_Start->m_Refused = true;
            GetTaskManage()->GetCore()->RequestQuit();
        }
        return true;
    }
    // Nothing was on screen before: the label's scene shows at once,
    // without the second of fading in that a jump from the title takes.
    // A label the story lacks is refused as a dungeon or a duel that cannot
    // be set up is: the boot scene would otherwise stay on its empty screen.
    if (!VynJumpToLabel(0, m_Start->m_Label, 0)) {
        std::fprintf(stderr, "gxplayer: --start-label: the story has no label %s\n",
                     GxWideToUtf8(m_Start->m_Label).c_str());
        m_Start->m_Refused = true;
        GetTaskManage()->GetCore()->RequestQuit();
    }
    return true;
}

void GxPlayerStartScenes::CreateSystemScenes(GxTaskBase* root) {
    new SeqSystem(root);
    new GxPlayerBootScene(root, &m_Start);
    new SeqTitle(root);
    new SeqOpening(root);
    new SeqConfig(root);
    new SeqSave(root);
    new SeqLoad(root);
    new SeqQuickLoad(root);
    new SeqCGMode(root);
    new SeqCGModeView(root);
    new SeqRPMode(root);
    new SeqBGMMode(root);
    new SeqDebug(root);
    new SeqTest(root);
}
