// The core's layers, effect tasks and image-set pool over the real animation
// library: factories, snapshots and drawing.
#include "anim2d/nc_core_service.h"

#include <gtest/gtest.h>

#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/task_nc_effect.h"
#include "support/anim2d/anim2d_fixture.h"

namespace {

// One image with two cells: pattern 0 is 64 by 32 at the texture's origin, pattern 1 is 40 by 20
// at (64, 0) with trim offset (6, 2). The different sizes and the offset let a test tell which
// cell was loaded and where it was placed.
GxTestGis BackgroundSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"bg.png"};
    gis.images.push_back(
        {u"bg/sky.png", {GxTestPattern(0, 0, 0, 64, 32), GxTestPattern(0, 64, 0, 40, 20, 6, 2)}});
    return gis;
}

// A motion that ends at time 3 with a sound key at time 1, so the key falls neither on the first
// frame nor on the last. Its one layer shows the image from BackgroundSet, which ties the project
// to bg.gis.
GxTestGnc HitProject() {
    GxTestGnc gnc;
    gnc.imageSets = {u"bg.gis"};
    GxTestMotion m;
    m.name = u"hit";
    m.endTime = 3;
    m.layers = {GxTestImageLayer(u"spark", u"bg.gis", u"bg/sky.png")};
    m.tree = GxTestFlatTree(m.layers);
    GxNcSoundKey sound;
    sound.m_Time = 1;
    sound.m_SoundName = u"se/hit";
    m.soundKeys = {sound};
    gnc.groups.push_back({u"fx", {m}});
    return gnc;
}

// Runs the core against the real service and factories, with only the draw device and the sound
// player replaced by recorders.
class GxNcCoreServiceTest : public GxTestAnimFolder {
protected:
    void SetUp() override {
        GxTestAnimFolder::SetUp();
        Write("bg.gis", GxTestGisBytes(BackgroundSet()));
        Write("fx/hit.gnc", GxTestGncBytes(HitProject()));
        // Each setter returns what was installed before; the three results are kept so that
        // TearDown can put them back and no test leaks its recorders into the next.
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousDevice = GxNcSetDrawDevice(&device);
        m_PreviousPlayer = GxNcSetSystemSoundPlayer(&sounds);
        GxCore::SetInstance(&core);
        root = new GxTaskBase(core.CreateTaskManage());
    }
    void TearDown() override {
        // The task tree goes first, while the service, device, player and core instance its tasks
        // may use are still installed. The globals then go back in the reverse order of SetUp.
        core.DeleteTaskManage();
        GxNcImageSetPool::ReleaseAll();
        GxCore::SetInstance(nullptr);
        GxNcSetSystemSoundPlayer(m_PreviousPlayer);
        GxNcSetDrawDevice(m_PreviousDevice);
        GxSetAnim2DService(m_PreviousService);
        GxTestAnimFolder::TearDown();
    }

    GxRecordingNcDrawDevice device;
    GxRecordingSoundPlayer sounds;
    GxCore core;
    GxTaskBase* root = nullptr;

private:
    // May be null, which for the draw device means the graphics layer's own drawing; setting null
    // again restores that state.
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    GxNcDrawDevice* m_PreviousDevice = nullptr;
    GxNcSystemSoundPlayer* m_PreviousPlayer = nullptr;
};

// A second Add of a name returns the same set without another factory reference, so the count
// stays 1 and a single Release frees the set.
TEST_F(GxNcCoreServiceTest, ThePoolHoldsOneFactoryReferencePerName) {
    GxNcCrammedImageSet* set = GxNcImageSetPool::Add(u"bg.gis");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GxNcImageSetPool::Add(u"bg.gis"), set);
    EXPECT_EQ(set->GetRefCount(), 1);
    GxIconPoolBuildIndex(set);
    // The index key is the image's name without folder and extension: "bg/sky.png" is found as
    // "sky". Releasing the set must drop this entry too, or the lookup would return a dangling
    // image.
    EXPECT_EQ(GxIconPoolGetImage(u"sky"), set->FindOriginImage(u"bg/sky.png"));
    EXPECT_TRUE(GxNcImageSetPool::Release(u"bg.gis"));
    EXPECT_EQ(GxNcGetCrammedImageSetFactory().Find(u"bg.gis"), nullptr) << "the set is gone";
    EXPECT_EQ(GxIconPoolGetImage(u"sky"), nullptr);
}

TEST_F(GxNcCoreServiceTest, ALoadedLayerDrawsTheSameCellAsTheSavedOne) {
    auto* saved = new GxTaskLayer(root, nullptr, nullptr, 0);
    saved->SetPos(GxVector3(100, 200, 0));
    // The image is stored as "bg/sky.png", so this also checks that names match whatever their
    // case. Pattern 1 is the one 40 wide.
    ASSERT_TRUE(saved->LoadImagePattern(u"bg.gis", u"BG/Sky.png", 1, 0));
    EXPECT_EQ(saved->GetCurrentContent().m_Width, 40);
    saved->Update(0, 16'000);
    saved->Draw(0, kGxLayerRenderList);
    ASSERT_EQ(device.calls.size(), 1u);
    // A copy, not a reference: the recorded calls are cleared before the loaded layer draws.
    const GxNcDrawCall drawn = device.calls[0];
    EXPECT_FLOAT_EQ(drawn.points[0].x, 106.0f) << "the cell's trim offset";
    EXPECT_FLOAT_EQ(drawn.points[0].y, 202.0f);

    const std::string bytes = GxTestWriteContent(
        GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { EXPECT_TRUE(saved->SaveState(w)); });
    auto* loaded = new GxTaskLayer(root, nullptr, nullptr, 0);
    GxTestContentSource reader(GxTestContentReader::Binary, bytes);
    // The saved layer still holds its set here, so the loaded one must end up with the same
    // texture rather than a second copy.
    ASSERT_TRUE(loaded->LoadState(*reader));
    device.calls.clear();
    loaded->Update(0, 16'000);
    loaded->Draw(0, kGxLayerRenderList);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].texture, drawn.texture) << "the set is shared with the saved layer";
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(device.calls[0].points[i].x, drawn.points[i].x);
        EXPECT_FLOAT_EQ(device.calls[0].points[i].y, drawn.points[i].y);
    }
    EXPECT_FLOAT_EQ(device.calls[0].uv.left, drawn.uv.left);
    EXPECT_FLOAT_EQ(device.calls[0].uv.right, drawn.uv.right);

    // A pattern past the image's two: no size, nothing drawn.
    device.calls.clear();
    // Loading succeeds because the set and the image exist; only the pattern is missing, which
    // shows as width 0 and no draw call.
    EXPECT_TRUE(loaded->LoadImagePattern(u"bg.gis", u"bg/sky.png", 2, 0));
    EXPECT_EQ(loaded->GetCurrentContent().m_Width, 0);
    loaded->Update(0, 16'000);
    loaded->Draw(0, kGxLayerRenderList);
    EXPECT_TRUE(device.calls.empty());
    // Both layers hold the set, so it leaves the factory only once both are cleared.
    saved->Clear();
    loaded->Clear();
    EXPECT_EQ(GxNcGetCrammedImageSetFactory().Find(u"bg.gis"), nullptr);
}

TEST_F(GxNcCoreServiceTest, AnEffectPlaysItsSoundKeysOnTheirFramesAndGivesItsProjectBack) {
    auto* effect = new GxTaskNcEffectInstantLoad2D(root, nullptr, nullptr, 0);
    ASSERT_TRUE(effect->LoadAndStart(u"fx/hit.gnc", u"", u"fx", u"hit", 0, 0, 10, GxVector4(1, 1, 1, 0)));
    // The first update shows frame 0 and the second frame 1, where the key lies. The third ends
    // the effect, which must neither repeat the sound nor keep the project in the factory.
    effect->Update(0, 16'000);
    EXPECT_TRUE(sounds.played.empty());
    effect->Update(0, 16'000);
    EXPECT_EQ(sounds.played, (std::vector<GxWString>{u"sounds/se/hit"}));
    effect->Draw(0, kGxEffect2DRenderList);
    EXPECT_FALSE(device.calls.empty()) << "the spark layer is drawn";
    effect->Update(0, 16'000);
    EXPECT_TRUE(effect->IsDead());
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(GxNcGetProjectFactory().Find(u"fx/hit.gnc"), nullptr);
}

TEST_F(GxNcCoreServiceTest, ALayerTakesTheProjectsFirstGroup) {
    auto* layer = new GxTaskLayer(root, nullptr, nullptr, 0);
    GxWString group;
    // The group is passed empty and by reference: the layer fills in the name it chose.
    ASSERT_TRUE(layer->LoadNcAnimation(u"fx/hit.gnc", u"", group, u"hit", 0, 0));
    EXPECT_EQ(group, u"fx");
    EXPECT_TRUE(layer->HasContent());
    layer->Clear();
    EXPECT_EQ(GxNcGetProjectFactory().Find(u"fx/hit.gnc"), nullptr);
}

}  // namespace
