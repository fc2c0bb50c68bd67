// Test helpers of the picture, face and screen built-ins (header only):
//   VynPictureFixture - the graphics device, the fixture tables, the novel
//                       built-ins bound, the main novel scene current and a
//                       text-form compiled script started at "start"; fixture
//                       pictures written into the game folder
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/layer_content.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/user_config_base.h"
#include "foundation/text_convert.h"
#include "graphics/image_file.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/novel/vyn_builtin_test_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_test_source.h"
#include "support/ui/ui_readback_fixture.h"

// Two built-ins of the test scripts: "mark" counts how far the script ran,
// "pause" holds it until a click.
class VynTestMarks {
public:
    explicit VynTestMarks(VynFakeGameData& data) : m_Data(data) {}
    bool Mark(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
              GxKivVariable*) {
        ++m_Marks;
        return true;
    }
    bool Pause(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
               GxKivVariable*) {
        m_Data.m_Holds.m_Hold_WaitClick = 15;
        return true;
    }
    void Bind(GxKivFunctionBinder& binder) {
        binder.AddFunction(u"mark", std::make_unique<GxKivDelegate<VynTestMarks>>(this, &VynTestMarks::Mark));
        binder.AddFunction(u"pause",
                           std::make_unique<GxKivDelegate<VynTestMarks>>(this, &VynTestMarks::Pause));
    }

    int32_t m_Marks = 0;

private:
    VynFakeGameData& m_Data;
};

class VynPictureFixture : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        m_Previous = VynSetServices({&m_Data, &m_Sound, nullptr, &m_Records});
        m_Settings = m_World.core.CreateUserConfig();
        m_Settings->m_TextWaitTime = 0;
        m_Game.Write("cg/.keep", "");
        m_World.config->m_FileCgError = u"cg/error.png";
        Png("cg/error.png", 4, 4, 0xFF0000FFu);
    }
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        VynCore::GetInstance()->Term();
        GxKivSystemTerm();
        VynSetServices(m_Previous);
        GxUIReadbackFixture::TearDown();
    }

    // A picture of one colour in the game folder, its folders made.
    void Png(const std::string& path, uint32_t width, uint32_t height, uint32_t argb) {
        m_Game.Write(path + ".tmp", "");
        const std::vector<uint32_t> pixels(size_t{width} * height, argb);
        ASSERT_EQ(GxSavePngFile(GxUtf8ToWide(path), width, height, pixels.data()), 1) << path;
    }

    // The tables loaded, the built-ins bound, the scene current and the
    // script (its first line the label) started.
    void Start(std::initializer_list<GxWStringView> lines) {
        VynLoadTestTables(m_Game, m_Tables.Tables(), VynTestModules(), m_Layouts, m_Characters);
        m_Game.WriteAnsi("data/db_cgmode.txt", m_Gallery);
        ASSERT_TRUE(m_Tables.Tables().m_CGMode.Load(u"data/db_cgmode.txt"));
        VynRegisterTestWidgets(m_World.core.GetUIWidgetFactory());
        GxKiv program;
        GxTestKivScriptBuilder main(program, u"main");
        GxTestKivSource(main, lines);
        m_Game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(nullptr);
        ASSERT_TRUE(GxKivLoadBinCode());
        VynCore::GetInstance()->Init(&m_World.core);
        VynCore::GetInstance()->RegisterBuiltins(GxGetKivSystem().GetBinder());
        m_Marks.Bind(*GxGetKivSystem().GetBinder());
        m_Novel = new SeqVynMain(m_World.root);
        m_World.MakeCurrent(0, m_Novel);
        ASSERT_TRUE(GxGetKivSystem().GetWorker()->Start(u"start"));
    }
    // One logic step of the milliseconds.
    void Frame(int32_t milliseconds = 16) { m_World.manager->UpdateAll(0, int64_t{milliseconds} * 1000); }
    // Steps of 100 ms for the whole time.
    void Run(int32_t milliseconds) {
        for (int32_t left = milliseconds; left > 0; left -= 100) Frame(left < 100 ? left : 100);
    }
    int32_t Click() { return m_World.manager->DispatchMouseLeftDown(GxVector2(640.0f, 360.0f), 0); }
    bool Running() const { return GxGetKivSystem().GetWorker()->IsRunning(); }
    bool Stopped() const { return GxGetKivSystem().GetKiv()->GetErrorFlag(); }

    GxTaskLayer* Layer(const GxWChar* name) const {
        return dynamic_cast<GxTaskLayer*>(m_World.manager->FindTaskByName(name));
    }
    GxTaskLayer* Stand(const GxWChar* character) const {
        auto* folder = dynamic_cast<GxTaskFolder*>(m_World.manager->FindTaskByName(kVynStandName));
        return folder ? dynamic_cast<GxTaskLayer*>(folder->FindTaskLocal(character, 0)) : nullptr;
    }
    // The files the current content shows.
    static std::vector<GxWString> Files(const GxTaskLayer* layer) {
        const GxLayerContent& content = layer->GetCurrentContent();
        if (!content.m_MultiContentFileName.empty()) return content.m_MultiContentFileName;
        if (content.m_ContentFileName.empty()) return {};
        return {content.m_ContentFileName};
    }
    int32_t Marks() const { return m_Marks.m_Marks; }

    std::string m_Layouts = VynTestLayouts();
    std::string m_Characters = VynTestCharacters();
    // ID Group Thumbnail FileName...: one gallery row with two pictures.
    std::string m_Gallery = VynTestRow({"0", "0", "thumb.png", "EV00", "EV01"});
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Tables;
    GxTestLogCapture m_Log;
    VynFakeGameData m_Data;
    VynFakeSound m_Sound;
    VynFakeRecords m_Records;
    GxUserConfigBase* m_Settings = nullptr;
    SeqVynMain* m_Novel = nullptr;
    VynTestMarks m_Marks{m_Data};

private:
    VynServices m_Previous;
};
