// Material states: copying and animating a material for one instance, the
// snapshot's state array and technique choice, and what ApplyMaterial hands
// to the effect.
#include "model3d/pme_material_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/image_file.h"
#include "graphics/shader_factory.h"
#include "graphics/texture_factory.h"
#include "model3d/pme_material.h"
#include "model3d/pme_snapshot.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// Checks how material states are filled, animated, kept in a snapshot's array and sent to an
// effect. The tests on plain materials come first and need no graphics device. Those built on the
// fixture load shaders and textures from a folder and read parameters back by name from the shader
// effect pool, so they see what the latest ApplyMaterial left there. They release their materials
// themselves before the fixture's TearDown ends the shader system.
void ExpectColor(const GxFColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// A model with one mesh part and `count` materials (renderable or not).
struct Scene {
    // The model owns the materials; the vector only borrows pointers to them, so they are good for
    // as long as the Scene lives.
    GxPmeModel model;
    std::vector<GxPmeMaterial*> materials;

    // The skinned flag marks the model's parts set only. Which shader variant a material gets
    // depends on the argument to LoadShader, so a test can combine the two freely.
    Scene(int32_t count, bool renderable, bool skinned = false) {
        model.Create(u"m");
        model.GetPartsSet()->AddMeshPart(nullptr, u"body", false);
        model.GetPartsSet()->m_UseSkin = skinned;
        for (int32_t i = 0; i < count; ++i)
            materials.push_back(model.GetMaterialSet()->AddMaterial(u"mat", renderable));
    }
};

// Puts a single key on one track of an existing animation. AddAnimeNodes must have made the node
// before, because the pointer is used unchecked. SetKeyCount sets the track to one key, so a
// second call for the same track replaces the value.
void MaterialStateKey(GxPmeMaterial& material, int32_t anime, int32_t track, float value) {
    GxPmeAnimeNodeBase* node = material.GetAnimeNode(anime);
    node->m_TotalDuration = 60;
    node->SetKeyCount(track, 1)->m_Value = value;
}

TEST(PmeMaterialState, CopiedAndAnimatedValues) {
    GxPmeMaterial material;
    material.m_Alpha = 0.5f;
    material.m_Diffuse = GxFColor(0.1f, 0.2f, 0.3f, 0.4f);
    material.m_Ambient = GxFColor(0.2f, 0.2f, 0.2f, 1.0f);
    material.m_Power = 7.0f;
    material.m_OffsetUV = GxVector2(0.25f, 0.75f);
    material.m_PatternIndex = 3;
    material.m_RenderOrder = 8;
    material.m_BlendMode = 2;

    GxPmeMaterialState state;
    EXPECT_EQ(state.GetEffect(), nullptr);
    // Any value but -1 will do: it shows that the copy resets the technique instead of leaving the
    // default untouched.
    state.m_Technique = 4;
    state.CopyFromMaterial(material, 12);
    EXPECT_FLOAT_EQ(state.m_Alpha, 0.5f);
    ExpectColor(state.m_Diffuse, 0.1f, 0.2f, 0.3f, 0.4f);
    ExpectColor(state.m_Ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    EXPECT_FLOAT_EQ(state.m_Power, 7.0f);
    EXPECT_FLOAT_EQ(state.m_OffsetUV.y, 0.75f);
    EXPECT_EQ(state.m_PatternIndex, 3);
    EXPECT_EQ(state.m_RenderOrder, 8);
    EXPECT_EQ(state.m_BlendMode, 2);
    EXPECT_FALSE(state.m_RenderableReady);  // a memory material draws nothing
    EXPECT_EQ(state.m_Technique, -1);
    EXPECT_EQ(state.m_Material, &material);
    EXPECT_EQ(state.m_LocalTime, 12);
    EXPECT_EQ(state.GetEffect(), nullptr);

    // Animation 0 keys alpha, the diffuse red, power and the pattern; the rest
    // keep the material's values. Animation 5 does not exist: a plain copy.
    material.AddAnimeNodes(1, false);
    MaterialStateKey(material, 0, 0, 0.25f);
    MaterialStateKey(material, 0, 1, 0.9f);
    MaterialStateKey(material, 0, 16, 30.0f);
    // Keys are floats even for the integer pattern track; 6.0 is read back as 6.
    MaterialStateKey(material, 0, 17, 6.0f);
    state.m_Technique = 4;
    // Frame 100 lies past the node's 60 frames. The looping lookup still finds the single key's
    // value, while m_LocalTime keeps the unwrapped 100.
    state.EvaluateAnimation(material, 0, 100);
    EXPECT_FLOAT_EQ(state.m_Alpha, 0.25f);
    EXPECT_FLOAT_EQ(state.m_Diffuse.r, 0.9f);
    EXPECT_FLOAT_EQ(state.m_Diffuse.g, 0.2f);
    EXPECT_FLOAT_EQ(state.m_Power, 30.0f);
    EXPECT_EQ(state.m_PatternIndex, 6);
    EXPECT_FLOAT_EQ(state.m_OffsetUV.x, 0.25f);
    EXPECT_EQ(state.m_RenderOrder, 8);
    EXPECT_EQ(state.m_Technique, -1);
    EXPECT_EQ(state.m_LocalTime, 100);
    // Nothing of animation 0 may linger: alpha goes from 0.25 back to 0.5 and power from 30 to 7,
    // because every evaluation begins with a full copy.
    state.EvaluateAnimation(material, 5, 1);
    EXPECT_FLOAT_EQ(state.m_Alpha, 0.5f);
    EXPECT_FLOAT_EQ(state.m_Power, 7.0f);
}

TEST(PmeMaterialState, SnapshotStatesGrowAndCountTheModelsMaterials) {
    Scene big(3, false);
    Scene small(2, false);
    GxPmeModelSnapShot snap;
    EXPECT_FALSE(snap.IsReady());
    // Setting the model is only half of the preparation; the snapshot counts as ready once it has
    // material states too.
    snap.SetupStatic(&big.model, nullptr);
    EXPECT_FALSE(snap.IsReady());  // no material states yet
    snap.SetMaterialsOf(&big.model, 4);
    EXPECT_TRUE(snap.IsReady());
    EXPECT_EQ(snap.GetUsedMaterialCount(), 3);
    EXPECT_EQ(snap.GetMaterialState(2)->m_Material, big.materials[2]);
    EXPECT_EQ(snap.GetMaterialState(2)->m_LocalTime, 4);
    EXPECT_EQ(snap.GetMaterialState(3), nullptr);
    EXPECT_EQ(snap.GetMaterialState(-1), nullptr);

    // A shorter list keeps the array; the states past it are unused.
    snap.SetupStatic(&small.model, nullptr);
    snap.SetMaterialsOf(&small.model, 0);
    EXPECT_EQ(snap.GetUsedMaterialCount(), 2);
    // The third state from the larger model is still allocated, but lookups are bounded by the
    // used count of 2, so index 2 gives null instead of a stale state.
    EXPECT_EQ(snap.GetAllocatedMaterialCount(), 3);
    EXPECT_EQ(snap.GetMaterialState(2), nullptr);
    EXPECT_EQ(snap.GetMaterialState(1)->m_Material, small.materials[1]);

    // Without a model no state is in use, and that alone takes the readiness away again.
    snap.SetMaterialsOf(nullptr, 0);
    EXPECT_EQ(snap.GetUsedMaterialCount(), 0);
    EXPECT_FALSE(snap.IsReady());
    // Fills two states again, so that the zero expected after Detach is Detach's own doing.
    snap.SetMaterialsOf(&small.model, 0);
    // Detach only ends the use of the states and keeps the array of three for the next model;
    // Clear is what brings the allocated count to 0.
    snap.Detach();
    EXPECT_EQ(snap.GetUsedMaterialCount(), 0);
    EXPECT_EQ(snap.GetAllocatedMaterialCount(), 3);
    snap.Clear();
    EXPECT_EQ(snap.GetAllocatedMaterialCount(), 0);
}

TEST(PmeMaterialState, OnlyTheFirstMaterialDecidesWhetherMaterialsAnimate) {
    Scene scene(2, false);
    scene.materials[1]->AddAnimeNodes(1, false);
    // The key sits on the second material only. Its own alpha is 1.0, so reading 0.1 or 1.0 tells
    // whether the key was evaluated.
    MaterialStateKey(*scene.materials[1], 0, 0, 0.1f);
    GxPmeModelSnapShot snap;
    snap.SetMaterialsAnimatedOf(&scene.model, 0, 5);
    EXPECT_FLOAT_EQ(snap.GetMaterialState(1)->m_Alpha, 1.0f);
    // The same rule has to hold when the material set is passed directly instead of the model.
    snap.SetMaterialsAnimated(scene.model.GetMaterialSet(), 0, 5);
    EXPECT_FLOAT_EQ(snap.GetMaterialState(1)->m_Alpha, 1.0f);

    // Once the first has an animation list, every material is evaluated.
    scene.materials[0]->AddAnimeNodes(1, false);
    snap.SetMaterialsAnimatedOf(&scene.model, 0, 5);
    EXPECT_FLOAT_EQ(snap.GetMaterialState(1)->m_Alpha, 0.1f);
    // The first material's new node has no keys, so its alpha stays at 1.0. Having the animation
    // list is what counts, not having keys in it.
    EXPECT_FLOAT_EQ(snap.GetMaterialState(0)->m_Alpha, 1.0f);
}

TEST(PmeMaterialState, TechniqueIndexNeedsAModelButNoRenderable) {
    Scene scene(2, false);
    GxPmeModelSnapShot snap;
    snap.SetMaterialsOf(&scene.model, 0);
    // The states already exist, but SetMaterialsOf does not give the snapshot a model, so this
    // call changes nothing.
    snap.SetTechniqueIndexAll(3);  // no model set yet
    EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, -1);

    snap.SetupStatic(&scene.model, nullptr);
    snap.SetTechniqueIndex(1, 2);
    snap.SetTechniqueIndex(7, 2);  // past the states: ignored
    EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, -1);
    EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, 2);
    // Selection and names need an effect: memory materials keep -1.
    snap.SelectTechniqueAll(0);
    snap.SetTechniqueByNameAll(u"Lit");
    EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, -1);
    // The index is stored without being checked against an effect: 5 is accepted although these
    // materials have none.
    snap.SetTechniqueIndexAll(5);
    EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, 5);
    EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, 5);
    // Refilling the states discards the chosen techniques, so they must be chosen again after each
    // SetMaterialsOf.
    snap.SetMaterialsOf(&scene.model, 0);
    EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, -1);
}

// Provides what ApplyMaterial needs to do real work: a started device with the model effects, and
// a folder holding one small image. Value and Color read the pool by parameter name, independently
// of the state under test.
class PmeMaterialStateEffect : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(StartWithModelEffects());
        m_Folder.WriteFile("tex/readme.txt", "");
        // Sixteen pixels for a 4 by 4 image. Only the raw pointer is handed on, so the length has
        // to match the size given.
        const std::vector<uint32_t> pixels(16, 0xFF00FF00);
        ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"tex/a.png"), 4, 4, pixels.data()), 1);
    }
    void TearDown() override {
        // Shaders and textures go first, while what the base class set up still exists.
        GxShaderTerm();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    GxWString Folder(const char16_t* sub) { return m_Folder.Join(sub) + u"/"; }

    // T sets how many bytes are asked for; reading UVChannel as int32_t yields its first entry. A
    // failed read names the parameter in the message and returns zeros rather than garbage.
    template <typename T>
    T Value(const char* name) {
        T out{};
        EXPECT_TRUE(GxGetShaderEffectPool()->GetValue(name, &out, sizeof out)) << name;
        return out;
    }
    GxFColor Color(const char* name) {
        const GxVector4 v = Value<GxVector4>(name);
        return GxFColor(v.x, v.y, v.z, v.w);
    }
};

TEST_F(PmeMaterialStateEffect, TechniquesByNameAndBySelection) {
    // Both passes give the first material the skinned effect and the second the plain one. Only
    // the model's flag changes, so the swapped results below come from that flag.
    for (bool skinned : {false, true}) {
        SCOPED_TRACE(skinned ? "skinned model" : "rigid model");
        Scene scene(2, true, skinned);
        auto* skin = static_cast<GxPmeMaterialRenderable*>(scene.materials[0]);
        auto* plain = static_cast<GxPmeMaterialRenderable*>(scene.materials[1]);
        ASSERT_TRUE(skin->LoadShader(Folder(u"fx"), true));
        ASSERT_TRUE(plain->LoadShader(Folder(u"fx"), false));

        GxPmeModelSnapShot snap;
        snap.SetupStatic(&scene.model, nullptr);
        snap.SetMaterialsOf(&scene.model, 0);
        EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, -1);
        EXPECT_TRUE(snap.GetMaterialState(0)->m_RenderableReady);
        EXPECT_EQ(snap.GetMaterialState(0)->GetEffect(), skin->GetEffect());

        // Lighting wanted (bit 2): the skinned effect's techniques carry bit 0,
        // which only a skinned model asks for; no match stores 0.
        snap.SelectTechniqueAll(4);
        if (skinned) {
            EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, 1);
            // This 0 is the fallback for an effect without a match, not a technique that was
            // found. In the rigid pass the two materials trade places.
            EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, 0);
            const GxShaderTechnique* chosen = skin->GetEffect()->GetTechnique(1);
            EXPECT_EQ(chosen->optionFlags & 1, 1);
        } else {
            EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, 0);
            EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, 1);
        }

        snap.SetTechniqueByNameAll(u"LitFog");
        EXPECT_EQ(snap.GetMaterialState(0)->m_Technique, 2);
        // An unknown name stores -1, which means not drawn, whereas a selection without a match
        // falls back to 0.
        snap.SetTechniqueByName(1, u"NoSuchTechnique");
        EXPECT_EQ(snap.GetMaterialState(1)->m_Technique, -1);
        // Done inside the loop, because the scene and its materials end with each pass.
        skin->ReleaseAll();
        plain->ReleaseAll();
    }
}

TEST_F(PmeMaterialStateEffect, ApplyMaterialFlatAndLit) {
    GxPmeMaterialSet set;
    // The cast is valid because AddMaterial was asked for a renderable material.
    auto* material = static_cast<GxPmeMaterialRenderable*>(set.AddMaterial(u"m", true));
    material->m_Alpha = 0.5f;
    material->m_Diffuse = GxFColor(0.5f, 1.0f, 0.25f, 1.0f);
    material->m_Specular = GxFColor(0.3f, 0.3f, 0.3f, 1.0f);
    material->m_Ambient = GxFColor(0.2f, 0.2f, 0.2f, 1.0f);
    material->m_Emissive = GxFColor(0.8f, 0.8f, 0.8f, 1.0f);
    material->m_Power = 12.0f;
    material->m_OffsetUV = GxVector2(0.125f, 0.5f);
    material->m_PatternIndex = 3;

    GxPmeMaterialState state;
    state.CopyFromMaterial(*material, 0);
    EXPECT_FALSE(state.ApplyMaterial(1.0f, nullptr, nullptr, false));  // no effect yet

    ASSERT_TRUE(material->LoadShader(Folder(u"fx"), false));
    // Copying again brings m_RenderableReady up to date with the effect just loaded.
    state.CopyFromMaterial(*material, 0);
    const GxFColor red(0.5f, 0.0f, 0.0f, 1.0f);
    const GxFColor tint(0.5f, 0.5f, 1.0f, 0.5f);
    ASSERT_TRUE(state.ApplyMaterial(0.5f, &tint, &red, false));
    EXPECT_FLOAT_EQ(Value<float>("MaterialAlpha"), 0.25f);
    // The tint multiplies channel by channel: 0.5 * 0.5, 1.0 * 0.5, 0.25 * 1.0, and 1.0 * 0.5 for
    // the alpha.
    ExpectColor(Color("MaterialDiffuse"), 0.25f, 0.5f, 0.25f, 0.5f);
    ExpectColor(Color("MaterialSpecular"), 0.3f, 0.3f, 0.3f, 1.0f);
    ExpectColor(Color("MaterialAmbient"), 0.2f, 0.2f, 0.2f, 1.0f);
    // Red is 0.8 + 0.5 = 1.3, held at 1.0. Green and blue gain nothing, and the alpha sum of 2.0
    // is held at 1.0 as well.
    ExpectColor(Color("MaterialEmissive"), 1.0f, 0.8f, 0.8f, 1.0f);  // clamped sum
    EXPECT_FLOAT_EQ(Value<float>("MaterialPower"), 12.0f);
    EXPECT_FLOAT_EQ(Value<float>("MaterialOffsetU"), 0.125f);
    EXPECT_FLOAT_EQ(Value<float>("MaterialOffsetV"), 0.5f);
    EXPECT_EQ(Value<int32_t>("PatternIndex"), 3);

    // Flat, no colour and no emissive: white, nothing specular or ambient,
    // the default emissive term and power 100 whatever the material says.
    ASSERT_TRUE(state.ApplyMaterial(1.0f, nullptr, nullptr, true));
    // Flat mode ignores the material's colours but not its alpha: 0.5 * 1.0.
    EXPECT_FLOAT_EQ(Value<float>("MaterialAlpha"), 0.5f);
    ExpectColor(Color("MaterialDiffuse"), 1.0f, 1.0f, 1.0f, 1.0f);
    // The fourth component is 0 too, because flat mode sends a default vector and not the state's
    // default colour, whose alpha is 1.
    ExpectColor(Color("MaterialSpecular"), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(Color("MaterialAmbient"), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(Color("MaterialEmissive"), 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(Value<float>("MaterialPower"), 100.0f);
    material->ReleaseAll();
}

// Builds a stored parameter from raw words. The handle is not set here: LoadShader binds it by
// name, so elements must be in the material's list before the shader is loaded.
GxShaderParamElement Element(const char16_t* name, int32_t type, uint32_t w0, uint32_t w1 = 0) {
    GxShaderParamElement e;
    e.m_ParamName = name;
    e.m_ParamType = type;
    e.m_Words[0] = w0;
    e.m_Words[1] = w1;
    return e;
}

// Gives the bit pattern that the words carry, such as 0x3F400000 for 0.75.
uint32_t Bits(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

TEST_F(PmeMaterialStateEffect, StoredParametersByTypeTexturesAndUVChannels) {
    GxPmeMaterialSet set;
    auto* material = static_cast<GxPmeMaterialRenderable*>(set.AddMaterial(u"m", true));
    // Stored values go on after the material's own, so they win.
    material->m_ShaderParams = {
        Element(u"MaterialOffsetU", 1, Bits(0.75f)),
        Element(u"MaterialSpecular", 4, Bits(0.5f), Bits(0.25f)),
        Element(u"MaterialOffsetV", 6, 0x101),  // a bool: the low byte
        Element(u"PatternIndex", 7, 9),
        Element(u"MaterialPower", 8, Bits(99.0f)),  // unknown type: not set
    };
    // Three slots count. Slot 1 is inside the count but has no file, and slot 5 has a file but
    // lies outside it.
    material->m_TextureCount = 3;
    material->m_Textures[0].m_ShaderParamName = u"Texture0";
    material->m_Textures[0].m_FileName = u"a.png";
    material->m_Textures[0].m_UVChannel = 1;
    material->m_Textures[1].m_UVChannel = 0;  // no file: no texture set
    material->m_Textures[1].m_ShaderParamName = u"Texture1";
    material->m_Textures[2].m_ShaderParamName = u"Texture2";
    material->m_Textures[2].m_FileName = u"a.png";
    material->m_Textures[2].m_UVChannel = 2;
    material->m_Textures[5].m_ShaderParamName = u"Texture5";  // past the count
    material->m_Textures[5].m_FileName = u"a.png";
    // Comes after all names are filled in, since loading the shader looks up the handles by those
    // names.
    ASSERT_TRUE(material->LoadShader(Folder(u"fx"), false));
    ASSERT_TRUE(material->LoadTextures(Folder(u"tex"), 0, GxGpuFormat::A8R8G8B8));

    GxPmeMaterialState state;
    state.CopyFromMaterial(*material, 0);
    ASSERT_TRUE(state.ApplyMaterial(1.0f, nullptr, nullptr, false));
    EXPECT_FLOAT_EQ(Value<float>("MaterialOffsetU"), 0.75f);
    const GxVector4 specular = Value<GxVector4>("MaterialSpecular");
    EXPECT_FLOAT_EQ(specular.x, 0.5f);
    EXPECT_FLOAT_EQ(specular.y, 0.25f);
    EXPECT_EQ(Value<int32_t>("MaterialOffsetV"), 1);
    EXPECT_EQ(Value<int32_t>("PatternIndex"), 9);
    // Type 8 has no case in SetStoredParam, so the 99 is dropped and the power sent earlier from
    // the state remains.
    EXPECT_FLOAT_EQ(Value<float>("MaterialPower"), material->m_Power);

    auto pool = GxGetShaderEffectPool();
    GxGpuTexture* loaded = material->m_Textures[0].m_Texture->GetD3DTexture();
    // Without this check, a texture that failed to load would let the comparison below pass as
    // null against null.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(pool->GetTexture("Texture0"), loaded);
    EXPECT_EQ(pool->GetTexture("Texture1"), nullptr);
    EXPECT_EQ(pool->GetTexture("Texture2"), material->m_Textures[2].m_Texture->GetD3DTexture());
    // Its texture is loaded, as the last lines of this test rely on, yet a count of 3 leaves the
    // slot cleared.
    EXPECT_EQ(pool->GetTexture("Texture5"), nullptr);
    int32_t channels[8];
    // Prefilled with a value that is not expected anywhere, so an entry the read skipped cannot
    // pass for a 0.
    std::fill(std::begin(channels), std::end(channels), -7);
    ASSERT_TRUE(pool->GetValue("UVChannel", channels, sizeof channels));
    EXPECT_EQ(channels[0], 1);
    EXPECT_EQ(channels[1], 0);
    EXPECT_EQ(channels[2], 2);
    EXPECT_EQ(channels[3], 0);  // only three were set

    // A negative count sets no texture and no channel; a count past eight
    // (9 or 1000) sets the eight slots and no more.
    pool->SetTexture("Texture0", nullptr);
    const int32_t marks[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    // Marks all channels with 5, so that any write by ApplyMaterial would show.
    pool->SetValue("UVChannel", marks, sizeof marks);
    material->m_TextureCount = -1;
    ASSERT_TRUE(state.ApplyMaterial(1.0f, nullptr, nullptr, false));
    EXPECT_EQ(pool->GetTexture("Texture0"), nullptr);
    // The count of -1 is clamped to 0, which skips the channel array altogether, and the mark
    // survives.
    EXPECT_EQ(Value<int32_t>("UVChannel"), 5);
    for (int32_t count : {9, 1000}) {
        SCOPED_TRACE(count);
        // Both counts are clamped to 8, so slot 5, which was past the count before, is now bound
        // as well.
        material->m_TextureCount = count;
        ASSERT_TRUE(state.ApplyMaterial(1.0f, nullptr, nullptr, false));
        EXPECT_EQ(pool->GetTexture("Texture0"), loaded);
        EXPECT_EQ(pool->GetTexture("Texture5"), material->m_Textures[5].m_Texture->GetD3DTexture());
    }
    material->ReleaseAll();
}

}  // namespace
