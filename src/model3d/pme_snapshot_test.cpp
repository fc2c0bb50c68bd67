// Model snapshots: static, animated and blended poses, the skeleton walk,
// skin palettes, bounds, lights and the effect's matrices.
#include "model3d/pme_snapshot.h"

#include <gtest/gtest.h>

#include "graphics/light.h"
#include "graphics/shader_effect.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_renderable.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

GxMatrix Translation(float x, float y, float z) {
    GxMatrix m;
    m.SetTranslationXYZ(x, y, z);
    return m;
}

GxVector3 Origin(const GxMatrix& m) {
    GxVector3 v;
    m.GetTranslation(v);
    return v;
}

void ExpectNear(const GxVector3& actual, float x, float y, float z) {
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}

void ExpectSameMatrix(const GxMatrix& a, const GxMatrix& b) {
    float fa[16];
    float fb[16];
    a.ToArray(fa);
    b.ToArray(fb);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(fa[i], fb[i], 1e-4f) << "element " << i;
}

// One key on a track of a part's animation node: a constant value.
void SnapshotKey(GxPmePartsBase& part, int32_t anime, int32_t track, float value) {
    GxPmeAnimeNodeBase* node = part.GetAnimeNode(anime);
    node->m_TotalDuration = 60;
    node->SetKeyCount(track, 1)->m_Value = value;
}

// Parts: 0 the root, 1 a skinned mesh, 2-4 a chain of three bones, 5 a spot
// light, 6 a second (rigid) mesh, 7 a point light.
struct Rig {
    GxPmeModel model;
    GxPmeMeshBase* skinned = nullptr;
    GxPmeMeshBase* rigid = nullptr;
    GxPmePartsBone* bones[3] = {};
    GxPmePartsLight* spot = nullptr;
    GxPmePartsLight* point = nullptr;

    explicit Rig(bool animated) {
        model.Create(u"rig");
        GxPmePartsSet& parts = *model.GetPartsSet();
        parts.m_UseSkin = true;
        skinned = parts.AddMeshPart(nullptr, u"body", false);
        GxPmeSkeletonNode* parent = parts.GetRootNode();
        for (int i = 0; i < 3; ++i) {
            bones[i] = parts.AddBone(parent, u"bone");
            parent = bones[i]->m_Node;
        }
        spot = parts.AddLight(parts.GetRootNode(), u"spot");
        rigid = parts.AddMeshPart(nullptr, u"second", false);
        point = parts.AddLight(parts.GetRootNode(), u"point");

        skinned->m_VertexLayerFlags = GXVERTEX_POSITION | GXVERTEX_SKIN;
        skinned->AllocLocalBoneTable(2);
        skinned->m_LocalBoneTable[0].m_PartsIndex = 2;
        skinned->m_LocalBoneTable[0].m_BindMatrix = Translation(0, 0, 5);
        skinned->m_LocalBoneTable[1].m_PartsIndex = 99;  // names no part
        skinned->m_MasterLocalBoneIndics[0] = 0;
        skinned->m_BoundSphere_Radius = 1.0f;
        rigid->m_AABBMin = GxVector3(-1, -1, -1);
        rigid->m_AABBMax = GxVector3(1, 1, 1);
        rigid->m_BoundSphere_Radius = 1.7320508f;
        rigid->m_PoseFirstFrame.m_Matrix = Translation(0, 3, 0);

        spot->m_LightType = 3;
        spot->m_IsStaticPose = true;
        spot->m_TargetPos = GxVector3(10, 0, 0);  // the light's own position once posed
        point->m_LightType = 1;
        point->m_FarAttenuationEnd = 6.0f;
        point->m_PoseFirstFrame.m_Matrix.SetScalingXYZ(2, 2, 2);

        if (!animated) return;
        for (auto& part : parts.m_Parts) part->AddAnimeNodes(2, false);
        // Animation 0: the first bone turned 90 degrees about Z; each bone one
        // unit along its parent's X. Animation 1: the first bone at 3 and the
        // skinned mesh hidden.
        SnapshotKey(*bones[0], 0, 1, 1.0f);
        SnapshotKey(*bones[0], 0, 6, 90.0f);
        SnapshotKey(*bones[0], 1, 1, 3.0f);
        for (int i = 1; i < 3; ++i) {
            SnapshotKey(*bones[i], 0, 1, 1.0f);
            SnapshotKey(*bones[i], 1, 1, 1.0f);
        }
        SnapshotKey(*skinned, 1, 0, 0.0f);
        SnapshotKey(*skinned, 1, 18, 4.0f);  // animation 1 also draws the mesh with material 4
    }
};

const GxMatrix kWorld = Translation(10, 0, 0);

TEST(PmeSnapshot, StaticPosesPlaceEachPartByItsFirstFrame) {
    Rig rig(false);
    GxPmeModelSnapShot snap;
    snap.SetupStatic(&rig.model, &kWorld);
    ASSERT_EQ(snap.GetUsedPartCount(), 8);
    EXPECT_EQ(snap.GetFirstMeshPart(), 1);
    ExpectNear(Origin(snap.GetPartSnapshot(6)->m_World), 10, 3, 0);
    // A static pose takes the world as it is.
    ExpectNear(Origin(snap.GetPartSnapshot(5)->m_World), 10, 0, 0);
    GxMatrix product;
    snap.GetPartSnapshot(6)->m_World.Multiply(product, snap.GetPartSnapshot(6)->m_InvWorld);
    ExpectSameMatrix(product, GxMatrix());
    EXPECT_EQ(snap.GetPartSnapshot(5)->m_Kind, GXPARTS_LIGHT);
    EXPECT_FALSE(snap.GetPartSnapshot(2)->m_Visible) << "bones are hidden parts";

    // Without geometry animation, SetupAnimated is SetupStatic, and Update changes nothing.
    GxPmeModelSnapShot animated;
    animated.SetupAnimated(&rig.model, &kWorld, 0, 10);
    animated.Update();
    for (int32_t i = 0; i < 8; ++i) {
        ExpectSameMatrix(animated.GetPartSnapshot(i)->m_World, snap.GetPartSnapshot(i)->m_World);
        EXPECT_EQ(animated.GetPartSnapshot(i)->m_BonePalette.size(),
                  snap.GetPartSnapshot(i)->m_BonePalette.size());
    }
    ExpectNear(animated.GetModelBox().min, snap.GetModelBox().min.x, snap.GetModelBox().min.y,
               snap.GetModelBox().min.z);
    ExpectNear(animated.GetModelBox().max, snap.GetModelBox().max.x, snap.GetModelBox().max.y,
               snap.GetModelBox().max.z);
}

// The chain: bone 0 turned 90 degrees about Z and moved one unit along X;
// each later bone one unit along its parent's X axis (now world Y).
TEST(PmeSnapshot, AnimatedBonesChainDownTheSkeleton) {
    Rig rig(true);
    GxPmeModelSnapShot snap;
    snap.SetupAnimated(&rig.model, &kWorld, 0, 10);
    snap.Update();
    ExpectNear(Origin(snap.GetPartSnapshot(2)->m_World), 11, 0, 0);
    ExpectNear(Origin(snap.GetPartSnapshot(3)->m_World), 11, 1, 0);
    ExpectNear(Origin(snap.GetPartSnapshot(4)->m_World), 11, 2, 0);
    EXPECT_EQ(snap.GetPartSnapshot(2)->m_Time, 10);
    EXPECT_FLOAT_EQ(snap.GetPartSnapshot(2)->m_Rotation.z, 90.0f);

    // Palettes: bind matrix times the bone's world matrix; an entry naming no
    // part is the identity.
    const GxPmePartsSnapShot& body = *snap.GetPartSnapshot(1);
    ASSERT_EQ(body.m_BonePalette.size(), 2u);
    GxMatrix expected;
    rig.skinned->m_LocalBoneTable[0].m_BindMatrix.Multiply(expected, snap.GetPartSnapshot(2)->m_World);
    ExpectSameMatrix(body.m_BonePalette[0], expected);
    ExpectSameMatrix(body.m_BonePalette[1], GxMatrix());

    // Skinned bounds: the sphere moved by the master bone's palette (the bind
    // matrix's 5 along Z turned into place), the box around it.
    ExpectNear(body.m_Sphere.centre, 11, 0, 5);
    EXPECT_NEAR(body.m_Sphere.radius, 1.0f, 1e-4f);
    ExpectNear(body.m_WorldCenter, 11, 0, 5);
    ExpectNear(body.m_Box.min, 10, -1, 4);
    // Rigid bounds: the box moved by the world matrix. The model box holds both.
    const GxPmePartsSnapShot& second = *snap.GetPartSnapshot(6);
    ExpectNear(second.m_Box.min, 9, -1, -1);
    ExpectNear(second.m_Box.max, 11, 1, 1);
    ExpectNear(snap.GetModelBox().min, 9, -1, -1);
    ExpectNear(snap.GetModelBox().max, 12, 1, 6);
    ExpectNear(snap.GetModelSphere().centre, 10.5f, 0, 2.5f);

    // A first master bone of -1 takes the rigid bounds.
    rig.skinned->m_MasterLocalBoneIndics[0] = -1;
    snap.Update();
    ExpectNear(snap.GetPartSnapshot(1)->m_WorldCenter, 10, 0, 0);
}

TEST(PmeSnapshot, BlendingMixesTwoAnimationsAndTakesVisibilityFromBAtHalf) {
    Rig rig(true);
    GxPmeModelSnapShot snap;
    snap.SetupBlended(&rig.model, &kWorld, 0, 0, 1, 0, 0.4f);
    snap.Update();
    EXPECT_TRUE(snap.GetPartSnapshot(1)->m_Visible) << "below 0.5 from A";
    snap.SetupBlended(&rig.model, &kWorld, 0, 0, 1, 0, 0.5f);
    snap.Update();
    EXPECT_FALSE(snap.GetPartSnapshot(1)->m_Visible) << "at 0.5 from B";
    EXPECT_FLOAT_EQ(snap.GetPartSnapshot(2)->m_Translation.x, 2.0f);
    // Halfway between 90 and 0 degrees about Z: bone 1 one unit along the 45 degree line.
    const GxVector3 first = Origin(snap.GetPartSnapshot(2)->m_World);
    const GxVector3 second = Origin(snap.GetPartSnapshot(3)->m_World);
    EXPECT_NEAR(second.x - first.x, 0.70710677f, 1e-4f);
    EXPECT_NEAR(second.y - first.y, 0.70710677f, 1e-4f);
    // The material override comes from A alone; a lump takes it when there is one.
    GxPmeLumpRenderable lump;
    lump.SetMaterial(u"own", 1, 0);
    EXPECT_EQ(lump.MaterialIndexFor(snap.GetPartSnapshot(1)), 1);
    snap.SetupBlended(&rig.model, &kWorld, 1, 0, 0, 0, 0.5f);
    EXPECT_EQ(lump.MaterialIndexFor(snap.GetPartSnapshot(1)), 4);
    EXPECT_EQ(lump.MaterialIndexFor(nullptr), 1);
}

TEST(PmeSnapshot, LightPartsFeedTheLightTable) {
    Rig rig(false);
    GxPmeModelSnapShot snap;
    snap.SetupStatic(&rig.model, &kWorld);
    GxLightTable table;
    snap.SubmitLights(table);
    ASSERT_EQ(table.m_SpotLightCount, 1);
    // A target at the light's position leaves the direction zero.
    ExpectNear(table.m_SpotLights[0].m_Dir, 0, 0, 0);
    ASSERT_EQ(table.m_PointLightCount, 1);
    ExpectNear(table.m_PointLights[0].m_LightSphere_Pos, 10, 0, 0);
    EXPECT_NEAR(table.m_PointLights[0].m_LightSphere_Radius, 12.0f, 1e-4f) << "range times the X scale";

    // Parts of other kinds and snapshots without a model submit nothing.
    snap.SubmitPartLight(table, 1);
    GxPmeModelSnapShot empty;
    empty.SubmitLights(table);
    EXPECT_EQ(table.m_PointLightCount + table.m_SpotLightCount, 2);
}

TEST(PmeSnapshot, ArraysOnlyGrowAndDetachKeepsThem) {
    Rig rig(true);
    GxPmeModelSnapShot snap;
    snap.SetupAnimated(&rig.model, &kWorld, 0, 0);
    EXPECT_EQ(snap.GetAllocatedPartCount(), 8);
    snap.SetChanged(false);
    snap.Detach();
    EXPECT_TRUE(snap.IsChanged());
    EXPECT_EQ(snap.GetModel(), nullptr);
    EXPECT_EQ(snap.GetAllocatedPartCount(), 8);
    EXPECT_EQ(snap.GetPartSnapshot(0), nullptr);
    snap.Update();  // no model: nothing
    GxPmeModel small;
    small.Create(u"small");
    small.GetPartsSet()->AddMeshPart(nullptr, u"only", false);
    snap.SetupStatic(&small, nullptr);
    EXPECT_EQ(snap.GetAllocatedPartCount(), 8) << "kept, only reset";
    EXPECT_EQ(snap.GetUsedPartCount(), 2);
    snap.Clear();
    EXPECT_EQ(snap.GetAllocatedPartCount(), 0);
    EXPECT_FLOAT_EQ(snap.GetScale(), 1.0f);
}

// The walk keeps its own stack: a chain far deeper than any call stack could
// take poses to its end.
TEST(PmeSnapshot, ADeepChainPosesWithoutRecursion) {
    GxPmeModel model;
    model.Create(u"deep");
    GxPmePartsSet& parts = *model.GetPartsSet();
    parts.AddMeshPart(nullptr, u"seed", false);
    GxPmeSkeletonNode* parent = parts.GetRootNode();
    constexpr int32_t kDepth = 10000;
    for (int32_t i = 0; i < kDepth; ++i) parent = parts.AddBone(parent, u"b")->m_Node;
    for (auto& part : parts.m_Parts) part->AddAnimeNodes(1, false);
    for (int32_t i = 0; i < kDepth; ++i) SnapshotKey(*parts.GetParts(2 + i), 0, 2, 1.0f);
    GxPmeModelSnapShot snap;
    snap.SetupAnimated(&model, nullptr, 0, 0);
    snap.Update();
    ExpectNear(Origin(snap.GetPartSnapshot(kDepth + 1)->m_World), 0, static_cast<float>(kDepth), 0);
}

class PmeSnapshotEffect : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxShaderInit();
    }
    void TearDown() override {
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxMatrix Value(GxShaderEffect& effect, int32_t scene, uint32_t element = 0) {
        GxMatrix out[2];
        EXPECT_EQ(kGxGpuOk, effect.GetEffect()->GetValue(effect.GetSceneParameter(scene), out,
                                                         sizeof(GxMatrix) * (element + 1)));
        return out[element];
    }
};

TEST_F(PmeSnapshotEffect, TransformsAndBonesGoToTheEffectsStore) {
    m_Folder.WriteFile("gx_default_skin.fx", "effect");
    GxShaderEffect effect;
    ASSERT_TRUE(effect.Load(m_Folder.Join(u"gx_default_skin.fx")));
    Rig rig(true);
    GxPmeModelSnapShot snap;
    snap.SetupAnimated(&rig.model, &kWorld, 0, 0);
    snap.Update();
    const GxPmePartsSnapShot& bone = *snap.GetPartSnapshot(3);
    const GxMatrix viewProj = Translation(0, 0, 7);
    ASSERT_TRUE(bone.SetTransforms(effect, viewProj));
    ExpectSameMatrix(Value(effect, 0), bone.m_World);
    ExpectSameMatrix(Value(effect, 1), bone.m_InvWorld);
    ExpectSameMatrix(Value(effect, 2), viewProj);
    GxMatrix wvp;
    bone.m_World.Multiply(wvp, viewProj);
    ExpectSameMatrix(Value(effect, 3), wvp);

    ASSERT_TRUE(bone.SetBones(effect));
    // No palette: the world matrix.
    ExpectSameMatrix(Value(effect, 4), bone.m_World);
    const GxPmePartsSnapShot& body = *snap.GetPartSnapshot(1);
    ASSERT_TRUE(body.SetBones(effect));
    ExpectSameMatrix(Value(effect, 4, 0), body.m_BonePalette[0]);
    ExpectSameMatrix(Value(effect, 4, 1), body.m_BonePalette[1]);
}

}  // namespace
