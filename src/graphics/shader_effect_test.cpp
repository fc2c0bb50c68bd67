// Shader effects chosen by their files, technique lists and selection, the
// parameter store, parameter elements, the shader factory and post effects
// (the bicubic one by readback).
#include "graphics/shader_effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "graphics/post_effect.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "graphics/texture.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// Adds the shader globals to the device fixture, and small helpers that put effect files in the
// test folder and read values back from the gpu effect.
class GraphicsShader : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        // The base fixture and the device come first, then GxShaderInit makes the effect pool and
        // prefers compiled files. Slight errors must not be skipped, because the factory test
        // looks for two of them in the log.
        ASSERT_TRUE(Start());
        GxShaderInit();
        GxSetSkipSlightError(false);
    }
    void TearDown() override {
        // Reverse order of SetUp: the factory is emptied and the pool dropped before the base
        // fixture is torn down.
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }
    // The default text is a mere filler: the effect is selected by the file's name, so only the
    // presence of the file matters. A technique list is the exception and passes real text.
    GxWString File(const char* name, const std::string& text = "effect") {
        m_Folder.WriteFile(name, text);
        return m_Folder.Join(GxUtf8ToWide(name));
    }
    // The array comes by reference, so sizeof gives its full size: float[4] reads 16 bytes,
    // float[8][4] reads 128. A failed assertion leaves only this helper, and the test goes on.
    template <typename Array>
    static void Value(GxShaderEffect& effect, const char16_t* name, Array& out) {
        ASSERT_EQ(kGxGpuOk, effect.GetEffect()->GetValue(effect.FindParameter(name), &out, sizeof out));
    }
};

TEST_F(GraphicsShader, TheFileChoiceSelectsTheBuiltInEffect) {
    GxTestLogCapture log;
    GxShaderEffect effect;
    // Neither file: the compiled form is preferred, so the source is the one missing.
    EXPECT_FALSE(effect.Load(m_Folder.Join(u"gx_default")));
    EXPECT_TRUE(log.HasError(u"gx_default.fx\" "));
    // A failed load still registers the effect and takes a reference, so the caller has to release
    // it just like a loaded one.
    EXPECT_EQ(effect.GetRefCount(), 1);  // registered all the same
    File("gx_default.fxbin");
    // The name says ".fx" while only the ".fxbin" exists, so the extension in the name does not
    // decide which form is loaded.
    EXPECT_TRUE(effect.Load(m_Folder.Join(u"gx_default.fx")));
    EXPECT_EQ(effect.GetObjectType(), OBJTYPE_SHADEREFFECT);
    File("fx_only/gx_default.fx");
    // Here only the source exists, so the preference for the compiled form has to fall back to it.
    EXPECT_TRUE(effect.Load(m_Folder.Join(u"fx_only/gx_default")));
    // A found file of an effect this system does not know fails as a missing one.
    File("water.fx");
    EXPECT_FALSE(effect.Load(m_Folder.Join(u"water.fx")));
    EXPECT_TRUE(log.HasError(u"Error/GxShaderEffect CreateFromFile Failed(Name:\""));
    effect.Release();
}

TEST_F(GraphicsShader, TechniqueListsTablesAndSelection) {
    File("gx_default.fx");
    GxShaderEffect all;
    // Loaded before the ".tcl" file is written, so this effect gets every technique in the
    // effect's own order.
    ASSERT_TRUE(all.Load(m_Folder.Join(u"gx_default")));
    ASSERT_EQ(all.GetTechniqueCount(), 3u);
    EXPECT_EQ(all.GetTechnique(1)->name, u"Lit");
    EXPECT_EQ(all.GetTechnique(1)->maxPointLight, 8);
    EXPECT_EQ(all.GetTechnique(2)->optionFlags, 12);
    EXPECT_EQ(all.GetTechnique(3), nullptr);
    EXPECT_EQ(all.GetTechnique(-1), nullptr);
    EXPECT_EQ(all.GetTechniquePassCount(-1), 0u);
    EXPECT_EQ(all.GetTechniquePassCount(9), 0u);
    EXPECT_FALSE(all.SetTechnique(3));
    EXPECT_NE(all.GetSceneParameter(0), 0u);
    EXPECT_EQ(all.GetSceneParameter(0), all.FindParameter(u"MatWorld"));
    EXPECT_NE(all.GetSceneParameter(21), 0u);
    // Index 22 is the extra last slot of the handle table, which stands for no parameter and reads
    // as handle 0.
    EXPECT_EQ(all.GetSceneParameter(22), 0u);
    EXPECT_EQ(all.GetSceneParameter(4), 0u);  // bones only in the skinned variant
    EXPECT_NE(all.GetMaterialParameter(9), 0u);
    EXPECT_EQ(all.FindParameter(u"matworld"), 0u);  // exact names only

    // Flags to expected index. Wanting 8 gives technique 2, whose flags 12 = 8 + 4 contain that
    // bit plus one more; 1 and 2 share no bit with 12 and give -1 instead of a technique that
    // lacks the option.
    const struct {
        int32_t wanted;
        int32_t chosen;
    } choices[] = {{0, 0}, {4, 1}, {12, 2}, {8, 2}, {1, -1}, {2, -1}};
    for (const auto& c : choices) EXPECT_EQ(all.SelectTechnique(c.wanted), c.chosen) << c.wanted;

    // The list's order sets the indices, while the blank line and the unknown name are dropped.
    // Four lines thus leave two techniques, LitFog at 0 and Basic at 1.
    File("gx_default.tcl", "LitFog\n\nMissing\nBasic\n");
    GxShaderEffect listed;
    ASSERT_TRUE(listed.Load(m_Folder.Join(u"gx_default.fx")));
    ASSERT_EQ(listed.GetTechniqueCount(), 2u);
    EXPECT_EQ(listed.GetTechnique(0)->name, u"LitFog");
    EXPECT_EQ(listed.GetTechnique(1)->name, u"Basic");
    EXPECT_EQ(listed.FindTechnique(u"Basic"), 1);
    // Lit exists in the effect but is not in the list, so it can't be found here.
    EXPECT_EQ(listed.FindTechnique(u"Lit"), -1);
    all.Release();
    listed.Release();
}

TEST_F(GraphicsShader, FogLightAndCameraValuesReachTheStore) {
    File("gx_default.fx");
    GxShaderEffect effect;
    ASSERT_TRUE(effect.Load(m_Folder.Join(u"gx_default")));
    GxGraphics::SetFogEnable(true);
    // The second value is 1 / (end - start): 1 / (0.75 - 0.5) = 4.
    GxGraphics::SetFogRange(0.5f, 0.75f);
    ASSERT_TRUE(effect.SetFog());
    float fog[4];
    Value(effect, u"FogParam", fog);
    EXPECT_FLOAT_EQ(fog[0], 0.5f);
    EXPECT_FLOAT_EQ(fog[1], 4.0f);
    // With equal start and end the factor becomes 0 instead of a division by zero.
    GxGraphics::SetFogRange(0.5f, 0.5f);
    ASSERT_TRUE(effect.SetFog());
    Value(effect, u"FogParam", fog);
    EXPECT_FLOAT_EQ(fog[1], 0.0f);
    GxGraphics::SetFogEnable(false);

    // The direction has length 2 and must reach the effect normalised, hence z = 1 below.
    GxGraphics::SetDirectionalLight(GxFColor(1, 0.5f, 0.25f, 1), GxVector3(0, 0, 2));
    ASSERT_TRUE(effect.SetDirectionalLight());
    float dir[4];
    Value(effect, u"DirLightDir", dir);
    EXPECT_FLOAT_EQ(dir[2], 1.0f);
    ASSERT_TRUE(effect.SetHemisphereLight());
    float ground[4];
    Value(effect, u"GroundColor", ground);
    EXPECT_FLOAT_EQ(ground[0], 0.2f);
    ASSERT_TRUE(effect.SetCamera(GxVector3(1, 2, 3), GxVector3(0, 0, 1)));
    float camera[4];
    Value(effect, u"CameraPos", camera);
    EXPECT_FLOAT_EQ(camera[2], 3.0f);

    GxLightTable& table = GxGraphics::GetLightTable();
    // The light table is shared through GxGraphics, so its counts are zeroed first; lights left in
    // it would shift the slots checked below.
    table.m_PointLightCount = 0;
    for (int i = 0; i < 5; ++i)
        table.AddPointLight(GxVector3(static_cast<float>(i), 0, 0), 3.0f, GxFColor(1, 1, 1, 1), 100.0f);
    table.m_SpotLightCount = 0;
    table.AddSpotLight(GxVector3(), GxVector3(0, -1, 0), 5.0f, 90.0f, GxFColor(1, 0, 0, 1), 50.0f);
    // The result is the technique's limit of 8, not the 5 lights in the table. Slot 4 holds the
    // fifth light with x = 4 and its range 3 in w; slot 5 has no light and is zero.
    EXPECT_EQ(effect.SetPointLights(1, false), 8);
    float points[8][4];
    Value(effect, u"PointLightPos", points);
    EXPECT_FLOAT_EQ(points[4][0], 4.0f);
    EXPECT_FLOAT_EQ(points[4][3], 3.0f);
    EXPECT_FLOAT_EQ(points[5][3], 0.0f);
    Value(effect, u"PointLightColor", points);
    EXPECT_FLOAT_EQ(points[0][3], 0.5f);  // intensity / 200
    EXPECT_EQ(effect.SetSpotLights(1, false), 8);
    float spots[8][4];
    Value(effect, u"SpotLightDir", spots);
    // The angle travels in w, turned from 90 degrees into pi / 2 radians.
    EXPECT_NEAR(spots[0][3], 1.5707963f, 1e-6f);
    // Lights off writes zeros; no technique changes nothing.
    EXPECT_EQ(effect.SetPointLights(1, true), 8);
    Value(effect, u"PointLightPos", points);
    EXPECT_FLOAT_EQ(points[4][0], 0.0f);
    table.AddPointLight(GxVector3(9, 9, 9), 1.0f, GxFColor(), 1.0f);
    EXPECT_EQ(effect.SetPointLights(-1, false), 0);
    Value(effect, u"PointLightPos", points);
    EXPECT_FLOAT_EQ(points[0][0], 0.0f);
    EXPECT_EQ(effect.SetPointLights(0, false), 0);  // Basic takes no point lights
    // The table outlives this effect, so it is emptied again for later tests.
    table.m_PointLightCount = 0;
    table.m_SpotLightCount = 0;
    effect.Release();
}

// Each parameter pairs a writer with the reader for the same form, binary or text.
class GraphicsShaderParamStream
    : public ::testing::TestWithParam<std::pair<GxTestContentWriter, GxTestContentReader>> {};

TEST_P(GraphicsShaderParamStream, ElementsRoundTripByTheirType) {
    GxShaderParamElement floats;
    floats.m_ParamName = u"Glow";
    floats.m_ParamType = 3;
    floats.m_Flags = 0x10;
    const float values[4] = {1.0f, 0.5f, 0.25f, 0.0f};
    // The words are raw 32-bit storage. Type 3 lies in the float range 1 to 5, so they hold float
    // bit patterns, copied here without conversion.
    std::memcpy(floats.m_Words, values, sizeof values);
    GxShaderParamElement ints;
    ints.m_ParamName = u"Count";
    // The type stays 0, outside the float range, so this word is a plain integer.
    ints.m_Words[0] = 7;
    // Both elements go into one stream back to back. Reading them in the same order also shows
    // that the first read stops exactly where the second element starts.
    const std::string bytes = GxTestWriteContent(GetParam().first, [&](GxContentWriterBase& w) {
        EXPECT_TRUE(floats.Write(w));
        EXPECT_TRUE(ints.Write(w));
    });
    GxTestContentSource source(GetParam().second, bytes);
    GxShaderParamElement a;
    GxShaderParamElement b;
    // A nonzero handle makes the reset done by Read visible.
    a.m_Handle = 5;
    ASSERT_TRUE(a.Read(*source));
    ASSERT_TRUE(b.Read(*source));
    EXPECT_EQ(a.m_ParamName, u"Glow");
    EXPECT_EQ(a.m_Flags, 0x10u);
    EXPECT_EQ(a.m_Handle, 0u);
    EXPECT_FLOAT_EQ(a.GetFloat(), 1.0f);
    // Compares bits, not near values; 1, 0.5, 0.25 and 0 are exact in binary, so the text form can
    // bring them back unchanged.
    EXPECT_EQ(std::memcmp(a.m_Words, floats.m_Words, 16), 0);
    EXPECT_EQ(b.GetInt(), 7);
    EXPECT_TRUE(b.GetBool());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GraphicsShaderParamStream,
    ::testing::Values(std::pair{GxTestContentWriter::Memory, GxTestContentReader::Binary},
                      std::pair{GxTestContentWriter::String, GxTestContentReader::String}));

TEST_F(GraphicsShader, FactorySharesEffectsAndShutDownReportsWhatIsLeft) {
    EXPECT_EQ(GxGetDefaultShaderName(), u"gx_default");
    EXPECT_EQ(GxFindShaderSceneParam(u"MatWorld"), 0);
    // Unlike FindParameter, this lookup ignores case. An unknown name gives 22, the count, as the
    // index for none.
    EXPECT_EQ(GxFindShaderSceneParam(u"spotlightcolor"), 21);
    EXPECT_EQ(GxFindShaderSceneParam(u"UVChannel"), 22);

    File("a/gx_default.fx");
    File("b/pe_monocolor.fx");
    GxShaderFactory& factory = GxGetShaderFactory();
    GxShaderEffect* first = factory.Create(m_Folder.Join(u"a/gx_default"));
    ASSERT_NE(first, nullptr);
    // Names that differ only in case share one effect: a second reference, but still one entry.
    EXPECT_EQ(factory.Create(m_Folder.Join(u"A/GX_DEFAULT")), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(factory.GetCount(), 1);
    // A failed load returns null and leaves no entry behind.
    EXPECT_EQ(factory.Create(m_Folder.Join(u"missing/gx_default")), nullptr);
    EXPECT_EQ(factory.GetCount(), 1);
    ASSERT_NE(factory.Create(m_Folder.Join(u"b/pe_monocolor")), nullptr);
    EXPECT_TRUE(factory.ReloadAll());
    std::filesystem::remove(m_Folder.Native() / "b/pe_monocolor.fx");
    GxTestLogCapture log;
    EXPECT_FALSE(factory.ReloadAll());  // one file has gone; the other still reloads
    EXPECT_TRUE(first->IsLoaded());
    // Two Create calls need two releases. The second one removes the entry, and only pe_monocolor
    // is left for the shutdown report.
    factory.Release(first);
    factory.Release(first);
    EXPECT_EQ(factory.GetCount(), 1);
    factory.Release(u"nothing");
    EXPECT_TRUE(log.HasSlightError(
        u"Warning/GxShaderFactory You tried to release the shader does not exist(nothing)"));
    GxShaderTerm();
    EXPECT_TRUE(log.HasSlightError(u"Warning/GxShaderFactory is not Released(count=1)"));
    EXPECT_EQ(factory.GetCount(), 0);
    // Starts the globals again, so that TearDown ends a running state as in the other tests.
    GxShaderInit();
}

TEST(GraphicsPostEffectQuad, VerticesAndCoordinates) {
    // Positions are moved by half a pixel, so 1280 becomes 1279.5. Coordinates are the rectangle
    // over the texture size: 1280 / 2048 = 0.625 and 720 / 1024 = 0.703125.
    const GxPostEffectQuad q = GxMakePostEffectQuad(2048, 1024, GxFRect{0, 0, 1280, 720}, 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(q.x[0], -0.5f);
    EXPECT_FLOAT_EQ(q.x[2], 1279.5f);
    EXPECT_FLOAT_EQ(q.y[1], 719.5f);
    EXPECT_FLOAT_EQ(q.u[2], 0.625f);
    EXPECT_FLOAT_EQ(q.v[2], 0.703125f);
    const GxPostEffectQuad mirrored = GxMakePostEffectQuad(2048, 1024, GxFRect{1280, 0, 0, 720}, 0, 0, 1, 1);
    EXPECT_FLOAT_EQ(mirrored.x[2], 1279.5f);  // a positive width
    EXPECT_FLOAT_EQ(mirrored.u[0], 0.625f);   // the coordinates keep their order
    EXPECT_FLOAT_EQ(mirrored.u[2], 0.0f);

    // Without a loaded effect the setters and Draw return false.
    GxPostEffect none;
    EXPECT_FALSE(none.SetFloat(u"x", 1.0f));
    EXPECT_FALSE(none.SetWorldMatrix(GxMatrix()));
    EXPECT_FALSE(none.Draw(2, 2, GxFRect{0, 0, 2, 2}, 0, 0, 0, 1, 1));
}

TEST_F(GraphicsShader, BicubicKeepsAConstantImageAndABoundedMonotoneEdge) {
    File("pe/pe_bicubic.fx");
    GxPostEffect_Bicubic bicubic;
    // The same object is loaded again right after, so a failed load must leave it usable.
    EXPECT_FALSE(bicubic.Load(m_Folder.Join(u"pe/none")));
    ASSERT_TRUE(bicubic.Load(m_Folder.Join(u"pe/pe_bicubic")));
    EXPECT_EQ(bicubic.GetName(), u"pe_bicubic");
    ASSERT_TRUE(bicubic.IsLoaded());

    // Left half black, right half white, rows 8 to 15 a constant grey.
    std::vector<uint32_t> pixels(16 * 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            pixels[y * 16 + x] = y >= 8 ? 0xFF808080 : (x < 8 ? 0xFF000000 : 0xFFFFFFFF);
    GxTexture source;
    ASSERT_TRUE(source.CreateTexture(u"src", 16, 16, GxGpuFormat::A8R8G8B8, 1));
    void* bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(source.LockRect(nullptr, &bits, &pitch, nullptr, nullptr, nullptr, false));
    // Copied row by row, 16 pixels of 4 bytes each, because the locked pitch may be larger than
    // 64.
    for (uint32_t y = 0; y < 16; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + y * pitch, &pixels[y * 16], 64);
    source.UnlockRect();

    ASSERT_TRUE(GxGraphics::BeginScene());
    // Blue occurs nowhere in the source image, so pixels the quad did not cover can be told apart.
    GxGraphics::Clear(kGxGpuClearTarget, 0xFF0000FF, 1.0f, 0, nullptr);
    GxGraphics::ResetRenderState();
    GxGraphics::SetBlendMode(0, 1);
    GxGraphics::SetTexture(0, source.GetD3DTexture());
    bicubic.SetGlobalTime(1.0f);
    // Drawn at (10, 10) and scaled by 4: 16 texels cover 64 pixels, columns 10 to 73, which are
    // the bounds of the loops below.
    ASSERT_TRUE(bicubic.Draw(16, 16, GxFRect{0, 0, 16, 16}, 0, 10, 10, 4, 4));
    ASSERT_TRUE(GxGraphics::EndScene());
    float d2u[4];
    bicubic.GetShaderEffect()->GetEffect()->GetValue(bicubic.GetShaderEffect()->FindParameter(u"ParamD2U"),
                                                     d2u, sizeof d2u);
    EXPECT_FLOAT_EQ(d2u[0], 0.125f);
    const std::vector<uint32_t> out = ReadBackBuffer();
    ASSERT_EQ(out.size(), 320u * 180u);
    const auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]; };
    // The grey rows stay exactly grey everywhere.
    for (int x = 10; x < 74; ++x) EXPECT_EQ(at(x, 60), 0xFF808080u) << x;
    // Across the edge, each channel rises monotonically from black to white.
    uint32_t previous = 0;
    int between = 0;
    // Row 20 maps to source row 2.5, in the half with the edge. The edge at texel 8 falls at
    // column 10 + 8 * 4 = 42.
    for (int x = 10; x < 74; ++x) {
        const uint32_t grey = at(x, 20) & 0xFF;
        EXPECT_GE(grey, previous) << x;
        // The multiplication repeats the blue byte in all three channels: 0x40 gives 0xFF404040.
        EXPECT_EQ(at(x, 20), 0xFF000000u | grey * 0x010101u) << x;  // grey, not tinted
        if (grey > 0 && grey < 255) ++between;
        previous = grey;
    }
    EXPECT_GE(between, 3);  // resampled, not copied texel by texel
    EXPECT_EQ(at(12, 20), 0xFF000000u);
    EXPECT_EQ(at(72, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(9, 20), 0xFF0000FFu);  // outside the quad
    source.Release();
}

}  // namespace
