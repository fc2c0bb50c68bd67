// The main novel scene's commands: the speaker and the name plate, the face
// that follows the standing picture, the choice menu and the quick save.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/actor_params.h"
#include "core/system_config.h"
#include "core/ui_manage.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_tasks.h"
#include "support/novel/vyn_script_fixture.h"
#include "ui/ui_text_box.h"

namespace {

// The actions of a list as "type/ms" (an alpha change with its target).
std::vector<std::string> Actions(const GxTaskActor& actor, int32_t list) {
    // Waits and moves give just type and time, such as "0/50" or "5/200"; an alpha change adds its
    // target, as in "1/200/255".
    std::vector<std::string> out;
    for (const GxActionParam& action : actor.GetActionList(list)) {
        std::string text = std::to_string(action.m_ActionType) + "/" + std::to_string(action.m_TimeTotal);
        if (action.m_ActionType == kGxActionAlpha)
            text += "/" + std::to_string(static_cast<int>(action.m_End.x));
        out.push_back(text);
    }
    return out;
}

// "testmenu()": opens the menu, as the choice built-ins do.
class MenuBuiltin {
public:
    bool Open(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
              GxKivVariable*) {
        // Goes through the scene lookup as a script call would, so a scene must be built before
        // the statement runs.
        VynFindMainScene()->OpenSelectMenu();
        return true;
    }
};

class SeqVynMainCommandsTest : public VynScriptFixture {
protected:
    SeqVynMainCommandsTest() {
        // As the menu built-in leaves them: items without a text are hidden.
        for (VynSelectItem& item : m_Data.m_SelectItems) item.m_Visible = false;
    }
    // The choice buttons at the size of their module (the test widgets keep none).
    void SizeChoices() {
        // The layout tests depend on these numbers: 200 sets the centred x, and 40 plus the margin
        // sets the row height.
        for (int32_t i = 1; i <= SeqVynMain::kChoiceCount; ++i) {
            Choice(i)->SetWidth(200);
            Choice(i)->SetHeight(40);
        }
    }
    void BindMenu() { Bind(u"testmenu", &m_Menu, &MenuBuiltin::Open); }
    MenuBuiltin m_Menu;

    GxTaskUIBase* Choice(int32_t index) const {
        // The folder is used without a null test, so the scene tree must be built before a choice
        // is asked for.
        auto* folder = TaskAs<GxTaskFolder>(kGxNovelSelectFolderName);
        return dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(kGxNovelSelectButtonName, index));
    }
    void SetItem(int32_t i, const GxWString& text, const GxWString& label = {}, bool gosub = false) {
        // Makes the item visible and overwrites text, label and call flag. Help and enable state
        // stay as they were, so tests set these directly.
        VynSelectItem& item = m_Data.m_SelectItems[static_cast<size_t>(i)];
        item.m_Text = text;
        item.m_Visible = true;
        item.m_Label = label;
        item.m_UseGosub = gosub;
    }
};

// The rows run in order on one scene, so each also checks that the plate and picture of the row
// before are gone. The last row leaves "../花子" on the plate, which the check after the loop relies
// on.
TEST_F(SeqVynMainCommandsTest, SetNameShowsThePlateByMode) {
    BuildAndEnter();
    // Just one name has a picture, so the other one exercises the missing-picture paths of modes 2
    // and 3.
    m_Game.Write("cg/name/花子.png", "picture");
    GxTaskLayer* image = m_Scene->GetNameImageLayer();
    const struct {
        const char* what;
        GxWStringView name;
        int32_t mode;
        bool plate;
        GxWStringView text;
        bool picture;
        GxWStringView speaker;  // after the call
    } cases[] = {
        {"text", u"太郎", 1, true, u"太郎", false, u"太郎"},
        {"empty name in any mode", u"", 1, false, u"", false, u""},
        {"mode 0", u"太郎", 0, false, u"", false, u"太郎"},
        {"picture", u"花子", 2, true, u"", true, u"花子"},
        {"picture missing: no speaker at all", u"太郎", 2, false, u"", false, u""},
        {"picture missing, text instead", u"太郎", 3, true, u"太郎", false, u"太郎"},
        {"picture name out of the folder", u"../花子", 3, true, u"../花子", false, u"../花子"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_Scene->SetName(GxWString(c.name), u"", c.mode);
        EXPECT_EQ(PlateShown(), c.plate);
        EXPECT_EQ(Plate(), c.text);
        EXPECT_EQ(image->IsVisible(), c.picture);
        EXPECT_EQ(image->GetCurrentContent().m_ContentFileName, c.picture ? u"cg/name/花子.png" : u"");
        // Mode 2 without a picture leaves no speaker, whereas mode 0 keeps it although the plate
        // is hidden in both.
        EXPECT_EQ(m_Data.m_SpeakerName, c.speaker);
    }
    // Mode 9 matches no branch after the speaker is stored, so the plate still has the text of the
    // last row.
    m_Scene->SetName(u"太郎", u"花子", 9);
    EXPECT_EQ(m_Data.m_SpeakerSyncName, u"花子") << "another mode sets the speaker only";
    EXPECT_EQ(Plate(), u"../花子");
}

TEST_F(SeqVynMainCommandsTest, TheFaceFollowsTheStandingPictureOfTheSpeaker) {
    BuildAndEnter();
    auto* stands = TaskAs<GxTaskFolder>(u"$STAND:SeqVynMain");
    auto* taro = dynamic_cast<GxTaskLayer*>(stands->FindTaskLocalByString(u"太郎", 0));
    GxTaskLayer* face = m_Scene->GetFaceLayer();
    GxTaskUIBase* window = m_Scene->GetFaceWindow();
    // The face must carry the same file title as the standing picture, here "smile", since that
    // title is what links the two.
    m_Game.Write("cg/face/taro/smile.png", "picture");
    taro->LoadImage(u"cg/stand/taro/smile.png", 0);

    m_Scene->SetName(u"太郎", u"", 1);
    m_Scene->SyncFace(1);
    EXPECT_EQ(face->GetCurrentContent().m_MultiContentFileName,
              std::vector<GxWString>{u"cg/face/taro/smile.png"});
    EXPECT_TRUE(window->IsVisible());

    // Mode 2 keeps the face while the speaker has no character; mode 1 clears it.
    m_Scene->SetName(u"通行人", u"", 1);
    // The passer-by has no character record, so bit 2 decides: set, the face of the previous
    // speaker stays; clear, as in mode 1, it goes.
    m_Scene->SyncFace(2);
    EXPECT_TRUE(window->IsVisible());
    m_Scene->SyncFace(1);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(face->HasContent());

    // Mode 4 keeps it while the standing picture shows nothing.
    m_Scene->SetName(u"通行人", u"太郎", 1);
    m_Scene->SyncFace(1);
    ASSERT_TRUE(window->IsVisible());
    // The layer stays in the tree but has no files, so the case for bit 4 is reached and not the
    // one for a missing layer.
    taro->Clear();
    m_Scene->SyncFace(4);
    EXPECT_TRUE(window->IsVisible());
    m_Scene->SyncFace(1);
    EXPECT_FALSE(window->IsVisible());

    // A missing face image hides the window; it is reported only when asked for.
    taro->LoadImage(u"cg/stand/taro/angry.png", 0);
    m_Scene->SyncFace(1);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(m_Log.HasError(u"フェイス同期"));
    // The same call is repeated with just this switch changed, so the report can be put down to
    // the setting alone.
    m_World.config->m_ErrorStopNotFound_FACE = true;
    m_Scene->SyncFace(1);
    // The reported path ends without an extension because no image file was found for it.
    EXPECT_TRUE(m_Log.HasError(u"フェイス同期のための画像ファイルが見つかりません[cg/face/taro/angry]"));
}

TEST_F(SeqVynMainCommandsTest, TheMenuCentresItsVisibleChoicesAboveTheWindowAndSlidesThemIn) {
    BuildAndEnter();
    SizeChoices();
    // A known window height makes the expected rows computable: the space above it is 500 pixels.
    m_Scene->GetMessageWindow()->SetPos(GxVector3(0.0f, 500.0f, 0.0f));
    SetItem(1, u"はい");
    SetItem(2, u"隠す");
    SetItem(3, u"いいえ");
    m_Data.m_SelectItems[1].m_Help = u"説明";
    // Hidden between two visible choices, so the test shows that the third moves up to the second
    // row and gets the second rank.
    m_Data.m_SelectItems[2].m_Visible = false;
    m_Data.m_SelectItems[3].m_Enable = false;
    m_Data.m_SelectHash = u"menu";
    // The pair has to match the menu hash set above and the number of the choice, or the third
    // button would keep the normal colour.
    m_Perman.m_Selected.insert({u"menu", 3});
    m_Scene->OpenSelectMenu();

    EXPECT_TRUE(m_Data.m_Selecting);
    EXPECT_EQ(m_Data.m_LastSelectNum, 0);
    // Buttons of 200 x 40 with a 16-pixel margin: two rows of 56 centred above y 500.
    GxTaskUIBase* first = Choice(1);
    GxTaskUIBase* third = Choice(3);
    EXPECT_FALSE(Choice(2)->IsVisible());
    EXPECT_FALSE(Choice(4)->IsVisible());
    ASSERT_TRUE(first->IsVisible() && third->IsVisible());
    // (1280 - 200) / 2 gives 540, less the slide of 32.
    EXPECT_EQ(first->GetPos().x, 508.0f);
    // (500 - 2 * 56) / 2 = 194, and the next row lies 56 further down at 250.
    EXPECT_EQ(first->GetPos().y, 194.0f);
    EXPECT_EQ(third->GetPos().y, 250.0f);
    EXPECT_EQ(first->GetAlpha(), 0);
    EXPECT_EQ(first->GetText(), u"はい");
    EXPECT_EQ(first->GetDescript(), u"説明");
    EXPECT_EQ(first->GetAutoHelpTime(), 200);
    EXPECT_EQ(third->GetAutoHelpTime(), -1);
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(third->IsEnabled());
    // Type 0 is a wait, 1 an alpha change and 5 a move. The first rank still gets a wait, of 0 ms,
    // on both lists.
    EXPECT_EQ(Actions(*first, 0), (std::vector<std::string>{"0/0", "1/200/255"}));
    EXPECT_EQ(Actions(*first, 1), (std::vector<std::string>{"0/0", "5/200"}));
    EXPECT_EQ(Actions(*third, 0), (std::vector<std::string>{"0/50", "1/200/255"}))
        << "the next rank 50 ms later";
    const GxSystemConfig& config = *m_World.config;
    EXPECT_EQ(dynamic_cast<GxUITextBoxStyled*>(first)->GetTextColor(), config.m_SelectTextColor0);
    EXPECT_EQ(dynamic_cast<GxUITextBoxStyled*>(third)->GetTextColor(), config.m_SelectTextColor1)
        << "a choice taken before";
    // Running the actions to their end adds the 32 pixels to 508 and brings the alpha from 0 to
    // 255.
    first->FlushActions();
    EXPECT_EQ(first->GetPos().x, 540.0f) << "slid in to the centre";
    EXPECT_EQ(first->GetAlpha(), 255);
}

TEST_F(SeqVynMainCommandsTest, AMenuWithoutVisibleChoicesDoesNotOpen) {
    BuildAndEnter();
    // Starts from a value other than 0, so the check below proves that the number is reset even
    // though no menu opens. The fixture's constructor has already hidden the items.
    m_Data.m_LastSelectNum = 4;
    m_Scene->OpenSelectMenu();
    EXPECT_FALSE(m_Data.m_Selecting);
    EXPECT_EQ(m_Data.m_LastSelectNum, 0);
    EXPECT_FALSE(Choice(1)->IsVisible());
}

// Follows one menu from its opening by the script to the label, then decides directly on the scene
// for a call and for a choice without a label.
TEST_F(SeqVynMainCommandsTest, ADecidedChoiceJumpsOrCallsItsLabelAndTheButtonsSlideOut) {
    Run({u"*start", u"testmenu()", u"'after menu", u"*yes", u"'yes line", u"*sub", u"'sub line",
         u"RETURN()"});
    BindMenu();
    SetItem(1, u"はい", u"yes");
    SetItem(2, u"いいえ");
    m_Data.m_SelectHash = u"q1";
    Frame();
    ASSERT_TRUE(m_Data.m_Selecting);
    // Several frames pass so that a script running on past the menu would show "after menu" by
    // now.
    for (int32_t i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Shown(), u"") << "the open menu holds the script";
    // Ends the slide-in first; otherwise its waits and fades would still stand in the lists
    // compared below.
    for (int32_t i : {1, 2}) Choice(i)->FlushActions();
    m_World.ui->m_AutoMode = true;
    m_World.ui->m_SkipMode = true;
    // Just the skip setting is changed, so the two modes part: skip goes on while auto stops.
    m_Config->m_KeepSkipModeAfterSelect = true;

    // The event takes the path of a real click: the scene handles it during the next frame and
    // calls DecideSelect from there.
    Choice(1)->RaiseEvent(1);
    Frame();
    EXPECT_FALSE(m_World.ui->m_AutoMode) << "auto mode stops";
    EXPECT_TRUE(m_World.ui->m_SkipMode) << "skip mode is kept as the player asked";
    EXPECT_EQ(m_Data.m_LastSelectNum, 1);
    EXPECT_EQ(m_Perman.m_Selected.count({u"q1", 1}), 1u);
    EXPECT_EQ(m_Data.m_SelectResets, 1);
    // Wait 400, fade 200 to alpha 0, then hide (type 9). The choice not taken has no wait and gets
    // its move on list 1.
    EXPECT_EQ(Actions(*Choice(1), 0), (std::vector<std::string>{"0/400", "1/200/0", "9/0"}));
    EXPECT_EQ(Actions(*Choice(2), 0), (std::vector<std::string>{"1/200/0", "9/0"}));
    EXPECT_EQ(Actions(*Choice(2), 1), (std::vector<std::string>{"5/200"}));
    // Enough frames for the 600 ms the taken button needs before it is hidden, with time left for
    // the script to show its line.
    for (int32_t i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(Choice(1)->IsVisible());
    EXPECT_EQ(Shown(), u"yes line") << "the script went on at the label once the buttons were out";

    // A call comes back after the menu.
    m_World.ui->m_SkipMode = false;
    // The last argument asks for a call, so the place to return to must be kept.
    SetItem(1, u"sub", u"sub", true);
    m_Scene->DecideSelect(1);
    // Two entries: the place that was left and the called label. A jump would have left one.
    EXPECT_EQ(Worker()->GetExecStack().size(), 2u);
    // The line on show still waits for a click and would hold the script before it reaches the
    // called label.
    Next();
    for (int32_t i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(Shown(), u"sub line");

    // Without a label the script goes on after the menu statement.
    m_Scene->DecideSelect(2);
    // The depth is unchanged, so a choice without a label neither called nor jumped.
    EXPECT_EQ(Worker()->GetExecStack().size(), 2u);
    EXPECT_FALSE(Kiv()->GetErrorFlag());
}

TEST_F(SeqVynMainCommandsTest, AMissingLabelStopsTheScriptAndABadIndexIsIgnored) {
    Run({u"*start", u"'question", u"'never"});
    Frame();
    // Counted beforehand so that errors logged while the scene was set up do not matter; the two
    // bad calls must add exactly two.
    const size_t errors = m_Log.Errors().size();
    // 0 and 11 lie just outside the valid range of 1 to 10, one at each end.
    m_Scene->DecideSelect(0);
    m_Scene->DecideSelect(11);
    EXPECT_EQ(m_Data.m_SelectResets, 0) << "ignored";
    EXPECT_EQ(m_Log.Errors().size(), errors + 2);
    EXPECT_FALSE(Kiv()->GetErrorFlag());

    // No label of this name is in the script above, so the jump fails although the choice number
    // is valid.
    SetItem(3, u"どこへ", u"nowhere");
    m_Scene->DecideSelect(3);
    EXPECT_TRUE(m_Log.HasError(u"选项[3]号的标签 [nowhere] 未找到"));
    EXPECT_TRUE(Kiv()->GetErrorFlag());
    // With the error flag set the worker refuses to step, so "never" is not reached.
    EXPECT_FALSE(Worker()->Step(GxGetKivSystem().GetBinder()));
}

TEST_F(SeqVynMainCommandsTest, QuickSaveWritesTheBinaryGameDataToSlot165) {
    BuildAndEnter();
    // Set after the scene is built, so the expected path also shows that the folder is read when
    // saving.
    m_World.config->m_SaveFolder = u"/saves/";
    EXPECT_TRUE(m_Scene->QuickSave());
    EXPECT_EQ(m_Data.m_Writes, std::vector<GxWString>{u"binary /saves/quicksave.gd"});
}

TEST_F(SeqVynMainCommandsTest, ALineShowsTheWindowAgainAndClearingTakesTheSpeakerToo) {
    BuildAndEnter();
    m_Data.m_HiddenByCommand = true;
    m_Scene->SetName(u"太郎", u"", 1);
    m_Scene->SetMessageText(u"行", true, true, true);
    EXPECT_FALSE(m_Data.m_HiddenByCommand);
    // Either state will do: the line already waits for a click, or the layout is set to add that
    // wait itself.
    EXPECT_TRUE(Window()->IsClickWaiting() || Window()->GetLayout().m_EnableAutoClickWait);
    EXPECT_TRUE(Window()->GetReadFlag());
    m_Scene->ClearMessage();
    EXPECT_EQ(Window()->GetTextLength(), 0);
    EXPECT_FALSE(PlateShown());
    // The speaker in the game data goes along with the text, because ClearMessage ends in
    // ClearName.
    EXPECT_EQ(m_Data.m_SpeakerName, u"");
}

}  // namespace
