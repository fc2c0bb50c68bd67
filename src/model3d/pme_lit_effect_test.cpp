// The lit material effects drawn for real through the scene renderer, read
// back at 256x256: directional and hemisphere light, a point light's radius,
// fog, the device's alpha test, skinning against a CPU-skinned reference,
// and frame comparison skipping an unchanged frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "graphics/camera.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "graphics/texture_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

constexpr int kSize = 256;

// Geometry in memory, made into a GPU mesh part of a model.
struct Geometry {
    std::vector<GxPmeVertex> vertices;
    std::vector<uint32_t> indices;
};

Geometry Quad(float half, float z) {
    Geometry g;
    for (int i = 0; i < 4; ++i) {
        GxPmeVertex v;
        v.m_Pos = GxVector3(i & 1 ? half : -half, i & 2 ? -half : half, z);
        v.m_Normal = GxVector3(0, 0, -1);
        v.m_UV[0] = GxVector2(i & 1 ? 1.0f : 0.0f, i & 2 ? 1.0f : 0.0f);
        g.vertices.push_back(v);
    }
    g.indices = {0, 1, 2, 1, 3, 2};
    return g;
}

Geometry Sphere(float radius) {
    Geometry g;
    const int rings = 16, segments = 24;
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / segments;
            GxPmeVertex v;
            v.m_Normal =
                GxVector3(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            v.m_Pos = GxVector3(v.m_Normal.x * radius, v.m_Normal.y * radius, v.m_Normal.z * radius);
            g.vertices.push_back(v);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = static_cast<uint32_t>(r * (segments + 1) + s), b = a + segments + 1;
            g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return g;
}

// A strip from x 0 to 2 (height 0.4) in z 0: bone 0 moves x below 1, bone 1
// above, the middle column half and half.
Geometry Strip() {
    Geometry g;
    const int columns = 8;
    for (int c = 0; c <= columns; ++c) {
        for (int row = 0; row < 2; ++row) {
            GxPmeVertex v;
            const float x = 2.0f * static_cast<float>(c) / columns;
            v.m_Pos = GxVector3(x, row ? 0.2f : -0.2f, 0);
            v.m_Normal = GxVector3(0, 0, -1);
            const float w1 = x < 1.0f ? 0.0f : x > 1.0f ? 1.0f : 0.5f;
            v.m_Weight = GxVector4(1.0f - w1, w1, 0, 0);
            v.m_AffectBoneIndex = GxPoint4{0, 1, 0, 0};
            g.vertices.push_back(v);
        }
    }
    for (uint32_t c = 0; c < columns; ++c) {
        const uint32_t a = 2 * c;
        g.indices.insert(g.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    return g;
}

struct LitModel {
    GxPmeModel model;
    GxPmeMaterialRenderable* material = nullptr;

    LitModel(const Geometry& g, const GxWString& fx, bool skinned, uint32_t uvLayers = 0) {
        model.Create(u"lit");
        model.GetPartsSet()->m_UseSkin = skinned;
        GxPmeMeshMemory memory;
        memory.m_Name = u"body";
        memory.m_VertexLayerFlags = GXVERTEX_POSITION | (skinned ? GXVERTEX_SKIN : 0);
        memory.CreateLumps(1);
        GxPmeLumpMemory& lump = *memory.GetLump(0);
        const auto vertices = static_cast<int32_t>(g.vertices.size());
        const auto indices = static_cast<int32_t>(g.indices.size());
        EXPECT_TRUE(lump.Allocate(indices / 3, indices, vertices, static_cast<int32_t>(uvLayers), 1));
        lump.SetMaterial(u"mat", 0, 1);
        for (size_t i = 0; i < g.vertices.size(); ++i) lump.m_Vertices[i] = g.vertices[i];
        lump.AppendIndices(g.indices.data(), 0, indices, 0);
        if (skinned) {
            memory.AllocLocalBoneTable(2);
            memory.m_LocalBoneTable[0].m_PartsIndex = -1;
            memory.m_LocalBoneTable[1].m_PartsIndex = -1;
        }
        memory.ComputeBounds();
        auto* mesh =
            static_cast<GxPmeMeshRenderable*>(model.GetPartsSet()->AddMeshPart(nullptr, u"body", true));
        EXPECT_TRUE(mesh->CopyFrom(memory, mesh->m_Node));
        material = static_cast<GxPmeMaterialRenderable*>(model.GetMaterialSet()->AddMaterial(u"mat", true));
        material->m_RenderOrder = 0;
        material->m_Diffuse = GxFColor(1, 1, 1, 1);
        material->m_Ambient = GxFColor(1, 1, 1, 1);
        material->m_Specular = GxFColor(0, 0, 0, 1);
        material->m_Emissive = GxFColor(0, 0, 0, 1);
        EXPECT_TRUE(material->LoadShader(fx, skinned));
    }
    ~LitModel() { material->ReleaseAll(); }
};

struct Instance {
    GxPmeModelSnapShot snap;
    explicit Instance(const GxPmeModelBase& model, int32_t technique = 1) {
        snap.SetupStatic(&model, nullptr);
        snap.SetMaterialsOf(&model, 0);
        snap.SetTechniqueIndexAll(technique);
    }
};

uint32_t Red(uint32_t p) {
    return p >> 16 & 0xFF;
}
uint32_t Green(uint32_t p) {
    return p >> 8 & 0xFF;
}
uint32_t Grey(uint32_t p) {
    return (Red(p) + Green(p) + (p & 0xFF)) / 3;
}

class PmeLitEffectTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        GxGraphics::Settings().backBufferWidth = kSize;
        GxGraphics::Settings().backBufferHeight = kSize;
        m_Window = GxGpuHeadlessWindow::Create(kSize, kSize);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(Start());
        GxShaderInit();
        m_Folder.WriteFile("fx/gx_default.fx", "effect");
        m_Folder.WriteFile("fx/gx_default_skin.fx", "effect");
        GxCamera& camera = GxGraphics::GetCamera();
        camera.LookAt(GxVector3(0, 0, -5), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
        camera.SetPerspective(0.8f, 1.0f, 0.1f, 100.0f);
        camera.Update();
        // No light unless a test sets one.
        GxGraphics::SetDirectionalLight(GxFColor(0, 0, 0, 1), GxVector3(0, 0, 1));
        GxGraphics::SetHemisphereLight(GxFColor(0, 0, 0, 1), GxFColor(0, 0, 0, 1), GxVector3(0, 1, 0));
        GxGraphics::SetFogEnable(false);
        GxGraphics::GetLightTable().m_PointLightCount = 0;
        GxGraphics::GetLightTable().m_SpotLightCount = 0;
    }
    void TearDown() override {
        GxShaderTerm();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Fx() { return m_Folder.Join(u"fx") + u"/"; }

    // One frame: black, depth cleared, the snapshots through bucket 5.
    std::vector<uint32_t> Draw(std::vector<GxPmeModelSnapShot*> snaps,
                               const std::function<void()>& states = nullptr, bool read = true) {
        GxGpuDevice& d = *GxGraphics::Device();
        EXPECT_EQ(kGxGpuOk, d.BeginScene());
        d.Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF000000, 1.0f, 0);
        d.SetRenderState(kGxGpuRsZEnable, 0);
        d.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
        d.SetRenderState(kGxGpuRsAlphaBlendEnable, 0);
        d.SetRenderState(kGxGpuRsAlphaTestEnable, 0);
        if (states) states();
        GxPmeSceneRenderer renderer;
        renderer.SetFrustumCulling(false);
        for (GxPmeModelSnapShot* s : snaps)
            s->SubmitAll(renderer, false, 1.0f, nullptr, nullptr, false, -1, 0, 0);
        renderer.RenderBucket(5, 0);
        renderer.ClearCurrent();
        d.EndScene();
        return read ? ReadBackBuffer() : std::vector<uint32_t>();
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)];
    }
};

TEST_F(PmeLitEffectTest, SphereIsBrighterOnItsLitSide) {
    // The board's lights: a directional light travelling to +x and a dim
    // hemisphere; the sphere's -x side faces it, on the right of the picture
    // (the view is right-handed: looking along +z, +x is on the left).
    GxGraphics::SetDirectionalLight(GxFColor(1, 1, 1, 1), GxVector3(1, 0, 0));
    GxGraphics::SetHemisphereLight(GxFColor(0.2f, 0.2f, 0.2f, 1), GxFColor(0.1f, 0.1f, 0.1f, 1),
                                   GxVector3(0, 1, 0));
    LitModel sphere(Sphere(1.5f), Fx(), false);
    Instance a(sphere.model);
    const auto pixels = Draw({&a.snap});
    const uint32_t lit = Grey(At(pixels, 128 + 60, 128)), unlit = Grey(At(pixels, 128 - 60, 128));
    EXPECT_GT(lit, 150u);
    EXPECT_GT(unlit, 0u);  // the hemisphere's ambient
    EXPECT_LT(unlit, 60u);
    EXPECT_EQ(At(pixels, 2, 2), 0xFF000000u);  // outside the sphere
}

TEST_F(PmeLitEffectTest, PointLightReachesOnlyItsRadius) {
    GxGraphics::GetLightTable().AddPointLight(GxVector3(0, 0, -0.5f), 1.5f, GxFColor(1, 1, 1, 1), 200.0f);
    LitModel plane(Quad(2.0f, 0.0f), Fx(), false);
    Instance a(plane.model);  // "Lit": eight point lights
    const auto pixels = Draw({&a.snap});
    // Half the picture is 5 tan(0.4) = 2.11 units: the lit circle (radius
    // 1.41 on the plane) spans about 86 pixels from the centre.
    EXPECT_GT(Grey(At(pixels, 128, 128)), 100u);
    EXPECT_GT(Grey(At(pixels, 128 + 50, 128)), 0u);
    EXPECT_EQ(Grey(At(pixels, 128 + 105, 128)), 0u);
    EXPECT_EQ(Grey(At(pixels, 128, 128 + 105)), 0u);

    // "Basic" takes no point lights.
    Instance basic(plane.model, 0);
    EXPECT_EQ(Grey(At(Draw({&basic.snap}), 128, 128)), 0u);
}

TEST_F(PmeLitEffectTest, FogReachesItsColourAtItsEnd) {
    LitModel plane(Quad(2.0f, 0.0f), Fx(), false);
    plane.material->m_Emissive = GxFColor(1, 1, 1, 1);
    Instance a(plane.model);
    GxGraphics::SetFogColor(GxFColor(1, 0, 0, 1));
    GxGraphics::SetFogEnable(true);
    GxGraphics::SetFogRange(1.0f, 4.0f);  // the plane is 5 away: all fog
    EXPECT_EQ(At(Draw({&a.snap}), 128, 128) & 0xFFFFFF, 0xFF0000u);
    GxGraphics::SetFogRange(3.0f, 7.0f);  // halfway
    const uint32_t half = At(Draw({&a.snap}), 128, 128);
    EXPECT_EQ(Red(half), 255u);
    EXPECT_NEAR(static_cast<int>(Green(half)), 128, 6);
    GxGraphics::SetFogRange(10.0f, 20.0f);  // before the start: no fog
    EXPECT_EQ(At(Draw({&a.snap}), 128, 128) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PmeLitEffectTest, AlphaTestCutsTheTexture) {
    // Column u 0 red with alpha 0x40 (the right of the picture), column u 1 opaque green.
    const std::vector<uint32_t> texels = {0x40FF0000, 0xFF00FF00, 0x40FF0000, 0xFF00FF00};
    m_Folder.WriteFile("tex/readme.txt", "");
    ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"tex/cut.png"), 2, 2, texels.data()), 1);
    LitModel plane(Quad(2.0f, 0.0f), Fx(), false, 1);
    plane.material->m_Emissive = GxFColor(1, 1, 1, 1);
    plane.material->m_TextureCount = 1;
    plane.material->m_Textures[0].m_ShaderParamName = u"Texture0";
    plane.material->m_Textures[0].m_FileName = u"cut.png";
    plane.material->BindParameters();
    ASSERT_TRUE(plane.material->LoadTextures(m_Folder.Join(u"tex") + u"/", 1, GxGpuFormat::A8R8G8B8));
    Instance a(plane.model);

    const auto open = Draw({&a.snap});
    EXPECT_EQ(At(open, 186, 128) & 0xFFFFFF, 0xFF0000u);
    const auto cut = Draw({&a.snap}, [] {
        GxGpuDevice& d = *GxGraphics::Device();
        d.SetRenderState(kGxGpuRsAlphaTestEnable, 1);
        d.SetRenderState(kGxGpuRsAlphaRef, 128);
        d.SetRenderState(kGxGpuRsAlphaFunc, kGxGpuCmpGreaterEqual);
    });
    EXPECT_EQ(At(cut, 186, 128), 0xFF000000u);
    EXPECT_EQ(At(cut, 70, 128) & 0xFFFFFF, 0x00FF00u);

    // A material without a texture after it draws untextured, opaque.
    LitModel bare(Quad(2.0f, 0.0f), Fx(), false);
    bare.material->m_Emissive = GxFColor(1, 1, 1, 1);
    Instance b(bare.model);
    EXPECT_EQ(At(Draw({&a.snap, &b.snap}), 186, 128) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PmeLitEffectTest, SkinnedStripMatchesTheCpuReference) {
    GxGraphics::GetCamera().LookAt(GxVector3(1, 0.5f, -5), GxVector3(1, 0.5f, 0), GxVector3(0, 1, 0));
    GxGraphics::GetCamera().Update();
    // Bone 1 turns 90 degrees about z around the joint at x 1.
    GxMatrix to, turn, back, bend;
    to.SetTranslationXYZ(-1, 0, 0);
    turn.SetRotationZ(1.5707963f);
    back.SetTranslationXYZ(1, 0, 0);
    GxMatrix tmp;
    to.Multiply(tmp, turn);
    tmp.Multiply(bend, back);
    const GxMatrix palette[2] = {GxMatrix(), bend};

    LitModel skinned(Strip(), Fx(), true);
    skinned.material->m_Emissive = GxFColor(1, 1, 1, 1);
    Instance gpu(skinned.model);
    GxPmePartsSnapShot* part = gpu.snap.GetPartSnapshot(1);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->m_BonePalette.size(), 2u);
    part->m_BonePalette.assign(palette, palette + 2);
    EXPECT_EQ(gpu.snap.GetMaterialState(0)->GetEffect()->GetTechnique(1)->optionFlags & 1, 1);

    Geometry bent = Strip();
    for (GxPmeVertex& v : bent.vertices) {
        GxVector3 a, b;
        v.m_Pos.TransformPoint(a, palette[0]);
        v.m_Pos.TransformPoint(b, palette[1]);
        const float w0 = v.m_Weight.x, w1 = v.m_Weight.y;
        v.m_Pos = GxVector3(a.x * w0 + b.x * w1, a.y * w0 + b.y * w1, a.z * w0 + b.z * w1);
    }
    LitModel rigid(bent, Fx(), false);
    rigid.material->m_Emissive = GxFColor(1, 1, 1, 1);
    Instance cpu(rigid.model);

    const auto fromGpu = Draw({&gpu.snap});
    const auto fromCpu = Draw({&cpu.snap});
    auto covered = [](const std::vector<uint32_t>& p, int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && (At(p, x, y) & 0xFFFFFF) != 0;
    };
    // Every pixel one picture covers lies within a pixel of one the other covers.
    int count = 0, astray = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            for (const auto* pair : {&fromGpu, &fromCpu}) {
                const auto& mine = *pair;
                const auto& other = pair == &fromGpu ? fromCpu : fromGpu;
                if (!covered(mine, x, y)) continue;
                ++count;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) near = covered(other, x + dx, y + dy);
                astray += !near;
            }
        }
    }
    EXPECT_GT(count, 2000);  // the bent strip is on screen in both
    EXPECT_EQ(astray, 0);
    // The upper arm stands up at the joint (x 1, y 0.9: 24 pixels above the
    // centre); unbent, the strip would lie there.
    EXPECT_TRUE(covered(fromGpu, 128, 104));
    EXPECT_FALSE(covered(fromGpu, 90, 158));  // +x is on the left
    EXPECT_TRUE(covered(fromGpu, 180, 158));  // the lower arm stays
}

TEST_F(PmeLitEffectTest, UnchangedSecondFrameIsNotPresented) {
    GxGraphics::SetDirectionalLight(GxFColor(1, 1, 1, 1), GxVector3(1, 0, 0));
    LitModel sphere(Sphere(1.5f), Fx(), false);
    Instance a(sphere.model);
    GxGpuDevice& d = *GxGraphics::Device();
    ASSERT_TRUE(d.GetFrameComparison());
    Draw({&a.snap}, nullptr, false);
    GxGraphics::Present(nullptr, nullptr, nullptr);
    const GxGpuFrameStats before = d.GetFrameStats();
    Draw({&a.snap}, nullptr, false);
    GxGraphics::Present(nullptr, nullptr, nullptr);
    EXPECT_EQ(d.GetFrameStats().framesSkipped, before.framesSkipped + 1);
    EXPECT_EQ(d.GetFrameStats().framesPresented, before.framesPresented);

    // A changed light is a changed frame.
    GxGraphics::SetDirectionalLight(GxFColor(1, 0, 0, 1), GxVector3(1, 0, 0));
    Draw({&a.snap}, nullptr, false);
    GxGraphics::Present(nullptr, nullptr, nullptr);
    EXPECT_EQ(d.GetFrameStats().framesPresented, before.framesPresented + 1);
}

// The lit program is built once for each set of lights in use (a software
// rasterizer would otherwise run all sixteen light entries for every pixel):
// a light in any entry still shines, the same lights again build nothing,
// and a set seen before is not built again. The same holds for a material's
// highlights, which a black specular colour leaves out.
TEST_F(PmeLitEffectTest, EachSetOfLightsBuildsItsProgramOnce) {
    GxGpuDevice& d = *GxGraphics::Device();
    d.SetFrameComparison(false);
    LitModel plane(Quad(2.0f, 0.0f), Fx(), false);
    Instance a(plane.model);
    GxLightTable& lights = GxGraphics::GetLightTable();
    auto built = [&] { return d.GetFrameStats().programsBuilt; };

    const uint64_t start = built();
    EXPECT_EQ(Grey(At(Draw({&a.snap}), 128, 128)), 0u);
    const uint64_t unlit = built();
    EXPECT_EQ(unlit, start + 1);
    Draw({&a.snap});
    EXPECT_EQ(built(), unlit);

    // Two dark point lights before the one that shines: the third entry is read.
    lights.AddPointLight(GxVector3(0, 0, -0.5f), 1.5f, GxFColor(0, 0, 0, 1), 200.0f);
    lights.AddPointLight(GxVector3(0, 0, -0.5f), 1.5f, GxFColor(0, 0, 0, 1), 200.0f);
    lights.AddPointLight(GxVector3(0, 0, -0.5f), 1.5f, GxFColor(1, 1, 1, 1), 200.0f);
    EXPECT_GT(Grey(At(Draw({&a.snap}), 128, 128)), 100u);
    EXPECT_EQ(built(), unlit + 1);
    EXPECT_GT(Grey(At(Draw({&a.snap}), 128, 128)), 100u);
    EXPECT_EQ(built(), unlit + 1);

    lights.m_PointLightCount = 0;
    lights.AddSpotLight(GxVector3(0, 0, -1.0f), GxVector3(0, 0, 1), 3.0f, 1.0f, GxFColor(1, 1, 1, 1), 200.0f);
    EXPECT_GT(Grey(At(Draw({&a.snap}), 128, 128)), 30u);
    EXPECT_EQ(built(), unlit + 2);

    // Back to no lights: the program built first serves again.
    lights.m_SpotLightCount = 0;
    EXPECT_EQ(Grey(At(Draw({&a.snap}), 128, 128)), 0u);
    EXPECT_EQ(built(), unlit + 2);

    // A black specular colour leaves the highlights out; one that is not puts them in.
    GxGraphics::SetDirectionalLight(GxFColor(0.3f, 0.3f, 0.3f, 1), GxVector3(0, 0, 1));
    const uint32_t matte = Grey(At(Draw({&a.snap}), 128, 128));
    EXPECT_GT(matte, 0u);
    EXPECT_EQ(built(), unlit + 2);
    plane.material->m_Specular = GxFColor(1, 1, 1, 1);
    Instance shiny(plane.model);
    const uint32_t highlight = Grey(At(Draw({&shiny.snap}), 128, 128));
    EXPECT_GT(highlight, matte + 40);
    EXPECT_EQ(built(), unlit + 3);
}

}  // namespace
