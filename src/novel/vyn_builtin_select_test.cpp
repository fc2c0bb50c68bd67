// The choice and dialog built-ins through the main novel scene.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/ui_manage.h"
#include "platform/window/virtual_key.h"
#include "support/novel/vyn_builtin_test_fixture.h"
#include "ui/ui_button.h"

namespace {

// Runs choice and dialog statements through the main scene and checks the stored items, the
// buttons on screen and the result the script reads back. The SEL attributes only fill the game
// data; SEL then opens the menu, and a test decides an item so that the script can go on. An open
// menu or dialog holds the script, so a variable that is still null proves the hold. Dialogs are
// answered by setting the overlay and input state by hand.
class VynBuiltinSelectTest : public VynBuiltinFixture {
protected:
    // Buttons are numbered like the items, from 1. The scene must already have built its select
    // folder, which is looked up by name.
    GxTaskUIBase* Choice(int32_t i) const {
        auto* folder = TaskAs<GxTaskFolder>(u"$SELECT:SeqVynMain");
        return dynamic_cast<GxTaskUIBase*>(folder->FindTaskLocal(u"btn_select", i));
    }
    // The choice taken, then the frames in which its buttons slide out and the script goes on.
    void Decide(int32_t item) {
        m_Scene->DecideSelect(item);
        // The fixed count also covers the statements after SEL, so callers can read script
        // variables straight away.
        for (int32_t i = 0; i < 100; ++i) Frame();
    }
    // The choice buttons shown, by item number.
    std::vector<int32_t> Shown() const {
        std::vector<int32_t> shown;
        for (int32_t i = 1; i <= SeqVynMain::kChoiceCount; ++i) {
            // This asks the buttons and not the stored items, so it shows what the scene made of
            // the data.
            if (Choice(i)->IsVisible()) shown.push_back(i);
        }
        return shown;
    }
};

TEST_F(VynBuiltinSelectTest, SelFillsTheTextsHidesTheRestAndOpensTheMenu) {
    // Set beforehand so that the clearing done by SEL can be seen.
    m_Data.m_HiddenByCommand = true;
    StartScript({u"*start", u"SEL(\"one\", \"two\", \"three\")", u"$r = GetLastSelect()", u"EXIT()"});
    Frame();
    EXPECT_TRUE(m_Data.m_Selecting);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Choice(2)->GetText(), u"two");
    EXPECT_FALSE(m_Data.m_HiddenByCommand) << "the message window shows again under the menu";
    // SEL was given three of the ten texts, so for items 4 to 10 it clears the text and both
    // flags.
    for (int32_t i = 4; i <= 10; ++i) {
        EXPECT_FALSE(m_Data.m_SelectItems[static_cast<size_t>(i)].m_Visible) << i;
        EXPECT_FALSE(m_Data.m_SelectItems[static_cast<size_t>(i)].m_Enable) << i;
    }
    // No SEL.HASH was given, so SEL builds the key itself: line index 1 plus 1 gives "main:2".
    EXPECT_EQ(m_Data.m_SelectHash, u"main:2") << "the script and the statement's line";
    EXPECT_TRUE(Var(u"r").IsNull()) << "the open menu holds the script";

    Decide(2);
    EXPECT_EQ(Var(u"r").ToInt(), 2);
    EXPECT_EQ(m_Perman.m_Selected, (std::set<std::pair<GxWString, int32_t>>{{u"main:2", 2}}));
}

// The keyboard chooses too: Down and Up walk the shown choices that take
// input (the hidden one is passed over), Return takes the chosen one.
TEST_F(VynBuiltinSelectTest, TheArrowsChooseAndReturnTakesTheChoice) {
    // The focus check below casts each choice to GxTaskUIButtonIs without a runtime check, so the
    // real buttons are needed.
    m_RealChoiceButtons = true;
    // Arguments belong to items by position: the 2 is a non-zero flag that shows item 1, and the 0
    // hides item 2. SEL gives item 2 a text but does not make it visible again.
    StartScript({u"*start", u"SEL.VISIBLE(2, 0)", u"SEL(\"one\", \"two\", \"three\")",
                 u"$r = GetLastSelect()", u"EXIT()"});
    // The buttons take input once they have come in.
    for (int32_t i = 0; i < 100; ++i) Frame();
    ASSERT_TRUE(m_Data.m_Selecting);
    const auto focused = [&] {
        std::vector<int32_t> items;
        for (int32_t i = 1; i <= SeqVynMain::kChoiceCount; ++i) {
            if (static_cast<GxTaskUIButtonIs*>(Choice(i))->HasKeyFocus()) items.push_back(i);
        }
        return items;
    };
    EXPECT_EQ(m_Scene->OnKeyDown(GX_VK_DOWN, 0), 1);
    // With nothing focused yet, the first Down lands on the first shown choice.
    EXPECT_EQ(focused(), std::vector<int32_t>{1});
    EXPECT_EQ(m_Scene->OnKeyDown(GX_VK_DOWN, 0), 1);
    EXPECT_EQ(focused(), std::vector<int32_t>{3}) << "the hidden second item is passed over";
    Frame();
    EXPECT_EQ(m_Scene->OnKeyDown(GX_VK_RETURN, 0), 1);
    // Return has already taken the choice, so only the wait of Decide is repeated here.
    for (int32_t i = 0; i < 100; ++i) Frame();
    EXPECT_FALSE(m_Data.m_Selecting);
    EXPECT_EQ(Var(u"r").ToInt(), 3);
}

TEST_F(VynBuiltinSelectTest, AttributesBeforeSelHideItemsAndNameTheMenuKey) {
    // The empty first argument of SEL.ENABLE leaves item 1 as it was, and the 0 disables item 2.
    // These statements must come before SEL, which opens the menu with whatever is stored by then.
    StartScript({u"*start", u"SEL.VISIBLE(1, 0)", u"SEL.ENABLE(\"\", 0)", u"SEL.HELP(\"first\")",
                 u"SEL.HASH(\"menu\")", u"SEL.CANCEL(2)", u"SEL(\"a\", \"b\", \"\", \"d\")",
                 u"$r = GetLastSelect()", u"EXIT()"});
    Frame();
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 4})) << "item 2 set invisible, item 3 without text";
    EXPECT_EQ(m_Data.m_SelectItems[1].m_Help, u"first");
    EXPECT_FALSE(m_Data.m_SelectItems[2].m_Enable);
    EXPECT_EQ(m_Data.m_CancelSelectNum, 2);
    EXPECT_EQ(m_Data.m_SelectHash, u"menu");
    Decide(4);
    EXPECT_EQ(Var(u"r").ToInt(), 4);
    // The taken choice is recorded under the name from SEL.HASH, because SEL builds a key only
    // when none is set.
    EXPECT_EQ(m_Perman.m_Selected, (std::set<std::pair<GxWString, int32_t>>{{u"menu", 4}}));
}

TEST_F(VynBuiltinSelectTest, AGosubChoiceReturnsAfterTheMenuAndAPlainOneGoesOn) {
    // SEL.GOSUB is given one label, so item 1 gets it with the gosub flag, while the labels and
    // flags of the others are cleared.
    StartScript({u"*start", u"$r = 0", u"SEL.GOSUB(\"@sub\")", u"SEL(\"call\", \"stay\")", u"$s = $r",
                 u"EXIT()", u"*@sub", u"$r = 7", u"RETURN()"});
    Frame();
    EXPECT_TRUE(m_Data.m_SelectItems[1].m_UseGosub);
    EXPECT_EQ(m_Data.m_SelectItems[2].m_Label, u"");
    Decide(1);
    EXPECT_EQ(Var(u"s").ToInt(), 7) << "the label ran and the script came back after SEL";

    // The second pass starts at the label again, where $r = 0 wipes the 7 left by the first. Item
    // 2 has no label, so the script goes on after SEL and $s is 0.
    ASSERT_TRUE(Worker()->Start(u"start"));
    Frame();
    Decide(2);
    EXPECT_EQ(Var(u"s").ToInt(), 0);
    EXPECT_FALSE(Running());
}

TEST_F(VynBuiltinSelectTest, AMissingLabelStopsTheScriptBeforeTheMenuOpens) {
    // The label @there stands after the menu and is still found; only "nowhere" is missing.
    StartScript({u"*start", u"SEL.GO(\"@there\", \"nowhere\")", u"SEL(\"a\", \"b\")", u"*@there", u"EXIT()"});
    Frame();
    EXPECT_TRUE(Stopped());
    int32_t reports = 0;
    for (const GxWString& line : m_Log.Errors()) reports += line.find(u"未找到") != GxWString::npos ? 1 : 0;
    // The one report belongs to item 2. The check does not stop at a miss, so each missing label
    // would add its own.
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(m_Log.HasError(u"选项[2]的标签[nowhere]未找到"));
    EXPECT_EQ(m_Data.m_SelectItems[1].m_Label, u"@there") << "every label is stored";
    EXPECT_EQ(m_Data.m_SelectItems[2].m_Label, u"nowhere");
    EXPECT_FALSE(m_Data.m_Selecting);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(VynBuiltinSelectTest, AMenuOfHiddenItemsDoesNotOpenAndLeavesNoChoice) {
    // SEL gives item 1 a text but leaves it hidden, and hides the other nine for lack of text.
    // With nothing to show, the script runs on to EXIT within one frame.
    StartScript({u"*start", u"SEL.VISIBLE(0)", u"SEL(\"a\")", u"$r = GetLastSelect()", u"EXIT()"});
    Frame();
    EXPECT_FALSE(m_Data.m_Selecting);
    EXPECT_EQ(Var(u"r").ToInt(), 0);
    EXPECT_FALSE(Running());
}

TEST_F(VynBuiltinSelectTest, ADialogHoldsTheScriptUntilAnsweredAndOpensOnlyOnce) {
    // An old answer of 1 is left in place to show that DLG resets the result to 0 before it opens.
    m_Records.m_DialogResult = 1;
    StartScript({u"*start", u"DLG(\"Really?\", 3)", u"$r = GetDialogResult()", u"DLG(\"Sure?\", 5)",
                 u"DLG(\"Twice?\")", u"$s = 1"});
    Frame();
    EXPECT_EQ(m_OverlayCalls, GxTestCalls{"OpenUser Really? 3"});
    EXPECT_EQ(m_Overlay->m_UserDialogID, u"SeqVynMain_USERDIALOG");
    EXPECT_EQ(m_Overlay->m_UserDialogOwner, m_Scene) << "the current novel scene hears the answer";
    EXPECT_EQ(m_Records.m_DialogResult, 0) << "not answered yet";
    EXPECT_TRUE(Var(u"r").IsNull()) << "the open dialog holds the script";

    // The player answers no: the overlay stores 0 and closes the dialog.
    m_Overlay->m_UserDialogOpen = false;
    // The input level holds the script, while the open flag is what DLG checks for a second
    // dialog. Both must be reset for the next DLG to open.
    m_World.ui->m_InputLevel = 0;
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 0);
    EXPECT_EQ(m_OverlayCalls, (GxTestCalls{"OpenUser Really? 3", "OpenUser Sure? 5"}));

    // Only the input level is released this time, so the script reaches the third DLG while the
    // second is still open, and the call fails.
    m_World.ui->m_InputLevel = 0;
    Frame();
    EXPECT_TRUE(Stopped()) << "a second dialog while one is open";
    EXPECT_TRUE(m_Log.HasError(u"无法重复打开对话框"));
    EXPECT_TRUE(Var(u"s").IsNull());
    EXPECT_EQ(m_OverlayCalls.size(), 2u);
}

TEST_F(VynBuiltinSelectTest, TheDialogResultReadsTheAnswerTheOverlayStored) {
    StartScript({u"*start", u"DLG(\"Go?\")", u"$r = GetDialogResult()", u"EXIT()"});
    Frame();
    EXPECT_EQ(m_OverlayCalls, GxTestCalls{"OpenUser Go? 1"}) << "a single OK by default";
    // The answer must be stored after the first Frame, because DLG sets the result to 0 when it
    // runs.
    m_Records.m_DialogResult = 1;  // the player pressed yes
    m_Overlay->m_UserDialogOpen = false;
    m_World.ui->m_InputLevel = 0;
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
}

}  // namespace
