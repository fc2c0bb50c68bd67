// The dungeon view's tests on the graphics device (header only): the shaders
// started, object sounds silent, game tables of the test's own, the floor
// tile's effect and the model folders in the test folder, and shared assets
// whose models and projects load without files on one worker. A test adds
// its rows and stage, then makes its stage pools (after any scope they need).
//   VosDungeonDeviceFixture
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/shared_asset.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_stage_pools_test_fixture.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/view/vos_view_test_fixture.h"
#include "graphics/shader_factory.h"
#include "support/game/dungeon/object_sound_fixture.h"
#include "support/graphics/graphics_device_fixture.h"

class VosDungeonDeviceFixture : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxShaderInit();
        m_PreviousSound = VosSetObjectSoundPlayer(&GxTestSilentObjectSound);
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_Folder.WriteFile("gx_floortile#DSO.fxbin", "effect");
        m_Folders.m_ModelTextures = m_Folder.Join(u"");
        m_Folders.m_ModelShaders = m_Folder.Join(u"");
        m_Folders.m_Models = m_Folder.Join(u"");
        m_Assets.GetJobManage().CreateThread(1, false);
    }
    // The pools go first: they hold assets that the flush then lets go.
    void TearDown() override {
        m_Pools.reset();
        m_Assets.Flush();
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
        VosSetObjectSoundPlayer(m_PreviousSound);
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }
    void MakePools() { m_Pools = std::make_unique<VosStagePools>(&m_Assets, m_Folders); }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    VosGameTables* m_PreviousTables = nullptr;
    VosObjectSoundPlayer m_PreviousSound = nullptr;
    VosStagePoolFolders m_Folders;
    VosTestProjectMaker m_Projects;
    VosTestModelMaker m_Models;
    GxSharedAssetManage m_Assets{GxSharedAssetMakers{&m_Projects, &m_Models}};
    std::unique_ptr<VosStagePools> m_Pools;
    VosStageArray m_Stages;
    VosUserDungeon m_Dungeon{&m_Stages};
};
