// The choice and dialog built-ins through the main novel scene.
#include <gtest/gtest.h>

#include "core/ui_manage.h"
#include "novel/vyn_builtin_test_fixture.h"

namespace {

class VynBuiltinSelectTest : public VynBuiltinFixture {};

TEST_F(VynBuiltinSelectTest, ADialogHoldsTheScriptUntilAnsweredAndOpensOnlyOnce) {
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
    m_World.ui->m_InputLevel = 0;
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 0);
    EXPECT_EQ(m_OverlayCalls, (GxTestCalls{"OpenUser Really? 3", "OpenUser Sure? 5"}));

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
    m_Records.m_DialogResult = 1;  // the player pressed yes
    m_Overlay->m_UserDialogOpen = false;
    m_World.ui->m_InputLevel = 0;
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
}

}  // namespace
