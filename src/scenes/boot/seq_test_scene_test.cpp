// The test scene: its restore scene, the 59 background loads and their
// counter, which start again after a visit elsewhere, and its clicks.
#include "scenes/boot/seq_test_scene.h"

#include <gtest/gtest.h>

#include "core/shared_asset.h"
#include "support/scenes/system_scenes_test_fixture.h"

namespace {

// Builds a world with an asset manager and its scene scope, the scene under test, and two
// recording scenes under the names its clicks ask for.
class SeqTestTest : public GxSystemScenesFixture {
public:
    SeqTestTest() {
        Build(false);
        GxSharedAssetManage* assets = world.core.CreateSharedAssetManage();
        // Must exist before the scene is entered, or its slots would all stay null.
        assets->CreateScope(GxSharedAssetManage::kScopeScene);
        new GxRecordingScene(world.root, u"SeqSave");
        new GxRecordingScene(world.root, u"SeqConfig");
        test = new SeqTest(world.root);
    }
    ~SeqTestTest() override { world.core.GetSharedAssetManage()->Flush(); }
    void Enter() {
        world.manager->ChangeSequence(0, test, 0, 0);
        Pass();
    }
    int32_t FilledSlots() const {
        int32_t filled = 0;
        // Goes over all 60 slots, so a result of 59 also shows that one stays empty.
        for (int32_t i = 0; i < SeqTest::kSlotCount; ++i) filled += test->GetSlot(i) ? 1 : 0;
        return filled;
    }

    SeqTest* test = nullptr;
};

TEST_F(SeqTestTest, EnteringQueuesTheImagesAndALeftClickOpensTheSaveScene) {
    // Starts from another name, so the check below proves that entering overwrote it.
    Data().m_RestoreSequence = u"SeqVynMain";
    Enter();
    EXPECT_EQ(Data().m_RestoreSequence, u"SeqTest") << "a save made from here restores here";
    EXPECT_EQ(test->GetCounterText(), u"Loading   0/ 59");
    EXPECT_EQ(FilledSlots(), 59);
    EXPECT_EQ(test->GetSlot(0),
              world.core.GetSharedAssetManage()->GetScope(1)->FindTexture(u"cg/bg/dummy_01.png"));

    EXPECT_EQ(world.manager->DispatchMouseLeftDown(GxVector2(10.0f, 10.0f), 0), 0) << "never consumed";
    // The first pass delivers the click and leaves the scene change pending; the second makes it
    // current.
    Pass();
    Pass();
    EXPECT_EQ(Current(), u"SeqSave");
    EXPECT_EQ(FilledSlots(), 0) << "the scope let the images go";
    EXPECT_EQ(world.core.GetSharedAssetManage()->GetScope(1)->GetAssetCount(), 0u);

    Enter();
    // The two visits queue 118 loads together, so 59 shows that the count started over.
    EXPECT_EQ(test->GetCounterText(), u"Loading   0/ 59") << "the loads start again";
    EXPECT_EQ(FilledSlots(), 59);
}

TEST_F(SeqTestTest, ARightClickOpensTheSettings) {
    Enter();
    EXPECT_EQ(world.manager->DispatchMouseRightDown(GxVector2(10.0f, 10.0f), 0), 0);
    Pass();
    EXPECT_EQ(Pending(), u"SeqConfig");
}

}  // namespace
