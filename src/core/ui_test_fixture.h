// Test stand-ins for what sits above the core: a widget with plain state, a
// system overlay scene that writes each call into a journal, and a scene
// renderer and sound player that record what they are asked.
//   GxFakeWidget, GxFakeOverlay, GxFakeSceneRender, GxFakeSoundPlayer
//   GxRecordingScene - a scene that takes UI events and keeps those it handles
//   GxTestCursor     - the cursor the widgets read in their update
//   GxUITestWorld - a core with a task manager, UI manager, configuration and
//                   the fakes installed, and a root task
#pragma once

#include <sstream>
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

// A widget with the base's state and rules and no images; each call the core
// makes is noted in the journal as "name.Call".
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
    bool SetImagePath(const GxWString& /*path*/) override { return true; }
    bool LoadImage() override {
        Note("LoadImage");
        return true;
    }
    void ReleaseImage() override {}
    void SetValueBool(bool value) override {
        GxTaskUIBase::SetValueBool(value);
        Note(value ? "ValueOn" : "ValueOff");
    }
    int32_t RaiseEvent(int32_t code) override {
        Note("Raise" + std::to_string(code));
        return GxTaskUIBase::RaiseEvent(code);
    }

    using GxTaskUIBase::m_Enabled;
    using GxTaskUIBase::m_LockCount;
    using GxTaskUIBase::m_ModalFlag;
    using GxTaskUIBase::m_ModalPriority;
    using GxTaskUIBase::m_Value;
    std::string m_JournalName;  // the name in the journal; empty: the debug name

private:
    void Note(const std::string& call) {
        if (m_Journal)
            m_Journal->push_back((m_JournalName.empty() ? GxWideToUtf8(GetDebugName()) : m_JournalName) +
                                 "." + call);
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

    void ShowHelpTip(const GxWString& text, const GxVector2& pos) override {
        m_Journal.push_back("ShowHelpTip " + GxWideToUtf8(text) + " " +
                            std::to_string(static_cast<int>(pos.x)) + "," +
                            std::to_string(static_cast<int>(pos.y)));
    }
    void HideHelpTip() override { m_Journal.push_back("HideHelpTip"); }
    void AddSystemNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                         uint32_t argb) override {
        std::ostringstream color;
        color << std::hex << std::uppercase << argb;
        m_Journal.push_back("SystemNotice " + GxWideToUtf8(text) + " " + GxWideToUtf8(iconName) + " " +
                            std::to_string(iconAlign) + " " + color.str());
    }
    bool IsShutdownDialogActive() const override { return m_ShutdownOpen; }
    void CloseShutdownDialog(bool playSound) override { Note("CloseShutdown", playSound); }
    bool IsUserDialogActive() const override { return m_UserDialogOpen; }
    GxWString GetUserDialogID() const override { return m_UserDialogID; }
    GxSeqBase* GetUserDialogOwner() const override { return m_UserDialogOwner; }
    void CloseUserDialog(bool playSound) override { Note("CloseUser", playSound); }
    void SetUserDialogResult(int32_t result) override {
        m_Journal.push_back("Result" + std::to_string(result));
    }
    using GxSystemOverlayBase::OpenUserDialog;
    // Noted as "OpenUser TEXT TYPE", with " on the safe answer" when that is focused.
    void OpenUserDialog(GxSeqBase* receiver, const GxWString& dialogID, const GxWString& text, int32_t type,
                        GxQuestionFocus focus) override {
        m_UserDialogOpen = true;
        m_UserDialogID = dialogID;
        m_UserDialogOwner = receiver;
        // An open dialog holds the scenes' input, as the overlay's own does.
        if (GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage()) ++ui->m_InputLevel;
        m_Journal.push_back("OpenUser " + GxWideToUtf8(text) + " " + std::to_string(type) +
                            (focus == GxQuestionFocus::kSafeAnswer ? " on the safe answer" : ""));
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
    void OpenTutorial(GxSeqBase* receiver, const GxWString& name, float x, float y, float orderZ) override {
        m_TutorialState = kGxTutorialStateOpen;
        m_TutorialOwner = receiver;
        m_Journal.push_back("OpenTutorial " + GxWideToUtf8(name) + " " + std::to_string(static_cast<int>(x)) +
                            "," + std::to_string(static_cast<int>(y)) + "," +
                            std::to_string(static_cast<int>(orderZ)));
    }

    bool m_ShutdownOpen = false;
    bool m_UserDialogOpen = false;
    GxWString m_UserDialogID;
    GxSeqBase* m_UserDialogOwner = nullptr;
    GxTaskBase* m_MiniWindow = nullptr;
    int32_t m_TutorialState = 0;
    GxSeqBase* m_TutorialOwner = nullptr;
    bool m_LastPage = false;

private:
    void Note(const std::string& call, bool playSound) {
        m_Journal.push_back(call + (playSound ? "(sound)" : "(silent)"));
    }

    GxTestCalls& m_Journal;
};

// A scene that takes UI events (queued for its update, or at once when instant)
// and keeps a copy of each event it handles, in order.
class GxRecordingScene : public GxSeqBase {
public:
    GxRecordingScene(GxTaskBase* parent, const GxWChar* taskName, bool instant = false)
        : GxSeqBase(parent, taskName) {
        SetAcceptUIEventFlag(true);
        SetInstantUIEventFlag(instant);
    }
    int32_t DispatchUIEvent(const GxUIEvent* event, GxUIListenerBase* listener) override {
        handled.push_back(*event);
        return GxSeqBase::DispatchUIEvent(event, listener);
    }
    // The codes handled since the last call, in order.
    std::vector<int32_t> TakeCodes() {
        std::vector<int32_t> codes;
        for (const GxUIEvent& event : handled) codes.push_back(event.m_Code);
        handled.clear();
        return codes;
    }

    std::vector<GxUIEvent> handled;
};

// Puts the cursor the widgets read in their update where a test wants it, for
// the object's lifetime; it starts off the screen.
class GxTestCursor {
public:
    GxTestCursor() : m_Previous(GxUISetCursorSource(&Read)) { Position() = GxVector2(-1.0f, -1.0f); }
    ~GxTestCursor() { GxUISetCursorSource(m_Previous); }
    GxTestCursor(const GxTestCursor&) = delete;
    GxTestCursor& operator=(const GxTestCursor&) = delete;

    void MoveTo(float x, float y) { Position() = GxVector2(x, y); }

private:
    static GxVector2& Position() {
        static GxVector2 position;
        return position;
    }
    static bool Read(GxVector2* out) {
        *out = Position();
        return true;
    }

    GxUICursorSource m_Previous;
};

class GxFakeSceneRender : public GxSceneRenderBase {
public:
    void ClearScreen(uint32_t argb, float depth, uint32_t stencil) override {
        m_Calls.push_back("Clear " + std::to_string(argb) + " " + std::to_string(depth) + " " +
                          std::to_string(stencil));
    }
    void CaptureSceneForTransit() override { m_Calls.push_back("Capture"); }
    void CaptureShownFrameForTransit() override { m_Calls.push_back("CaptureShown"); }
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
