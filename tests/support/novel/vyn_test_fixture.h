// Test helpers of the novel module (header only):
//   VynFakeGameData  - the story state with plain public members
//   VynFakePerman    - the read lines and taken choices as plain sets
//   VynFakeSound     - a sound front that notes each call and answers from its flags
//   VynTestWidget    - a fake text widget; the button types carry the push-sound flag
//   VynSceneFixture  - a game folder with the fixture UI and character tables,
//                      a core with fake widgets and the system overlay, the
//                      fakes installed as the module's services, and the
//                      main novel scene built on demand
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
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
#include "ui/ui_button.h"
#include "ui/ui_message_window.h"
#include "ui/ui_text_box.h"

// Fakes record what the novel scene asks of its services and answer from public members that a
// test can set or read directly. VynSceneFixture installs the three service fakes in its
// constructor and puts the earlier services back in its destructor. Build writes the table texts
// into the game folder, loads them, registers the widget creators and only then makes the overlay
// and the scene; BuildAndEnter also makes that scene current. Changes to the table texts or to
// m_RealChoiceButtons therefore have to come before Build.
class VynFakeGameData : public VynGameDataBase {
public:
    GxUserDataHolds GetHolds() const override { return m_Holds; }
    void SetHolds(const GxUserDataHolds& holds) override { m_Holds = holds; }
    bool IsSelecting() const override { return m_Selecting; }
    bool IsWindowHiddenByCommand() const override { return m_HiddenByCommand; }
    bool IsReplayMode() const override { return m_ReplayMode; }
    void SetRestoreSequence(const GxWString& name) override { m_RestoreSequence = name; }
    // Reads one pair out of m_NamePos: elements 0 and 1 without a face, 2 and 3 with one, so the
    // initial answer with a face is 264, 530. Both pointers are written without a check and must
    // not be null, unlike those of SetNameWindowPos.
    void GetNameWindowPos(bool withFace, int32_t* x, int32_t* y) const override {
        *x = m_NamePos[withFace ? 2 : 0];
        *y = m_NamePos[withFace ? 3 : 1];
    }
    // Counts every call, also one that finds the names already empty, so a test can tell a
    // repeated clear from none.
    void ClearSpeaker() override {
        ++m_SpeakerClears;
        m_SpeakerName.clear();
        m_SpeakerSyncName.clear();
    }
    // Touches no file. The call is noted before the answer is given, so an attempt that answers
    // false is in m_Writes too; a binary write to "a.dat" adds "binary a.dat".
    bool WriteGameData(bool binary, const GxWString& path) override {
        m_Writes.push_back((binary ? u"binary " : u"text ") + path);
        return m_WriteWorks;
    }

    void SetSpeaker(const GxWString& name, const GxWString& syncName) override {
        m_SpeakerName = name;
        m_SpeakerSyncName = syncName;
    }
    GxWString GetSpeakerName() const override { return m_SpeakerName; }
    GxWString GetSpeakerSyncName() const override { return m_SpeakerSyncName; }
    int32_t GetNameIdentifyMode() const override { return m_NameIdentifyMode; }
    void SetNameIdentifyMode(int32_t mode) override { m_NameIdentifyMode = mode; }
    // This class has no setter for the flag; a test assigns m_IgnoreKinsoku itself.
    bool IsIgnoreKinsoku() const override { return m_IgnoreKinsoku; }
    int32_t GetFaceSyncMode() const override { return m_FaceSyncMode; }
    void SetFaceSyncMode(int32_t mode) override { m_FaceSyncMode = mode; }
    void SetWindowHiddenByCommand(bool hidden) override { m_HiddenByCommand = hidden; }
    // A null pointer keeps that coordinate. With a face, x at 300 and y null, the initial {8, 510,
    // 264, 530} becomes {8, 510, 300, 530}.
    void SetNameWindowPos(bool withFace, const int32_t* x, const int32_t* y) override {
        if (x) m_NamePos[withFace ? 2 : 0] = *x;
        if (y) m_NamePos[withFace ? 3 : 1] = *y;
    }
    void AddMessageLog(const GxWString& name, const GxWString& message, bool ignoreKinsoku,
                       bool disableAutoNewline) override {
        // Only the four fields below are filled in; whatever else an entry holds keeps its
        // default.
        VynLogEntry entry;
        entry.m_Name = name;
        entry.m_Message = message;
        entry.m_IgnoreKinsoku = ignoreKinsoku;
        entry.m_DisenableAutoNewline = disableAutoNewline;
        m_Log.push_back(entry);
    }
    void AddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                       uint32_t argb) override {
        m_UserNotices.push_back({text, iconName, iconAlign, argb});
    }
    // Returns a copy, so editing the result changes nothing here until it is handed back through
    // SetSelectMenuItems.
    std::vector<VynSelectItem> GetSelectMenuItems() const override { return m_SelectItems; }
    GxWString GetSelectHash() const override { return m_SelectHash; }
    void SetSelectState(bool selecting, int32_t lastSelectNum) override {
        m_Selecting = selecting;
        m_LastSelectNum = lastSelectNum;
    }
    // Empties the items in place, so the list keeps its length. The last selected number and the
    // cancel number are left alone and can still be read after the reset.
    void ResetSelectMenu() override {
        ++m_SelectResets;
        for (VynSelectItem& item : m_SelectItems) item = VynSelectItem();
        m_Selecting = false;
        m_SelectHash.clear();
    }
    void SetSelectMenuItems(const std::vector<VynSelectItem>& items) override { m_SelectItems = items; }
    void SetSelectHash(const GxWString& hash) override { m_SelectHash = hash; }
    void SetCancelSelectNum(int32_t item) override { m_CancelSelectNum = item; }
    int32_t GetLastSelectNum() const override { return m_LastSelectNum; }
    int32_t GetMessageLogCount() const override { return static_cast<int32_t>(m_Log.size()); }
    // Index 0 is the oldest entry. With three entries 0 to 2 are valid; -1 or 3 answers false and
    // leaves *entry as it was.
    bool GetMessageLog(int32_t index, VynLogEntry* entry) const override {
        if (index < 0 || index >= GetMessageLogCount()) return false;
        *entry = m_Log[static_cast<size_t>(index)];
        return true;
    }

    // AddUserNotice fills this by position, so the order of the fields has to follow the order of
    // its arguments.
    struct Notice {
        GxWString m_Text;
        GxWString m_Icon;
        int32_t m_Align;
        uint32_t m_Color;
    };

    GxUserDataHolds m_Holds;
    bool m_Selecting = false;
    // Stays -1 until the first SetSelectState, which stores its number whether or not a choice is
    // being opened.
    int32_t m_LastSelectNum = -1;
    GxWString m_SpeakerName;
    GxWString m_SpeakerSyncName;
    int32_t m_NameIdentifyMode = 0;
    bool m_IgnoreKinsoku = false;
    int32_t m_FaceSyncMode = 0;
    int32_t m_NamePos[4] = {8, 510, 264, 530};  // without face x, y; with face x, y
    std::vector<VynLogEntry> m_Log;
    std::vector<Notice> m_UserNotices;
    // Starts with eleven default items; SetSelectMenuItems replaces the whole list and with it the
    // length.
    std::vector<VynSelectItem> m_SelectItems = std::vector<VynSelectItem>(11);
    GxWString m_SelectHash;
    int32_t m_CancelSelectNum = 0;
    int32_t m_SelectResets = 0;
    bool m_HiddenByCommand = false;
    bool m_ReplayMode = false;
    GxWString m_RestoreSequence;
    bool m_WriteWorks = true;  // what WriteGameData answers
    std::vector<GxWString> m_Writes;
    int32_t m_SpeakerClears = 0;
};

// Flags can be set but not taken back through the interface; a test clears the sets itself. A pair
// not yet in a set reads as false, and setting the same pair twice changes nothing.
class VynFakePerman : public VynPermanentDataBase {
public:
    bool IsReadMessageFlag(const GxWString& script, int32_t bit) const override {
        return m_Read.count({script, bit}) != 0;
    }
    void SetReadMessageFlag(const GxWString& script, int32_t bit) override { m_Read.insert({script, bit}); }
    bool IsSelectedMenuFlag(const GxWString& key, int32_t item) const override {
        return m_Selected.count({key, item}) != 0;
    }
    void SetSelectedMenuFlag(const GxWString& key, int32_t item) override { m_Selected.insert({key, item}); }

    std::set<std::pair<GxWString, int32_t>> m_Read;
    std::set<std::pair<GxWString, int32_t>> m_Selected;
};

// The playing flags and the noted calls are independent: StopBGM does not clear m_BGM and PlayBGM
// does not set it. A test that needs the state to change between calls has to assign the flag
// itself. The calls that return a result answer true.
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
    bool ReplayVoiceTrack(int32_t track) override {
        Note("Replay " + std::to_string(track));
        return true;
    }
    // The numbers follow the path as loop, start, fade-in and loop position: "a.ogg" with 1, 0,
    // 500, 0 and skipIfSame set is noted as "PlayBGM a.ogg 1 0 500 0 same".
    bool PlayBGM(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn, uint32_t loopPos,
                 bool skipIfSame) override {
        Note("PlayBGM " + GxWideToUtf8(path) + " " +
             Numbers({loop, int64_t{start}, fadeIn, int64_t{loopPos}}) + (skipIfSame ? " same" : ""));
        return true;
    }
    bool PlayBGV(const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                 uint32_t loopPos) override {
        Note("PlayBGV " + GxWideToUtf8(path) + " " +
             Numbers({loop, int64_t{start}, fadeIn, int64_t{loopPos}}));
        return true;
    }
    // Here the track comes before the path, so track 2 gives "PlaySE 2 a.ogg 1 0 500 0".
    bool PlaySETrack(int32_t track, const GxWString& path, int32_t loop, uint32_t start, int32_t fadeIn,
                     uint32_t loopPos) override {
        Note("PlaySE " + std::to_string(track) + " " + GxWideToUtf8(path) + " " +
             Numbers({loop, int64_t{start}, fadeIn, int64_t{loopPos}}));
        return true;
    }
    void StopSETrack(int32_t track, int32_t fadeOut) override {
        Note("StopSE " + std::to_string(track) + " " + std::to_string(fadeOut));
    }
    // Playing and mere recording share one call name; only the " record" at the end tells them
    // apart.
    bool PlayVoiceTrack(int32_t track, int32_t charID, const GxWString& path, bool recordOnly) override {
        Note("PlayVoice " + std::to_string(track) + " " + std::to_string(charID) + " " + GxWideToUtf8(path) +
             (recordOnly ? " record" : ""));
        return true;
    }
    void StopVoiceTrack(int32_t track) override { Note("StopVoice " + std::to_string(track)); }
    // Noted under its own name, so it cannot be mistaken for a PlayVoiceTrack call with the same
    // track, character and path.
    void PlayVoiceTrackUnrecorded(int32_t track, int32_t charID, const GxWString& path) override {
        Note("PlayUnrecorded " + std::to_string(track) + " " + std::to_string(charID) + " " +
             GxWideToUtf8(path));
    }

    bool m_BGM = false;
    bool m_BGV = false;
    bool m_SE = false;
    bool m_Voice = false;
    // Holds the calls in the order they came in. The four playing queries leave no entry, so
    // polling them does not disturb a comparison of the list.
    GxTestCalls m_Calls;

private:
    void Note(const std::string& call) { m_Calls.push_back(call); }
    // The 64-bit elements take both the signed counts and the unsigned positions without changing
    // a value. The list {1, 0, 500, 0} becomes "1 0 500 0", with no space at either end.
    static std::string Numbers(std::initializer_list<int64_t> numbers) {
        std::string text;
        for (int64_t n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
        return text;
    }
};

// The game data the core keeps: only its voice records are read here.
class VynTestUserData : public GxUserDataBase {
public:
    // Stays empty whatever SetRestoreSequence stores in VynFakeGameData; the two objects share
    // nothing.
    GxWString GetRestoreSequence() const override { return {}; }
};

// Has the same signature as the VynCreateTestWidget instances, so the factory can be given either
// kind.
inline GxTaskUIBase* VynCreateMessageWindow(GxTaskFolder* parent, const GxWChar* taskName,
                                            const GxWChar* localName, int32_t localIndex) {
    return new GxTaskUIMessageWindowFx(parent, taskName, localName, localIndex);
}

// Text widgets hold a text style, as the choice buttons do.
class VynTestWidget : public GxFakeWidget, public GxUITextBoxStyled {
public:
    VynTestWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName, int32_t localIndex,
                  bool pushSound)
        : GxFakeWidget(parent, taskName, localName, localIndex) {
        if (pushSound) AddKindFlags(kGxTaskKindPushSound);
    }
};

// A creator is called with only the parent, the names and the index, so the type number and the
// sound flag have to be fixed at compile time. Each pair of arguments makes a separate plain
// function.
template <int32_t Type, bool PushSound>
GxTaskUIBase* VynCreateTestWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                  int32_t localIndex) {
    auto* widget = new VynTestWidget(parent, taskName, localName, localIndex, PushSound);
    // One widget class serves several types, so the number has to be set on the object after it is
    // made.
    widget->SetTaskType(Type);
    return widget;
}

// One tab-separated table row.
inline std::string VynTestRow(std::initializer_list<std::string> cells) {
    // A tab is put in only once the row has text, so the first cell must not be empty; later ones
    // may be. {"1", "", "x"} gives "1\t\tx\n", which keeps the empty column.
    std::string row;
    for (const std::string& cell : cells) row += (row.empty() ? "" : "\t") + cell;
    return row + "\n";
}

// ID UIType Name ImageSetName ImageName Width Height CL CT CW CH Shape Font Anime
inline std::string VynTestModuleRow(const std::string& id, const std::string& type, const std::string& name) {
    // Only the first three columns vary; the size is fixed at 200 by 40. A module that needs its
    // own size or text region is written with VynTestRow instead, as the message window is.
    return VynTestRow({id, type, name, "", "", "200", "40", "0", "0", "0", "0", "0", "0", "2"});
}

// ID Parent PIndex Module Task TIndex Create Visible Enabled Left Top OrderZ
// Group Text Label SystemSoundID Value Min Max AutoHelpTime Descript
inline std::string VynTestLayoutRow(const std::string& id, const std::string& parent,
                                    const std::string& module, const std::string& task,
                                    const std::string& index, const std::string& z,
                                    const std::string& sound = "0") {
    // Every row is created, visible and enabled at left 10, top 20, so rows under one parent share
    // a position. The index argument fills TIndex; PIndex is fixed at 0.
    return VynTestRow({id, parent, "0", module, task,  index, "1", "1", "1",  "10", "20",
                       z,  "0",    "",  "",     sound, "0",   "0", "0", "-1", ""});
}

// The second argument is the widget type and must be one that VynRegisterTestWidgets registers.
// The names are what the layout rows refer to in their Module column; btn_select0 has no layout
// row.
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
    // This name is both the task of row 10 and the parent of rows 20 to 26, and Button looks the
    // folder up by the same text, so all of them have to agree.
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
    // A failed ASSERT_TRUE returns from this helper only, leaving the tables after it unloaded.
    ASSERT_TRUE(tables.m_UIModule.Load(u"data/db_uimodule.txt"));
    ASSERT_TRUE(tables.m_UILayout.Load(u"data/db_uilayout.txt"));
    ASSERT_TRUE(tables.m_VynChar.Load(u"data/db_vynchar.txt"));
}

// The real message window; fake widgets for the other types of the fixture
// tables, the buttons with the push-sound flag.
inline void VynRegisterTestWidgets(GxUIWidgetFactory& factory) {
    // The number is given twice and has to match: the first selects the creator, the template
    // argument is the type the widget then reports.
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
        // The constructor body runs after the members are built, so the three fakes already exist
        // when their addresses are handed out. The returned services are kept for the destructor.
        m_Previous = VynSetServices({&m_Data, &m_Sound, &m_Perman});
        m_World.core.SetUserData(std::make_unique<VynTestUserData>());
    }
    ~VynSceneFixture() override {
        // The tasks go first, while the fakes are still installed. m_Data, m_Sound, m_Perman and
        // m_OverlayCalls are declared after m_World and so are destroyed before it; leaving the
        // tasks to m_World would let them outlive what they use.
        m_World.core.DeleteTaskManage();
        VynSetServices(m_Previous);
    }

    // Writes and loads the tables, registers the fake widgets and builds the scene.
    void Build() {
        VynLoadTestTables(m_Game, m_Tables.Tables(), m_Modules, m_Layouts, m_Characters);
        VynRegisterTestWidgets(m_World.core.GetUIWidgetFactory());
        if (m_RealChoiceButtons) {
            m_World.core.GetUIWidgetFactory().Register(
                GxTaskUITextButtonIs::kUIType,
                [](GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                   int32_t localIndex) -> GxTaskUIBase* {
                    // Without the stated return type the lambda would return the derived pointer
                    // and no longer have the signature of the other creators.
                    return new GxTaskUITextButtonIs(parent, taskName, localName, localIndex);
                });
        }
        m_Overlay = new GxFakeOverlay(m_World.root, m_OverlayCalls);
        m_Scene = new SeqVynMain(m_World.root);
    }
    // Builds the scene and makes it current in worker 0 with its main phase started.
    void BuildAndEnter() {
        // Build does not look for an earlier scene, so a second call would make another overlay
        // and scene and overwrite both pointers. VynScriptFixture calls this only while m_Scene is
        // null.
        Build();
        m_World.MakeCurrent(0, m_Scene);
    }

    GxTaskBase* Task(const GxWChar* name) const { return m_World.manager->FindTaskByName(name); }
    template <typename T>
    T* TaskAs(const GxWChar* name) const {
        // Null means either that no task has the name or that it has another type; the cast passes
        // a null through.
        return dynamic_cast<T*>(Task(name));
    }
    // A child of the message window, or of the system buttons.
    GxTaskUIBase* Button(const GxWChar* localName) const {
        // The message window is searched first, so it wins if both folders have a child of that
        // name. A folder that is absent, or a child that is no UI task, just moves the search on;
        // only local index 0 is tried.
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
    // Declared ahead of the tables and the world, so the folder is destroyed after them.
    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Tables;
    GxTestLogCapture m_Log;
    GxUITestWorld m_World;
    VynFakeGameData m_Data;
    VynFakeSound m_Sound;
    VynFakePerman m_Perman;
    GxTestCalls m_OverlayCalls;
    // Null until Build, like m_Scene. The fixture does not delete either one directly; they go
    // with the tasks in the destructor.
    GxFakeOverlay* m_Overlay = nullptr;
    bool m_RealChoiceButtons = false;  // the choices as the program's text buttons
    SeqVynMain* m_Scene = nullptr;

private:
    VynServices m_Previous;
};
