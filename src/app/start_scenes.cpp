#include "app/start_scenes.h"

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "novel/vyn_core.h"
#include "scenes/system/seq_system.h"

GxPlayerBootScene::GxPlayerBootScene(GxTaskBase* root, GxWString startLabel)
    : GxSeqBase(root, u"SeqBoot"), m_StartLabel(std::move(startLabel)) {}

void GxPlayerBootScene::OnSequenceEnter(int32_t workIndex) {
    GxSeqBase::OnSequenceEnter(workIndex);
    GxCore* core = GxCore::GetInstance();
    for (int32_t n = 0; n < GxCore::kModuleSlotCount; ++n) {
        if (GxModuleCoreBase* module = core->GetModule(n)) module->OnEnterTitle();
    }
}

int32_t GxPlayerBootScene::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    GxTaskManage* manager = GetTaskManage();
    if (m_NextRequested || !manager) return 0;
    const GxWString& test = GxCore::GetInstance()->GetSystemConfigOrDefaults().m_TestBootSequence;
    if (!m_StartLabel.empty()) {
        // As the title's extras button hands over: the novel scene at the label.
        m_NextRequested = true;
        VynJumpToLabel(0, m_StartLabel);
    } else if (!test.empty()) {
        // A name no scene has is reported once, not on every update.
        m_NextRequested = true;
        manager->ChangeSequenceByNameString(0, test, 0);
    } else if (GxTaskBase* title = manager->FindTaskByName(u"SeqTitle")) {
        m_NextRequested = true;
        manager->ChangeSequence(0, title, 0, 0);
    }
    return 0;
}

void GxPlayerStartScenes::CreateSystemScenes(GxTaskBase* root) {
    new SeqSystem(root);
    new GxPlayerBootScene(root, m_StartLabel);
}
