// The replay, gallery and tutorial built-ins through the main novel scene.
#include <gtest/gtest.h>

#include <string>

#include "core/system_config.h"
#include "support/novel/vyn_builtin_test_fixture.h"

namespace {

// Runs script lines through the main novel scene and checks what the built-ins leave in the fake
// records, the script variables and the error log. A failing built-in stops the script, so tests
// that provoke an error keep further cases behind a second label and reach them with RestartAt.
// The variable r is the progress marker: its value tells which statement was the last to run.
class VynBuiltinExtrasTest : public VynBuiltinFixture {
protected:
    // The error flag of the earlier stop has to be cleared before Start can run the script again.
    // A failed ASSERT leaves only this helper, so the caller's checks still run.
    void RestartAt(const GxWString& label) {
        Worker()->GetKiv().ResetRunState();
        ASSERT_TRUE(Worker()->Start(label));
        Frame();
    }
    bool HasError(GxWStringView text) const { return m_Log.HasError(text); }
};

// RP.SET accepts only labels in the replay table, while RP.UNSET takes any label.
TEST_F(VynBuiltinExtrasTest, ReplayLabelsMustBeInTheReplayTableToBePassed) {
    m_Game.WriteAnsi("data/db_rpmode.txt", "#replay\n" + VynTestRow({"0", "0", "", "scene_a", ""}));
    ASSERT_TRUE(m_Tables.Tables().m_RPMode.Load(u"data/db_rpmode.txt"));
    // scene_z is not in the table, so its removal shows that RP.UNSET makes no table check.
    m_Records.m_Labels = {u"scene_z"};
    StartScript({u"*start", u"RP.SET(\"scene_a\")", u"RP.UNSET(\"scene_q\")", u"RP.UNSET(\"scene_z\")",
                 u"RP.SET(\"scene_q\")", u"$r = 1", u"*all", u"RP.SETALL()", u"$r = 2", u"RP.UNSETALL()",
                 u"$r = 3"});
    Frame();
    EXPECT_EQ(m_Records.m_Labels, (std::set<GxWString>{u"scene_a"}));
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"标签名[scene_q]与重放模式不一致"));
    // Still null: the refused RP.SET ended the run before the first assignment.
    EXPECT_TRUE(Var(u"r").IsNull());

    RestartAt(u"all");
    EXPECT_EQ(Var(u"r").ToInt(), 3);
    EXPECT_TRUE(m_Records.m_Labels.empty());
}

// r is 2 after the first run, so a 1 after the second proves that the script started again and
// ended at RP.END.
TEST_F(VynBuiltinExtrasTest, TheEndOfAReplayedSceneEndsTheScriptOnlyInReplayMode) {
    StartScript({u"*start", u"$r = 1", u"RP.END()", u"$r = 2", u"EXIT()"});
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 2) << "a normally played game goes on";

    m_Data.m_ReplayMode = true;
    ASSERT_TRUE(Worker()->Start(u"start"));
    Frame();
    EXPECT_EQ(Var(u"r").ToInt(), 1);
    EXPECT_FALSE(Running());
    // Clearing the stacks is an ordinary end of the script, not an error stop.
    EXPECT_FALSE(Stopped());
}

// CG.SET stores any name unchecked; CG.SETGROUP fails when the records do not find the entry.
TEST_F(VynBuiltinExtrasTest, GalleryPicturesAreMarkedByNameAndByEntry) {
    StartScript({u"*start", u"CG.SET(\"ev_anything\")", u"CG.SETGROUP(\"group\")",
                 u"CG.SETGROUP(\"nothing\")", u"$r = 1", u"*all", u"CG.UNSETALL()", u"CG.SETALL()", u"$r = 2",
                 u"CG.SET(\"\")", u"$r = 3"});
    Frame();
    EXPECT_EQ(m_Records.m_Pictures, (std::set<GxWString>{u"ev_anything", u"g1", u"g2"}));
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"图像标题未找到"));

    RestartAt(u"all");
    // CG.UNSETALL runs first, so the pictures of the first run are gone and only the mark of
    // CG.SETALL is left.
    EXPECT_EQ(m_Records.m_Pictures, (std::set<GxWString>{u"all"}));
    // CG.SET with an empty string counts as no argument and fails, so r never becomes 3.
    EXPECT_EQ(Var(u"r").ToInt(), 2);
    EXPECT_TRUE(HasError(u"请设定事件图像标题"));
}

TEST_F(VynBuiltinExtrasTest, TutorialPagesTakeTextPictureAndTheLastPagesPlace) {
    m_Game.Write("cg/bg/tuto1.png", "png");
    StartScript({u"*start", u"TUTO.ADDPAGE(\"\")", u"$r = 1", u"*pages",
                 u"TUTO.ADDPAGE(\"first\", \"tuto1\", 100, 50)", u"TUTO.ADDPAGE(\"second\")",
                 u"TUTO.ADDPAGE(\"\", \"missing\", \"\", 70, 9000)", u"$r = 2", u"EXIT()", u"*stop",
                 u"TUTO.ADDPAGE(\"third\", \"missing\")", u"$r = 3"});
    Frame();
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"无法同时省略文本与图像"));
    EXPECT_TRUE(m_Records.m_Pages.empty()) << "nothing is added";

    RestartAt(u"pages");
    EXPECT_EQ(Var(u"r").ToInt(), 2);
    ASSERT_EQ(m_Records.m_Pages.size(), 3u);
    // The first page gets 100 and 50 from the call and 12400 from the default. The second gives no
    // place and inherits all three. The third leaves x empty and keeps 100, but replaces y with 70
    // and z with 9000. Its missing picture keeps the path without an extension.
    const struct {
        const char16_t* text;
        const char16_t* picture;
        float x, y, z;
    } expected[] = {{u"first", u"cg/bg/tuto1.png", 100.0f, 50.0f, 12400.0f},
                    {u"second", u"", 100.0f, 50.0f, 12400.0f},
                    {u"", u"cg/bg/missing", 100.0f, 70.0f, 9000.0f}};
    for (size_t i = 0; i < 3; ++i) {
        const VynFakeRecords::Page& page = m_Records.m_Pages[i];
        EXPECT_EQ(page.m_Text, expected[i].text) << i;
        EXPECT_EQ(page.m_Picture, expected[i].picture) << i;
        EXPECT_EQ(page.m_Place.m_X, expected[i].x) << i;
        EXPECT_EQ(page.m_Place.m_Y, expected[i].y) << i;
        EXPECT_EQ(page.m_Place.m_OrderZ, expected[i].z) << i;
    }

    // With the switch on, the missing picture fails the call after the page was added, hence 3 + 1
    // = 4 pages.
    m_World.config->m_ErrorStopNotFound_BG = true;
    RestartAt(u"stop");
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"图像文件未找到"));
    ASSERT_EQ(m_Records.m_Pages.size(), 4u) << "the page stays, without a picture";
    EXPECT_EQ(m_Records.m_Pages[3].m_Text, u"third");
    EXPECT_EQ(m_Records.m_Pages[3].m_Picture, u"");
}

TEST_F(VynBuiltinExtrasTest, TheTutorialOpensOnceThereArePagesAndNotWhileOneShows) {
    // TUTO starts from this place and replaces only the coordinates given: an empty x and a y of
    // 400 turn 300,200 into 300,400.
    m_Records.m_TutorialPlace = {300.0f, 200.0f, 12500.0f};
    StartScript({u"*start", u"TUTO(\"intro\")", u"$r = 1", u"*open", u"TUTO(\"intro\", \"\", 400)", u"$r = 2",
                 u"TUTO(\"again\")", u"$r = 3"});
    Frame();
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"新手教程页面未生成"));

    m_Records.m_Pages.push_back({u"page", u""});
    // The check for a tutorial already showing needs a window that is not null as well as the open
    // state; the scene serves as that window here.
    m_Overlay->m_MiniWindow = m_Scene;
    RestartAt(u"open");
    EXPECT_EQ(Var(u"r").ToInt(), 2);
    // A single entry: the second TUTO is refused before it reaches the overlay.
    EXPECT_EQ(m_OverlayCalls, GxTestCalls{"OpenTutorial intro 300,400,12500"});
    EXPECT_EQ(m_Overlay->m_TutorialOwner, m_Scene) << "the scene of worker slot 0 hears the window";
    EXPECT_TRUE(Stopped());
    EXPECT_TRUE(HasError(u"新手教程显示中"));
}

}  // namespace
