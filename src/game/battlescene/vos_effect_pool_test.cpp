// The effect pool over fixture projects of the fake animation library: what a
// row loads, what it reports, and the references it holds and gives back.
#include "game/battlescene/vos_effect_pool.h"

#include <gtest/gtest.h>

#include "core/anim2d_test_fixture.h"
#include "game/core/vos_effect_tables.h"
#include "support/foundation/log_capture.h"

namespace {

class GxNcEffectPoolTest : public testing::Test {
protected:
    GxNcEffectPoolTest() {
        // The frame counts 30, 20, 8 and 9 all differ, so a test can tell from the count alone
        // which motion an entry holds.
        fake.AddProject(u"gnc/heal.gnc").groups = {{u"00", {{u"EFE_HEAL", {30}}, {u"EFE_CURE", {20}}}}};
        fake.AddProject(u"gnc/mana.gnc").groups = {{u"00", {{u"PHOTON", {8}}, {u"PHOTON2", {9}}}}};
    }
    // Fills the row at index id; rows a test leaves alone have no name and are passed over by the
    // loader.
    void Row(int32_t id, const GxWString& name, const GxWString& gnc, const GxWString& group,
             const GxWString& motion) {
        DBEffectRow& row = table.GetRow(id);
        row.ID = id;
        row.Name = name;
        row.GNCName = gnc;
        row.MotionGroup = group;
        row.Motion = motion;
    }
    int32_t Refs(const GxWString& file) { return fake.FindProject(file)->refs; }

    GxFakeAnim2DScope anim;
    // Bound to a member of anim, so anim has to stay declared before it: members are initialised
    // in declaration order.
    GxFakeAnim2DService& fake = anim.service;
    DBEffect table;
    GxNcEffectPool pool;
    GxTestLogCapture log;
};

TEST_F(GxNcEffectPoolTest, LoadsRowsOnceEachAndFindsNamesExactly) {
    Row(1, u"EFE_HEAL", u"heal.gnc", u"00", u"EFE_HEAL");
    Row(2, u"EFE_MANA_PHOTON2", u"mana.gnc", u"00", u"PHOTON2");
    Row(3, u"EFE_MANA_PHOTON", u"mana.gnc", u"00", u"PHOTON");
    Row(79, u"EFE_CURE", u"heal.gnc", u"00", u"EFE_CURE");  // the last row of the table's capacity
    // The folder is put directly in front of the row's file name, so it needs its trailing slash:
    // "gnc/" and "heal.gnc" give the fixture's key "gnc/heal.gnc".
    EXPECT_TRUE(pool.LoadAllEffect(table, u"gnc/", u"gnc/gis/"));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(pool.GetCount(), 4u);
    // Two rows name this file and each creates the project for itself, so the count is 2 rather
    // than one shared reference.
    EXPECT_EQ(Refs(u"gnc/heal.gnc"), 2);
    EXPECT_EQ(Refs(u"gnc/mana.gnc"), 2);

    const GxNcEffectEntry* photon = pool.Find(u"EFE_MANA_PHOTON");
    ASSERT_NE(photon, nullptr);
    EXPECT_EQ(fake.GetMotionFrameCount(photon->m_Motion), 8);
    EXPECT_EQ(fake.GetMotionFrameCount(pool.Find(u"EFE_MANA_PHOTON2")->m_Motion), 9);
    // Near misses of a loaded name: one character more, one less, and another case. Their lengths
    // differ, so the size printed on failure tells which one was found.
    for (const GxWChar* miss : {u"EFE_MANA_PHOTON3", u"EFE_MANA_PHOTO", u"efe_mana_photon", u""}) {
        EXPECT_EQ(pool.FindEffect(miss), pool.End()) << GxWString(miss).size();
    }

    pool.ReleaseAll();
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_EQ(fake.LiveReferences(), 0);
    pool.ReleaseAll();  // twice: nothing more is given back
    EXPECT_EQ(fake.LiveReferences(), 0);
}

// Of the seven rows, 1 and 2 are skipped silently, 3 loads, and 4 to 7 are each reported once,
// which gives one entry and four errors.
TEST_F(GxNcEffectPoolTest, BadRowsAreSkippedOrReportedOnceAndHoldNoReference) {
    Row(1, u"EFE_HEAL", u"heal.gnc", u"00", u"");           // no motion: skipped, not a failure
    Row(2, u"EFE_NOGROUP", u"heal.gnc", u"", u"EFE_HEAL");  // no group: skipped
    Row(3, u"EFE_CURE", u"heal.gnc", u"00", u"EFE_CURE");
    Row(4, u"EFE_CURE", u"mana.gnc", u"00", u"PHOTON");        // the same name again: reported
    Row(5, u"EFE_MISSING", u"heal.gnc", u"00", u"NOPE");       // no such motion
    Row(6, u"EFE_NOFILE", u"absent.gnc", u"00", u"EFE_HEAL");  // no such project
    Row(7, u"EFE_OTHERGROUP", u"heal.gnc", u"01", u"EFE_HEAL");
    EXPECT_FALSE(pool.LoadAllEffect(table, u"gnc/", u"gnc/gis/"));

    EXPECT_EQ(pool.GetCount(), 1u);
    const GxNcEffectEntry* cure = pool.Find(u"EFE_CURE");
    ASSERT_NE(cure, nullptr);
    EXPECT_EQ(fake.GetMotionFrameCount(cure->m_Motion), 20);  // the lower ID wins
    // Rows 3, 5 and 7 all open heal.gnc; 5 and 7 find no motion and give theirs back, leaving the
    // reference of row 3.
    EXPECT_EQ(Refs(u"gnc/heal.gnc"), 1);
    EXPECT_EQ(Refs(u"gnc/mana.gnc"), 0);
    EXPECT_EQ(Refs(u"gnc/absent.gnc"), 0);
    ASSERT_EQ(log.Errors().size(), 4u);
    EXPECT_TRUE(log.HasError(u"GxNcEffectPool::LoadAllEffect エフェクト名が重複してます[EFE_CURE]"));
    EXPECT_TRUE(log.HasError(u"GxNcEffectPool::LoadAllEffect モーション読み込み失敗[heal.gnc:NOPE]"));
    EXPECT_TRUE(log.HasError(u"GxNcEffectPool::LoadAllEffect プロジェクト読み込み失敗[absent.gnc]"));
    // Row 7 fails on its group "01", but the message carries only file and motion, so it names a
    // motion that does exist in group "00".
    EXPECT_TRUE(log.HasError(u"GxNcEffectPool::LoadAllEffect モーション読み込み失敗[heal.gnc:EFE_HEAL]"));

    // A second load adds to what is there: the held name is reported again.
    DBEffect again;
    // The copied rows keep their old ID values 3 and 4; the loader goes by row index and doesn't
    // read ID.
    again.GetRow(1) = table.GetRow(3);
    again.GetRow(2) = table.GetRow(4);
    again.GetRow(2).Name = u"EFE_PHOTON";
    // False because of the held EFE_CURE alone; the renamed row still loads after that failure and
    // brings the count to 2.
    EXPECT_FALSE(pool.LoadAllEffect(again, u"gnc/", u"gnc/gis/"));
    EXPECT_EQ(pool.GetCount(), 2u);
    EXPECT_EQ(Refs(u"gnc/heal.gnc"), 1);
    pool.ReleaseAll();
    EXPECT_EQ(fake.LiveReferences(), 0);
}

TEST_F(GxNcEffectPoolTest, TheProgramPoolCanBeReplacedForATest) {
    GxNcEffectPool& program = GxGetNcEffectPool();
    // Null is expected back, so an earlier test must not leave its pool installed.
    EXPECT_EQ(GxSetNcEffectPool(&pool), nullptr);
    EXPECT_EQ(&GxGetNcEffectPool(), &pool);
    // The fixture's pool dies with the test, so it must be taken out here or the global pointer
    // would dangle. The checks above are EXPECT, not ASSERT, so this line is reached even if they
    // fail.
    EXPECT_EQ(GxSetNcEffectPool(nullptr), &pool);
    EXPECT_EQ(&GxGetNcEffectPool(), &program);
}

}  // namespace
