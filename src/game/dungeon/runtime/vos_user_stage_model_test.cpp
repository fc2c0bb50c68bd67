// An object's model as the scene renderer receives it: one packet a lump in
// the bucket of its material's render order, with the object's world matrix
// and the intensity of the model's fade-in.
#include <gtest/gtest.h>

#include "game/dungeon/master/vos_stage_test_fixture.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// Builds a one-part model by hand, so that exactly one packet is expected for each submission. The
// door supplies only its world matrix and draw instances.
class VosObjectModelTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        // The base comes first, because the effects, the lump and the shader below are created on
        // its device.
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(StartWithModelEffects());
        GxCamera& camera = GxGraphics::GetCamera();
        camera.LookAt(GxVector3(0, 50, -100), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
        camera.SetPerspective(1.0f, 1.0f, 0.1f, 1000.0f);
        camera.Update();
        // One GPU mesh part of one lump, its material opaque (render order 1: bucket 6).
        m_Model.Create(u"door");
        auto* mesh =
            static_cast<GxPmeMeshRenderable*>(m_Model.GetPartsSet()->AddMeshPart(nullptr, u"body", true));
        // So large that the camera stays inside the sphere, and a visibility check cannot drop the
        // part.
        mesh->m_BoundSphere_Radius = 1000.0f;
        mesh->CreateLumps(1);
        ASSERT_TRUE(mesh->GetLump(0)->Create(1, 3, 3, GXVERTEX_POSITION, 0, 0, u"body"));
        // The lump names its material before that material exists; the same name used below ties
        // them together.
        mesh->GetLump(0)->SetMaterial(u"mat", 0, 0);
        auto* material =
            static_cast<GxPmeMaterialRenderable*>(m_Model.GetMaterialSet()->AddMaterial(u"mat", true));
        material->m_RenderOrder = 1;
        ASSERT_TRUE(material->LoadShader(m_Folder.Join(u"fx") + u"/", false));
    }
    void TearDown() override {
        // Users go before what they use: the renderer's packets, the door's instances, the
        // materials, the shader system and finally the device.
        m_Renderer.ClearAll();
        m_Door.ReleaseDrawInstances();
        for (auto& m : m_Model.GetMaterialSet()->m_Materials) m->ReleaseAll();
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }

    GxPmeModel m_Model;
    VosUserStageDoor m_Door;
    GxPmeSceneRenderer m_Renderer;
};

}  // namespace

TEST_F(VosObjectModelTest, TheModelIsSubmittedWithTheIntensityOfItsFadeIn) {
    m_Door.m_WorldMatrix.SetTranslationXYZ(5.0f, 0.0f, 7.0f);
    // Without a model no bucket may receive anything, whatever the other arguments are.
    m_Door.OrderModel(m_Renderer, nullptr, 1.0f, GxFColor(1, 1, 1, 1), 3);
    for (int32_t bucket = 0; bucket < kGxPmeBucketCount; ++bucket) {
        EXPECT_EQ(m_Renderer.GetBucket(bucket)->GetCount(), 0);
    }
    for (const float fade : {0.0f, 1.0f}) {
        SCOPED_TRACE(fade);
        // Empties the list from the previous round, which would otherwise make the count 2.
        m_Renderer.ClearCurrent();
        m_Door.OrderModel(m_Renderer, &m_Model, fade, GxFColor(1, 0.5f, 1, 1), 3);
        GxPmeSortedPacketList* list = m_Renderer.GetBucket(6);
        ASSERT_EQ(list->GetCount(), 1);
        auto* packet = static_cast<GxPmeRenderPacket*>(list->First()->m_Packet);
        // A fade of 0 still gives an intensity of 0.5 and a fade of 1 gives full intensity.
        EXPECT_FLOAT_EQ(packet->m_Alpha, fade == 0.0f ? 0.5f : 1.0f);
        // The half green and the 3 differ from neutral values, so they show that colour and draw
        // argument reach the packet.
        EXPECT_EQ(packet->m_Color.g, 0.5f);
        EXPECT_EQ(packet->m_PacketValue, 3);
        ASSERT_NE(packet->m_Snapshot, nullptr);
        EXPECT_EQ(packet->m_Snapshot->GetModel(), &m_Model);
        EXPECT_EQ(m_Door.m_pCurrentModel, &m_Model);
    }
    // No model: the snapshot is emptied and nothing more is submitted.
    m_Renderer.ClearCurrent();
    m_Door.OrderModel(m_Renderer, nullptr, 1.0f, GxFColor(1, 1, 1, 1), 0);
    EXPECT_EQ(m_Renderer.GetBucket(6)->GetCount(), 0);
    // The door must also let go of the model pointer, as it does not own the model.
    EXPECT_EQ(m_Door.m_pCurrentModel, nullptr);
}
