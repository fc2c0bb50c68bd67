// The floor mesh: its grid, texture coordinates, triangles, cell texels and
// wall shadow as stored, then by readback through the floor effect: each
// cell in its own tile, darker at wall vertices.
#include "game/dungeon/view/vos_floor_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/dungeon/master/vos_stage.h"
#include "graphics/render_state.h"
#include "graphics/shader_factory.h"
#include "graphics/texture.h"
#include "model3d/pme_mesh_renderable.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

// A live device fixture: each test body begins with the floor effect loaded and a 40 x 40 mesh
// created, and reads results back from the vertex, index and texture storage or from the back
// buffer. A failed ASSERT in SetUp skips the test body, but TearDown still runs.
class VosFloorModelTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        // The shader factory needs the device that Start has just brought up, and SetEffect needs
        // the factory, so this order is fixed.
        GxShaderInit();
        // The file carries the .fxbin ending, while the name handed to SetEffect leaves it out.
        m_Folder.WriteFile("gx_floortile#DSO.fxbin", "effect");
        ASSERT_TRUE(m_Floor.SetEffect(m_Folder.Join(u"gx_floortile#DSO")));
        // Cells of 20 on x and z put the 40 vertices of a row across 39 * 20 = 780 units, from
        // -390 to 390; the positions expected in the tests rest on this.
        ASSERT_TRUE(m_Floor.Create(GxVector4(20, 0, 20, 0)));
    }
    void TearDown() override {
        // Members are destroyed only after TearDown returns, so the floor and the tiles are
        // released by hand while the shader factory and the device still exist. The floor goes
        // first because it holds plain pointers to the tiles.
        m_Floor.Release();
        m_Tiles.clear();
        GxShaderTerm();
        GxGraphicsDeviceFixture::TearDown();
    }

    // Copies one whole vertex layer out as a flat array of T. The 5 in the stride matches the five
    // texture coordinate sets, ten floats a vertex, that the first test indexes.
    template <typename T>
    std::vector<T> Layer(int32_t layer) {
        GxPmeLumpRenderable& mesh = *m_Floor.GetMesh();
        const uint32_t bytes = static_cast<uint32_t>(mesh.m_VertexCount) * GxPmeLayerStride(layer, 5, 1);
        std::vector<T> out(bytes / sizeof(T));
        void* data = nullptr;
        EXPECT_TRUE(mesh.LockVertexBuffer(layer, 0, 0, &data, 0));
        // EXPECT does not stop the helper, so a failed lock leaves data null and the result stays
        // zero filled.
        if (data) std::memcpy(out.data(), data, bytes);
        mesh.UnlockVertexBuffer(layer);
        return out;
    }
    // Widens 16-bit indices to 32 bits, so the tests compare the same values whichever format the
    // mesh chose; 1600 vertices fit either.
    std::vector<uint32_t> Indices() {
        GxPmeLumpRenderable& mesh = *m_Floor.GetMesh();
        std::vector<uint32_t> out(static_cast<size_t>(mesh.m_VertexIndexCount));
        void* data = nullptr;
        EXPECT_TRUE(mesh.LockIndexBuffer(0, 0, &data, 0));
        for (size_t k = 0; data && k < out.size(); ++k)
            out[k] = mesh.GetIndexFormat() == GxGpuFormat::INDEX32 ? static_cast<uint32_t*>(data)[k]
                                                                   : static_cast<uint16_t*>(data)[k];
        mesh.UnlockIndexBuffer();
        return out;
    }
    // The fixture keeps ownership and hands out a plain pointer. It stays good when m_Tiles grows,
    // since only the unique_ptr moves, and ends with the clear in TearDown.
    GxTexture* Solid(uint32_t color) {
        m_Tiles.push_back(std::make_unique<GxTexture>());
        EXPECT_TRUE(m_Tiles.back()->CreateTexture(u"tile", 8, 8, GxGpuFormat::A8R8G8B8, 1));
        EXPECT_TRUE(m_Tiles.back()->Fill(color));
        return m_Tiles.back().get();
    }

    VosFloorModel m_Floor;
    VosStage m_Stage;
    std::vector<std::unique_ptr<GxTexture>> m_Tiles;
};

TEST_F(VosFloorModelTest, GridCoordinatesAndTriangles) {
    GxPmeLumpRenderable& mesh = *m_Floor.GetMesh();
    // 40 * 40 vertices enclose 39 * 39 = 1521 cells, each of two triangles: 3042 polygons and 9126
    // indices.
    EXPECT_EQ(mesh.m_VertexCount, 1600);
    EXPECT_EQ(mesh.m_PolygonCount, 3042);
    EXPECT_EQ(mesh.m_VertexIndexCount, 9126);
    const std::vector<float> positions = Layer<float>(GXLAYER_POSITION);
    // Vertices run along x first, so (j, i) is number j + i * 40. Each takes six floats, the
    // position at 0 to 2 and the normal at 3 to 5.
    auto position = [&](int32_t j, int32_t i, int32_t k) {
        return positions[static_cast<size_t>((j + i * 40) * 6 + k)];
    };
    EXPECT_FLOAT_EQ(position(0, 0, 0), -390);
    EXPECT_FLOAT_EQ(position(0, 0, 2), -390);
    EXPECT_FLOAT_EQ(position(39, 39, 0), 390);
    EXPECT_FLOAT_EQ(position(39, 39, 2), 390);
    // Vertex 3 is at 3 * 20 - 390 = -330 on x and vertex 7 at 7 * 20 - 390 = -250 on z; unequal
    // indices would reveal swapped axes.
    EXPECT_FLOAT_EQ(position(3, 7, 0), -330);
    EXPECT_FLOAT_EQ(position(3, 7, 2), -250);
    EXPECT_FLOAT_EQ(position(3, 7, 4), 1);  // normal up

    // Default repeats (5, 5): 0.125 at the first vertex, 5 at the last; set 4 the cell texel.
    const std::vector<float> uv = Layer<float>(GXLAYER_UV);
    auto coord = [&](int32_t j, int32_t i, int32_t set, int32_t k) {
        return uv[static_cast<size_t>((j + i * 40) * 10 + set * 2 + k)];
    };
    // A tile set's coordinate is repeat * (index + 1) / 40: with repeat 5, index 0 gives 0.125,
    // index 9 gives 1.25, index 19 gives 2.5 and index 39 gives 5.
    for (int32_t set = 0; set < 4; ++set) {
        EXPECT_NEAR(coord(0, 0, set, 0), 0.125f, 1e-5f);
        EXPECT_NEAR(coord(0, 0, set, 1), 0.125f, 1e-5f);
        EXPECT_NEAR(coord(39, 39, set, 0), 5.0f, 1e-5f);
        EXPECT_NEAR(coord(9, 19, set, 0), 5.0f * 10 / 40, 1e-5f);
        EXPECT_NEAR(coord(9, 19, set, 1), 5.0f * 20 / 40, 1e-5f);
    }
    // The cell set has no such + 1: vertex j sits on the left edge of texel j, so the span between
    // vertices j and j + 1 covers just the texel of cell j.
    EXPECT_FLOAT_EQ(coord(9, 19, 4, 0), 9.0f / 128);
    EXPECT_FLOAT_EQ(coord(9, 19, 4, 1), 19.0f / 128);

    // A stage's own repeats change the tile sets only.
    m_Stage.m_BasicInfo.m_FloorTileRepeat[2] = GxVector2(2, 8);
    m_Floor.SetRepeatsFromStage(m_Stage);
    const std::vector<float> again = Layer<float>(GXLAYER_UV);
    // 39 * 41 is 39 + 39 * 40, the last vertex. Of its ten floats, 4 and 5 are set 2, which now
    // ends at the new repeats, and 8 is the u of the cell set, which must not move.
    EXPECT_NEAR(again[static_cast<size_t>(39 * 41 * 10 + 4)], 2.0f, 1e-5f);
    EXPECT_NEAR(again[static_cast<size_t>(39 * 41 * 10 + 5)], 8.0f, 1e-5f);
    EXPECT_FLOAT_EQ(again[static_cast<size_t>(39 * 41 * 10 + 8)], 39.0f / 128);

    const std::vector<uint32_t> indices = Indices();
    const struct { int32_t j, i; } cells[] = {{0, 0}, {5, 3}, {38, 38}, {0, 38}};
    // Indices are stored by cell, 39 to a row, but name vertices, 40 to a row. Cell (5, 3) starts
    // at index 6 * (5 + 117) = 732 with v = 125, giving 125, 165, 166 and 125, 166, 126; both
    // triangles share the diagonal from v to v + 41.
    for (const auto& c : cells) {
        const auto v = static_cast<uint32_t>(c.j + 40 * c.i);
        const size_t at = static_cast<size_t>(6 * (c.j + 39 * c.i));
        const uint32_t expected[6] = {v, v + 40, v + 41, v, v + 41, v + 1};
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ(indices[at + k], expected[k]) << c.j << "," << c.i << " " << k;
    }
}

TEST_F(VosFloorModelTest, CellTexelsAndWallShadow) {
    GxTexture& cells = *m_Floor.GetCellTexture();
    EXPECT_EQ(cells.GetWidth(), 128u);
    EXPECT_EQ(cells.GetPixel(0, 0), 0xFFFF0000u);  // red at creation
    EXPECT_EQ(cells.GetPixel(127, 127), 0xFFFF0000u);
    // Layers 0 to 2 have a texel each; 3, 7 and -1 must come out black rather than be used as an
    // index into the three-entry table.
    const int32_t layers[] = {0, 1, 2, 3, 7, -1};
    const uint32_t texels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFF000000, 0xFF000000};
    for (int32_t k = 0; k < 6; ++k)
        m_Stage.m_Floor.m_Cells[static_cast<size_t>(k + 2 * 39)].m_LayerIndex = layers[k];
    m_Floor.SetCellsFromStage(m_Stage);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(cells.GetPixel(k, 2), texels[k]) << layers[k];
    // The row below was left alone and still reads as layer 0, so the writes landed in row 2 only.
    EXPECT_EQ(cells.GetPixel(0, 3), 0xFFFF0000u);

    // Thickness 0 leaves every vertex white; 1 gives the colour itself at walls.
    m_Stage.m_Wall.m_Cells[static_cast<size_t>(4 + 6 * 40)].m_WallType = 5;
    const GxFColor shadow(0.2f, 0.4f, 0.6f, 1.0f);
    m_Floor.SetWallShadow(0.0f, shadow, m_Stage);
    for (uint32_t c : Layer<uint32_t>(GXLAYER_COLOR)) ASSERT_EQ(c, 0xFFFFFFFFu);
    m_Floor.SetWallShadow(1.0f, shadow, m_Stage);
    std::vector<uint32_t> colors = Layer<uint32_t>(GXLAYER_COLOR);
    // Wall cells are 40 to a row, like the vertices, so block (4, 6) colours vertex 244 alone.
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 0x33, 0x66 and 0x99.
    EXPECT_EQ(colors[4 + 6 * 40], 0xFF336699u);
    EXPECT_EQ(colors[5 + 6 * 40], 0xFFFFFFFFu);
    m_Floor.SetWallShadow(0.5f, GxFColor(0, 0, 0, 1), m_Stage);
    colors = Layer<uint32_t>(GXLAYER_COLOR);
    // Halfway from 255 to 0 is 127.5, and the fraction is dropped: 0x7F, not 0x80.
    EXPECT_EQ(colors[4 + 6 * 40], 0xFF7F7F7Fu);
}

// Seen from straight above: four cells in their four tiles, a wall vertex darker.
TEST_F(VosFloorModelTest, ReadbackShowsEachCellInItsTileDarkerAtWalls) {
    // The four colours lie much further apart than the tolerance of near, so a probe cannot match
    // a wrong tile.
    const uint32_t tiles[4] = {0xFFC04020, 0xFF20C040, 0xFF4020C0, 0xFFA0A0A0};
    for (int32_t k = 0; k < 4; ++k) m_Floor.SetTileTexture(k, Solid(tiles[k]));
    // Splits the floor into quarters at cell 20: (30, 5) gets layer 1, (5, 30) layer 2 and (30,
    // 30) layer 3, whose black texel selects the fourth tile.
    for (int32_t i = 0; i < 39; ++i)
        for (int32_t j = 0; j < 39; ++j)
            m_Stage.m_Floor.m_Cells[static_cast<size_t>(j + i * 39)].m_LayerIndex =
                (j < 20 ? 0 : 1) + (i < 20 ? 0 : 2);
    // Darkening from vertex (10, 10) fades out within the cells touching it, and none of the
    // probes below lies in those.
    m_Stage.m_Wall.m_Cells[static_cast<size_t>(10 + 10 * 40)].m_WallType = 1;
    m_Floor.SetCellsFromStage(m_Stage);
    m_Floor.SetWallShadow(0.5f, GxFColor(0, 0, 0, 1), m_Stage);

    ASSERT_TRUE(GxGraphics::BeginScene());
    GxGraphics::Clear(kGxGpuClearTarget | kGxGpuClearZBuffer, 0xFF000000, 1.0f, 0, nullptr);
    GxGraphics::ResetRenderState();
    GxGraphics::SetCullMode(1);
    // Point sampling picks a single cell texel; blending neighbours would mix tiles along the
    // borders of the quarters.
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    GxGraphics::SetFogEnable(false);
    GxCamera& camera = GxGraphics::GetCamera();
    camera.m_Viewport = GxRect{0, 0, 320, 180};
    // The view runs straight down the y axis, so the up vector has to be another axis; z is used.
    camera.LookAt(GxVector3(0, 900, 0), GxVector3(0, 0, 0), GxVector3(0, 0, 1));
    camera.SetPerspective(50.0f * 3.14159265f / 180.0f, 320.0f / 180.0f, 10.0f, 5000.0f);
    GxGraphics::ApplyCameraTransform(camera);
    GxShaderEffect& effect = *m_Floor.GetEffect();
    // Pinning the index to 0 makes the SetTechnique(0) below select this named technique.
    ASSERT_EQ(effect.FindTechnique(u"TEC_NOLIGHT_TEXTURECOLOR_MATERIALCOLOR_VERTEXCOLOR"), 0);
    ASSERT_TRUE(effect.SetTechnique(0));
    // White diffuse, black emissive and full alpha leave the tile colours as they are, so the
    // probes can compare against them directly.
    m_Floor.SetShaderParameters(camera, GxVector4(1, 1, 1, 1), GxVector4(0, 0, 0, 1), 1.0f);
    m_Floor.Draw();
    ASSERT_TRUE(GxGraphics::EndScene());
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 320u * 180u);
    const GxMatrix& m = camera.GetWorldToScreenMatrix();
    // Projects a floor point to its pixel. The floor is at y = 0, so the matrix's second row drops
    // out, and x and y are divided by w. A point off the screen fails the expectation and returns
    // 0 instead of indexing outside the pixels.
    auto at = [&](float x, float z) {
        const float w = x * m.m14 + z * m.m34 + m.m44;
        const int sx = static_cast<int>(std::floor((x * m.m11 + z * m.m31 + m.m41) / w));
        const int sy = static_cast<int>(std::floor((x * m.m12 + z * m.m32 + m.m42) / w));
        EXPECT_TRUE(sx >= 0 && sy >= 0 && sx < 320 && sy < 180) << x << "," << z;
        return sx >= 0 && sy >= 0 && sx < 320 && sy < 180 ? pixels[static_cast<size_t>(sy * 320 + sx)] : 0u;
    };
    // Compares the three colour bytes and ignores alpha; a difference of up to 3 per channel
    // passes.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 3)
                return false;
        return true;
    };
    // Cell (j, i) lies between vertices j and j + 1: its middle at (20 j - 380, 20 i - 380).
    // Cells each side of the quarters' borders keep their own tile.
    const struct {
        int32_t j, i;
    } probes[] = {{5, 5}, {30, 5}, {5, 30}, {30, 30}, {19, 19}, {20, 19}, {19, 20}, {20, 20}};
    // Cell (5, 5) is probed at (-280, -280), midway between vertices at -290 and -270, and the
    // tile is worked out by the same rule that filled the layers.
    for (const auto& p : probes) {
        const int32_t tile = (p.j < 20 ? 0 : 1) + (p.i < 20 ? 0 : 2);
        const uint32_t seen =
            at(20.0f * static_cast<float>(p.j) - 380, 20.0f * static_cast<float>(p.i) - 380);
        EXPECT_TRUE(near(seen, tiles[tile])) << p.j << "," << p.i << std::hex << " " << seen;
    }
    // The wall vertex (10, 10) sits at (-190, -190): about half as bright there
    // (tile 0's red 0xC0; the pixel's centre lies a little off the vertex).
    const uint32_t dark = at(-190.0f, -190.0f);
    // Half of 0xC0 is 0x60. The bounds allow 0x57 to 0x7B, because brightness climbs from the
    // vertex towards its white neighbours.
    EXPECT_LT(dark >> 16 & 0xFF, 0x7Cu) << std::hex << dark;
    EXPECT_GT(dark >> 16 & 0xFF, 0x56u) << std::hex << dark;
}

}  // namespace
