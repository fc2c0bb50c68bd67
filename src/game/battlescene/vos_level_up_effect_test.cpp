// The level-up staging over a fixture staging project: one effect per slot,
// placed by its form, restarted together, made again once played out.
#include "game/battlescene/vos_level_up_effect.h"

#include <gtest/gtest.h>

#include "core/anim2d_test_fixture.h"
#include "core/task_folder.h"
#include "core/ui_test_fixture.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/core/vos_user_config.h"

namespace {

class VosLevelUpEffectTest : public testing::Test {
protected:
    // The two motions differ in length, 30 frames against 20, so a motion's frame count tells the
    // tests which form was chosen.
    VosLevelUpEffectTest() {
        fake.AddProject(u"gnc/EFE_STAGING.gnc").groups = {
            {u"00", {{u"EFE_LEVELUP01", {30}}, {u"EFE_LEVELUP02", {20}}}}};
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        folder = new GxTaskFolder(world.root, u"$EFFECT_ONCE:SeqVosResult", nullptr, 0);
    }
    ~VosLevelUpEffectTest() override {
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
    }
    // The cast gives null for a task of another type, so a non-null slot proves the effect's class
    // as well as its name and index.
    VosTaskBattleNcEffectInstant2D* Slot(int32_t index) {
        return dynamic_cast<VosTaskBattleNcEffectInstant2D*>(folder->FindTaskLocal(u"effect_levelup", index));
    }
    // Each pass steps every living child by 16'667 microseconds, about a sixtieth of a second.
    // Dead tasks are reaped only after the walk, because removing one during it would break the
    // sibling link the loop follows next.
    void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            for (GxTaskBase* t = folder->GetFirstChild(); t != nullptr; t = t->GetNextSibling()) {
                if (!t->IsDead()) t->Update(0, 16'667);
            }
            world.manager->ReapDeadTasks(folder->GetFirstChild());
        }
    }

    GxFakeAnim2DScope anim;
    GxFakeAnim2DService& fake = anim.service;
    GxUITestWorld world;
    VosUserConfig m_Config;
    VosUserConfig* m_PreviousConfig = nullptr;
    GxTaskFolder* folder = nullptr;
};

TEST_F(VosLevelUpEffectTest, EachSlotPlaysItsFormOnceAndPlayingSlotsRestartTogether) {
    VosPlayLevelUpEffect(folder, GxVector3(100, 200, 0), 2, true);
    VosPlayLevelUpEffect(folder, GxVector3(100, 200, 0), 0, false);
    VosTaskBattleNcEffectInstant2D* upper = Slot(2);
    VosTaskBattleNcEffectInstant2D* lower = Slot(0);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // The upper form adds (130, 181) to (100, 200), which gives (230, 381); the lower one adds
    // (44, 62), which gives (144, 262).
    EXPECT_EQ(upper->GetWorldPos(), GxVector3(230, 381, 0));
    EXPECT_EQ(lower->GetWorldPos(), GxVector3(144, 262, 0));
    EXPECT_EQ(upper->m_Z, 13000.0f);
    EXPECT_EQ(fake.GetMotionFrameCount(upper->GetMotion()), 30);
    EXPECT_EQ(fake.GetMotionFrameCount(lower->GetMotion()), 20);
    EXPECT_FALSE(upper->m_IsLoop);
    // One reference for each of the two effects.
    EXPECT_EQ(fake.FindProject(u"gnc/EFE_STAGING.gnc")->refs, 2);

    // Ten frames leave both motions, of 30 and 20, unfinished, so the second request meets two
    // playing slots.
    Frames(10);
    EXPECT_EQ(upper->GetFrame(), 10);
    VosPlayLevelUpEffect(folder, GxVector3(100, 200, 0), 2, true);
    EXPECT_EQ(folder->GetChildCount(), 2) << "a playing slot is not started twice";
    EXPECT_EQ(upper->GetFrame(), 0);
    // Only slot 2 was asked for again, yet slot 0 goes back to its first frame too.
    EXPECT_EQ(lower->GetFrame(), 0);

    // Played out and deleted, the slot's effect is made again; the project goes back with each.
    Frames(40);
    // Both effects began again at frame 0, so 40 frames outlast the longer motion of 30 and both
    // are reaped.
    EXPECT_EQ(folder->GetChildCount(), 0);
    EXPECT_EQ(fake.FindProject(u"gnc/EFE_STAGING.gnc")->refs, 0);
    VosPlayLevelUpEffect(folder, GxVector3(0, 0, 0), 2, true);
    ASSERT_NE(Slot(2), nullptr);
    EXPECT_EQ(Slot(2)->GetFrame(), 0);
}

TEST_F(VosLevelUpEffectTest, AMissingStagingMotionOrFolderShowsNothing) {
    // The project stays but has no motions left: the effect is still made and can be found,
    // already dead, until the next reaping.
    fake.FindProject(u"gnc/EFE_STAGING.gnc")->groups.clear();
    VosPlayLevelUpEffect(folder, GxVector3(), 1, false);
    ASSERT_NE(Slot(1), nullptr);
    EXPECT_TRUE(Slot(1)->IsDead());
    Frames(2);
    EXPECT_EQ(folder->GetChildCount(), 0);
    EXPECT_EQ(fake.FindProject(u"gnc/EFE_STAGING.gnc")->refs, 0);
    // Nothing to compare here: the call only has to return without a folder.
    VosPlayLevelUpEffect(nullptr, GxVector3(), 1, false);
}

}  // namespace
