// Test world of the save data: a core installed as the instance with its
// system configuration (the save folder a fresh temporary folder), a task
// manager with a root task (AddNovelScene puts the stand-in novel scene under
// it), two fake module cores in the novel and game slots, empty engine
// tables of the test's own, and the program's script system holding a small
// program with a variable of each saved place and kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "scenes/savedata/novel_scene_test_fixture.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/core/engine_tables_scope.h"
#include "support/core/fake_module_core.h"
#include "support/platform/temp_folder.h"
#include "support/script/kiv_program_builder.h"

class GxSaveDataTestWorld {
public:
    // Names of the script's variables, each by its place and kind.
    static constexpr GxWChar kExternPerman[] = u"externPerman";
    static constexpr GxWChar kGlobalPerman[] = u"globalPerman";
    static constexpr GxWChar kExternInGame[] = u"externInGame";
    static constexpr GxWChar kGlobalInGame[] = u"globalInGame";

    GxSaveDataTestWorld() {
        GxCore::SetInstance(&m_Core);
        m_Core.CreateSystemConfig()->m_SaveFolder = m_Folder.Path() + u"/";
        m_Root = new GxTaskBase(m_Core.CreateTaskManage());
        m_Core.SetModule(GxCore::kNovelModuleSlot, &m_Novel);
        m_Core.SetModule(GxCore::kGameModuleSlot, &m_Game);
        GxKivSystem& script = GxGetKivSystem();
        script.Init(&m_Core);
        GxKiv& kiv = *script.GetKiv();
        GxTestAddVariable(kiv, kExternPerman, GxKivScope::ExternPerman, Int(1));
        GxTestAddVariable(kiv, kGlobalPerman, GxKivScope::GlobalPerman, Int(2));
        GxTestAddVariable(kiv, kExternInGame, GxKivScope::ExternInGame, Int(3));
        GxTestAddVariable(kiv, kGlobalInGame, GxKivScope::GlobalInGame, Int(4));
        GxTestKivScriptBuilder main(kiv, u"main");
        main.Label(u"start").Text(u"one").Text(u"two");
        kiv.InitExternVariables();
        script.GetWorker()->InitVariables();
    }
    ~GxSaveDataTestWorld() {
        GxGetKivSystem().Term();
        m_Core.DeleteTaskManage();
        GxCore::SetInstance(nullptr);
    }
    GxSaveDataTestWorld(const GxSaveDataTestWorld&) = delete;
    GxSaveDataTestWorld& operator=(const GxSaveDataTestWorld&) = delete;

    static GxKivVariable Int(int64_t value) {
        GxKivVariable v;
        v.SetInt(value);
        return v;
    }

    // The variable of that name in the interpreter's EXTERN or the worker's GLOBAL table.
    static GxKivVariableSet* Variable(GxWStringView name) {
        return GxGetKivSystem().GetWorker()->FindGlobalVariable(name);
    }
    static void SetVariable(GxWStringView name, int64_t value) { Variable(name)->m_Value.SetInt(value); }
    static int64_t GetVariable(GxWStringView name) { return Variable(name)->m_Value.ToInt64(); }

    // The novel scene with standing layers for these characters, each also
    // put in the character table (row IDs from 1, in the order given).
    GxTestNovelScene& AddNovelScene(const std::vector<GxWString>& standNames) {
        int32_t id = 0;
        for (const GxWString& name : standNames) m_Tables.Tables().m_VynChar.GetRecord(++id)->CharName = name;
        m_Scene = new GxTestNovelScene(m_Root, standNames);
        return *m_Scene;
    }
    GxTaskManage& Manager() { return *m_Core.GetTaskManage(); }

    GxWString SavePath(const GxWChar* name) const { return m_Folder.Path() + u"/" + name; }
    GxSystemConfig& Config() { return *m_Core.GetSystemConfig(); }

    GxTestTempFolder m_Folder;
    GxTestEngineTablesScope m_Tables;
    GxCore m_Core;
    std::vector<std::string> m_Journal;
    GxFakeModuleCore m_Novel{"VYN", 1, m_Journal};
    GxFakeModuleCore m_Game{"VOS", 10, m_Journal};
    GxTaskBase* m_Root = nullptr;
    GxTestNovelScene* m_Scene = nullptr;
};
