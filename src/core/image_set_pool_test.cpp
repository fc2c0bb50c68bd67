/*
 * Checks the image set pool and the icon index against a fake animation service that counts
 * references and records draws. Each test adds sets through the pool, indexes them where icons are
 * needed, and then compares the fake's counters, the recorded draws or the logged errors. The
 * expected strings and numbers therefore pin down the exact messages, matrices and clip
 * rectangles.
 */
#include "core/image_set_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "support/core/task_test_fixture.h"

namespace {

// Registers two sets with the fake: a plain one, and an icon set with a duplicate title and a
// two-pattern image. Registering only makes them loadable; nothing is pooled until a test calls
// Add.
class GxNcImageSetPoolTest : public testing::Test {
protected:
    GxNcImageSetPoolTest() {
        GxFakeAnim2DService::ImageSet& common = fake.AddImageSet(u"uigis/ui_common.gis");
        common.images = {{u"frame", {{64, 64, 0, 0}}}};
        GxFakeAnim2DService::ImageSet& icons = fake.AddImageSet(u"uigis/ui_iconpool.gis");
        icons.images = {
            {u"icon/mana.png", {{40, 16, 3, 5}}},
            {u"old/mana.bmp", {{8, 8, 0, 0}}},  // same icon name: the first image keeps it
            {u"icon/fire.tga", {{24, 24, 0, 0}, {12, 12, 0, 0}}},
        };
    }
    // The pool is global, so it is emptied after each test. The destructor body runs before the
    // members are destroyed, so the fake service is still there to take the references back.
    ~GxNcImageSetPoolTest() override { GxNcImageSetPool::ReleaseAll(); }
    int32_t Refs(const GxWString& name) { return fake.FindSet(name)->refs; }

    // Must be declared before fake, which is bound to its service member: members are initialised
    // in declaration order.
    GxFakeAnim2DScope anim;
    GxFakeAnim2DService& fake = anim.service;
    GxTaskErrorLog errors;
};

TEST_F(GxNcImageSetPoolTest, ANameHoldsOneReferenceHoweverOftenItIsAdded) {
    GxNcCrammedImageSet* first = GxNcImageSetPool::Add(u"uigis/ui_common.gis");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GxNcImageSetPool::Add(u"uigis/ui_common.gis"), first);
    EXPECT_EQ(Refs(u"uigis/ui_common.gis"), 1);
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_common.gis"), first);

    // One Release undoes both adds; a second one reports the name.
    EXPECT_TRUE(GxNcImageSetPool::Release(u"uigis/ui_common.gis"));
    // The fake still knows a set whose count has dropped to zero, so Refs can look it up after the
    // release.
    EXPECT_EQ(Refs(u"uigis/ui_common.gis"), 0);
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_common.gis"), nullptr);
    // Read before the failing Release below, so that the message checked afterwards can only come
    // from that second call.
    EXPECT_TRUE(errors.Take().empty());
    EXPECT_FALSE(GxNcImageSetPool::Release(u"uigis/ui_common.gis"));
    EXPECT_EQ(errors.Take(),
              (std::vector<GxWString>{
                  u"GxNcImageSetPool::Release 解放するイメージセットが見つからない[uigis/ui_common.gis]\n"}));
}

TEST_F(GxNcImageSetPoolTest, ASetThatCannotBeLoadedIsReportedAndTriedAgainLater) {
    EXPECT_EQ(GxNcImageSetPool::Add(u"uigis/late.gis"), nullptr);
    EXPECT_EQ(
        errors.Take(),
        (std::vector<GxWString>{u"GxNcImageSetPool::Add イメージセット読み込み失敗[uigis/late.gis]\n"}));
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/late.gis"), nullptr);
    // The file becomes loadable only now. The Add that follows succeeds because the earlier
    // failure was not remembered.
    fake.AddImageSet(u"uigis/late.gis");
    EXPECT_NE(GxNcImageSetPool::Add(u"uigis/late.gis"), nullptr);
    EXPECT_EQ(Refs(u"uigis/late.gis"), 1);

    // A second pooled set makes ReleaseAll go through more than one entry.
    GxNcImageSetPool::Add(u"uigis/ui_common.gis");
    GxNcImageSetPool::ReleaseAll();
    EXPECT_EQ(fake.LiveReferences(), 0);
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/late.gis"), nullptr);
}

TEST_F(GxNcImageSetPoolTest, IconsAreFoundByFileTitleAndLeaveWithTheirSet) {
    GxIconPoolBuildIndex(nullptr);
    EXPECT_EQ(GxIconPoolFindEntry(u"mana"), nullptr);
    GxNcCrammedImageSet* icons = GxNcImageSetPool::Add(u"uigis/ui_iconpool.gis");
    GxIconPoolBuildIndex(GxNcImageSetPool::Find(u"uigis/ui_iconpool.gis"));

    const GxNcOriginImage* mana = GxIconPoolGetImage(u"mana");
    ASSERT_NE(mana, nullptr);
    EXPECT_EQ(fake.GetImageFileName(mana), u"icon/mana.png");
    // Number 2 is the third image: the skipped duplicate "old/mana.bmp" still takes number 1 in
    // the set, although the index has no entry for it.
    EXPECT_EQ(GxIconPoolGetImageByString(u"fire"), fake.GetImage(icons, 2));
    EXPECT_EQ(GxIconPoolFindEntry(u"mana")->m_Image, mana);
    EXPECT_EQ(GxIconPoolGetImage(u"Mana"), nullptr) << "names are exact";
    // The key is the title alone, so a name with its folder finds nothing.
    EXPECT_EQ(GxIconPoolGetImage(u"icon/mana"), nullptr);

    // An unknown icon draws nothing.
    GxIconPoolDraw(u"water", GxVector3(1, 2, 0), GxVector2(1, 1), 0, 0xFFFFFFFF);
    GxIconPoolDrawGauge(u"water", GxVector3(1, 2, 0), 0xFFFFFFFF, 0.5);
    EXPECT_TRUE(fake.patternDraws.empty());

    // When the set leaves the pool its icons leave the index (they would point into a freed set).
    GxNcImageSetPool::Release(u"uigis/ui_iconpool.gis");
    EXPECT_EQ(GxIconPoolGetImage(u"mana"), nullptr);
    EXPECT_EQ(GxIconPoolGetImage(u"fire"), nullptr);
}

TEST_F(GxNcImageSetPoolTest, IconsAndCellsAreScaledThenPlaced) {
    GxIconPoolBuildIndex(GxNcImageSetPool::Add(u"uigis/ui_iconpool.gis"));
    GxIconPoolDraw(u"fire", GxVector3(100, 50, 0), GxVector2(2, 3), 0, 0x80FF0000);
    // Uses the second pattern of the same image, which the icon functions cannot reach because
    // they pass pattern 0.
    GxDrawImageFrame(GxIconPoolGetImage(u"fire"), GxVector3(-4, 8, 0), GxVector2(1, 1), 1, 0xFFFFFFFF,
                     0x40102030);
    ASSERT_EQ(fake.patternDraws.size(), 2u);
    const auto& icon = fake.patternDraws[0];
    EXPECT_EQ(icon.image, u"icon/fire.tga");
    EXPECT_EQ(icon.index, 0);
    EXPECT_FLOAT_EQ(icon.alpha, 1.0f);
    EXPECT_FLOAT_EQ(icon.matrix.m11, 2.0f);
    EXPECT_FLOAT_EQ(icon.matrix.m22, 3.0f);
    EXPECT_FLOAT_EQ(icon.matrix.m41, 100.0f) << "the translation is not scaled";
    EXPECT_FLOAT_EQ(icon.matrix.m42, 50.0f);
    EXPECT_EQ(icon.diffuse.ToARGB(), 0x80FF0000u);
    // GxIconPoolDraw takes a single colour and passes 0 as the additive one.
    EXPECT_EQ(icon.additive.ToARGB(), 0u);
    EXPECT_EQ(icon.blendMode, 2u);
    const auto& cell = fake.patternDraws[1];
    EXPECT_EQ(cell.index, 1);
    EXPECT_FLOAT_EQ(cell.matrix.m41, -4.0f);
    EXPECT_EQ(cell.additive.ToARGB(), 0x40102030u);
}

TEST_F(GxNcImageSetPoolTest, AGaugeShowsTheLeftFractionOfTheIcon) {
    GxIconPoolBuildIndex(GxNcImageSetPool::Add(u"uigis/ui_iconpool.gis"));
    // The "mana" cell is 40 wide, so each right edge is 40 times the fraction, truncated: 0.333
    // gives 13.32 and so 13. Negative fractions pass through as negative edges, and a fraction
    // that is not a number gives 0.
    const struct {
        double fraction;
        int32_t right;
    } rows[] = {
        {0.0, 0},    {0.5, 20},    {1.0, 40},
        {1.5, 60},  // not clamped: the clip reaches past the cell
        {0.333, 13}, {-0.25, -10}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& row : rows) {
        // Emptied for each row so that entry 0 below is the draw of this row.
        fake.patternDraws.clear();
        GxIconPoolDrawGauge(u"mana", GxVector3(200, 100, 1), 0xFF00FF00, row.fraction);
        // One draw is expected for every row, even those with a zero or negative width: the gauge
        // code does not skip empty clips.
        ASSERT_EQ(fake.patternDraws.size(), 1u);
        const auto& gauge = fake.patternDraws[0];
        EXPECT_TRUE(gauge.clipped);
        EXPECT_EQ(gauge.clip.left, 0);
        EXPECT_EQ(gauge.clip.top, 0);
        EXPECT_EQ(gauge.clip.right, row.right) << row.fraction;
        EXPECT_EQ(gauge.clip.bottom, 16);
        // The cell's top-left corner (its offset is 3, 5) lands on the position.
        EXPECT_FLOAT_EQ(gauge.matrix.m41, 197.0f);
        EXPECT_FLOAT_EQ(gauge.matrix.m42, 95.0f);
        EXPECT_FLOAT_EQ(gauge.matrix.m43, 1.0f);
        EXPECT_EQ(gauge.diffuse.ToARGB(), 0xFF00FF00u);
    }
    // 40 * 1e30 still fits a float but not an int32_t; the conversion saturates at the largest
    // value.
    EXPECT_EQ(GxIconPoolGaugeWidth(40, 1e30), std::numeric_limits<int32_t>::max());
}

}  // namespace
