/*
 * Finds the scene by task name; the dynamic_cast turns a task of another class into null.
 */
#include "core/novel_scene.h"

#include "core/task_base.h"
#include "core/task_manage.h"

GxNovelSceneBase* GxFindNovelScene(const GxTaskManage* manager) {
    return manager ? dynamic_cast<GxNovelSceneBase*>(manager->FindTaskByName(kGxNovelSceneName)) : nullptr;
}
