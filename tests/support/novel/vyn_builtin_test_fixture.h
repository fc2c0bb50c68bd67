// Test helpers of the novel built-ins (header only):
//   VynFakeRecords    - the game's records with plain public members
//   VynBuiltinFixture - the main novel scene over the fixture tables with the
//                       novel built-ins bound, running a script written as
//                       source lines from a text-form compiled image; the
//                       GLOBAL variables "r", "s", "t", "u" and "v" take results
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "novel/vyn_core.h"
#include "novel/vyn_records.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_test_source.h"

class VynFakeRecords : public VynRecordsBase {
public:
    struct Page {
        GxWString m_Text;
        GxWString m_Picture;
        VynTutorialPlace m_Place{0.0f, 0.0f, 12400.0f};
    };

    GxWString GetGameDataTitle() const override { return m_Title; }
    void SetGameDataTitle(const GxWString& title) override { m_Title = title; }
    GxWString GetOptionString(int32_t index) const override { return m_Options[static_cast<size_t>(index)]; }
    void SetOptionString(int32_t index, const GxWString& text) override {
        m_Options[static_cast<size_t>(index)] = text;
    }
    int32_t GetLastDialogResult() const override { return m_DialogResult; }
    void SetLastDialogResult(int32_t result) override { m_DialogResult = result; }
    void AutoSave() override { ++m_AutoSaves; }

    bool HasTutorialPages() const override { return !m_Pages.empty(); }
    bool GetLastTutorialPicturePlace(VynTutorialPlace* place) const override {
        if (m_Pages.empty()) return false;
        *place = m_Pages.back().m_Place;
        return true;
    }
    VynTutorialPlace GetTutorialPlace() const override { return m_TutorialPlace; }
    void AddTutorialPage(const GxWString& text) override { m_Pages.push_back({text, {}}); }
    void SetTutorialPicture(const GxWString& path, const VynTutorialPlace& place) override {
        m_Pages.back().m_Picture = path;
        m_Pages.back().m_Place = place;
    }

    uint32_t GetExtraOption() const override { return m_ExtraOption; }
    void SetExtraOption(uint32_t bits) override { m_ExtraOption = bits; }
    bool IsReplayLabelPassed(const GxWString& label) const override { return m_Labels.contains(label); }
    void SetReplayLabelPassed(const GxWString& label, bool passed) override {
        if (passed) {
            m_Labels.insert(label);
        } else {
            m_Labels.erase(label);
        }
    }
    void PassAllReplayLabels() override { m_Labels = {u"all"}; }
    void ClearReplayLabels() override { m_Labels.clear(); }
    void SetCGShown(const GxWString& name) override { m_Pictures.insert(name); }
    bool SetCGGroupShown(const GxWString& name) override {
        if (name != u"group") return false;
        m_Pictures.insert({u"g1", u"g2"});
        return true;
    }
    void SetAllCGShown() override { m_Pictures = {u"all"}; }
    void ClearCGShown() override { m_Pictures.clear(); }

    GxWString m_Title;
    GxWString m_Options[kOptionStringCount];
    int32_t m_DialogResult = 0;
    int32_t m_AutoSaves = 0;
    std::vector<Page> m_Pages;
    VynTutorialPlace m_TutorialPlace;
    uint32_t m_ExtraOption = 0;
    std::set<GxWString> m_Labels;
    std::set<GxWString> m_Pictures;
};

class VynBuiltinFixture : public VynSceneFixture {
protected:
    VynBuiltinFixture() {
        VynServices services = VynGetServices();
        services.m_Records = &m_Records;
        VynSetServices(services);
    }
    ~VynBuiltinFixture() override {
        VynCore::GetInstance()->Term();
        GxKivSystemTerm();
    }

    // The scene built and entered (after the tables of the fixture), the
    // lines loaded as the script "main" and the worker started at "start".
    void StartScript(std::initializer_list<GxWStringView> lines) {
        GxKiv program;
        GxTestKivScriptBuilder main(program, u"main");
        for (const char16_t* name : {u"r", u"s", u"t", u"u", u"v"})
            main.Variable(name, GxKivScope::GlobalInGame, GxKivVariable());
        GxTestKivSource(main, lines);
        m_Game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(nullptr);
        ASSERT_TRUE(GxKivLoadBinCode());
        VynCore::GetInstance()->Init(&m_World.core);
        VynCore::GetInstance()->RegisterBuiltins(GxGetKivSystem().GetBinder());
        BuildAndEnter();
        ASSERT_TRUE(Worker()->Start(u"start"));
    }
    // One frame of one logic step of a 60th of a second.
    void Frame(int64_t elapsed = 16667) { m_World.manager->UpdateAll(0, elapsed); }
    int32_t Click() { return m_World.manager->DispatchMouseLeftDown(GxVector2(640.0f, 360.0f), 0); }

    GxKivWorker* Worker() const { return GxGetKivSystem().GetWorker(); }
    bool Running() const { return Worker()->IsRunning(); }
    // A built-in failed and the script stopped for good.
    bool Stopped() const { return Worker()->GetKiv().GetErrorFlag(); }
    // The value of a GLOBAL variable.
    const GxKivVariable& Var(const char16_t* name) const {
        static const GxKivVariable kNull;
        const GxKivVariableSet* set = Worker()->GetGlobalTable().Find(name);
        return set ? set->m_Value : kNull;
    }

    VynFakeRecords m_Records;
};
