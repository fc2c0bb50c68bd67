/*
 * Builds a small animation project and a matching image set in memory, writes them as files into
 * the test folder and loads them through GxNcProjectEx::Load. The tests start from EffectProject,
 * some of them damage the model or its bytes, and then they look at the loaded motions with their
 * resolved pointers, at the captured log and at the image-set factory that projects share. A bad
 * name leaves a null pointer in a loaded model, while a bad header leaves no model. The factory
 * counts references, so how long a project lives decides what a later Find returns.
 */
#include "anim2d/nc_project.h"

#include <gtest/gtest.h>

#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_snapshot.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// One picture cut into two patterns. The layer "frame" refers to the second one by index 1, so the
// picture needs at least two.
GxTestGis UiSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"ui_0.png"};
    gis.images.push_back({u"button.png", {GxTestPattern(0, 0, 0, 100, 50), GxTestPattern(0, 0, 50, 20, 20)}});
    return gis;
}

// Group "effect" with motion "fire" (a picture layer, a frame layer in a small
// tree, a nested motion) and motion "spark"; the project names one image set.
GxTestGnc EffectProject() {
    GxTestGnc gnc;
    gnc.name = u"effect";
    // Only the file part of this path survives Load: with the image-set folder IMG it becomes
    // img/UI.gis. Layers therefore name the set as UI.gis, without folders.
    gnc.imageSets = {u"any/where/UI.gis"};
    gnc.stageCount = 3;

    GxTestMotion fire;
    fire.name = u"fire";
    fire.endTime = 30;
    fire.layers.push_back(GxTestImageLayer(u"frame", u"UI.gis", u"button.png", 1));
    fire.layers.push_back(GxTestImageLayer(u"picture", u"UI.gis", u"button.png"));
    GxNcLayer nested;
    nested.m_LayerName = u"child";
    nested.m_BlendMode = 0;
    nested.m_LoopMode = 2;
    nested.m_LastTime = 12;
    GxNcImageKey key;
    // Not zero, so the log line for a motion that is not found can be seen to print the key's own
    // time, as Time:3.
    key.m_Time = 3;
    key.m_MotionGroupName = u"effect";
    key.m_MotionName = u"spark";
    key.m_OffsetFrame = 2;
    nested.ImageKeys.push_back(key);
    nested.PositionKeys.push_back({});
    nested.PositionKeys[0].m_Value = GxVector4(1, 2, 3, 4);
    nested.PositionKeys[0].m_InterMode = 2;
    nested.PositionKeys[0].m_InterParam0 = 0.5f;
    nested.VertexColorKeys.push_back({});
    nested.VertexColorKeys[0].m_Value[4] = GxVector4(0.5f, 0.25f, 1, 1);
    fire.layers.push_back(nested);
    // The tree lists picture before frame, while the layer list holds frame at 0, picture at 1 and
    // child at 2. Since the two orders differ, a node given its position in the tree instead of
    // its layer's index would fail the checks.
    fire.tree = {{u"picture", {{u"child", {}}}}, {u"frame", {}}};
    GxNcSoundKey sound;
    sound.m_Time = 12;
    sound.m_SoundName = u"boom";
    fire.soundKeys.push_back(sound);
    GxNcEventKey event;
    event.m_Time = 4;
    event.m_EventID = 77;
    event.m_Param = u"shake";
    // The third track, so the two before it are empty and an event read into the wrong track
    // shows.
    fire.eventKeys[2].push_back(event);

    GxTestMotion spark;
    spark.name = u"spark";
    spark.endTime = 8;
    spark.layers.push_back(GxTestImageLayer(u"glow", u"UI.gis", u"button.png"));
    spark.tree = GxTestFlatTree(spark.layers);
    gnc.groups.push_back({u"effect", {fire, spark}});
    return gnc;
}

class ProjectTest : public GxTestAnimFolder {
protected:
    // Load acquires image sets from this same factory, so Find tells whether a project still holds
    // a set: it returns null once the last holder has released it.
    GxNcCrammedImageSetFactory& sets = GxNcGetCrammedImageSetFactory();
};

TEST_F(ProjectTest, LoadsTheModelAndResolvesItsReferences) {
    for (bool text : {true, false}) {
        SCOPED_TRACE(text ? "text" : "binary");
        Write("a/b/Effect.gnc", GxTestGncBytes(EffectProject(), text));
        Write("img/UI.gis", GxTestGisBytes(UiSet()));
        GxNcProjectEx project;
        // The extension and the folder are in another case than the files written above, so both
        // lookups have to ignore case. The folder comes back as img/, lower-cased and with a slash
        // added.
        ASSERT_TRUE(project.Load(u"a/b/Effect.GNC", u"IMG", true));
        EXPECT_EQ(project.GetRefCount(), 1);
        EXPECT_EQ(project.m_ProjectFolder, u"a/b/");
        EXPECT_EQ(project.m_ImageSetFolder, u"img/");
        EXPECT_EQ(project.m_ImageSetNames, (std::vector<GxWString>{u"img/UI.gis"}));
        EXPECT_EQ(project.m_ProjectName, u"effect");
        // The last of the ID fields in file order, so a field skipped or read twice before it
        // would shift this value.
        EXPECT_EQ(project.m_IssuableReserveID3, 7u);
        EXPECT_EQ(project.m_Stages.size(), 3u);

        GxNcCrammedImageSet* set = sets.Find(u"img/ui.gis");
        ASSERT_NE(set, nullptr);
        // The project counts once for the set, however many image keys refer to it: frame, picture
        // and glow all do.
        EXPECT_EQ(set->GetRefCount(), 1);
        GxNcMotion* fire = project.FindMotion(u"effect", u"fire");
        GxNcMotion* spark = project.FindMotion(u"effect", u"spark");
        ASSERT_TRUE(fire && spark);
        EXPECT_EQ(project.FindMotion(u"Effect", u"fire"), nullptr) << "names are case-sensitive";
        EXPECT_EQ(project.FindMotion(u"effect", u"none"), nullptr);
        EXPECT_EQ(fire->m_EndTime, 30);
        ASSERT_EQ(fire->m_Layers.size(), 3u);

        const GxNcLayer& frame = *fire->m_Layers[0];
        EXPECT_EQ(frame.ImageKeys[0].m_OriginImage, set->FindOriginImage(u"button.png"));
        EXPECT_EQ(frame.ImageKeys[0].m_PatternIndex, 1);
        const GxNcLayer& child = *fire->m_Layers[2];
        EXPECT_EQ(child.m_BlendMode, 0u);
        EXPECT_EQ(child.m_LastTime, 12);
        // The motion spark comes after fire in the file, so this pointer can only be set once both
        // motions have been read.
        EXPECT_EQ(child.ImageKeys[0].m_NestedMotion, spark);
        EXPECT_EQ(child.ImageKeys[0].m_OffsetFrame, 2);
        EXPECT_FLOAT_EQ(child.PositionKeys[0].m_Value.w, 4.0f);
        EXPECT_FLOAT_EQ(child.PositionKeys[0].m_InterParam0, 0.5f);
        EXPECT_FLOAT_EQ(child.VertexColorKeys[0].m_Value[4].y, 0.25f);
        ASSERT_EQ(fire->m_SoundKeys.size(), 1u);
        EXPECT_EQ(fire->m_SoundKeys[0].m_SoundName, u"boom");
        ASSERT_EQ(fire->m_EventKeys[2].size(), 1u);
        EXPECT_EQ(fire->m_EventKeys[2][0].m_Param, u"shake");
        EXPECT_EQ(fire->m_EventKeys[2][0].m_EventID, 77);

        // Tree: picture (with child) then frame, at the top level.
        GxNcLayerNode* root = fire->GetTreeRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_LayerIndex, 1);
        EXPECT_EQ(root->m_Layer, fire->m_Layers[1].get());
        ASSERT_NE(root->FirstChild(), nullptr);
        EXPECT_EQ(root->FirstChild()->m_LayerIndex, 2);
        ASSERT_NE(root->NextSibling(), nullptr);
        EXPECT_EQ(root->NextSibling()->m_LayerIndex, 0);
        EXPECT_EQ(root->NextSibling()->NextSibling(), nullptr);

        // The count goes from 1 to 0, which empties the object without deleting it, so the members
        // can still be read below.
        project.Release();
        EXPECT_EQ(project.m_MotionGroups.size(), 0u) << "a release to 0 empties the project";
        EXPECT_EQ(sets.Find(u"img/ui.gis"), nullptr) << "and gives its image sets back";
    }
}

TEST_F(ProjectTest, ReferencesThatDoNotResolveAreReported) {
    GxTestGnc gnc = EffectProject();
    GxTestMotion& fire = gnc.groups[0].motions[0];
    // The set itself is found here and only the picture in it is not. The log line repeats the set
    // and file names as the key holds them.
    fire.layers[0].ImageKeys[0].m_ImageFileName = u"missing.png";
    fire.layers[1].ImageKeys[0].m_ImageSetName = u"any/where/UI.gis";  // must be the file part
    // The group exists but has no motion of this name, so m_NestedMotion stays null.
    fire.layers[2].ImageKeys[0].m_MotionName = u"smoke";
    fire.layers.push_back(GxTestImageLayer(u"frame", u"UI.gis", u"button.png"));  // a second "frame"
    fire.tree.push_back({u"ghost", {}});
    Write("fx.gnc", GxTestGncBytes(gnc));
    Write("UI.gis", GxTestGisBytes(UiSet()));
    GxTestLogCapture log;
    GxNcProjectEx project;
    // References that do not resolve do not fail the load: the result is still true and the rest
    // of the model stays.
    ASSERT_TRUE(project.Load(u"fx.gnc", u"", true));

    GxNcMotion* m = project.FindMotion(u"effect", u"fire");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_Layers[0]->ImageKeys[0].m_OriginImage, nullptr);
    EXPECT_EQ(m->m_Layers[1]->ImageKeys[0].m_OriginImage, nullptr);
    EXPECT_EQ(m->m_Layers[2]->ImageKeys[0].m_NestedMotion, nullptr);
    EXPECT_TRUE(
        log.HasSlightError(u"画像が存在しません MotionGroup:effect Motion:fire Layer:frame Time:0 -> "
                           u"ImageSet:UI.gis File:missing.png\n"));
    EXPECT_TRUE(
        log.HasSlightError(u"画像が存在しません MotionGroup:effect Motion:fire Layer:picture Time:0 -> "
                           u"ImageSet:any/where/UI.gis File:button.png\n"));
    EXPECT_TRUE(
        log.HasSlightError(u"KeyFrameが存在しないモーションを参照しています MotionGroup:effect Motion:fire "
                           u"Layer:child Time:3 -> MotionGroup:effect Motion:smoke\n"));
    EXPECT_TRUE(log.HasError(u"LayerNotFound:ghost\n"));

    GxNcLayerNode* frameNode = m->GetTreeRoot()->NextSibling();
    EXPECT_EQ(frameNode->m_LayerIndex, 0) << "a repeated name resolves to the first layer";
    // The node for ghost stays in the tree with index -1 and no layer, so code that walks a tree
    // has to check m_Layer before using it.
    EXPECT_EQ(frameNode->NextSibling()->m_LayerIndex, -1);
    EXPECT_EQ(frameNode->NextSibling()->m_Layer, nullptr);
}

TEST_F(ProjectTest, UnreadableFilesLeaveAnEmptyProject) {
    std::string binary = GxTestGncBytes(EffectProject(), false);
    Write("z.gnc", "Z" + binary.substr(1));  // read as the binary form: the magic does not match
    Write("empty.gnc", "");
    // The image set exists on disk, so finding none in the factory below means it was not
    // acquired, not that the file was absent.
    Write("UI.gis", GxTestGisBytes(UiSet()));
    for (const char16_t* name : {u"z", u"empty", u"missing"}) {
        SCOPED_TRACE(GxWideToUtf8(name));
        GxNcProjectEx project;
        EXPECT_FALSE(project.Load(name, u"", true));
        EXPECT_EQ(project.GetRefCount(), 1);
        EXPECT_TRUE(project.m_MotionGroups.empty());
        EXPECT_EQ(sets.Find(u"ui.gis"), nullptr) << "no image set is acquired";
    }
}

// A set that could not be acquired is not given back: another project may hold it.
TEST_F(ProjectTest, OnlyAcquiredImageSetsAreGivenBack) {
    Write("a.gnc", GxTestGncBytes(EffectProject()));
    // Held by pointer so it can be destroyed in the middle of the test, while the second project
    // is still alive.
    auto first = std::make_unique<GxNcProjectEx>();
    GxTestLogCapture log;
    first->Load(u"a.gnc", u"", true);  // UI.gis does not exist yet
    Write("UI.gis", GxTestGisBytes(UiSet()));
    GxNcProjectEx second;
    second.Load(u"a.gnc", u"", true);
    GxNcCrammedImageSet* set = sets.Find(u"ui.gis");
    ASSERT_NE(set, nullptr);
    // The one reference to the set belongs to the second project. If the first released each name
    // in its list, the count would go from 1 to 0 here and the set would vanish under the second.
    first.reset();
    EXPECT_EQ(sets.Find(u"ui.gis"), set);
    EXPECT_FALSE(log.HasSlightError(u"You tried to release"));
}

TEST_F(ProjectTest, DamagedFilesLoadSafely) {
    GxTestLogCapture log;
    Write("UI.gis", GxTestGisBytes(UiSet()));
    for (bool text : {true, false}) {
        std::string bytes = GxTestGncBytes(EffectProject(), text);
        // Cuts of the binary form fall at 1, 4, 7, 10 and so on, which reaches each offset within
        // a four-byte value. The result of Load is not checked, as a cut file may or may not count
        // as loaded; the test is that loading and destruction run through.
        for (size_t cut = 1; cut < bytes.size(); cut += text ? 13 : 3) {
            Write("cut.gnc", bytes.substr(0, cut));
            GxNcProjectEx project;
            project.Load(u"cut.gnc", u"", true);
        }
    }
    // Flipped bytes of the binary form: whatever loads also evaluates.
    std::string bytes = GxTestGncBytes(EffectProject(), false);
    // Starts behind the seven characters of the magic, so the damage reaches the body instead of
    // being turned away at the first check.
    for (size_t at = 8; at < bytes.size(); at += 5) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        Write("flip.gnc", damaged);
        GxNcProjectEx project;
        project.Load(u"flip.gnc", u"", true);
        for (const auto& group : project.m_MotionGroups) {
            for (const auto& motion : group->m_Motions) {
                GxNcMotionSnapShotEx snapshot;
                // For the undamaged "fire", which ends at 30, these are a frame before the start,
                // the first, one inside and one past the end.
                for (int32_t frame : {-5, 0, 13, 40}) {
                    snapshot.Update(&project, motion.get(), frame, {}, nullptr, 1, GxFColor(1, 1, 1, 1), 4,
                                    nullptr);
                }
            }
        }
    }

    GxTestGnc deep = EffectProject();
    GxTestTreeNode node{u"picture", {}};
    // Each pass wraps the chain in one more node, which makes 301 levels. The name is that of a
    // real layer, so depth is the only thing wrong with the tree.
    for (int i = 0; i < 300; ++i) node = GxTestTreeNode{u"picture", {node}};
    deep.groups[0].motions[0].tree = {node};
    deep.stageCount = 4000000000u;
    Write("deep.gnc", GxTestGncBytes(deep, false));
    GxNcProjectEx project;
    EXPECT_TRUE(project.Load(u"deep.gnc", u"", true)) << "the header matched";
    EXPECT_EQ(project.FindMotion(u"effect", u"fire"), nullptr)
        << "the motion whose tree is too deep is dropped";
    EXPECT_TRUE(log.HasError(u"GxNcProjectEx::Load/"));
}

TEST_F(ProjectTest, StageCountBeyondTheFileIsRefused) {
    GxTestGnc gnc = EffectProject();
    // Fits in 32 bits but is far more than the file could hold, so the reader has to refuse the
    // count before it sizes m_Stages.
    gnc.stageCount = 4000000000u;
    Write("s.gnc", GxTestGncBytes(gnc, false));
    GxTestLogCapture log;
    GxNcProjectEx project;
    EXPECT_TRUE(project.Load(u"s.gnc", u"", false));
    EXPECT_TRUE(project.m_Stages.empty());
    EXPECT_TRUE(log.HasError(u"GxNcProjectEx::Load/ステージ数が不正です (4000000000)\n"));
    // Motion groups come before the stage list in the file, so they have been read by the time the
    // count is refused.
    EXPECT_NE(project.FindMotion(u"effect", u"fire"), nullptr) << "what came before stays";
}

}  // namespace
