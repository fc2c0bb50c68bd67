// The battle board: which models each instance reads, where the trash marks
// lie, the buckets drawn in order under their states, the board's scroll kept
// within one turn, and an unchanged board presenting nothing.
#include "game/battlescene/vos_battle_board.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/frame_render_targets.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/text_convert.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/camera.h"
#include "graphics/image_file.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "graphics/texture_factory.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/foundation/game_folder.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/model3d/pme_cube_fixture.h"

namespace {

// A board that notes each bucket it draws with the alpha test and z write then set.
class VosRecordingBoard : public VosTaskBattleBG {
public:
    using VosTaskBattleBG::VosTaskBattleBG;
    std::vector<std::string> m_Buckets;

protected:
    void RenderBucket(int32_t bucket) override {
        uint32_t alphaTest = 9;
        uint32_t zWrite = 9;
        GxGraphics::GetCachedRenderState(kGxGpuRsAlphaTestEnable, &alphaTest);
        GxGraphics::GetCachedRenderState(kGxGpuRsZWriteEnable, &zWrite);
        m_Buckets.push_back(GxWideToUtf8(GxFormatString(u"%d at=%u zw=%u", bucket, alphaTest, zWrite)));
        VosTaskBattleBG::RenderBucket(bucket);
    }
};

class VosBattleBoardTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxShaderInit();
        m_Game.Write("models/shaders/gx_default.fx", "effect");
        m_Game.Write("models/shaders/gx_default_skin.fx", "effect");
        GxPmeModel cube;
        GxTestBuildCube(cube);
        for (auto& material : cube.GetMaterialSet()->m_Materials) material->m_ShaderName = u"gx_default";
        for (const char* name : {"battle_board00", "handcard00", "handcard01"}) {
            m_Game.Write(std::string("models/") + name + ".geo", "");
            // Geometry and materials only: a still board.
            const GxWString base = u"models/" + GxUtf8ToWide(name);
            ASSERT_TRUE(cube.WriteGeo(base + u".geo", 1));
            ASSERT_TRUE(cube.WriteMtl(base + u".mtl", 1));
        }
        m_Game.Write("models/textures/t_trash00.png", "");
        const std::vector<uint32_t> pixels(64 * 64, 0xFFFFFFFF);
        ASSERT_EQ(GxSavePngFile(u"models/textures/t_trash00.png", 64, 64, pixels.data()), 1);
        GxCamera& camera = GxGraphics::GetCamera();
        camera.m_Viewport = GxRect{0, 0, 320, 180};
        camera.LookAt(GxVector3(100, 500, 600), GxVector3(100, 0, 100), GxVector3(0, 1, 0));
        camera.SetPerspective(40.0f * 3.14159265f / 180.0f, 320.0f / 180.0f, 10.0f, 5000.0f);
        GxGraphics::ApplyCameraTransform(camera);
        m_Board = new VosRecordingBoard(m_Root, u"BG:SeqVosBattle");
        m_Trays = new VosRecordingBoard(m_Root, u"BGHANDCARD:SeqVosBattle");
        m_Trays->m_DrawOrderZ = 600.0f;
        m_Trays->m_IsHandCardTray = true;
        m_Board->OnSequenceEnter(0);
        m_Trays->OnSequenceEnter(0);
    }
    void TearDown() override {
        m_Board->OnSequenceLeave(0);
        m_Trays->OnSequenceLeave(0);
        for (auto& mark : m_Board->m_TrashTextures) mark.m_Texture.reset();
        GxShaderTerm();
        GxGetTextureFactory().Clear();
        GxGraphicsDeviceFixture::TearDown();
    }
    static std::vector<bool> Loaded(const VosTaskBattleBG& bg) {
        std::vector<bool> loaded;
        for (const GxPmeModel& model : bg.m_Models) loaded.push_back(model.GetPartsCount() > 0);
        return loaded;
    }
    // One frame: cleared as the engine clears one, then the board and the trays
    // drawn, then presented.
    void Frame() {
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxClearScreen(0xFF000000, 1.0f, 0);
        ASSERT_TRUE(GxGraphics::EndScene());
        m_Board->Update(0, 16667);
        m_Trays->Update(0, 16667);
        m_Board->Draw(0, 0);
        m_Trays->Draw(0, 0);
        GxGraphics::Present(nullptr, nullptr, nullptr);
    }

    GxTestGameFolder m_Game;
    GxTaskManage m_Manager{nullptr};
    GxTaskBase* m_Root = new GxTaskBase(&m_Manager);
    VosRecordingBoard* m_Board = nullptr;
    VosRecordingBoard* m_Trays = nullptr;
};

TEST_F(VosBattleBoardTest, EachInstanceReadsOnlyItsOwnModels) {
    EXPECT_EQ(Loaded(*m_Board), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Loaded(*m_Trays), (std::vector<bool>{false, true, true, false}));
    EXPECT_NE(m_Board->m_TrashTextures[0].m_Texture, nullptr);
    EXPECT_EQ(m_Trays->m_TrashTextures[0].m_Texture, nullptr);
    // Leaving the battle gives the models and the trash marks back.
    m_Board->OnSequenceLeave(0);
    EXPECT_EQ(Loaded(*m_Board), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(m_Board->m_TrashTextures[0].m_Texture, nullptr);
    EXPECT_EQ(m_Board->m_TrashTextures[1].m_Texture, nullptr);
}

// A board model cut short: the duel goes on without it, and the board has
// told the player of the file (once per run: a second telling is refused).
TEST_F(VosBattleBoardTest, ADamagedBoardModelIsToldAndTheDuelGoesOn) {
    m_Board->OnSequenceLeave(0);
    std::ifstream file("models/battle_board00.geo", std::ios::binary);
    const std::string geo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(geo.empty());
    m_Game.Write("models/battle_board00.geo", geo.substr(0, geo.size() / 2));
    GxSetErrorLogPath(u"");
    m_Board->OnSequenceEnter(0);
    EXPECT_EQ(Loaded(*m_Board), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(GxIsFirstDamagedFileReport(u"models/battle_board00.geo"));
    Frame();
}

TEST_F(VosBattleBoardTest, TheTrashMarksLieAroundTheTrashPiles) {
    m_Board->Update(0, 16667);
    std::array<GxVector4, 4> c;
    VosCalcProjectedQuadCorners(c, m_Board->m_TrashTextures[0].m_WorldMatrix, GxFRect{0, 0, 256, 256});
    EXPECT_NEAR(c[2].x - c[0].x, 84.48f, 1e-3);
    EXPECT_NEAR(c[2].z - c[0].z, 84.48f, 1e-3);
    EXPECT_NEAR((c[0].x + c[2].x) / 2, 130.0f, 1e-3);
    EXPECT_NEAR((c[0].z + c[2].z) / 2, 130.0f, 1e-3);
    EXPECT_NEAR(c[0].y, 0.2f, 1e-6);
    // The enemy's is turned half round about y at the opposite corner.
    VosCalcProjectedQuadCorners(c, m_Board->m_TrashTextures[1].m_WorldMatrix, GxFRect{0, 0, 256, 256});
    EXPECT_NEAR(c[2].x - c[0].x, -84.48f, 1e-3);
    EXPECT_NEAR((c[0].x + c[2].x) / 2, -130.0f, 1e-3);
    EXPECT_NEAR((c[0].z + c[2].z) / 2, -130.0f, 1e-3);
}

TEST_F(VosBattleBoardTest, BucketsFiveToSevenThenTheTranslucentOneWithoutAlphaTestOrDepthWrites) {
    Frame();
    const std::vector<std::string> expected = {"5 at=1 zw=1", "6 at=1 zw=1", "7 at=1 zw=1", "8 at=0 zw=0"};
    EXPECT_EQ(m_Board->m_Buckets, expected);
    EXPECT_EQ(m_Trays->m_Buckets, expected);
    uint32_t zWrite = 0;
    ASSERT_TRUE(GxGraphics::GetCachedRenderState(kGxGpuRsZWriteEnable, &zWrite));
    EXPECT_EQ(zWrite, 1u);
    // Every bucket is emptied after the frame.
    for (int32_t bucket = 0; bucket < kGxPmeBucketCount; ++bucket)
        EXPECT_EQ(m_Board->m_Renderer.GetBucket(bucket)->GetCount(), 0) << bucket;
}

TEST_F(VosBattleBoardTest, TheScrollStaysWithinOneTurn) {
    GxPmeMaterial* material = m_Board->m_Models[0].GetMaterial(0);
    ASSERT_NE(material, nullptr);
    material->m_OffsetUV.x = 0.25f;
    for (int32_t frame = 0; frame < 1000; ++frame) m_Board->Draw(0, 0);
    EXPECT_FLOAT_EQ(material->m_OffsetUV.x, 0.25f);
    material->m_OffsetUV.x = 1e7f;  // a board scrolled for days before the mend
    m_Board->Draw(0, 0);
    EXPECT_GE(material->m_OffsetUV.x, 0.0f);
    EXPECT_LT(material->m_OffsetUV.x, 1.0f);
}

TEST_F(VosBattleBoardTest, StillTraysPresentNothingOnTheirSecondFrame) {
    EXPECT_TRUE(GxTestThirdStillFrameIsSkipped([this] {
        ASSERT_TRUE(GxGraphics::BeginScene());
        GxClearScreen(0xFF000000, 1.0f, 0);
        ASSERT_TRUE(GxGraphics::EndScene());
        m_Trays->Update(0, 16667);
        m_Trays->Draw(0, 0);
        GxGraphics::Present(nullptr, nullptr, nullptr);
    }));
}

TEST_F(VosBattleBoardTest, AStillBoardWithItsTrashMarksPresentsNothingOnItsSecondFrame) {
    EXPECT_TRUE(GxTestThirdStillFrameIsSkipped([this] { Frame(); }));
}

// A flat board 400 x 600 on the ground, one white textured quad, as games make it.
void WriteFlatBoard(const GxWString& base) {
    GxPmeModel model;
    ASSERT_TRUE(model.Create(u"battle_board00"));
    auto* mesh = static_cast<GxPmeMeshMemory*>(model.GetPartsSet()->AddMeshPart(nullptr, u"board", false));
    mesh->CreateLumps(1);
    GxPmeLumpMemory& lump = *mesh->GetLump(0);
    ASSERT_TRUE(lump.Allocate(2, 6, 4, 1, 0));
    lump.SetMaterial(u"surface", 0, 1);
    for (int32_t i = 0; i < 4; ++i) {
        GxPmeVertex& v = lump.m_Vertices[static_cast<size_t>(i)];
        v.m_Pos = GxVector3(i & 1 ? 200.0f : -200.0f, 0.0f, i & 2 ? 300.0f : -300.0f);
        v.m_Normal = GxVector3(0.0f, 1.0f, 0.0f);
        v.m_UV[0] = GxVector2(static_cast<float>(i & 1), static_cast<float>(i >> 1 & 1));
    }
    const uint32_t faces[6] = {0, 2, 1, 1, 2, 3};
    lump.AppendIndices(faces, 0, 6, 0);
    mesh->ComputeBounds();
    GxPmeMaterial* surface = model.GetMaterialSet()->AddMaterial(u"surface", false);
    surface->m_Diffuse = GxFColor(1, 1, 1, 1);
    surface->m_Textures[0].m_FileName = u"t_trash00.png";
    ASSERT_TRUE(model.WriteGeo(base + u".geo", 0));
    ASSERT_TRUE(model.WriteMtl(base + u".mtl", 0));
}

// The board seen from the battle's camera covers the middle of the screen;
// what lies beyond its edges stays the cleared black.
TEST_F(VosBattleBoardTest, TheBoardIsDrawnUnderTheCamera) {
    m_Board->OnSequenceLeave(0);
    ASSERT_NO_FATAL_FAILURE(WriteFlatBoard(u"models/battle_board00"));
    m_Board->OnSequenceEnter(0);
    GxCamera& camera = GxGraphics::GetCamera();
    camera.LookAt(GxVector3(0, 415, 470), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    GxGraphics::ApplyCameraTransform(camera);
    ASSERT_TRUE(GxGraphics::BeginScene());
    GxClearScreen(0xFF000000, 1.0f, 0);
    ASSERT_TRUE(GxGraphics::EndScene());
    m_Board->Update(0, 16667);
    m_Board->Draw(0, 0);
    ASSERT_TRUE(GxGraphics::BeginScene());
    ASSERT_TRUE(GxGraphics::EndScene());
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 320u * 180u);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]; };
    // The lit white board at the centre and a quarter of the way in from each side.
    for (const auto& [x, y] : {std::pair{160, 90}, std::pair{160, 40}, std::pair{160, 140},
                               std::pair{100, 90}, std::pair{220, 90}})
        EXPECT_GT(at(x, y) & 0xFF, 0x60u) << x << "," << y << std::hex << " " << at(x, y);
    // The board is narrower than the screen at the far edge: the top corners stay black.
    EXPECT_EQ(at(2, 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(at(317, 2) & 0xFFFFFF, 0u);
}

TEST_F(VosBattleBoardTest, AMissingModelIsSkippedAndNothingWaits) {
    // Models that animate keep the board awake; missing ones are skipped.
    EXPECT_EQ(m_Board->GetNextWake(0), kGxTaskWakeOnInput);
    GxTestGameFolder empty;  // no models, no marks
    VosRecordingBoard bare(m_Root, u"BGBARE");
    bare.OnSequenceEnter(0);
    EXPECT_EQ(Loaded(bare), (std::vector<bool>{false, false, false, false}));
    bare.Update(0, 16667);
    bare.Draw(0, 0);
    EXPECT_EQ(bare.m_Buckets.size(), 4u);
    EXPECT_EQ(bare.GetNextWake(0), kGxTaskWakeOnInput);
    bare.OnSequenceLeave(0);
}

}  // namespace
