// Tests only: the dungeon tasks' world. A player record holding a real dungeon
// record over a stage array whose stage 1 ("cave") is built, put in place
// while a test runs, a task manager with a root task for the tasks, and a
// recording dungeon screen.
#pragma once

#include <memory>

#include "core/task_base.h"
#include "core/task_manage.h"
#include "game/battle/vos_user_data.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_dungeon_scene_fake.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"

class VosDungeonTaskTest : public VosStageTablesTest {
protected:
    VosDungeonTaskTest() {
        Name(m_Tables->m_Dungeon, 1, u"cave");
        VosStage& stage = *m_Stages.GetStage(1);
        stage.m_BasicInfo.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_StageName = u"cave";
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 2);
        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        m_Dungeon = dungeon.get();
        m_User.SetDungeon(std::move(dungeon));
        m_PreviousUser = VosSetUserData(&m_User);
    }
    ~VosDungeonTaskTest() override {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
    }

    VosStage& Master() { return *m_Stages.GetStage(1); }
    VosUserStage& User() { return *m_Dungeon->GetUserStage(1); }
    VosUserStagePlayer& Player() { return m_Dungeon->GetPlayer(); }
    // Builds stage 1 from its master and puts the player on `block`.
    void EnterCave(const GxPoint2& block) {
        User().Build(Master());
        Player().SetPlayingStage(block, 1, u"cave");
    }

    VosStageArray m_Stages;
    VosUserData m_User;
    VosUserDungeon* m_Dungeon = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root = new GxTaskBase(&m_Manager);
    VosDungeonSceneFake m_Scene;
};
