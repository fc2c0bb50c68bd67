// GPU lumps and meshes on the headless device: buffer layouts, index sizes,
// streams, creation failures, loading on a job worker and drawing.
#include "model3d/pme_mesh_renderable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "core/shared_asset.h"
#include "foundation/async_job.h"
#include "model3d/pme_model.h"
#include "model3d/pme_model_maker.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/model3d/pme_cube_fixture.h"
#include "support/model3d/pme_record_fixture.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Exercises GPU lumps and meshes on a headless device, from buffer creation to pixels read back.
// The fixture starts a device with a settable index limit; the tests then make lumps by hand, from
// a memory lump's record, or through a model loaded on a worker. Data goes in through buffer locks
// or records and is checked through locks, a copy back to memory, stream queries or the back
// buffer. Other tests make a device creation fail, exceed a limit or damage the record bytes, and
// look at what is reported.
constexpr uint32_t kAllLayers = GXVERTEX_POSITION | GXVERTEX_TANGENT | GXVERTEX_SKIN | GXVERTEX_EXPARAM;

class PmeRenderableTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        auto adapter = GxGraphicsTestAdapter();
        // The limit goes into the caps before Start, since the adapter is moved away there.
        adapter->caps.maxVertexIndex = m_MaxVertexIndex;
        ASSERT_TRUE(Start(std::move(adapter)));
    }

    GxGpuDevice& Dev() { return *GxGraphics::Device(); }

    // The fixed-function state for vertices in clip space with their colours.
    void BeginDraw() {
        GxGpuDevice& d = Dev();
        d.SetRenderState(kGxGpuRsAlphaBlendEnable, 0);
        d.SetRenderState(kGxGpuRsZEnable, 0);
        // With culling off the quad shows whichever way its triangles wind.
        d.SetRenderState(kGxGpuRsCullMode, kGxGpuCullNone);
        d.SetRenderState(kGxGpuRsLighting, 0);
        // The stage passes the vertex colour through unchanged, so a pixel can be compared
        // directly with the word written to the colour buffer.
        d.SetTextureStageState(0, kGxGpuTssColorOp, kGxGpuTopSelectArg1);
        d.SetTextureStageState(0, kGxGpuTssColorArg1, kGxGpuTaDiffuse);
        d.SetTexture(0, nullptr);
        // The scene is left open: the caller draws, then calls EndScene before reading the back
        // buffer.
        ASSERT_EQ(kGxGpuOk, d.BeginScene());
        // Opaque black is what the uncovered right half is later compared with.
        ASSERT_EQ(kGxGpuOk, d.Clear(0, nullptr, kGxGpuClearTarget, 0xFF000000, 1.0f, 0));
    }

    uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) const {
        // Rows are taken as 320 pixels wide, so (80, 90) is element 90 * 320 + 80 = 28880.
        return pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)];
    }

    // Read once in SetUp, so a derived fixture has to change it before calling the base SetUp. The
    // default lies above the 16-bit range, and lumps made under it get 32-bit indices.
    uint32_t m_MaxVertexIndex = 0xFFFFFF;
};

// A quad over the left half of clip space in one colour: POSITION and one
// colour layer, 16-bit or 32-bit indices as the lump chose.
void FillQuad(GxPmeLumpRenderable& lump, uint32_t color) {
    // Six floats per vertex fill the 24-byte stride of the position layer; the first three are the
    // position.
    const float positions[4][6] = {
        {-1, 1, 0.5f, 0, 0, 1}, {0, 1, 0.5f, 0, 0, 1}, {0, -1, 0.5f, 0, 0, 1}, {-1, -1, 0.5f, 0, 0, 1}};
    void* data = nullptr;
    // A size of 0 locks the whole buffer, here 4 * 24 = 96 bytes.
    ASSERT_TRUE(lump.LockVertexBuffer(GXLAYER_POSITION, 0, 0, &data, 0));
    std::memcpy(data, positions, sizeof positions);
    ASSERT_TRUE(lump.UnlockVertexBuffer(GXLAYER_POSITION));
    ASSERT_TRUE(lump.LockVertexBuffer(GXLAYER_COLOR, 0, 0, &data, 0));
    for (int i = 0; i < 4; ++i) std::memcpy(static_cast<uint8_t*>(data) + 4 * i, &color, 4);
    ASSERT_TRUE(lump.UnlockVertexBuffer(GXLAYER_COLOR));
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(lump.LockIndexBuffer(0, 0, &data, 0));
    for (int i = 0; i < 6; ++i) {
        // The width has to follow the lump's format: six indices take 24 bytes at 32 bits but only
        // 12 at 16, so writing the wide form into a 16-bit buffer would run past its end.
        if (lump.GetIndexFormat() == GxGpuFormat::INDEX32) {
            std::memcpy(static_cast<uint8_t*>(data) + 4 * i, &indices[i], 4);
        } else {
            const auto small = static_cast<uint16_t>(indices[i]);
            std::memcpy(static_cast<uint8_t*>(data) + 2 * i, &small, 2);
        }
    }
    ASSERT_TRUE(lump.UnlockIndexBuffer());
}

// One triangle goes from a memory lump through a record into buffers, then back both by CopyTo and
// by a second record. Vertices 1 and 2 carry distinct values, so a wrong stride or offset shows
// up.
TEST_F(PmeRenderableTest, LayersHoldTheirBytesAndTheRecordReadsBack) {
    GxPmeLumpMemory memory;
    ASSERT_TRUE(memory.Allocate(1, 3, 3, 1, 1));
    memory.m_Indices = {0, 1, 2};
    memory.m_Vertices[1].m_Color[0] = GxFColor(1.0f, 0.5f, 0.0f, 1.0f);
    memory.m_Vertices[1].m_Weight = GxVector4(0.5f, 0.25f, 0.25f, 0.0f);
    // -1 stands for an unused bone slot. The skin buffer holds it as byte 255, and CopyTo has to
    // turn it into -1 again.
    memory.m_Vertices[1].m_AffectBoneIndex = GxPoint4{0, 1, -1, -1};
    memory.m_Vertices[2].m_Pos = GxVector3(1, 2, 3);
    const std::string record = GxTestWriteContent(GxTestContentWriter::Binary, [&](auto& w) {
        memory.Write(w, GXVERTEX_POSITION | GXVERTEX_SKIN, true);
    });
    GxPmeMeshRenderable mesh;
    // The highest bone index used above is 1, so a table of two entries covers it.
    mesh.AllocLocalBoneTable(2);
    GxPmeLumpRenderable lump;
    GxTestContentSource source(GxTestContentReader::Binary, record);
    ASSERT_TRUE(lump.Read(*source, mesh));

    uint8_t* color = nullptr;
    // The colour layer takes 4 bytes per vertex, so vertex 1 starts at byte 4.
    ASSERT_TRUE(
        lump.LockVertexBuffer(GXLAYER_COLOR, 4, 4, reinterpret_cast<void**>(&color), kGxGpuLockReadOnly));
    // The colour put in was (1, 0.5, 0, 1). Half green gives 0.5 * 255 = 127.5, cut to 127, and
    // blue comes first in memory.
    EXPECT_EQ((std::vector<uint8_t>{color, color + 4}), (std::vector<uint8_t>{0, 127, 255, 255}))
        << "blue, green, red, alpha: each channel times 255, truncated";
    lump.UnlockVertexBuffer(GXLAYER_COLOR);
    uint8_t* skin = nullptr;
    // A skin vertex takes 16 bytes: three float weights, then four bone index bytes from offset
    // 12. Vertex 1 therefore starts at byte 16.
    ASSERT_TRUE(
        lump.LockVertexBuffer(GXLAYER_SKIN, 16, 16, reinterpret_cast<void**>(&skin), kGxGpuLockReadOnly));
    EXPECT_EQ((std::vector<uint8_t>{skin + 12, skin + 16}), (std::vector<uint8_t>{0, 1, 255, 255}));
    lump.UnlockVertexBuffer(GXLAYER_SKIN);

    GxPmeLumpMemory back;
    ASSERT_TRUE(lump.CopyTo(back, GXVERTEX_POSITION | GXVERTEX_SKIN));
    // Only three weights are stored, so the fourth is worked out as 1 - 0.5 - 0.25 - 0.25 = 0.
    EXPECT_FLOAT_EQ(back.m_Vertices[1].m_Weight.w, 0.0f) << "the fourth weight is what the three leave";
    EXPECT_FLOAT_EQ(back.m_Vertices[1].m_Weight.y, 0.25f);
    EXPECT_EQ(back.m_Vertices[1].m_AffectBoneIndex.z, -1);
    EXPECT_FLOAT_EQ(back.m_Vertices[2].m_Pos.z, 3.0f);
    EXPECT_EQ(back.m_Indices, (std::vector<uint32_t>{0, 1, 2}));
    // Written back from the buffers, the record reads as a memory lump again.
    const std::string again = GxTestWriteContent(GxTestContentWriter::Binary, [&](auto& w) {
        lump.Write(w, GXVERTEX_POSITION | GXVERTEX_SKIN, false);
    });
    GxTestContentSource reread(GxTestContentReader::Binary, again);
    GxPmeLumpMemory check;
    ASSERT_TRUE(check.Read(*reread, 2));
    EXPECT_EQ(check.m_Vertices[1].m_AffectBoneIndex.y, 1);
    // Green was cut to the byte 127 in the buffer, so it returns as about 0.498 and not as the 0.5
    // first stored.
    EXPECT_NEAR(check.m_Vertices[1].m_Color[0].g, 127.0f / 255.0f, 1e-6f);
}

TEST_F(PmeRenderableTest, StreamsDeclarationsSizesAndLocks) {
    GxPmeLumpRenderable lump;
    ASSERT_TRUE(lump.Create(2, 6, 4, GXVERTEX_POSITION, 0, 1, u"quad"));
    // Three elements over two streams: two come from the position layer and one from the colour
    // layer.
    EXPECT_EQ(lump.GetDeclaration()->Elements().size(), 3u);
    EXPECT_EQ(lump.BindStreams(GXVERTEX_POSITION), 2);
    GxGpuRef<GxGpuVertexBuffer> stream;
    uint32_t offset = 0;
    uint32_t stride = 0;
    ASSERT_EQ(kGxGpuOk, Dev().GetStreamSource(0, stream.Out(), &offset, &stride));
    EXPECT_EQ(stride, 24u);
    // The holder gives up the first stream's reference before it receives the second.
    stream.Reset();
    ASSERT_EQ(kGxGpuOk, Dev().GetStreamSource(1, stream.Out(), &offset, &stride));
    EXPECT_EQ(stride, 4u);

    GxPmeLumpRenderable every;
    // Eight UV layers are accepted here, while nine are refused in the creation failure test.
    ASSERT_TRUE(every.Create(1, 3, 3, kAllLayers, 8, 4, u"every"));
    EXPECT_EQ(every.GetDeclaration()->Elements().size(), 19u);

    GxPmeLumpRenderable sized;
    ASSERT_TRUE(sized.Create(100, 300, 100, GXVERTEX_POSITION, 1, 0, u"sized"));
    // A hundred vertices would fit 16-bit indices; the device's high index limit is what selects
    // 32 bits.
    EXPECT_EQ(sized.GetIndexFormat(), GxGpuFormat::INDEX32);
    // Position, UV and index bytes: 2400 + 800 + 1200 = 4400.
    EXPECT_EQ(sized.GetGpuMemorySize(), 100u * 24 + 100u * 8 + 300u * 4);

    void* data = nullptr;
    // Layer numbers run from 0 to 5, so 6 is the first one out of range.
    EXPECT_FALSE(sized.LockVertexBuffer(6, 0, 0, &data, 0));
    EXPECT_FALSE(sized.UnlockVertexBuffer(6));
    EXPECT_FALSE(sized.LockVertexBuffer(GXLAYER_COLOR, 0, 0, &data, 0)) << "no colour layer";
    // The range starts inside the 800-byte UV buffer but ends at 792 + 16 = 808.
    EXPECT_FALSE(sized.LockVertexBuffer(GXLAYER_UV, 792, 16, &data, 0)) << "past the end";
    // The index buffer is 300 * 4 = 1200 bytes, so offset 1200 is already the end, while 1196 with
    // 4 bytes is exactly the last index.
    EXPECT_FALSE(sized.LockIndexBuffer(1200, 4, &data, 0));
    EXPECT_TRUE(sized.LockIndexBuffer(1196, 4, &data, 0));
    EXPECT_TRUE(sized.UnlockIndexBuffer());
}

class PmeSixteenBitDevice : public PmeRenderableTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which copies it into the adapter caps and starts
        // the device.
        m_MaxVertexIndex = 0x10000;
        PmeRenderableTest::SetUp();
    }
};

TEST_F(PmeSixteenBitDevice, IndicesAre16BitUnlessTheVerticesNeedMore) {
    GxPmeLumpRenderable small;
    // With 65536 vertices the highest index is 65535, the largest a 16-bit index can hold.
    ASSERT_TRUE(small.Create(1, 3, 65536, GXVERTEX_POSITION, 0, 0, u"small"));
    EXPECT_EQ(small.GetIndexFormat(), GxGpuFormat::INDEX16);
    GxPmeLumpRenderable large;
    // One vertex more makes index 65536 possible, which 16 bits would turn into 0.
    ASSERT_TRUE(large.Create(1, 3, 65537, GXVERTEX_POSITION, 0, 0, u"large"));
    EXPECT_EQ(large.GetIndexFormat(), GxGpuFormat::INDEX32) << "no index may be cut to 16 bits";
}

TEST_F(PmeRenderableTest, EachCreationFailureIsReportedAndKeepsNothing) {
    struct Case {
        GxGpuCreation kind;
        uint32_t skip;
        const char16_t* message;
    };
    // skip is the number of creations of that kind let through before one fails. The vertex buffer
    // rows therefore also fix the creation order: position, tangent, skin, exparam, UV, colour,
    // which differs from the layer numbers.
    const Case cases[] = {
        {GxGpuCreation::VertexDeclaration, 0,
         u"Error/GxPmeLumpRenderable::CreateVertexDeclaration Failed(all/"},
        {GxGpuCreation::IndexBuffer, 0, u"Error/GxPmeLumpRenderable::CreateIndexBuffer Failed(all/"},
        {GxGpuCreation::VertexBuffer, 0, u"Error/CreateVertexBuffer Failed(GxVertexLayer_POSITION/all/"},
        {GxGpuCreation::VertexBuffer, 1, u"Error/CreateVertexBuffer Failed(GxVertexLayer_TANGENT/all/"},
        {GxGpuCreation::VertexBuffer, 2, u"Error/CreateVertexBuffer Failed(GxVertexLayer_SKIN/all/"},
        {GxGpuCreation::VertexBuffer, 3,
         u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_EXPARAM/all/"},
        {GxGpuCreation::VertexBuffer, 4,
         u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_UV/all/"},
        {GxGpuCreation::VertexBuffer, 5,
         u"Error/GxPmeLumpRenderable::CreateVertexBuffer Failed(GxVertexLayer_COLOR/all/"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier case cannot satisfy a later
        // check.
        GxTestLogCapture log;
        Dev().SimulateCreationFailure(c.kind, c.skip);
        GxPmeLumpRenderable lump;
        EXPECT_FALSE(lump.Create(1, 3, 3, kAllLayers, 2, 1, u"all"));
        EXPECT_TRUE(log.HasError(c.message)) << GxWideToUtf8(c.message);
        // In the last case five vertex buffers already exist when the sixth fails, so a size of 0
        // shows that they were released too.
        EXPECT_EQ(lump.GetGpuMemorySize(), 0u);
        EXPECT_EQ(lump.GetDeclaration(), nullptr);
        EXPECT_EQ(lump.BindStreams(kAllLayers), 0);
    }
    GxTestLogCapture log;
    GxPmeLumpRenderable tooMany;
    EXPECT_FALSE(tooMany.Create(1, 3, 3, GXVERTEX_POSITION, 9, 0, u"uv9"));
    EXPECT_TRUE(log.HasError(u"Error/GxPmeLumpRenderable::CreateVertexElement Failed(uv9)"));
    GxPmeLumpRenderable exparam;
    ASSERT_TRUE(exparam.Create(1, 3, 3, GXVERTEX_POSITION, 0, 0, u"ex"));
    // Set only after Create has succeeded, so the next vertex buffer made, the EXPARAM one, is the
    // one that fails.
    Dev().SimulateCreationFailure(GxGpuCreation::VertexBuffer, 0);
    EXPECT_FALSE(exparam.AddBufferExparam(GXVERTEX_POSITION | GXVERTEX_EXPARAM, u"ex"));
    EXPECT_TRUE(
        log.HasError(u"Error/GxPmeLumpRenderable::CreateVertexBuffer(AddBufferExparam) "
                     u"Failed(GxVertexLayer_EXPARAM/ex/"));
    // Before the call the lump held 3 * 24 + 3 * 4 = 84 bytes. A failed AddBufferExparam drops
    // those buffers as well, not just the new layer.
    EXPECT_EQ(exparam.GetGpuMemorySize(), 0u);
}

// A lump drawn through the fixed-function stage, then its colour layer
// rewritten through the locks and drawn again.
TEST_F(PmeRenderableTest, ALumpDrawsAndARewrittenColourLayerDrawsAnew) {
    GxPmeLumpRenderable lump;
    ASSERT_TRUE(lump.Create(2, 6, 4, GXVERTEX_POSITION, 0, 1, u"quad"));
    FillQuad(lump, 0xFF00FF00);
    for (uint32_t color : {0xFF00FF00u, 0xFFFF0000u}) {
        FillQuad(lump, color);
        BeginDraw();
        ASSERT_EQ(lump.BindStreams(GXVERTEX_POSITION), 2);
        // Four vertices and two triangles, starting at index 0 with no base vertex offset.
        ASSERT_EQ(kGxGpuOk, Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0, 4, 0, 2));
        ASSERT_EQ(kGxGpuOk, Dev().EndScene());
        const std::vector<uint32_t> pixels = ReadBackBuffer();
        // The quad spans clip x from -1 to 0, which is pixels 0 to 159 of 320. Column 80 lies
        // inside it, and column 240 still shows the clear colour.
        EXPECT_TRUE(GxGpuColorNear(Pixel(pixels, 80, 90), color));
        EXPECT_TRUE(GxGpuColorNear(Pixel(pixels, 240, 90), 0xFF000000));
    }
}

// A renderable model is loaded as a job on a worker (its buffers made and
// filled there) and drawn on the render thread; its mesh is kind 2, stored
// as kind 1, and reads back as kind 1 without the renderable flag.
TEST_F(PmeRenderableTest, AModelLoadedOnAWorkerDrawsOnTheRenderThread) {
    GxPmeModel source;
    ASSERT_TRUE(source.Create(u"Quad"));
    auto* mesh = static_cast<GxPmeMeshMemory*>(source.GetPartsSet()->AddMeshPart(nullptr, u"quad", false));
    mesh->CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh->GetLump(0);
    // Two triangles, six indices, four vertices, no UV layer and one colour layer.
    ASSERT_TRUE(lump.Allocate(2, 6, 4, 0, 1));
    const float corners[4][2] = {{-1, 1}, {0, 1}, {0, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        lump.m_Vertices[static_cast<size_t>(i)].m_Pos = GxVector3(corners[i][0], corners[i][1], 0.5f);
        lump.m_Vertices[static_cast<size_t>(i)].m_Color[0] = GxFColor(0, 0, 1, 1);
    }
    lump.m_Indices = {0, 1, 2, 0, 2, 3};
    mesh->ComputeBounds();
    source.GetMaterialSet()->AddMaterial(u"plain", false);
    // Geometry and materials share one base path; LoadModel gets it without an extension.
    const GxWString base = m_Folder.Join(u"quad");
    ASSERT_TRUE(source.WriteGeo(base + u".geo", 1));
    ASSERT_TRUE(source.WriteMtl(base + u".mtl", 1));

    // Declared before the manager, which is given its address, so that it is destroyed after the
    // manager.
    GxPmeSharedModelMaker maker;
    GxSharedAssetManage manager(GxSharedAssetMakers{nullptr, &maker});
    manager.GetJobManage().CreateThread(1, false);
    GxSharedScope* scope = manager.CreateScope(0);
    GxSharedAssetModel* asset = scope->LoadModel(base, u"", u"");
    GxTestLogCapture log;
    // Nothing was written under this path, so the same worker also meets a load that fails.
    GxSharedAssetModel* broken = scope->LoadModel(m_Folder.Join(u"nothing"), u"", u"");
    // Both steps come before the readiness checks: the worker finishes its jobs first, then
    // UpdateAssets runs on this thread.
    manager.GetJobManage().WaitAllJobs();
    manager.UpdateAssets();
    ASSERT_TRUE(asset->IsReady());
    auto* model = static_cast<GxPmeModelAsync*>(static_cast<GxD3DResourceBase*>(asset->GetResource()));
    ASSERT_FALSE(model->IsLoadFailed());
    // A failed load still ends its job; the model tells the failure.
    ASSERT_TRUE(broken->IsReady());
    EXPECT_TRUE(static_cast<GxD3DResourceBase*>(broken->GetResource())->IsLoadFailed());
    // Part 1 is the mesh part added to the source model above.
    ASSERT_EQ(model->GetParts(1)->GetKind(), GXPARTS_MESH_RENDERABLE);
    auto* gpu = static_cast<GxPmeMeshRenderable*>(model->GetParts(1));
    EXPECT_EQ(gpu->GetLump(0)->GetIndexFormat(), GxGpuFormat::INDEX32);
    // Position, colour and index bytes: 96 + 16 + 24 = 136.
    EXPECT_EQ(model->GetPartsSet()->GetTotalGpuBytes(), 4u * 24 + 4u * 4 + 6u * 4);
    BeginDraw();
    ASSERT_EQ(gpu->GetLump(0)->BindStreams(gpu->m_VertexLayerFlags), 2);
    ASSERT_EQ(kGxGpuOk, Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0, 4, 0, 2));
    ASSERT_EQ(kGxGpuOk, Dev().EndScene());
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    // The corners were given the float colour (0, 0, 1, 1), which packs to opaque blue.
    EXPECT_TRUE(GxGpuColorNear(Pixel(pixels, 80, 90), 0xFF0000FF));

    // Stored as kind 1; read back as 1 or 2 by the renderable flag, with the same geometry.
    const GxWString copy = m_Folder.Join(u"copy");
    // Form 0 writes text, which is why the next check can find the part's kind by searching the
    // file.
    ASSERT_TRUE(model->WriteGeo(copy + u".geo", 0));
    EXPECT_NE(m_Folder.ReadFile("copy.geo").find("\tm_PartsType\t1\n"), std::string::npos);
    for (bool renderable : {false, true}) {
        GxPmeModel again;
        ASSERT_TRUE(again.ReadGeo(copy + u".geo", renderable));
        EXPECT_EQ(again.GetParts(1)->GetKind(), renderable ? GXPARTS_MESH_RENDERABLE : GXPARTS_MESH_MEMORY);
        EXPECT_EQ(again.GetPartsSet()->GetTotalVertexIndexCount(), 6u);
        // Only the memory form exposes its indices and vertices as plain arrays, so the values are
        // compared there.
        if (!renderable) {
            const auto* memory = static_cast<GxPmeMeshMemory*>(again.GetParts(1));
            EXPECT_EQ(memory->GetLump(0)->m_Indices, lump.m_Indices);
            // Corner 2 was stored at (0, -1).
            EXPECT_FLOAT_EQ(memory->GetLump(0)->m_Vertices[2].m_Pos.x, 0.0f);
            EXPECT_FLOAT_EQ(memory->GetLump(0)->m_Vertices[3].m_Color[0].b, 1.0f);
        }
    }
}

TEST_F(PmeRenderableTest, GpuMeshesAnswerHitTestsAsMemoryMeshesDo) {
    GxPmeModel cube;
    GxTestBuildCube(cube);
    const auto& memory = static_cast<const GxPmeMeshMemory&>(*cube.GetParts(1));
    GxPmeMeshRenderable gpu;
    // The GPU mesh is made by writing the memory mesh's record and reading it back, so this covers
    // the lump record as well. Without a node, no node is renamed or attached.
    ASSERT_TRUE(gpu.CopyFrom(memory, nullptr));
    EXPECT_EQ(gpu.GetPolygonCount(), 12);
    const GxRay ray(GxVector3(0.3f, 0.2f, -5.0f), GxVector3(0, 0, 1));
    for (GxPmeHitSide side : {GxPmeHitSide::Front, GxPmeHitSide::Back, GxPmeHitSide::TwoSided}) {
        GxPmeHit expected;
        GxPmeHit got;
        // HitTestNearest takes a hit only when it is nearer than the distance already in the
        // record, so both records start at the largest float.
        expected.distance = got.distance = FLT_MAX;
        const bool hitMemory = memory.GetLump(0)->HitTestNearest(side, ray, 100.0f, 0.0f, expected);
        const bool hitGpu = gpu.GetLump(0)->HitTestNearest(side, ray, 100.0f, 0.0f, got);
        EXPECT_EQ(hitGpu, hitMemory);
        // Without this check, both forms missing on each side would still count as agreement.
        if (side == GxPmeHitSide::TwoSided) EXPECT_TRUE(hitGpu);
        EXPECT_FLOAT_EQ(got.distance, expected.distance);
        // indexPos is the triangle number times 3, so equal values mean that both forms chose the
        // same triangle.
        EXPECT_EQ(got.indexPos, expected.indexPos);
    }
    GxPmeLumpRenderable empty;
    float distance = 0.0f;
    EXPECT_FALSE(empty.HitTest(GxPmeHitSide::TwoSided, ray, 100.0f, 0.0f, distance)) << "no buffers, no hit";
}

TEST_F(PmeRenderableTest, AMeshWithMoreThan32BonesIsRefused) {
    GxPmeModel cube;
    GxTestBuildCube(cube);
    auto& memory = static_cast<GxPmeMeshMemory&>(*cube.GetParts(1));
    // One entry more than the 32 matrices of the shader's bone array.
    memory.AllocLocalBoneTable(33);
    GxTestLogCapture log;
    GxPmeMeshRenderable gpu;
    EXPECT_FALSE(gpu.CopyFrom(memory, nullptr));
    // The text is only the tail of the logged message; the name in it reached the GPU mesh through
    // the copied record.
    EXPECT_TRUE(log.HasError(u"Too many bones(cube/33)"));
    // ReadLumps clears the list before it checks the bone count, so nothing is left after the
    // refusal.
    EXPECT_EQ(gpu.GetLumpCount(), 0);
    // 32 is the limit itself, and only a larger table is refused.
    memory.AllocLocalBoneTable(32);
    memory.m_LocalBoneTable[0].m_PartsIndex = 2;
    // The mesh that was refused before is used again, so a failed copy must not stop a later one.
    EXPECT_TRUE(gpu.CopyFrom(memory, nullptr));
}

}  // namespace

namespace {

// The cube's mesh record, cut at every byte and byte-flipped in the three
// forms, read into a GPU mesh: it fails or reads, never crashes, and a cut
// binary record fails.
TEST_F(PmeRenderableTest, DamagedMeshRecordsFailCleanly) {
    GxPmeModel cube;
    GxTestBuildCube(cube);
    const auto& memory = static_cast<const GxPmeMeshMemory&>(*cube.GetParts(1));
    for (const GxTestPmeForm& form : kGxTestPmeForms) {
        SCOPED_TRACE(form.name);
        const std::string bytes =
            GxTestPmeWrite(form, [&](GxContentWriterBase& w) { return memory.Write(w); });
        GxTestPmeDamage(form, bytes, [](GxContentReaderBase& r) {
            // A new mesh for each damaged record, so no state carries over from the one before.
            GxPmeMeshRenderable mesh;
            return mesh.Read(r);
        });
    }
}

}  // namespace
