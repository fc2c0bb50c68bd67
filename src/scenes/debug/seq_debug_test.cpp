// The debug scene: the script and label lists, the run and edit buttons'
// state, running a label in the novel scene (with and without lifting its
// fade) and opening it in an editor that a fake launcher stands in for.
#include "scenes/debug/seq_debug.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/task_layer.h"
#include "foundation/path_util.h"
#include "scenes/shell/shell_access.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/sound_front.h"
#include "support/platform/scoped_env.h"
#include "support/scenes/gallery/extras_test_fixture.h"
#include "support/script/kiv_program_builder.h"
#include "ui/ui_list_box.h"

namespace {

// The UI group whose widgets the scene looks up by name.
constexpr GxWChar kDebugGroup[] = u"$UI:SeqDebug";

// Notes each program it is asked to start, as its arguments joined by "|".
class DebugRecordingLauncher : public GxShellLauncherBase {
public:
    // Takes the place of the current launcher and keeps that one for the destructor to put back.
    // With several alive, the last one made has to go first.
    DebugRecordingLauncher() : m_Previous(GxSetShellLauncher(this)) {}
    ~DebugRecordingLauncher() override { GxSetShellLauncher(m_Previous); }
    bool Start(const std::vector<GxWString>& argv) override {
        GxWString line;
        for (const GxWString& arg : argv) line += (line.empty() ? u"" : u"|") + arg;
        started.push_back(line);
        // Reports success, so the code under test takes each program as started.
        return true;
    }
    std::vector<GxWString> started;

private:
    // Not owned, only put back.
    GxShellLauncherBase* m_Previous;
};

// Lays out the debug scene's widgets, builds a small program of two scripts and adds the novel
// scene's fade layer. All of this has to exist before the scene is constructed, because its
// constructor looks up the lists and fills the script list. That is why the scene is built by the
// first Enter and not here.
class SeqDebugTest : public GxExtrasSceneFixture {
protected:
    void SetUp() override {
        GxExtrasSceneFixture::SetUp();
        // These two modules supply the list box and slider types that the scene casts its widgets
        // to.
        AddModule(40, u"list", 50, 432, 300);
        AddModule(41, u"vsld", 31, 20, 300, u"test", u"vsld");
        Place(kDebugGroup, u"list", u"lbox_scriptselect", 0, 100, 100);
        Place(kDebugGroup, u"vsld", u"vsld_scriptselect", 0, 540, 100);
        Place(kDebugGroup, u"list", u"lbox_labelselect", 0, 600, 100);
        Place(kDebugGroup, u"vsld", u"vsld_labelselect", 0, 1040, 100);
        Place(kDebugGroup, u"btn", u"btn_runlabel", 0, 600, 500);
        Place(kDebugGroup, u"btn", u"btn_editlabel", 0, 750, 500);
        Place(kDebugGroup, u"tgl", u"btn_callfin", 0, 900, 500, 0, 0);
        Place(kDebugGroup, u"btn", u"btn_back", 0, 0, 0);

        GxKivSystem& script = GxGetKivSystem();
        // Comes before any use of the program, which is reached through the script system.
        script.Init(&m_World.core);
        GxKiv& kiv = *script.GetKiv();
        GxTestKivScriptBuilder(kiv, u"alpha").Label(u"a_start").Text(u"a");
        GxTestKivScriptBuilder beta(kiv, u"beta");
        // Forty lines of text, so that the highest label line below, 30, lies inside the script.
        for (int32_t line = 0; line < 40; ++line) beta.Text(u"b");
        for (auto [name, line] : {std::pair{u"b_late", 30}, {u"b_two", 12}, {u"b_one", 12}, {u"b_first", 2}})
            AddLabel(name, u"beta", line);
        script.GetWorker()->InitVariables();
        fade = new GxTaskLayer(m_World.root, u"$GLOBALFADE:SeqVynMain", nullptr, 0);
        // Starts at full alpha, so a lifted fade can be told from one left alone.
        fade->SetAlpha(255);
    }
    void TearDown() override {
        // The script system was given a pointer to the world's core, so it is ended before the
        // base fixture is torn down.
        GxGetKivSystem().Term();
        GxExtrasSceneFixture::TearDown();
    }

    void AddModule(int32_t id, const GxWChar* name, int32_t type, int32_t width, int32_t height,
                   const GxWChar* set = u"", const GxWChar* image = u"") {
        DBUIModuleRecord* record = Tables().m_UIModule.GetRecord(id);
        record->ID = id;
        record->UIType = type;
        record->Name = name;
        record->ImageSetName = set;
        record->ImageName = image;
        record->Width = record->ClientWidth = width;
        record->Height = record->ClientHeight = height;
        // Lets the layout calls name the module instead of using its number.
        Tables().m_UIModule.AddNameMap(name, id);
    }
    void AddLabel(const GxWChar* name, const GxWChar* script, int32_t line) {
        GxKivLabelDefinition label;
        label.m_Name = name;
        label.m_Position.m_Line = line;
        label.m_Position.m_ScriptName = script;
        // Adds the definition directly, which leaves the name and line free to choose.
        GxGetKivSystem().GetKiv()->AddLabel(label);
    }
    // Built once; entered from the title.
    void Enter() {
        // The title becomes current first, so that it is the scene that "btn_back" returns to.
        m_World.MakeCurrent(0, m_Targets[0]);
        if (!scene) scene = new SeqDebug(m_World.root);
        m_World.MakeCurrent(0, scene);
    }
    // A press on row `row` of the list (which may lie below its rows).
    void PressRow(GxTaskUIListBoxFx* list, int32_t row) {
        const GxVector3 pos = list->GetWorldPos();
        // A row is the font size plus 2 high, and the added half aims at its middle. With a font
        // size of 16, row 2 is pressed 2.5 times 18, or 45, below the top of the client area.
        const float rowHeight = static_cast<float>(list->GetTextFontSize() + 2);
        const float y =
            pos.y + static_cast<float>(list->GetClientTop()) + rowHeight * (static_cast<float>(row) + 0.5f);
        m_World.manager->DispatchMouseLeftDown(GxVector2(pos.x + 20.0f, y), 0);
        Step();
    }
    std::vector<GxWString> Rows(GxTaskUIListBoxFx* list) {
        std::vector<GxWString> rows;
        for (int32_t i = 0; i < list->GetItemCount(); ++i) {
            const GxUIListBoxItem* item = list->GetItem(i);
            // Joins the first sub-item to the row's text, as in "00000003: #b_first".
            rows.push_back(item->m_Text +
                           (item->m_SubItems.empty() ? u"" : u" " + item->m_SubItems[0].m_Text));
        }
        return rows;
    }
    bool LabelButtonsEnabled() {
        const bool run = Button(scene, u"btn_runlabel")->IsEnabled();
        // The two buttons are expected to agree, so one result stands for both.
        EXPECT_EQ(run, Button(scene, u"btn_editlabel")->IsEnabled());
        return run;
    }
    // Chooses the script "beta" and its label row.
    void ChooseLabel(int32_t row) {
        // The scripts are listed in name order, which puts "beta" in row 1 after "alpha".
        PressRow(scene->GetScriptList(), 1);
        PressRow(scene->GetLabelList(), row);
    }

    SeqDebug* scene = nullptr;
    GxTaskLayer* fade = nullptr;
};

TEST_F(SeqDebugTest, TheListsShowTheScriptsAndTheChosenScriptsLabelsByLine) {
    Enter();
    EXPECT_EQ(Rows(scene->GetScriptList()), (std::vector<GxWString>{u"alpha", u"beta"}));
    EXPECT_TRUE(Rows(scene->GetLabelList()).empty());

    PressRow(scene->GetScriptList(), 1);
    EXPECT_EQ(Rows(scene->GetLabelList()),
              (std::vector<GxWString>{u"00000003: #b_first", u"00000013: #b_one", u"00000013: #b_two",
                                      u"00000031: #b_late"}));
    EXPECT_FALSE(LabelButtonsEnabled()) << "no label chosen yet";
    PressRow(scene->GetLabelList(), 2);
    // The row displays "00000013: #b_two", but its value is the name alone.
    EXPECT_EQ(scene->GetLabelList()->GetSelectedText(), u"b_two");
    EXPECT_TRUE(LabelButtonsEnabled());
}

TEST_F(SeqDebugTest, APressOutsideTheScriptRowsEmptiesTheLabelsAndDisablesBothButtons) {
    Enter();
    ChooseLabel(0);
    ASSERT_TRUE(LabelButtonsEnabled());
    // There are only two scripts, so row 5 lies below them and the press selects nothing. The
    // label list is then refilled for a name that fits no script, which also drops the label
    // chosen before.
    PressRow(scene->GetScriptList(), 5);
    EXPECT_TRUE(Rows(scene->GetLabelList()).empty());
    EXPECT_FALSE(LabelButtonsEnabled());
}

TEST_F(SeqDebugTest, RunningALabelStartsTheNovelSceneThereUnderItsFadeUnlessAskedToLiftIt) {
    for (const bool lift : {false, true}) {
        // The same layer and scene serve both rounds, so each round sets the fade again.
        fade->SetAlpha(255);
        Enter();
        Button(scene, u"btn_callfin")->SetValueBool(lift);
        ChooseLabel(1);
        Press(scene, u"btn_runlabel");
        EXPECT_EQ(Pending(), u"SeqVynMain");
        // The start mode that the scene passes along with the change.
        EXPECT_EQ(m_World.manager->GetSeqWorker(0)->m_PendingParam1, 2);
        EXPECT_EQ(GxGetKivSystem().GetWorker()->GetLine(), 12);
        EXPECT_EQ(fade->GetAlpha(), lift ? 0 : 255) << lift;
        // Carries out the pending change, so the next round does not begin with one outstanding.
        m_World.manager->ApplyPendingSequences();
    }
}

TEST_F(SeqDebugTest, ALabelTheProgramLacksChangesNothing) {
    Enter();
    ChooseLabel(0);
    GxKivWorker* worker = GxGetKivSystem().GetWorker();
    // Puts the worker in the other script first; if the failed run touched it, the checks at the
    // end would show it.
    ASSERT_TRUE(worker->Start(u"a_start"));
    // Changes only the value behind the selected row. The row stays chosen and the button enabled,
    // so the press does reach the lookup with a name the program lacks.
    scene->GetLabelList()->GetItem(0)->m_ValueText = u"nowhere";
    Press(scene, u"btn_runlabel");
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(worker->IsRunning());
    EXPECT_EQ(worker->GetScriptName(), u"alpha");
}

TEST_F(SeqDebugTest, EditingStartsTheConfiguredCommandOrTheTextEditorAtTheLabelsLine) {
    m_World.config->m_DebugModeFlag = true;
    m_Game.Write("scripts/beta", "b\n");
    const GxWString path = GxGetFullPath(u"scripts/beta");
    DebugRecordingLauncher launcher;
    // Fixes the editor used when no command is configured, whatever the environment of the machine
    // says.
    GxScopedEnv visual("VISUAL", "gvim");
    Enter();
    ChooseLabel(1);

    // No command is set yet, so this press takes the text editor path; the next one uses the
    // configured command.
    Press(scene, u"btn_editlabel");
    m_World.config->m_TextEditorCommand = u"\"my editor\" --goto %file_d:%line --pos %pos";
    Press(scene, u"btn_editlabel");
    EXPECT_EQ(launcher.started, (std::vector<GxWString>{u"gvim|--remote-tab-silent|+13|" + path,
                                                        u"my editor|--goto|" + path + u":13|--pos|0"}));
    EXPECT_TRUE(Pending().empty()) << "editing keeps the scene";
}

TEST_F(SeqDebugTest, EnteringStopsTheMusicAndBackReturnsToTheSceneBefore) {
    // Only the recorded track is set, without any audio playing; an empty name afterwards shows
    // that the stop was requested.
    GameData().m_BGMTrack.m_FileName = u"bgms/title.ogg";
    Enter();
    EXPECT_TRUE(GameData().m_BGMTrack.m_FileName.empty());
    // The scene ignores the position of a right click, so it need not lie on the button.
    m_World.manager->DispatchMouseRightDown(GxVector2(600, 300), 0);
    Step();
    EXPECT_EQ(Pending(), u"SeqTitle");
}

TEST_F(SeqDebugTest, TheMusicStopsAtOnceNotWithAFade) {
    GxExtrasAudio audio(*m_World.config, m_Game);
    ASSERT_TRUE(GxPlayBGM(u"bgms/a.wav", 0, 0, 0, 0, false));
    ASSERT_EQ(audio.MusicChannels(), "0");
    Enter();
    // Checked straight after entering, with no step in between in which a fade could run out.
    EXPECT_EQ(audio.MusicChannels(), "");
}

}  // namespace
