// Test helpers of the novel module (header only):
//   VynFakeGameData  - the story state with plain public members
//   VynFakeSound     - a sound front that notes each call and answers from its flags
//   VynTestWidget    - a fake widget; the button types carry the push-sound flag
//   VynSceneFixture  - a game folder with the fixture UI and character tables,
//                      a core with fake widgets and the system overlay, the
//                      fakes installed as the module's services, and the
//                      main novel scene built on demand
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "core/task_layer.h"
#include "core/ui_test_fixture.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_services.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "ui/ui_message_window.h"

class VynFakeGameData : public VynGameDataBase {
public:
    GxUserDataHolds GetHolds() const override { return m_Holds; }
    void SetHolds(const GxUserDataHolds& holds) override { m_Holds = holds; }
    bool IsSelecting() const override { return m_Selecting; }
    bool IsWindowHiddenByCommand() const override { return m_HiddenByCommand; }
    void SetWindowHiddenByCommand(bool hidden) override { m_HiddenByCommand = hidden; }
    bool IsReplayMode() const override { return m_ReplayMode; }
    void SetRestoreSequence(const GxWString& name) override { m_RestoreSequence = name; }
    void GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const override {
        *x = withFace ? 264 : 8;
        *y = withFace ? 530 : 510;
    }
    void ClearSpeaker() override { ++m_SpeakerClears; }
    bool WriteGameData(bool binary, const GxWString& path) override {
        m_Writes.push_back((binary ? u"binary " : u"text ") + path);
        return true;
    }

    int32_t GetMessageLogCount() const override { return static_cast<int32_t>(m_Log.size()); }
    bool GetMessageLog(int32_t index, VynLogEntry* entry) const override {
        if (index < 0 || index >= GetMessageLogCount()) return false;
        *entry = m_Log[static_cast<size_t>(index)];
        return true;
    }

    GxUserDataHolds m_Holds;
    std::vector<VynLogEntry> m_Log;
    bool m_Selecting = false;
    bool m_HiddenByCommand = false;
    bool m_ReplayMode = false;
    GxWString m_RestoreSequence;
    std::vector<GxWString> m_Writes;
    int32_t m_SpeakerClears = 0;
};

class VynFakeSound : public VynSoundBase {
public:
    bool IsBGMPlaying() override { return m_BGM; }
    bool IsBGVPlaying() override { return m_BGV; }
    bool IsSEPlaying() override { return m_SE; }
    bool IsVoicePlaying() override { return m_Voice; }
    void StopBGM(int32_t fade) override { Note("StopBGM " + std::to_string(fade)); }
    void StopBGV(int32_t fade) override { Note("StopBGV " + std::to_string(fade)); }
    void StopAllSETracks() override { Note("StopAllSE"); }
    void StopAllVoiceTracks() override { Note("StopAllVoice"); }
    void FadeOutVoiceTracks(int32_t fade) override { Note("FadeOutVoice " + std::to_string(fade)); }
    void StopAllMovies() override { Note("StopAllMovies"); }
    void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) override {
        Note("PlayUnrecorded " + std::to_string(track) + " " + std::to_string(charID) + " " +
             GxWideToUtf8(path));
    }
    bool ReplayVoiceTrack(int32_t track) override {
        Note("Replay " + std::to_string(track));
        return true;
    }

    bool m_BGM = false;
    bool m_BGV = false;
    bool m_SE = false;
    bool m_Voice = false;
    GxTestCalls m_Calls;

private:
    void Note(const std::string& call) { m_Calls.push_back(call); }
};

// The game data the core keeps: only its voice records are read here.
class VynTestUserData : public GxUserDataBase {
public:
    GxWString GetRestoreSequence() const override { return {}; }
};

inline GxTaskUIBase* VynCreateMessageWindow(GxTaskFolder* parent, const GxWChar* taskName,
                                            const GxWChar* localName, int32_t localIndex) {
    return new GxTaskUIMessageWindowFx(parent, taskName, localName, localIndex);
}

class VynTestWidget : public GxFakeWidget {
public:
    VynTestWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex,
                  bool pushSound)
        : GxFakeWidget(parent, taskName, localName, localIndex) {
        if (pushSound) AddKindFlags(kGxTaskKindPushSound);
    }
};

template <int32_t Type, bool PushSound>
GxTaskUIBase* VynCreateTestWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                  int32_t localIndex) {
    auto* widget = new VynTestWidget(parent, taskName, localName, localIndex, PushSound);
    widget->SetTaskType(Type);
    return widget;
}

// One tab-separated table row.
inline std::string VynTestRow(std::initializer_list<std::string> cells) {
    std::string row;
    for (const std::string& cell : cells) row += (row.empty() ? "" : "\t") + cell;
    return row + "\n";
}

// ID UIType Name ImageSetName ImageName Width Height CL CT CW CH Shape Font Anime
inline std::string VynTestModuleRow(const std::string& id, const std::string& type, const std::string& name) {
    return VynTestRow({id, type, name, "", "", "200", "40", "0", "0", "0", "0", "0", "0", "2"});
}

// ID Parent PIndex Module Task TIndex Create Visible Enabled Left Top OrderZ
// Group Text Label SystemSoundID Value Min Max AutoHelpTime Descript
inline std::string VynTestLayoutRow(const std::string& id, const std::string& parent,
                                    const std::string& module, const std::string& task,
                                    const std::string& index, const std::string& z,
                                    const std::string& sound = "0") {
    return VynTestRow({id, parent, "0", module, task,  index, "1", "1", "1",  "10", "20",
                       z,  "0",    "",  "",     sound, "0",   "0", "0", "-1", ""});
}

inline std::string VynTestModules() {
    // The message window's text region is its whole 300 by 100, in font 2.
    return "#modules\n" + VynTestModuleRow("1", "18", "btn") + VynTestModuleRow("2", "19", "tgl") +
           VynTestModuleRow("3", "1", "null") +
           VynTestRow({"4", "9", "meswin", "", "", "300", "100", "0", "0", "300", "100", "0", "2", "2"}) +
           VynTestModuleRow("5", "15", "namewin") + VynTestModuleRow("6", "12", "face") +
           VynTestModuleRow("7", "21", "btn_select0");
}

inline std::string VynTestLayouts() {
    const std::string sys = "$SYSBTN:SeqVynMain";
    const std::string mes = "$MESWIN:SeqVynMain";
    return "#layouts\n" + VynTestLayoutRow("0", sys, "btn", "btn_save", "0", "100") +
           VynTestLayoutRow("1", sys, "btn", "btn_load", "0", "100") +
           VynTestLayoutRow("2", sys, "btn", "btn_qsave", "0", "100") +
           VynTestLayoutRow("3", sys, "btn", "btn_qload", "0", "100") +
           VynTestLayoutRow("4", sys, "btn", "btn_rend", "0", "100") +
           VynTestLayoutRow("5", sys, "btn", "btn_config", "0", "100", "7") +
           VynTestLayoutRow("10", "$UI:SeqVynMain", "meswin", mes, "-1", "15000") +
           VynTestLayoutRow("11", "$UI:SeqVynMain", "namewin", "$NAMEWIN:SeqVynMain", "-1", "15100") +
           VynTestLayoutRow("20", mes, "tgl", "btn_auto", "0", "15001") +
           VynTestLayoutRow("21", mes, "tgl", "btn_skip", "0", "15001") +
           VynTestLayoutRow("22", mes, "btn", "btn_log", "0", "15001") +
           VynTestLayoutRow("23", mes, "btn", "btn_hide", "0", "15001") +
           VynTestLayoutRow("24", mes, "btn", "btn_voice", "0", "15001") +
           VynTestLayoutRow("25", mes, "null", "icon_wait", "0", "15001") +
           VynTestLayoutRow("26", mes, "face", "tip_facewindow", "0", "15050");
}

// ID CharName SubLayerNum StandPath FacePath VoicePath VoiceVolumeID NCProjPath Comment:
// an empty name, "*", two characters and one of them again.
inline std::string VynTestCharacters() {
    return "#characters\n" + VynTestRow({"0", "*", "0", "*", "*", "*", "0", "*", "narrator"}) +
           VynTestRow({"1", "太郎", "1", "cg/stand/taro/", "cg/face/taro/", "voices/taro/", "1", "", ""}) +
           VynTestRow({"2", "", "0", "", "", "", "0", "", ""}) +
           VynTestRow(
               {"3", "花子", "1", "cg/stand/hanako/", "cg/face/hanako/", "voices/hanako/", "2", "", ""}) +
           VynTestRow({"4", "太郎", "1", "", "", "", "0", "", ""});
}

// Writes the UI and character tables into the game folder and loads them.
inline void VynLoadTestTables(const GxTestGameFolder& game, GxEngineTables& tables,
                              const std::string& modules, const std::string& layouts,
                              const std::string& characters) {
    game.WriteAnsi("data/db_uimodule.txt", modules);
    game.WriteAnsi("data/db_uilayout.txt", layouts);
    game.WriteAnsi("data/db_vynchar.txt", characters);
    ASSERT_TRUE(tables.m_UIModule.Load(u"data/db_uimodule.txt"));
    ASSERT_TRUE(tables.m_UILayout.Load(u"data/db_uilayout.txt"));
    ASSERT_TRUE(tables.m_VynChar.Load(u"data/db_vynchar.txt"));
}

// The real message window; fake widgets for the other types of the fixture
// tables, the buttons with the push-sound flag.
inline void VynRegisterTestWidgets(GxUIWidgetFactory& factory) {
    factory.Register(1, VynCreateTestWidget<1, false>);
    factory.Register(9, VynCreateMessageWindow);
    factory.Register(12, VynCreateTestWidget<12, false>);
    factory.Register(15, VynCreateTestWidget<15, false>);
    factory.Register(18, VynCreateTestWidget<18, true>);
    factory.Register(19, VynCreateTestWidget<19, true>);
    factory.Register(21, VynCreateTestWidget<21, true>);
}

class VynSceneFixture : public ::testing::Test {
protected:
    VynSceneFixture() {
        m_Previous = VynSetServices({&m_Data, &m_Sound});
        m_World.core.SetUserData(std::make_unique<VynTestUserData>());
    }
    ~VynSceneFixture() override {
        m_World.core.DeleteTaskManage();
        VynSetServices(m_Previous);
    }

    // Writes and loads the tables, registers the fake widgets and builds the scene.
    void Build() {
        VynLoadTestTables(m_Game, m_Tables.Tables(), m_Modules, m_Layouts, m_Characters);
        VynRegisterTestWidgets(m_World.core.GetUIWidgetFactory());
        m_Overlay = new GxFakeOverlay(m_World.root, m_OverlayCalls);
        m_Scene = new SeqVynMain(m_World.root);
    }
    // Builds the scene and makes it current in worker 0 with its main phase started.
    void BuildAndEnter() {
        Build();
        m_World.MakeCurrent(0, m_Scene);
    }

    GxTaskBase* Task(const GxWChar* name) const { return m_World.manager->FindTaskByName(name); }
    template <typename T>
    T* TaskAs(const GxWChar* name) const {
        return dynamic_cast<T*>(Task(name));
    }
    // A child of the message window, or of the system buttons.
    GxTaskUIBase* Button(const GxWChar* localName) const {
        for (const GxWChar* folder : {u"$MESWIN:SeqVynMain", u"$SYSBTN:SeqVynMain"}) {
            auto* parent = TaskAs<GxTaskFolder>(folder);
            if (auto* found =
                    parent ? dynamic_cast<GxTaskUIBase*>(parent->FindTaskLocal(localName, 0)) : nullptr)
                return found;
        }
        return nullptr;
    }

    std::string m_Modules = VynTestModules();
    std::string m_Layouts = VynTestLayouts();
    std::string m_Characters = VynTestCharacters();
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Tables;
    GxTestLogCapture m_Log;
    GxUITestWorld m_World;
    VynFakeGameData m_Data;
    VynFakeSound m_Sound;
    GxTestCalls m_OverlayCalls;
    GxFakeOverlay* m_Overlay = nullptr;
    SeqVynMain* m_Scene = nullptr;

private:
    VynServices m_Previous;
};
