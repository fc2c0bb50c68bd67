// Test helpers for the core's start, frame and window: a listener scene that
// writes each event it gets with its arguments, fake services that journal
// their calls, and an environment in which a core can start for real
// (a temporary game folder as the working folder, the user's documents and
// runtime folders in a temporary home, a fake clock, captured message boxes)
// and a core started there on the test scenes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/seq_base.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "graphics/graphics_state.h"
#include "platform/sys/message_box.h"
#include "platform/window/message_pump.h"
#include "support/foundation/game_folder.h"
#include "support/platform/fake_clock.h"
#include "support/platform/scoped_env.h"
#include "support/platform/temp_folder.h"

using GxCoreJournal = std::vector<std::string>;

inline std::string GxCoreTestPos(const GxVector2& pos) {
    return GxWideToUtf8(GxFormatString(u"%.1f,%.1f", pos.x, pos.y));
}

// A scene that notes every window, mouse and key event and every step.
class GxListenerScene : public GxSeqBase {
public:
    GxListenerScene(GxTaskBase* parent, const GxWChar* name, GxCoreJournal& journal)
        : GxSeqBase(parent, name), m_Journal(journal) {}

    int32_t m_CloseResult = 0;  // non-zero refuses the window's close
    // Runs inside the update of the given step.
    std::function<void(int32_t step)> m_OnUpdate;

    int32_t OnWindowActivate() override { return Note("Activate"); }
    int32_t OnWindowDeactivate() override { return Note("Deactivate"); }
    int32_t OnWindowClose() override {
        Note("Close");
        return m_CloseResult;
    }
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override {
        return Note("Move(" + GxCoreTestPos(pos) + "," + std::to_string(keys) + ")");
    }
    int32_t OnMouseWheel(const GxVector2&, int32_t delta, uint32_t keys) override {
        return Note("Wheel(" + std::to_string(delta) + "," + std::to_string(keys) + ")");
    }
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool) override {
        return Note("LeftDown(" + GxCoreTestPos(pos) + "," + std::to_string(keys) + ")");
    }
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override {
        return Note("LeftUp(" + GxCoreTestPos(pos) + "," + std::to_string(keys) + ")");
    }
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t, bool) override {
        return Note("RightDown(" + GxCoreTestPos(pos) + ")");
    }
    int32_t OnMouseRightUp(const GxVector2& pos, uint32_t) override {
        return Note("RightUp(" + GxCoreTestPos(pos) + ")");
    }
    int32_t OnMouseMiddleDown(const GxVector2& pos, uint32_t, bool) override {
        return Note("MiddleDown(" + GxCoreTestPos(pos) + ")");
    }
    int32_t OnMouseMiddleUp(const GxVector2& pos, uint32_t) override {
        return Note("MiddleUp(" + GxCoreTestPos(pos) + ")");
    }
    int32_t OnKeyDown(uint32_t key, uint32_t data) override {
        return Note("KeyDown(" + std::to_string(key) + "," + std::to_string(data) + ")");
    }
    int32_t OnKeyUp(uint32_t key, uint32_t data) override {
        return Note("KeyUp(" + std::to_string(key) + "," + std::to_string(data) + ")");
    }
    int32_t Update(int32_t step, int64_t elapsed) override {
        Note("Update(" + std::to_string(step) + "," + std::to_string(elapsed) + ")");
        if (m_OnUpdate) m_OnUpdate(step);
        return 0;
    }

private:
    int32_t Note(const std::string& event) {
        m_Journal.push_back(event);
        return 0;
    }

    GxCoreJournal& m_Journal;
};

// A module core that notes each call of the set-up, the release and the load
// hooks with its slot's name (support/core/fake_module_core.h has one with records).
class GxJournalModule final : public GxModuleCoreBase {
public:
    GxJournalModule(const char* name, GxCoreJournal& journal) : m_Name(name), m_Journal(journal) {}
    int32_t m_AfterLoadCode = 0;

    GxWString GetModuleName() const override { return GxUtf8ToWide(m_Name); }
    void Init(GxCore*) override { Note("Init"); }
    void Term() override { Note("Term"); }
    void LoadResources() override { Note("LoadResources"); }
    void ReleaseResources() override { Note("ReleaseResources"); }
    void RegisterBuiltins(GxKivFunctionBinder*) override { Note("RegisterBuiltins"); }
    void CreateSequences(GxTaskBase*) override { Note("CreateSequences"); }
    void OnEnterTitle() override { Note("OnEnterTitle"); }
    void OnBeforeLoad() override { Note("OnBeforeLoad"); }
    int32_t OnAfterLoad() override {
        Note("OnAfterLoad");
        return m_AfterLoadCode;
    }
    void ConfigToUI(GxTaskBase*) override {}
    void ConfigFromUI(GxTaskBase*) override {}
    void ResetConfig() override {}
    void OnBeforeSave(GxCoreRemainder*) override {}
    void OnSaveSlotInfo(int32_t a, int32_t, int32_t, int32_t d) override {
        Note("Slot" + std::to_string(a) + std::to_string(d));
    }
    bool SaveUserData(GxContentWriterBase*, const GxWString&) override { return true; }
    bool LoadUserData(GxContentReaderBase*, const GxWString&, int32_t) override { return true; }
    bool SavePermanentData(GxContentWriterBase*) override { return true; }
    bool LoadPermanentData(GxContentReaderBase*) override { return true; }
    bool SaveConfig(GxContentWriterBase*) override { return true; }
    bool LoadConfig(GxContentReaderBase*) override { return true; }

private:
    void Note(const std::string& call) { m_Journal.push_back(m_Name + "." + call); }
    std::string m_Name;
    GxCoreJournal& m_Journal;
};

// The system scenes as the start needs them: an overlay and a boot scene.
class GxTestScenes final : public GxSystemScenesBase {
public:
    explicit GxTestScenes(GxCoreJournal& journal) : m_Journal(journal) {}
    void CreateSystemScenes(GxTaskBase* root) override {
        m_Journal.push_back("Scenes");
        new GxSeqBase(root, u"SeqSystem");
        m_Boot = new GxListenerScene(root, u"SeqBoot", m_Journal);
    }
    GxListenerScene* m_Boot = nullptr;

private:
    GxCoreJournal& m_Journal;
};

// A UTF-16LE log as UTF-8 (its byte-order mark and carriage returns left out).
inline std::string GxCoreTestLogText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    GxWString wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        if (unit != u'\r' && unit != 0xFEFF) wide.push_back(unit);
    }
    return GxWideToUtf8(wide);
}

// Empties the main thread's message queue (what an earlier test left).
inline void GxCoreTestDrainMessages() {
    GxSysWindowMessage message;
    while (GxSysGetMessagePump().PeekMessage(message)) {
    }
}

// A core with a configuration and a task manager but no window or device,
// and a listener scene current in worker 0.
struct GxBareCore {
    GxCoreJournal journal;
    GxCore core;
    GxListenerScene* scene = nullptr;

    GxBareCore() {
        GxCore::SetInstance(&core);
        core.CreateSystemConfig();
        GxTaskManage* manager = core.CreateTaskManage();
        auto* root = new GxTaskBase(manager);
        scene = new GxListenerScene(root, u"Scene", journal);
        manager->ChangeSequence(0, scene, 0, 0);
        manager->ApplyPendingSequences();
        manager->SetSeqMainStarted(0);
        journal.clear();
        GxCoreTestDrainMessages();
    }
    ~GxBareCore() {
        GxCoreTestDrainMessages();
        GxCore::SetInstance(nullptr);
    }
    GxBareCore(const GxBareCore&) = delete;
    GxBareCore& operator=(const GxBareCore&) = delete;

    GxTaskManage& Manager() { return *core.GetTaskManage(); }
};

// The program's own messages waiting (WM_CLOSE, WM_DESTROY, WM_QUIT), by number; what
// the window system sends meanwhile (moves, painting) is passed over.
inline std::vector<uint32_t> GxCoreTestTakeMessages() {
    std::vector<uint32_t> out;
    GxSysWindowMessage message;
    while (GxSysGetMessagePump().PeekMessage(message)) {
        if (message.m_Message == GX_WM_DESTROY || message.m_Message == GX_WM_QUIT ||
            message.m_Message == GX_WM_CLOSE)
            out.push_back(message.m_Message);
    }
    return out;
}

// Where a real start can run: the game folder is the working folder, the
// save folder goes under a temporary home, the instance lock into a
// temporary runtime folder; message boxes are captured as "caption|text".
class GxCoreStartEnvironment {
public:
    GxCoreStartEnvironment()
        : m_Documents("XDG_DOCUMENTS_DIR", (m_Home.Native() / "Documents").c_str()),
          m_Runtime("XDG_RUNTIME_DIR", m_Home.Native().c_str()) {
        GxSysSetMessageBoxHook([this](const GxWString& caption, const GxWString& text) {
            m_Boxes.push_back(GxWideToUtf8(caption) + "|" + GxWideToUtf8(text));
            return kGxSysMessageBoxOk;
        });
        GxCoreTestDrainMessages();
    }
    ~GxCoreStartEnvironment() {
        GxSysSetMessageBoxHook(nullptr);
        GxSetLogConsole(nullptr);
        GxSetDebugLogPath(u"");
        GxSetErrorLogPath(u"");
        GxSetDeviceLogPath(u"");
        GxCoreTestDrainMessages();
    }
    GxCoreStartEnvironment(const GxCoreStartEnvironment&) = delete;
    GxCoreStartEnvironment& operator=(const GxCoreStartEnvironment&) = delete;

    const GxTestGameFolder& Game() const { return m_Game; }
    const std::filesystem::path& Home() const { return m_Home.Native(); }
    const std::vector<std::string>& Boxes() const { return m_Boxes; }
    GxFakeClock& Clock() { return m_Clock; }

private:
    GxTestGameFolder m_Game;
    GxTestTempFolder m_Home;
    GxScopedEnv m_Documents;
    GxScopedEnv m_Runtime;
    GxFakeClock m_Clock;
    std::vector<std::string> m_Boxes;
};

// A core started on the test scenes with the observer and a device on its
// window, ended when it goes.
struct GxStartedCore {
    GxStartedCore(GxTestScenes& scenes, GxFrameObserverBase& observer) {
        GxCoreServices services;
        services.m_SystemScenes = &scenes;
        services.m_FrameObserver = &observer;
        GxCore::SetInstance(&m_Core);
        m_Core.SetServices(services);
        m_Initialized = m_Core.Init(u"/nomovie");
        m_Started = m_Initialized && GxGraphics::Device() != nullptr;
    }
    ~GxStartedCore() {
        if (m_Initialized) m_Core.Term();
        GxCore::SetInstance(nullptr);
    }
    GxStartedCore(const GxStartedCore&) = delete;
    GxStartedCore& operator=(const GxStartedCore&) = delete;

    GxCore m_Core;
    bool m_Initialized = false;
    bool m_Started = false;
};
