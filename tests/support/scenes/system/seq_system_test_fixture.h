// The system overlay's test world: a core with the UI tables of the overlay's
// modules (fake widget classes with the module's size), a game data record,
// user settings, a sound that notes what it is asked, the overlay itself and a
// scene current in worker 0 that takes its UI events at once and keeps the
// task messages it gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/task_message.h"
#include "core/ui_test_fixture.h"
#include "core/user_config_base.h"
#include "platform/window/window_message.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/log_capture.h"
#include "ui/ui_text_panel.h"

// A widget that takes its size from its module record.
class GxSizedTestWidget : public GxFakeWidget {
public:
    using GxFakeWidget::GxFakeWidget;
    void ApplyModuleData(const DBUIModuleRecord& record) override { GxTaskUIBase::ApplyModuleData(record); }
    void ApplyLayoutData(const DBUILayoutRecord& record) override { GxTaskUIBase::ApplyLayoutData(record); }
    bool LoadImage() override {
        m_ImageLoaded = true;
        return true;
    }

    bool m_ImageLoaded = false;
};

template <int32_t Type, class Widget>
GxTaskUIBase* GxCreateTestWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex) {
    auto* widget = new Widget(parent, taskName, localName, localIndex);
    widget->SetTaskType(Type);
    return widget;
}

// Everything the overlay asks of the sound, as words.
class GxTestOverlaySound : public GxOverlaySoundBase {
public:
    bool IsVoicePlaying() override { return m_Voice; }
    void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) override {
        m_Calls.push_back("sound " + std::to_string(soundIndex) + " " + std::to_string(systemVoiceID));
    }
    void PlaySystemVoice(int32_t systemVoiceID) override {
        m_Calls.push_back("voice " + std::to_string(systemVoiceID));
    }
    void ApplyAllVolumes(bool silentBGV) override { m_Calls.push_back(silentBGV ? "all silent" : "all"); }
    void ApplyMusicVolumes(bool silentBGV) override {
        m_Calls.push_back(silentBGV ? "music silent" : "music");
    }
    GxTestCalls Take() { return std::exchange(m_Calls, {}); }

    bool m_Voice = false;
    GxTestCalls m_Calls;
};

// The scene in worker 0: UI events at once, task messages kept as "kind text value".
class GxTestReceiverScene : public GxRecordingScene {
public:
    explicit GxTestReceiverScene(GxTaskBase* parent) : GxRecordingScene(parent, u"SeqMain", true) {}
    int32_t OnMessage(const GxTaskMessage* message) override {
        m_Messages.push_back(std::to_string(message->m_Kind) + " " + GxWideToUtf8(message->m_Text) + " " +
                             std::to_string(message->m_Value));
        return 0;
    }
    GxTestCalls TakeMessages() { return std::exchange(m_Messages, {}); }

    GxTestCalls m_Messages;
};

class GxSeqSystemFixture : public testing::Test {
public:
    static constexpr int32_t kDialogType = 10;
    static constexpr int32_t kButtonType = 18;
    static constexpr int32_t kNoticeType = 13;
    static constexpr int32_t kPanelType = 11;

    GxSeqSystemFixture() {
        world.core.SetUserData(std::make_unique<GxUserData>(world.core));
        world.core.CreateUserConfig();
        GxUIWidgetFactory& factory = world.core.GetUIWidgetFactory();
        factory.Register(kDialogType, &GxCreateTestWidget<kDialogType, GxSizedTestWidget>);
        factory.Register(kButtonType, &GxCreateTestWidget<kButtonType, GxSizedTestWidget>);
        factory.Register(kPanelType, &GxCreateTestWidget<kPanelType, GxSizedTestWidget>);
        factory.Register(kNoticeType, &GxCreateTestWidget<kNoticeType, GxTaskUINoticePanelFx>);
    }
    ~GxSeqSystemFixture() override { GxCore::GetInstance()->SetUserData(nullptr); }

    // The modules of the overlay, except those named.
    void AddOverlayModules(const std::vector<std::u16string>& except = {}) {
        m_ModulesPlaced = true;
        auto add = [&](int32_t id, const GxWChar* name, int32_t type, int32_t width, int32_t height) {
            if (std::find(except.begin(), except.end(), name) == except.end())
                AddModule(id, name, type, width, height);
        };
        add(1, u"dlg_shutdown", kDialogType, 400, 200);
        add(2, u"dlg_user", kDialogType, 500, 240);
        add(3, u"btn_yes", kButtonType, 100, 40);
        add(4, u"btn_no", kButtonType, 120, 44);
        add(5, u"btn_ok", kButtonType, 90, 30);
        add(6, u"btn_cancel", kButtonType, 110, 36);
        add(7, u"tip_help", kPanelType, 200, 30);
        add(8, u"icon_asload", kPanelType, 40, 40);
        add(9, u"tip_sysnotice", kNoticeType, 300, 60);
        add(10, u"tip_usernotice", kNoticeType, 300, 60);
        add(11, u"miniwin", kPanelType, 600, 160);
    }

    void AddModule(int32_t id, const GxWChar* name, int32_t type, int32_t width, int32_t height) {
        DBUIModuleRecord* record = tables.Tables().m_UIModule.GetRecord(id);
        record->ID = id;
        record->Name = name;
        record->UIType = type;
        record->Width = width;
        record->Height = height;
        tables.Tables().m_UIModule.AddNameMap(name, id);
    }
    void AddLayout(int32_t id, const GxWChar* parent, const GxWChar* module, const GxWChar* task) {
        DBUILayoutRecord* record = tables.Tables().m_UILayout.GetRecord(id);
        record->ID = id;
        record->ParentName = parent;
        record->ModuleName = module;
        record->TaskName = task;
        record->Create = 1;
        record->Visible = 1;
        record->Enabled = 1;
    }
    // The mini window and its three buttons.
    void AddMiniWindowLayouts() {
        AddLayout(1, u"$TUTOROOT:SeqSystem", u"miniwin", u"$MINIWIN:SeqSystem");
        AddLayout(2, u"$MINIWIN:SeqSystem", u"btn_yes", u"btn_mini_prev");
        AddLayout(3, u"$MINIWIN:SeqSystem", u"btn_yes", u"btn_mini_next");
        AddLayout(4, u"$MINIWIN:SeqSystem", u"btn_ok", u"btn_mini_close");
    }
    // Builds the overlay as game set-up does (the modules added first unless
    // the test placed them) in an active window, and makes the receiver scene current.
    void Build(bool withScene = true) {
        if (!m_ModulesPlaced) AddOverlayModules();
        world.core.WndProc({GX_WM_ACTIVATE, 1, 0});
        overlay = new SeqSystem(world.root);
        world.manager->SetSystemTask(overlay);
        overlay->SetSound(&sound);
        if (!withScene) return;
        scene = new GxTestReceiverScene(world.root);
        world.MakeCurrent(0, scene);
    }
    // The overlay's update as the frame's walk runs it.
    void Step(int32_t step = 0) { world.manager->UpdateWalk(overlay, step, 0); }
    GxTaskUIBase* Widget(const GxWChar* name) {
        return dynamic_cast<GxTaskUIBase*>(world.manager->FindTaskByName(name));
    }
    GxTaskUIBase* Local(const GxWChar* parent, const GxWChar* name, int32_t index = 0) {
        auto* folder = dynamic_cast<GxTaskFolder*>(world.manager->FindTaskByName(parent));
        return folder ? dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(name, index)) : nullptr;
    }
    GxUserData& Data() { return *dynamic_cast<GxUserData*>(world.core.GetUserData()); }
    int32_t Level() const { return world.ui->m_InputLevel; }

    GxUITestWorld world;
    GxTestEngineTablesScope tables;
    GxTestLogCapture log;
    GxTestOverlaySound sound;
    SeqSystem* overlay = nullptr;
    GxTestReceiverScene* scene = nullptr;
    bool m_ModulesPlaced = false;
};
