// Test stand-ins for what sits above the core: a widget with plain state, a
// system overlay scene that writes each call into a journal, and a scene
// renderer and sound player that record what they are asked.
//   GxFakeWidget, GxFakeOverlay, GxFakeSceneRender, GxFakeSoundPlayer
//   GxUITestWorld - a core with a task manager, UI manager, configuration and
//                   the fakes installed, and a root task
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/scene_render.h"
#include "core/seq_base.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/text_convert.h"

using GxTestCalls = std::vector<std::string>;

// A widget whose tree queries follow the widget rules over plain fields; each
// call the core makes is noted in the journal as "label.Call".
class GxFakeWidget : public GxTaskUIBase {
public:
    GxFakeWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex,
                 GxTestCalls* journal = nullptr)
        : GxTaskUIBase(parent, taskName, localName, localIndex), m_Journal(journal) {}

    void ResetHoverState() override { Note("ResetHover"); }
    void ApplyModuleData(const DBUIModuleRecord& record) override {
        Note("Module" + std::to_string(record.ID));
    }
    void ApplyLayoutData(const DBUILayoutRecord& record) override {
        Note("Layout" + std::to_string(record.ID));
    }
    bool LoadImage() override {
        Note("LoadImage");
        return true;
    }
    void SetValueBool(bool value) override {
        m_Value = value ? 1.0 : 0.0;
        Note(value ? "ValueOn" : "ValueOff");
    }
    void SetEventListener(GxTaskFolder* listener) override { m_Listener = listener; }

    bool IsVisibleInTree() const override {
        return AllInTree([](const GxFakeWidget& w) { return w.IsVisible(); });
    }
    bool IsEnabledInTree() const override {
        return AllInTree([](const GxFakeWidget& w) { return w.m_Enabled; });
    }
    bool IsLockedInTree() const override {
        return !AllInTree([](const GxFakeWidget& w) { return w.m_LockCount == 0; });
    }
    int32_t GetTreeModalPriority() const override {
        int32_t priority = 0;
        for (const GxFakeWidget* w = this; w; w = dynamic_cast<const GxFakeWidget*>(w->GetParent())) {
            if (w->m_ModalFlag && w->m_ModalPriority > priority) priority = w->m_ModalPriority;
        }
        return priority;
    }
    int32_t RaiseEvent(int32_t code) override {
        Note("Raise" + std::to_string(code));
        GxUIEvent event;
        event.Init(this, code, 0);
        GxTaskFolder* target = m_Listener ? m_Listener : GetOwnerSequence();
        return target ? target->OnUIEvent(this, &event) : 0;
    }

    std::string m_Label;
    bool m_Enabled = true;
    int32_t m_LockCount = 0;
    bool m_ModalFlag = false;
    int32_t m_ModalPriority = 0;
    double m_Value = 0.0;
    GxTaskFolder* m_Listener = nullptr;

private:
    template <typename Test>
    bool AllInTree(Test test) const {
        for (const GxFakeWidget* w = this; w; w = dynamic_cast<const GxFakeWidget*>(w->GetParent())) {
            if (!test(*w)) return false;
        }
        return true;
    }
    void Note(const std::string& call) {
        if (m_Journal)
            m_Journal->push_back((m_Label.empty() ? GxWideToUtf8(GetDebugName()) : m_Label) + "." + call);
    }

    GxTestCalls* m_Journal;
};

// The factory's creator for a fake widget class of one UI type.
template <int32_t Type>
GxTaskUIBase* GxCreateFakeWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex) {
    auto* widget = new GxFakeWidget(parent, taskName, localName, localIndex);
    widget->SetTaskType(Type);
    return widget;
}

// The system overlay: a scene that is the manager's system task.
class GxFakeOverlay : public GxSeqBase, public GxSystemOverlayBase {
public:
    GxFakeOverlay(GxTaskBase* parent, GxTestCalls& journal)
        : GxSeqBase(parent, u"SeqSystem"), m_Journal(journal) {
        GetTaskManage()->SetSystemTask(this);
    }

    void HideHelpTip() override { m_Journal.push_back("HideHelpTip"); }
    bool IsShutdownDialogActive() const override { return m_ShutdownOpen; }
    void CloseShutdownDialog(bool playSound) override { Note("CloseShutdown", playSound); }
    bool IsUserDialogActive() const override { return m_UserDialogOpen; }
    GxWString GetUserDialogID() const override { return m_UserDialogID; }
    GxSeqBase* GetUserDialogOwner() const override { return m_UserDialogOwner; }
    void CloseUserDialog(bool playSound) override { Note("CloseUser", playSound); }
    void SetUserDialogResult(int32_t result) override {
        m_Journal.push_back("Result" + std::to_string(result));
    }
    GxTaskBase* GetTutorialMiniWindow() const override { return m_MiniWindow; }
    int32_t GetTutorialState() const override { return m_TutorialState; }
    bool IsTutorialLastPage() const override { return m_LastPage; }
    void CloseTutorial(bool playSound) override { Note("CloseTutorial", playSound); }
    bool TutorialNextPage() override {
        m_Journal.push_back("NextPage");
        return true;
    }
    bool TutorialPrevPage() override {
        m_Journal.push_back("PrevPage");
        return true;
    }

    bool m_ShutdownOpen = false;
    bool m_UserDialogOpen = false;
    GxWString m_UserDialogID;
    GxSeqBase* m_UserDialogOwner = nullptr;
    GxTaskBase* m_MiniWindow = nullptr;
    int32_t m_TutorialState = 0;
    bool m_LastPage = false;

private:
    void Note(const std::string& call, bool playSound) {
        m_Journal.push_back(call + (playSound ? "(sound)" : "(silent)"));
    }

    GxTestCalls& m_Journal;
};

class GxFakeSceneRender : public GxSceneRenderBase {
public:
    void ClearScreen(uint32_t argb, float depth, uint32_t stencil) override {
        m_Calls.push_back("Clear " + std::to_string(argb) + " " + std::to_string(depth) + " " +
                          std::to_string(stencil));
    }
    void CaptureSceneForTransit() override { m_Calls.push_back("Capture"); }
    void DrawTransitImage(int32_t alpha) override { m_Calls.push_back("Transit " + std::to_string(alpha)); }

    GxTestCalls m_Calls;
};

class GxFakeSoundPlayer : public GxSystemSoundPlayerBase {
public:
    void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) override {
        m_Played.emplace_back(soundIndex, systemVoiceID);
    }

    std::vector<std::pair<int32_t, int32_t>> m_Played;
};

// A core installed for the test's lifetime, with its managers, a default
// configuration and the fake services, and a root task to build scenes under.
struct GxUITestWorld {
    GxUITestWorld() {
        GxCore::SetInstance(&core);
        manager = core.CreateTaskManage();
        ui = core.CreateUIManage();
        config = core.CreateSystemConfig();
        core.SetSceneRender(&render);
        core.SetSystemSoundPlayer(&sound);
        root = new GxTaskBase(manager);
    }
    ~GxUITestWorld() { GxCore::SetInstance(nullptr); }
    GxUITestWorld(const GxUITestWorld&) = delete;
    GxUITestWorld& operator=(const GxUITestWorld&) = delete;

    // Makes the scene current in the worker and, unless asked not to, starts its main phase.
    void MakeCurrent(int32_t worker, GxSeqBase* scene, bool startMain = true) {
        manager->ChangeSequence(worker, scene, 0, 0);
        manager->ApplyPendingSequences();
        if (startMain) manager->SetSeqMainStarted(worker);
    }

    GxCore core;
    GxFakeSceneRender render;
    GxFakeSoundPlayer sound;
    GxTaskManage* manager = nullptr;
    GxUIManage* ui = nullptr;
    GxSystemConfig* config = nullptr;
    GxTaskBase* root = nullptr;
};
