// Materials: tags, records, hashes and copies, UV channels, the material set's
// ".mtl" and ".manm" contents, and renderable materials with the shader and
// texture factories.
#include "model3d/pme_material.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/digest.h"
#include "foundation/string_util.h"
#include "graphics/image_file.h"
#include "graphics/shader_factory.h"
#include "graphics/texture_factory.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/model3d/pme_record_fixture.h"

namespace {

// Checks materials apart from any model: blending and order taken from name tags, records, hashes,
// UV channels, the material set's contents, and the loading of shaders and textures. FillMaterial
// and FillSet build the sample data that several tests share. Record tests write, read back and
// write again, then compare the bytes, so a field lost on the way shows up without being checked
// by name. The fixture tests load small files through the factories and use the factories' counts
// to show that references were given back.
TEST(PmeMaterialTags, TheTableRowByRow) {
    struct Row {
        const char16_t* name;
        int32_t blend;
        int32_t order;
    } rows[] = {
        {u"plain", 0, -1}, {u"a#XYZ", 0, -1}, {u"#NON", 0, 1},      {u"#OPQ", 1, 1}, {u"#TRN", 2, 3},
        {u"#ADD", 3, 3},   {u"#AX2", 4, 3},   {u"#SUB", 5, 3},      {u"#MOD", 6, 3}, {u"#INV", 7, 3},
        {u"#DSO", 8, 1},   {u"#ZFL", 1, 0},   {u"#GDT", 2, 2},      {u"#GDA", 3, 2}, {u"glass#TRNx", 2, 3},
        {u"#TR", 0, -1},   {u"#add", 0, -1},  {u"a#ADD#TRN", 3, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GxPmeTagBlendMode(row.name), row.blend) << GxWideToUtf8(row.name);
        EXPECT_EQ(GxPmeTagRenderOrder(row.name), row.order) << GxWideToUtf8(row.name);
    }
}

TEST(PmeMaterialTags, ReadingTakesTheTagsOverTheStoredValues) {
    // The material's own name is asked first, and the shader's name fills in where that yields
    // nothing: glass with water#TRN ends at blend 2 and order 3. Without a known tag in either,
    // the result is 0 and -1.
    struct Case {
        const char16_t* name;
        const char16_t* shader;
        int32_t blend;
        int32_t order;
    } cases[] = {
        {u"fire#ADD", u"", 3, 3},
        {u"glass", u"water#TRN", 2, 3},
        {u"odd#QQQ", u"plain", 0, -1},
        // "#NON" blends 0, so the shader name's tag gives the mode; the class stays the name's.
        {u"x#NON", u"y#ADD", 3, 1},
    };
    for (const Case& c : cases) {
        GxPmeMaterial material;
        material.m_Name = c.name;
        material.m_ShaderName = c.shader;
        // Neither 6 as a blend mode nor 2 as an order is expected in any case, so a stored value
        // that survived the read would be noticed.
        material.m_BlendMode = 6;
        material.m_RenderOrder = 2;
        const std::string bytes =
            GxTestPmeWrite(kGxTestPmeForms[0], [&](auto& w) { return material.Write(w, false); });
        GxPmeMaterial read;
        ASSERT_TRUE(
            GxTestPmeRead(kGxTestPmeForms[0], bytes, [&](auto& r) { return read.Read(r, false, true); }));
        EXPECT_EQ(read.m_BlendMode, c.blend) << GxWideToUtf8(c.name);
        EXPECT_EQ(read.m_RenderOrder, c.order) << GxWideToUtf8(c.name);
        EXPECT_TRUE(read.IsSkinned());
    }
}

// Gives a material enough distinct values to make a lost or swapped field visible. It leaves the
// hash alone, so callers that compare hashes must call ComputeHash themselves.
void FillMaterial(GxPmeMaterial& material) {
    material.m_Name = u"body#OPQ";
    // A fixed ID, which replaces the one a material set has assigned. FillSet's second material
    // gets 78 because this is 77.
    material.m_UniqueID = 77;
    material.m_Alpha = 0.5f;
    material.m_Diffuse = GxFColor(0.1f, 0.2f, 0.3f, 0.4f);
    material.m_OffsetUV = GxVector2(0.25f, -1);
    material.m_PatternIndex = 3;
    material.m_ShaderName = u"toon";
    material.m_TechniqueName = u"Lit";
    material.m_UseShaderType = 2;
    material.m_ShaderParams.resize(2);
    material.m_ShaderParams[0].m_ParamName = u"RimPower";
    material.m_ShaderParams[0].m_ParamType = 3;
    material.m_ShaderParams[0].m_Words[0] = 0x40400000;  // 3.0f
    material.m_ShaderParams[1].m_ParamName = u"Steps";
    material.m_ShaderParams[1].m_ParamType = 9;
    // The last of the four words, under a type that SetStoredParam does not handle. The record has
    // to carry it regardless of what the type means.
    material.m_ShaderParams[1].m_Words[3] = 12;
    material.m_TextureCount = 2;
    material.m_UVLayerCount = 3;
    material.m_Textures[0].m_FileName = u"body.png";
    material.m_Textures[0].m_ShaderParamName = u"Texture0";
    material.m_Textures[0].m_UVChannel = 2;
    material.m_Textures[0].m_MipLevel = 4;
    // Slots 5 and 7 lie past the texture count of 2, yet they belong to the record: the test reads
    // slot 7's width of 256 back.
    material.m_Textures[7].m_FileName = u"glow.png";
    material.m_Textures[7].m_UVChannel = 3;
    material.m_Textures[7].m_Width = 256;
    material.m_Textures[5].m_UVChannel = 1;  // no file: not counted, still shifted
    // What a read would make of the tag, so that records round-trip unchanged.
    material.UpdateRenderOrderFromTag();
    material.UpdateBlendModeFromTag();
}

TEST(PmeMaterial, RecordRoundTripsInEveryForm) {
    GxPmeMaterial material;
    FillMaterial(material);
    // Has to run before the loop, which compares this hash with the one the read material ends up
    // with.
    material.ComputeHash();
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes = GxTestPmeWrite(form, [&](auto& w) { return material.Write(w, false); });
        GxPmeMaterial read;
        read.m_ShaderParams.resize(5);  // replaced by the stored list
        ASSERT_TRUE(GxTestPmeRead(form, bytes, [&](auto& r) { return read.Read(r, false, false); }));
        ASSERT_EQ(read.m_ShaderParams.size(), 2u);
        EXPECT_EQ(read.m_ShaderParams[0].GetFloat(), 3.0f);
        EXPECT_EQ(read.m_ShaderParams[1].m_Words[3], 12u);
        EXPECT_EQ(read.m_Textures[7].m_Width, 256u);
        EXPECT_EQ(read.m_Hash_Low, material.m_Hash_Low);
        // Identical bytes on the second write cover the fields that are not compared one by one.
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.Write(w, false); }), bytes);
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            GxPmeMaterial damaged;
            const bool ok = damaged.Read(r, false, false);
            // Called whether or not the read succeeded, so it has to cope with a partly filled
            // material.
            damaged.RebaseUVChannels();
            return ok;
        });
    }
}

TEST(PmeMaterial, HashCopyAndUVChannels) {
    GxPmeMaterial a;
    FillMaterial(a);
    GxPmeMaterial b;
    FillMaterial(b);
    // These differences must not matter: the ID, the technique name and the previous hash stay out
    // of the hash, and the 99 is overwritten by ComputeHash.
    b.m_UniqueID = 5;
    b.m_TechniqueName = u"Other";
    b.m_Hash_High = 99;
    a.ComputeHash();
    b.ComputeHash();
    EXPECT_EQ(a.m_Hash_High, b.m_Hash_High);
    EXPECT_EQ(a.m_Hash_Low, b.m_Hash_Low);
    EXPECT_NE(a.m_Hash_High | a.m_Hash_Low, 0u);
    // The hash is the MD5 of the hash-mode record.
    const std::string record = GxTestBinaryRecords([&](GxContentWriterBase& w) { a.Write(w, true); });
    uint8_t digest[16];
    GxComputeMD5(digest, record.data(), record.size());
    uint64_t high = 0;
    uint64_t low = 0;
    // Turns the 16 digest bytes into the two 64-bit words a material stores. The set's lookups
    // below take the digest bytes themselves.
    GxPmeHashWords(digest, high, low);
    EXPECT_EQ(a.m_Hash_High, high);
    EXPECT_EQ(a.m_Hash_Low, low);
    // The name, unlike the ID and the technique name, is part of the hash.
    b.m_Name = u"other";
    b.ComputeHash();
    EXPECT_NE(a.m_Hash_Low, b.m_Hash_Low);

    GxPmeMaterialSet set;
    set.m_Materials.push_back(std::make_unique<GxPmeMaterial>());
    set.m_Materials.push_back(std::make_unique<GxPmeMaterial>());
    // The copy is never hashed itself, yet it is found by the digest of a, because CopyFrom
    // carries the stored hash along.
    set.m_Materials[1]->CopyFrom(a);
    EXPECT_EQ(set.FindMaterialIndexByHash(digest), 1);
    EXPECT_EQ(set.FindMaterialByHash(digest), set.m_Materials[1].get());
    uint8_t other[16] = {};
    EXPECT_EQ(set.FindMaterialIndexByHash(other), 0);  // the untouched one hashes to zero
    other[0] = 1;
    EXPECT_EQ(set.FindMaterialByHash(other), nullptr);
    EXPECT_EQ(GxPmeMaterialSet().FindMaterialIndexByHash(digest), -1);

    // The copy writes the same record, and drops the nodes it had.
    GxPmeMaterial copy;
    // Gives the copy nodes of its own, so that the empty list after CopyFrom proves they were
    // dropped.
    copy.AddAnimeNodes(2, false);
    ASSERT_TRUE(copy.CopyFrom(a));
    EXPECT_TRUE(copy.m_AnimeNodes.empty());
    EXPECT_EQ(GxTestBinaryRecords([&](GxContentWriterBase& w) { copy.Write(w, false); }),
              GxTestBinaryRecords([&](GxContentWriterBase& w) { a.Write(w, false); }));

    // The lowest channel among slots with a file is returned and subtracted: of 2 in slot 0 and 3
    // in slot 7 it is 2, leaving 0 and 1. Slot 5 has channel 1 and ends at 0, not at -1.
    EXPECT_EQ(a.RebaseUVChannels(), 2);
    EXPECT_EQ(a.m_Textures[0].m_UVChannel, 0);
    EXPECT_EQ(a.m_Textures[7].m_UVChannel, 1);
    EXPECT_EQ(a.m_Textures[5].m_UVChannel, 0);
    // With no file in any slot there is no lowest channel, and -1 says so.
    EXPECT_EQ(GxPmeMaterial().RebaseUVChannels(), -1);
}

// Expects an empty set and fills it with two materials and two animations. The same reference is
// returned for chaining.
GxPmeMaterialSet& FillSet(GxPmeMaterialSet& set, bool renderable) {
    set.m_UseSkin = true;
    // The ID of 77 has to be in place before the next AddMaterial, which picks the largest ID plus
    // one.
    FillMaterial(*set.AddMaterial(u"", renderable));
    set.AddMaterial(u"skin#TRN", renderable);
    // Two descriptions for the two nodes that each material gets below; the lists are meant to
    // stay equally long.
    set.m_AnimeInfos.m_Infos.resize(2);
    set.m_AnimeInfos.m_Infos[1].m_AnimeName = u"blink";
    for (auto& material : set.m_Materials) {
        material->AddAnimeNodes(2, false);
        material->UpdateRenderOrderFromTag();
        material->UpdateBlendModeFromTag();
    }
    set.m_Materials[1]->m_AnimeNodes[1]->m_TotalDuration = 10;
    // The only key in the set: track 0 of animation 1 on the second material. The tests follow
    // this one through reading and through the removal of animation 0.
    set.m_Materials[1]->m_AnimeNodes[1]->SetKeyCount(0, 1)->m_Value = 0.5f;
    return set;
}

TEST(PmeMaterialSet, MtlAndManmContents) {
    GxPmeMaterialSet set;
    FillSet(set, false);
    // Unique IDs: the largest + 1.
    EXPECT_EQ(set.m_Materials[0]->m_UniqueID, 77u);  // FillMaterial set it after AddMaterial
    EXPECT_EQ(set.m_Materials[1]->m_UniqueID, 78u);
    // The largest ID in the set is 78, held by the second material, so the first moves from 77 to
    // 79.
    EXPECT_EQ(set.AssignUniqueID(0), 79u);
    EXPECT_EQ(set.m_Materials[0]->m_UniqueID, 79u);
    // There is no material 9, so nothing is assigned, but the next free ID, 79 + 1, is still
    // returned.
    EXPECT_EQ(set.AssignUniqueID(9), 80u);

    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string mtl = GxTestPmeWrite(form, [&](auto& w) { return set.WriteMtl(w); });
        const std::string manm = GxTestPmeWrite(form, [&](auto& w) { return set.WriteMtlAnime(w); });
        GxPmeMaterialSet read;
        // The materials must be read before the animations: this brings in the unique IDs by which
        // ReadMtlAnime finds the owner of each entry.
        ASSERT_TRUE(GxTestPmeRead(form, mtl, [&](auto& r) { return read.ReadMtl(r, false); }));
        ASSERT_EQ(read.GetMaterialCount(), 2);
        EXPECT_TRUE(read.m_UseSkin);
        EXPECT_TRUE(read.m_Materials[1]->IsSkinned());
        EXPECT_EQ(read.m_Materials[1]->m_BlendMode, 2);
        // ReadMtlAnime returns a number, with 0 for failure, while the helper wants a bool. The
        // lambdas keep the number aside, because 1 and 2 both count as success and differ in
        // meaning.
        int32_t result = -1;
        ASSERT_TRUE(
            GxTestPmeRead(form, manm, [&](auto& r) { return (result = read.ReadMtlAnime(r, true)) != 0; }));
        EXPECT_EQ(result, 1);
        ASSERT_EQ(read.m_Materials[1]->m_AnimeNodes.size(), 2u);
        // Reading with true as the last argument makes editable nodes.
        EXPECT_NE(dynamic_cast<GxPmeAnimeNodeEditable*>(read.m_Materials[1]->GetAnimeNode(1)), nullptr);
        EXPECT_EQ(read.m_Materials[1]->GetAnimeNode(1)->GetKeys(0)[0].m_Value, 0.5f);
        EXPECT_EQ(read.m_Materials[1]->GetAnimeNode(2), nullptr);
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.WriteMtl(w); }), mtl);
        EXPECT_EQ(GxTestPmeWrite(form, [&](auto& w) { return read.WriteMtlAnime(w); }), manm);

        // No unique ID matches: 2, the nodes padded up to the descriptions.
        GxPmeMaterialSet strangers;
        // The ID is set before the second material is added, so that one gets 501. Neither matches
        // the stored 79 and 78.
        strangers.AddMaterial(u"a", false)->m_UniqueID = 500;
        strangers.AddMaterial(u"b", false);
        ASSERT_TRUE(GxTestPmeRead(form, manm,
                                  [&](auto& r) { return (result = strangers.ReadMtlAnime(r, false)) != 0; }));
        EXPECT_EQ(result, 2);
        EXPECT_EQ(strangers.m_Materials[0]->m_AnimeNodes.size(), 2u);

        // More entries than materials: the rest is not read and the list end fails.
        GxPmeMaterialSet fewer;
        // ID 78 does match a stored entry, but one material stands against two entries, so the
        // read fails all the same.
        fewer.AddMaterial(u"a", false)->m_UniqueID = 78;
        EXPECT_FALSE(GxTestPmeRead(form, manm, [&](auto& r) { return fewer.ReadMtlAnime(r, false) != 0; }));

        GxTestPmeDamage(form, mtl, [](GxContentReaderBase& r) {
            GxPmeMaterialSet damaged;
            const bool ok = damaged.ReadMtl(r, false);
            // Clearing must work on whatever a failed read has left behind.
            damaged.Clear();
            return ok;
        });
        GxTestPmeDamage(form, manm, [](GxContentReaderBase& r) {
            GxPmeMaterialSet damaged;
            // Two materials, as many as the contents have entries, so that a damaged read can get
            // beyond the first entry.
            damaged.AddMaterial(u"a", false);
            damaged.AddMaterial(u"b", false);
            return damaged.ReadMtlAnime(r, false) != 0;
        });
    }

    // Takes out the description and the node together. The keyed animation moves from index 1 to
    // index 0, where its key is found again.
    set.RemoveAnimation(0);
    EXPECT_EQ(set.m_AnimeInfos.m_Infos.size(), 1u);
    EXPECT_EQ(set.m_Materials[1]->m_AnimeNodes.size(), 1u);
    EXPECT_EQ(set.m_Materials[1]->GetAnimeNode(0)->GetKeyCount(0), 1);
    set.ClearAnimations();
    EXPECT_TRUE(set.m_AnimeInfos.m_Infos.empty());
    EXPECT_TRUE(set.m_Materials[0]->m_AnimeNodes.empty());
}

// The factories keep names as they were asked for, in lower case.
bool SameName(const GxWString& a, const GxWString& b) {
    return GxStringCompareNoCase(a, b) == 0;
}

// Starts the device and the shader system and writes the few files that the tests load. Every test
// has to leave the factories usable for TearDown, which empties both before the base class ends.
class PmeMaterialRenderable : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxShaderInit();
        GxSetSkipSlightError(false);
        // Only the default effect and its skinned variant are written; the test that asks for
        // water relies on finding no such file.
        m_Folder.WriteFile("fx/gx_default.fx", "effect");
        m_Folder.WriteFile("fx/gx_default_skin.fx", "effect");
        m_Folder.WriteFile("tex/readme.txt", "");
        const std::vector<uint32_t> pixels(16, 0xFF00FF00);
        ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"tex/body.png"), 4, 4, pixels.data()), 1);
        ASSERT_EQ(GxSavePngFile(m_Folder.Join(u"tex/glow.png"), 4, 4, pixels.data()), 1);
    }
    void TearDown() override {
        GxShaderTerm();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    // The trailing slash is needed because file and shader names are appended directly, as in fx/
    // followed by gx_default.
    GxWString Folder(const char16_t* sub) { return m_Folder.Join(sub) + u"/"; }
};

TEST_F(PmeMaterialRenderable, ShadersByNameAndBoundParameters) {
    GxPmeMaterialRenderable material;
    material.m_ShaderParams.resize(3);
    material.m_ShaderParams[0].m_ParamName = u"MatWorld";  // set by the renderer: never bound
    material.m_ShaderParams[1].m_ParamName = u"MaterialPower";
    material.m_ShaderParams[2].m_ParamName = u"NotInTheEffect";
    material.m_Textures[0].m_ShaderParamName = u"Texture0";
    material.m_Textures[1].m_ShaderParamName = u"Nothing";

    // No shader name has been set, and the default effect is loaded in that case.
    ASSERT_TRUE(material.LoadShader(Folder(u"fx"), false));
    ASSERT_NE(material.GetEffect(), nullptr);
    EXPECT_TRUE(SameName(material.GetEffect()->GetName(), Folder(u"fx") + u"gx_default"));
    // A handle of 0 means not bound. The three parameters show the three outcomes: passed over by
    // name, found in the effect, and unknown to it.
    EXPECT_EQ(material.m_ShaderParams[0].m_Handle, 0u);
    EXPECT_NE(material.m_ShaderParams[1].m_Handle, 0u);
    EXPECT_EQ(material.m_ShaderParams[1].m_Handle, material.GetEffect()->FindParameter(u"MaterialPower"));
    EXPECT_EQ(material.m_ShaderParams[2].m_Handle, 0u);
    EXPECT_NE(material.m_Textures[0].m_Handle, 0u);
    EXPECT_EQ(material.m_Textures[1].m_Handle, 0u);

    // Skinned: "_skin" after the name; the old effect goes back to the factory.
    ASSERT_TRUE(material.LoadShader(Folder(u"fx"), true));
    EXPECT_TRUE(SameName(material.GetEffect()->GetName(), Folder(u"fx") + u"gx_default_skin"));
    EXPECT_EQ(GxGetShaderFactory().Find(Folder(u"fx") + u"gx_default"), nullptr);

    // A tag in the shader name picks blending, not the effect.
    material.m_ShaderName = u"gx_default#TRN";
    ASSERT_TRUE(material.LoadShader(Folder(u"fx"), true));
    EXPECT_TRUE(SameName(material.GetEffect()->GetName(), Folder(u"fx") + u"gx_default_skin"));
    // The tag is cut out of the middle, leaving gx_default_skin. With false as the argument no
    // further suffix is added, so the skinned effect comes from the name alone.
    material.m_ShaderName = u"gx_default#ADD_skin";
    ASSERT_TRUE(material.LoadShader(Folder(u"fx"), false));
    EXPECT_TRUE(SameName(material.GetEffect()->GetName(), Folder(u"fx") + u"gx_default_skin"));
    EXPECT_EQ(GxPmeRemoveTag(u"x#TRN_skin"), u"x_skin");
    EXPECT_EQ(GxPmeRemoveTag(u"x#XYZ"), u"x#XYZ");  // not a tag
    EXPECT_EQ(GxPmeRemoveTag(u"plain"), u"plain");

    // A shader the factory cannot make: false, no effect, no handles.
    GxTestLogCapture log;
    material.m_ShaderName = u"water";
    // The failed load also drops the effect held before and resets the handles found in it, since
    // they mean nothing without that effect.
    EXPECT_FALSE(material.LoadShader(Folder(u"fx"), false));
    EXPECT_EQ(material.GetEffect(), nullptr);
    EXPECT_EQ(material.m_ShaderParams[1].m_Handle, 0u);
    EXPECT_EQ(material.m_Textures[0].m_Handle, 0u);
    EXPECT_TRUE(log.HasError(u"water"));
    material.ReleaseAll();
    // Each successful load replaced the reference held instead of adding one, so a single release
    // leaves the factory empty.
    EXPECT_EQ(GxGetShaderFactory().GetCount(), 0);
}

TEST_F(PmeMaterialRenderable, TexturesWithTheirMipLevels) {
    GxPmeMaterialSet set;
    GxPmeMaterial* material = set.AddMaterial(u"m", true);
    material->m_Textures[0].m_FileName = u"body.png";
    material->m_Textures[0].m_MipLevel = 3;
    material->m_Textures[6].m_FileName = u"glow.png";
    material->m_Textures[6].m_MipLevel = 2;
    set.AddMaterial(u"plain", false)->m_Textures[0].m_FileName =
        u"missing.png";  // not renderable: not loaded

    // The 0 overrides the mip levels of 3 and 2 stored in the slots; the -1 further down lets each
    // slot use its own.
    ASSERT_TRUE(set.LoadTextures(Folder(u"tex"), 0, GxGpuFormat::A8R8G8B8));
    ASSERT_NE(material->m_Textures[0].m_Texture, nullptr);
    EXPECT_EQ(material->m_Textures[0].m_Texture->GetMipLevels(), 0u);
    EXPECT_EQ(material->m_Textures[6].m_Texture->GetMipLevels(), 0u);
    EXPECT_TRUE(SameName(material->m_Textures[0].m_Texture->GetName(), Folder(u"tex") + u"body.png"));

    ASSERT_TRUE(set.LoadTextures(Folder(u"tex"), -1, GxGpuFormat::A8R8G8B8));
    EXPECT_EQ(material->m_Textures[0].m_Texture->GetMipLevels(), 3u);
    EXPECT_EQ(material->m_Textures[6].m_Texture->GetMipLevels(), 2u);
    // Two and not four: loading again with other mip levels gave the earlier pair back to the
    // factory.
    EXPECT_EQ(GxGetTextureFactory().GetCount(), 2);

    // A missing file fails the set, every slot still tried.
    GxTestLogCapture log;
    material->m_Textures[0].m_FileName = u"missing.png";
    EXPECT_FALSE(set.LoadTextures(Folder(u"tex"), -1, GxGpuFormat::A8R8G8B8));
    // The texture loaded earlier is not kept when its replacement is missing. Slot 6 comes after
    // the failing slot and is still loaded.
    EXPECT_EQ(material->m_Textures[0].m_Texture, nullptr);
    EXPECT_NE(material->m_Textures[6].m_Texture, nullptr);
    // Clearing the set destroys its materials, and their textures go back to the factory with
    // them.
    set.Clear();
    EXPECT_EQ(GxGetTextureFactory().GetCount(), 0);

    // Nothing to load: true.
    EXPECT_TRUE(set.LoadTextures(Folder(u"tex"), 0, GxGpuFormat::A8R8G8B8));
    EXPECT_TRUE(set.LoadShaders(Folder(u"fx")));
}

TEST_F(PmeMaterialRenderable, SkinnedSetsLoadTheSkinVariant) {
    GxPmeMaterialSet set;
    // LoadShaders takes no skin argument; the set's own flag decides on the variant for its
    // materials.
    set.m_UseSkin = true;
    set.AddMaterial(u"a", true);
    set.AddMaterial(u"b", true)->m_ShaderName = u"gx_default";
    ASSERT_TRUE(set.LoadShaders(Folder(u"fx")));
    auto* first = static_cast<GxPmeMaterialRenderable*>(set.GetMaterial(0));
    EXPECT_TRUE(SameName(first->GetEffect()->GetName(), Folder(u"fx") + u"gx_default_skin"));
    // An unset shader name and gx_default lead to the same skinned effect, so the factory hands
    // out one object with a reference for each material.
    EXPECT_EQ(first->GetEffect(), static_cast<GxPmeMaterialRenderable*>(set.GetMaterial(1))->GetEffect());
    EXPECT_EQ(first->GetEffect()->GetRefCount(), 2);
    // Gives back both references while the materials live on, which is enough for the factory to
    // drop the effect.
    set.ReleaseShaders();
    EXPECT_EQ(GxGetShaderFactory().GetCount(), 0);
}

}  // namespace
