// Parts sets, the six model files in three forms, loading model sets, the
// asynchronous model and the shared assets' models, over a cube set made by
// the writers.
#include "model3d/pme_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/shared_asset.h"
#include "foundation/async_job.h"
#include "foundation/missing_file_report.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_model_maker.h"
#include "support/foundation/log_capture.h"
#include "support/model3d/pme_cube_fixture.h"
#include "support/model3d/pme_record_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

// Everything a model holds, as the records of its six contents in one form
// (the text form keeps six decimals of a float, so it compares in its own terms).
std::string Contents(const GxPmeModel& model, GxTestContentWriter form = GxTestContentWriter::Memory) {
    // The six parts are written one after another into a single string, so one comparison covers
    // them and a mismatch in any of them shows. Both sets must exist, so this is for built or
    // loaded models only.
    return GxTestWriteContent(form, [&](GxContentWriterBase& w) {
        model.GetPartsSet()->WriteGeo(w);
        model.GetMaterialSet()->WriteMtl(w);
        model.GetPartsSet()->WriteGeoAnime(w);
        model.GetMaterialSet()->WriteMtlAnime(w);
        model.GetPartsSet()->WriteCls(w);
        model.GetPartsSet()->WritePpr(w);
    });
}

// Without folders neither textures nor shaders are loaded, and with renderable false the meshes
// stay in memory, so these tests run without the graphics fixture.
bool LoadPlain(GxPmeModel& model, const GxWString& base) {
    return model.Load(base, nullptr, nullptr, false, false, -1, GxGpuFormat{});
}

// Each test gets its own folder and a freshly built cube, so files and changes of one test don't
// reach the next.
class PmeModelFiles : public ::testing::Test {
protected:
    void SetUp() override { GxTestBuildCube(m_Cube); }
    GxWString Base(const char16_t* name) const { return m_Folder.Join(name); }
    std::string Read(const char* name) const { return m_Folder.ReadFile(name); }

    GxTestTempFolder m_Folder;
    GxPmeModel m_Cube;
};

// A round trip: the cube is written in each form, loaded into a new model and compared with the
// one built in code.
TEST_F(PmeModelFiles, TheCubeLoadsEqualFromEveryForm) {
    const char firsts[] = {'T', 'B', 'Z'};
    for (int32_t kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // The kind becomes part of the name, cube0 to cube2, so the three sets lie side by side
        // and their headers can still be read after the loop.
        const GxWString base = Base((u"cube" + GxUtf8ToWide(std::to_string(kind))).c_str());
        GxTestWriteSet(m_Cube, base, kind);
        EXPECT_EQ(Read(("cube" + std::to_string(kind) + ".geo").c_str())[0], firsts[kind]);
        GxPmeModel model;
        ASSERT_TRUE(LoadPlain(model, base));
        const GxTestContentWriter compare =
            kind == 0 ? GxTestContentWriter::String : GxTestContentWriter::Memory;
        EXPECT_EQ(Contents(model, compare), Contents(m_Cube, compare));
        EXPECT_EQ(model.GetObjectType(), OBJTYPE_MODEL);
        EXPECT_EQ(model.GetRefCount(), 1);
        // The model's name is the base path in lower case, without an extension.
        EXPECT_EQ(model.GetName(), GxStringToLower(base));
        // A cube has 6 faces of 2 triangles, so 12 polygons and 36 indices, which share the 8
        // corners.
        EXPECT_EQ(model.GetTotalPolygonCount(), 12u);
        EXPECT_EQ(model.GetTotalVertexIndexCount(), 36u);
        EXPECT_EQ(model.GetTotalVertexCount(), 8u);
        EXPECT_EQ(model.GetMemorySize(), 0u);
        EXPECT_TRUE(model.UsesSkin());
        // The bind matrix: the mesh's first frame times the bone's inverse link.
        auto* mesh = static_cast<GxPmeMeshBase*>(model.FindPartsByName(u"cube"));
        EXPECT_EQ(mesh->m_LocalBoneTable[0].m_BindMatrix.m42, 1.0f);
        EXPECT_EQ(model.GetMaterial(1)->m_BlendMode, 2);
        EXPECT_EQ(model.GetPartsAnimeCount(), 1);
        EXPECT_EQ(model.GetMaterialAnimeCount(), 1);
    }
    // The text header line is the magic, a tab and the version.
    EXPECT_EQ(Read("cube0.geo").substr(0, 9), "TGEO\t100\n");
    // The length is given because the fifth byte is a zero, at which a plain literal would end.
    EXPECT_EQ(Read("cube1.mtl").substr(0, 5), std::string("BMTL\0", 5));
    EXPECT_EQ(Read("cube2.ganm").substr(0, 7), "ZGEOANM");
}

// The first byte picks the reader, and the magic is then checked against the kind of file asked
// for; both steps have a failing case below.
TEST_F(PmeModelFiles, HeadersChooseTheReader) {
    GxTestWriteSet(m_Cube, Base(u"cube"), 0);
    std::string geo = Read("cube.geo");
    // Written by hand after the header: the same contents read.
    m_Folder.WriteFile("hand.geo", "TGEO\t100\n" + geo.substr(9));
    GxPmeModel model;
    EXPECT_TRUE(model.ReadGeo(Base(u"hand.geo"), false));
    EXPECT_EQ(model.GetPartsCount(), 3);
    GxTestLogCapture log;
    m_Folder.WriteFile("x.geo", "X" + geo.substr(1));
    EXPECT_FALSE(model.ReadGeo(Base(u"x.geo"), false));
    // The form letter is valid here but the magic belongs to a material file, so the text reader
    // is reached and the refusal names the magic it expected.
    m_Folder.WriteFile("magic.geo", "TMTL\t100\n" + geo.substr(9));
    EXPECT_FALSE(model.ReadGeo(Base(u"magic.geo"), false));
    EXPECT_TRUE(log.HasError(u"TGEO"));
    m_Folder.WriteFile("empty.geo", "");
    EXPECT_FALSE(model.ReadGeo(Base(u"empty.geo"), false));
    EXPECT_FALSE(model.ReadGeo(Base(u"missing.geo"), false));
}

// The values just outside 0 to 2 are tried on a file that exists; opening it for writing before
// checking the kind would already have emptied it.
TEST_F(PmeModelFiles, AnUnknownKindIsRefusedBeforeTheFileIsTouched) {
    ASSERT_TRUE(m_Cube.WriteGeo(Base(u"keep.geo"), 1));
    const std::string before = Read("keep.geo");
    for (int32_t kind : {3, -1}) {
        EXPECT_FALSE(m_Cube.WriteGeo(Base(u"keep.geo"), kind));
        EXPECT_FALSE(m_Cube.WritePpr(Base(u"keep.geo"), kind));
    }
    EXPECT_EQ(Read("keep.geo"), before);
    EXPECT_FALSE(GxPmeModel().WriteGeo(Base(u"none.geo"), 1));  // nothing to write
}

TEST(PmePartsSet, PartKindsLinkingAndUniqueIDs) {
    // Kind 3 loads as a mesh (written back as 1); kind 9 as a plain part.
    const std::string geo = GxTestBinaryRecords([](GxContentWriterBase& w) {
        w.WriteBool("m_UseSkin", false);
        w.ListBegin("m_PartsList", "", 4);
        w.WriteS32("m_PartsType", 3);
        GxPmeMeshMemory mesh;
        mesh.m_UniqueID = 5;
        mesh.Write(w);
        w.WriteS32("m_PartsType", 9);
        GxPmePartsBase plain(5);  // the same ID: nodes link the first part
        plain.Write(w);
        w.WriteS32("m_PartsType", 4);
        GxPmePartsBase(8).Write(w);
        w.WriteS32("m_PartsType", 6);
        GxPmePartsLight(9).Write(w);
        w.ListEnd();
        w.TreeBegin("m_Skeleton", "");
        GxPmeSkeletonNode root, child, grandchild, stranger;
        root.m_Name = u"root";
        child.m_UniqueID = 5;
        child.m_Name = u"child";
        // A wrong index on purpose: linking has to replace it with the position of the part found.
        child.m_Index = 33;
        grandchild.m_UniqueID = 77;  // no such part
        grandchild.m_Name = u"grandchild";
        // Each node is a stratum holding the node, its child count and then its children, so the
        // three strata opened here are closed together at the end.
        w.TreeStratumBegin();
        root.Write(w);
        w.WriteS32("m_ChildCount", 1);
        w.TreeStratumBegin();
        child.Write(w);
        w.WriteS32("m_ChildCount", 1);
        w.TreeStratumBegin();
        grandchild.Write(w);
        w.WriteS32("m_ChildCount", 0);
        w.TreeStratumEnd();
        w.TreeStratumEnd();
        w.TreeStratumEnd();
        w.TreeEnd();
    });
    GxTestContentSource source(GxTestContentReader::Binary, geo);
    GxPmePartsSet set;
    ASSERT_TRUE(set.ReadGeo(*source, true));
    // Reading alone leaves nodes and parts unpaired; this step matches them by unique ID and fills
    // the pointers on both sides.
    set.LinkSkeleton();
    ASSERT_EQ(set.GetPartsCount(), 4);
    EXPECT_EQ(set.GetParts(0)->GetKind(), GXPARTS_MESH_RENDERABLE) << "kind 3 read for display";
    EXPECT_EQ(set.GetParts(1)->GetKind(), GXPARTS_PLAIN);
    EXPECT_EQ(set.GetParts(2)->GetKind(), GXPARTS_MESH_MEMORY_UNIFIED);
    EXPECT_EQ(set.GetParts(3)->GetKind(), GXPARTS_LIGHT);
    const GxPmeSkeletonNode* child = set.GetRootNode()->GetFirstChildNode();
    EXPECT_EQ(child->m_Index, 0);
    EXPECT_EQ(child->m_Parts, set.GetParts(0));
    EXPECT_EQ(set.GetParts(0)->m_Node, child);
    // The second part with ID 5 gets no node, since the first one with that ID took it.
    EXPECT_EQ(set.GetParts(1)->m_Node, nullptr);
    const GxPmeSkeletonNode* grandchild = child->GetFirstChildNode();
    // ID 77 belongs to no part, so the node stays in the tree with index -1 and a null part.
    EXPECT_EQ(grandchild->m_Index, -1);
    EXPECT_EQ(grandchild->m_Parts, nullptr);
    const std::string text =
        GxTestWriteContent(GxTestContentWriter::String, [&](auto& w) { set.WriteGeo(w); });
    EXPECT_NE(text.find("\tm_PartsType\t1\n"), std::string::npos);
    EXPECT_EQ(text.find("\tm_PartsType\t3\n"), std::string::npos);

    GxTestLogCapture log;
    set.DumpSkeleton();
    // The indent is four spaces for each level below the root, so four for the child and eight for
    // the grandchild.
    EXPECT_TRUE(log.HasDebug(u"    [child](index=0) UID=5"));
    EXPECT_TRUE(log.HasDebug(u"        [grandchild](index=-1) UID=77"));

    // A new ID is one above the largest in the set. Starting from the largest 32-bit value shows
    // that the count goes on in 64 bits and does not wrap to 0, which would find no part.
    set.GetParts(3)->m_UniqueID = 4294967295u;
    EXPECT_EQ(set.AssignUniqueID(1), 4294967296u);
    EXPECT_EQ(set.GetParts(1)->m_UniqueID, 4294967296u);
}

TEST(PmePartsSet, SkeletonsDeeperThanAnyModelAreRefused) {
    const int32_t depth = 5000;
    const std::string geo = GxTestBinaryRecords([&](GxContentWriterBase& w) {
        w.WriteBool("m_UseSkin", false);
        w.ListBegin("m_PartsList", "", 0);
        w.ListEnd();
        w.TreeBegin("m_Skeleton", "");
        GxPmeSkeletonNode node;
        // Every node announces one child, so the reader is led down 5000 levels; following them
        // all by recursion could exhaust the stack.
        for (int32_t i = 0; i < depth; ++i) {
            w.TreeStratumBegin();
            node.Write(w);
            w.WriteS32("m_ChildCount", 1);
        }
        for (int32_t i = 0; i < depth; ++i) w.TreeStratumEnd();
        w.TreeEnd();
    });
    GxTestContentSource source(GxTestContentReader::Binary, geo, false);
    GxPmePartsSet set;
    EXPECT_FALSE(set.ReadGeo(*source, false));
    // Linking and clearing are run on whatever the refused read left behind, and must cope with
    // it.
    set.LinkSkeleton();
    set.Clear();
}

TEST_F(PmeModelFiles, AnimationCollisionAndParameterFilesMatchTheirParts) {
    GxPmePartsSet& cube = *m_Cube.GetPartsSet();
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string ganm = GxTestPmeWrite(form, [&](auto& w) { return cube.WriteGeoAnime(w); });
        const std::string cls = GxTestPmeWrite(form, [&](auto& w) { return cube.WriteCls(w); });
        const std::string ppr = GxTestPmeWrite(form, [&](auto& w) { return cube.WritePpr(w); });
        // No part of those names: 2, every part padded to the descriptions.
        GxPmePartsSet strangers;
        for (const char16_t* name : {u"other", u"another"}) {
            strangers.m_Parts.push_back(std::make_unique<GxPmePartsBase>());
            strangers.m_Parts.back()->m_Name = name;
        }
        // Holds the three-way answer, which the helper's callback can only pass on as a bool: 1
        // and 2 both count as a good read.
        int32_t result = -1;
        ASSERT_TRUE(GxTestPmeRead(form, ganm,
                                  [&](auto& r) { return (result = strangers.ReadGeoAnime(r, true)) != 0; }));
        EXPECT_EQ(result, 2);
        for (auto& part : strangers.m_Parts) EXPECT_EQ(part->m_AnimeNodes.size(), 1u);
        EXPECT_NE(dynamic_cast<GxPmeAnimeNodeEditable*>(strangers.GetParts(0)->GetAnimeNode(0)), nullptr);
        // The cube's own parts match by name.
        GxPmePartsSet same;
        // Adding a mesh to an empty set also creates a part at index 0, so the mesh sits at 1 and
        // the set has two parts.
        same.AddMeshPart(nullptr, u"cube", false);
        ASSERT_TRUE(
            GxTestPmeRead(form, ganm, [&](auto& r) { return (result = same.ReadGeoAnime(r, false)) != 0; }));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(same.GetParts(1)->GetAnimeNode(0)->GetKeys(5)[1].m_Value, 3.14f);
        // By position: the second part of "same" takes the cube's mesh collision.
        EXPECT_FALSE(GxTestPmeRead(form, cls, [&](auto& r) { return same.ReadCls(r); }));
        GxPmePartsSet three;
        for (const char16_t* name : {u"a", u"b"}) three.AddMeshPart(nullptr, name, false);
        ASSERT_EQ(three.GetPartsCount(), 3);
        ASSERT_TRUE(GxTestPmeRead(form, cls, [&](auto& r) { return three.ReadCls(r); }));
        // The names "a" and "b" occur nowhere in the cube, so only the position can have brought
        // the collision here.
        ASSERT_EQ(three.GetParts(1)->m_CollParams.size(), 1u);
        EXPECT_EQ(three.GetParts(1)->m_CollParams[0]->GetShape()->m_ShapeType, GXSHAPE_SPHERE);
        ASSERT_TRUE(GxTestPmeRead(form, ppr, [&](auto& r) { return three.ReadPpr(r); }));
        EXPECT_EQ(three.GetParts(2)->m_Param.m_Flags, 7u);
        EXPECT_EQ(three.GetParts(1)->m_Param.m_IKAxisActive.x, 1);
        // A list longer than the parts fails the read.
        EXPECT_FALSE(GxTestPmeRead(form, ppr, [&](auto& r) { return same.ReadPpr(r); }));
    }
}

TEST_F(PmeModelFiles, DamagedContentsFailCleanly) {
    GxPmePartsSet& cube = *m_Cube.GetPartsSet();
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        GxTestPmeDamage(form, GxTestPmeWrite(form, [&](auto& w) { return cube.WriteGeo(w); }),
                        [](GxContentReaderBase& r) {
                            GxPmePartsSet set;
                            const bool ok = set.ReadGeo(r, false);
                            // Linking runs even after a failed read, so a half-filled set is
                            // covered as well.
                            set.LinkSkeleton();
                            return ok;
                        });
        GxTestPmeDamage(form, GxTestPmeWrite(form, [&](auto& w) { return cube.WriteGeoAnime(w); }),
                        [](GxContentReaderBase& r) {
                            GxPmePartsSet set;
                            // The part carries the name of the animated one, so that the damaged
                            // data is read into a matching part.
                            set.AddMeshPart(nullptr, u"cube", false);
                            return set.ReadGeoAnime(r, false) != 0;
                        });
        GxTestPmeDamage(form,
                        GxTestPmeWrite(form, [&](auto& w) { return cube.WriteCls(w) && cube.WritePpr(w); }),
                        [](GxContentReaderBase& r) {
                            GxPmePartsSet set;
                            // Two meshes and the part made with the first give three parts, the
                            // number the collision and parameter lists need.
                            set.AddMeshPart(nullptr, u"cube", false);
                            set.AddMeshPart(nullptr, u"bone", false);
                            return set.ReadCls(r) && set.ReadPpr(r);
                        });
    }
    // A cut or flipped required file leaves an empty model.
    GxTestWriteSet(m_Cube, Base(u"cube"), 1);
    const std::string geo = Read("cube.geo");
    // The file is cut at lengths 0, 3, 6 and so on, short of its full size, with a new model each
    // time so that nothing is left over from the round before.
    for (size_t cut = 0; cut < geo.size(); cut += 3) {
        m_Folder.WriteFile("cube.geo", geo.substr(0, cut));
        GxPmeModel model;
        EXPECT_FALSE(LoadPlain(model, Base(u"cube"))) << cut;
        EXPECT_EQ(model.GetPartsSet(), nullptr);
        EXPECT_EQ(model.GetRefCount(), 0);
    }
}

// A model file cut in half, in the text and the binary form: every line the
// reader writes names the file, and the file is noted damaged for the one who
// loaded it, to tell the player which.
TEST_F(PmeModelFiles, AModelCutShortIsNamedInEveryReaderLineAndNotedDamaged) {
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind);
        GxTestWriteSet(m_Cube, Base(u"cube"), kind);
        const std::string geo = Read("cube.geo");
        m_Folder.WriteFile("cube.geo", geo.substr(0, geo.size() / 2));
        GxTestLogCapture log;
        // Both observers are created before the load, since they have to be in place when the
        // reader reports.
        GxDamagedFileWatch damaged;
        GxPmeModel model;
        EXPECT_FALSE(LoadPlain(model, Base(u"cube")));
        ASSERT_FALSE(log.Errors().empty());
        const GxWString named = u" File=" + Base(u"cube.geo") + u"\n";
        for (const GxWString& line : log.Errors()) {
            // Checked before the substr below: for a shorter line the unsigned subtraction would
            // wrap round to a huge position.
            ASSERT_GE(line.size(), named.size()) << GxWideToUtf8(line);
            EXPECT_EQ(line.substr(line.size() - named.size()), named) << GxWideToUtf8(line);
        }
        // One entry is expected, however many lines the reader wrote about the file.
        EXPECT_EQ(damaged.Files(), std::vector<GxWString>{Base(u"cube.geo")});
    }
    // A whole model is no damage.
    GxTestWriteSet(m_Cube, Base(u"cube"), 0);
    GxDamagedFileWatch damaged;
    GxPmeModel model;
    EXPECT_TRUE(LoadPlain(model, Base(u"cube")));
    EXPECT_TRUE(damaged.Files().empty());
}

TEST_F(PmeModelFiles, LoadingModelSets) {
    const GxWString base = Base(u"cube");
    GxTestWriteSet(m_Cube, base, 1);
    // Only ".geo" and ".mtl" remain, which is the least a model set can consist of.
    for (const char16_t* ext : {u".ganm", u".manm", u".cls", u".ppr"})
        std::filesystem::remove(m_Folder.Native() / GxWideToUtf8(GxWString(u"cube") + ext));
    GxPmeModel model;
    EXPECT_TRUE(LoadPlain(model, base));
    EXPECT_EQ(model.GetPartsAnimeCount(), 0);

    // An animation that matches no part: false, but loaded and referenced.
    GxPmeModel other;
    // This writes a valid animation file next to the cube's files whose only description is for a
    // part the cube does not have. ReadGeoAnime then finds no match, and the load answers false.
    ASSERT_TRUE(other.Create(u"other"));
    other.GetPartsSet()->m_Parts.push_back(std::make_unique<GxPmePartsBase>());
    other.GetPartsSet()->m_Parts.back()->m_Name = u"nobody";
    ASSERT_TRUE(other.WriteGeoAnime(base + u".ganm", 2));
    GxPmeModel loaded;
    EXPECT_FALSE(LoadPlain(loaded, base));
    EXPECT_EQ(loaded.GetRefCount(), 1);
    EXPECT_EQ(loaded.GetPartsCount(), 3);
    EXPECT_EQ(loaded.GetObjectType(), OBJTYPE_MODEL);

    // Loading again releases the first content.
    GxTestWriteSet(m_Cube, Base(u"again"), 0);
    EXPECT_TRUE(LoadPlain(loaded, Base(u"again")));
    // Still 1 and not 2: the reload replaces the content and does not add a reference to it.
    EXPECT_EQ(loaded.GetRefCount(), 1);
    EXPECT_EQ(loaded.GetName(), GxStringToLower(Base(u"again")));

    // A missing ".mtl": false and empty.
    std::filesystem::remove(m_Folder.Native() / "again.mtl");
    GxTestLogCapture log;
    EXPECT_FALSE(LoadPlain(loaded, Base(u"again")));
    EXPECT_EQ(loaded.GetPartsSet(), nullptr);
    EXPECT_EQ(loaded.GetMaterialSet(), nullptr);
    EXPECT_EQ(loaded.GetRefCount(), 0);
    EXPECT_EQ(loaded.GetObjectType(), OBJTYPE_NONE);
    // With both sets gone the lookups still answer, with a count of 0 and a null material.
    EXPECT_EQ(loaded.GetPartsCount(), 0);
    EXPECT_EQ(loaded.GetMaterial(0), nullptr);

    // Lookups: unique ID 0 finds no part; a material whose ID is 0 is found, its index is not.
    EXPECT_EQ(model.FindPartsByUniqueID(0), nullptr);
    EXPECT_EQ(model.FindPartsIndexByUniqueID(0), -1);
    EXPECT_EQ(model.FindPartsIndexByUniqueID(model.GetParts(2)->m_UniqueID), 2);
    model.GetMaterial(1)->m_UniqueID = 0;
    EXPECT_EQ(model.FindMaterialByUniqueID(0), model.GetMaterial(1));
    EXPECT_EQ(model.FindMaterialIndexByUniqueID(0), -1);
    EXPECT_EQ(model.FindPartsIndexByName(u"bone", 0), 2);
    // The parts have indices 0 to 2, so a start of 3 is past the end and finds nothing, though the
    // name exists.
    EXPECT_EQ(model.FindPartsByName(u"bone", 3), nullptr);
    EXPECT_EQ(model.FindPartsIndexByName(u"Bone"), -1);
    // The start index is itself searched: the material at 1 is found from 1.
    EXPECT_EQ(model.FindMaterialIndexByName(u"glass#TRN", 1), 1);
    // The model holds a single reference, so this call is the last release and empties it.
    model.Release();
    EXPECT_EQ(model.GetPartsSet(), nullptr);
    EXPECT_EQ(model.GetName(), u"");
}

TEST_F(PmeModelFiles, AsynchronousRequestsAndJobs) {
    GxPmeModelAsync model;
    EXPECT_FALSE(model.HasRequest());
    const GxWString textures = u"tex/";
    const GxWString shaders = u"fx/";
    model.RequestLoad(u"a", nullptr, nullptr, true, false, -1, GxGpuFormat{});
    EXPECT_EQ(model.GetRequestFlags(), 63u);
    model.RequestLoad(u"a", &textures, &shaders, true, false, -1, GxGpuFormat{});
    // The folders add their own bits to the load's: 63 + 64 + 128 = 255.
    EXPECT_EQ(model.GetRequestFlags(), 63u | 0x40 | 0x80);
    model.RequestTextures(textures, 0, GxGpuFormat{});
    // A new request replaces the flags of the one before, giving 64 and not 255. The name is kept,
    // which is why the job name below is still "a".
    EXPECT_EQ(model.GetRequestFlags(), 64u);
    model.RequestShaders(shaders);
    EXPECT_EQ(model.GetRequestFlags(), 128u);
    EXPECT_EQ(model.GetJobName(), u"a");

    GxTestWriteSet(m_Cube, Base(u"cube"), 2);
    GxAsyncJobManage jobs;
    jobs.CreateThread(2, false);
    model.RequestLoad(Base(u"cube"), nullptr, nullptr, false, false, -1, GxGpuFormat{});
    ASSERT_TRUE(jobs.AddJob(&model));
    GxPmeModelAsync missing;
    missing.RequestLoad(Base(u"nothing"), nullptr, nullptr, false, false, -1, GxGpuFormat{});
    GxTestLogCapture log;
    ASSERT_TRUE(jobs.AddJob(&missing));
    // The workers write the models' state, so nothing is read from them until the jobs are done.
    jobs.WaitAllJobs();
    EXPECT_TRUE(model.IsFinished());
    EXPECT_FALSE(model.IsLoadFailed());
    EXPECT_EQ(model.GetPartsCount(), 3);
    // Finished means only that the job has run; whether it worked is told by the failed flag
    // alone, so a poller has to look at both.
    EXPECT_TRUE(missing.IsFinished());
    EXPECT_TRUE(missing.IsLoadFailed());
    // Running the job does not use up the request; its flags stay set.
    EXPECT_TRUE(model.HasRequest());
    // The second model is declared after the job manager and so is destroyed before it; the
    // threads are stopped here while both models still exist.
    jobs.DestroyThreads();

    // The synchronous load marks the job finished at once.
    GxPmeModelAsync direct;
    EXPECT_TRUE(direct.Load(Base(u"cube"), nullptr, nullptr, false, false, -1, GxGpuFormat{}));
    EXPECT_TRUE(direct.IsFinished());
    EXPECT_FALSE(direct.IsLoadFailed());
    // The same object fails after a success, so the finished mark of the first load must be taken
    // back. Unlike a failed job on a worker, a failed direct load is not finished.
    EXPECT_FALSE(direct.Load(Base(u"nothing"), nullptr, nullptr, false, false, -1, GxGpuFormat{}));
    EXPECT_TRUE(direct.IsLoadFailed());
    EXPECT_FALSE(direct.IsFinished());
}

}  // namespace
