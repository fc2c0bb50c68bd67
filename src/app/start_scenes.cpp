#include "app/start_scenes.h"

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

GxPlayerBootScene::GxPlayerBootScene(GxTaskBase* parent, GxWString startLabel)
    : SeqBoot(parent), m_StartLabel(std::move(startLabel)) {}

bool GxPlayerBootScene::RequestFirstScene() {
    if (m_StartLabel.empty()) return SeqBoot::RequestFirstScene();
    // The jump queues its own scene change; asking again every update would
    // restart the fade each time.
    if (!m_LabelRequested) {
        m_LabelRequested = true;
        // Nothing was on screen before: the label's scene shows at once,
        // without the second of fading in that a jump from the title takes.
        VynJumpToLabel(0, m_StartLabel, 0);
    }
    return true;
}

void GxPlayerStartScenes::CreateSystemScenes(GxTaskBase* root) {
    new SeqSystem(root);
    new GxPlayerBootScene(root, m_StartLabel);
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
