/*
 * Checks where cells and snapshot layers land, which texels and colours they use and what is
 * skipped, without a real graphics device. The fixture writes a small image set to a test folder
 * and installs a recording draw device; each test draws through the public functions and then
 * reads the recorded calls. Tests that draw more than once clear the recorder in between, so that
 * counts and indices refer to the latest draw.
 */
#include "anim2d/nc_draw.h"

#include <gtest/gtest.h>

#include "support/anim2d/anim2d_fixture.h"

namespace {

// Pattern 0: packed 80 by 40 at (16, 8) of the texture, trim offset (10, 0).
GxTestGis CellSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"cells.png"};
    GxNcImagePattern cell = GxTestPattern(0, 16, 8, 80, 40, 10, 0, 40, 20);
    gis.images.push_back({u"cell.png", {cell}});
    return gis;
}

class DrawTest : public GxTestAnimFolder {
protected:
    void SetUp() override {
        GxTestAnimFolder::SetUp();
        // Keeps the device that was installed before, possibly null, so that TearDown can restore
        // it and no later test draws into a destroyed recorder.
        m_Previous = GxNcSetDrawDevice(&device);
        Write("cells.gis", GxTestGisBytes(CellSet()));
    }
    void TearDown() override {
        GxNcSetDrawDevice(m_Previous);
        GxTestAnimFolder::TearDown();
    }
    // Fetches the set from the global factory each time. A set that is already loaded is shared,
    // so loadTextures = false gives pending textures only when no earlier call loaded them.
    const GxNcOriginImage* Cell(bool loadTextures = true) {
        GxNcCrammedImageSet* set =
            GxNcGetCrammedImageSetFactory().GetCrammedImageSet(u"cells.gis", loadTextures);
        return set ? set->FindOriginImage(u"cell.png") : nullptr;
    }

    GxRecordingNcDrawDevice device;
    GxMatrix at100x50 = GxMatrix().SetTranslationXYZ(100, 50, 0);
    const GxFColor white{1, 1, 1, 1};
    // All zero, alpha included: as the additive colour it adds nothing.
    const GxFColor black{0, 0, 0, 0};

private:
    GxNcDrawDevice* m_Previous = nullptr;
};

void ExpectPoint(const GxVector2& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

TEST_F(DrawTest, CellIsPlacedByItsOwnTopLeftWithItsTexelsAndColours) {
    // Each factor tests one conversion: alpha 1 times 0.5 gives 127 (7F), red 1 gives FF, green
    // 0.5 gives 7F, and blue 1.5 gives 382, hex 17E, of which 7E is kept.
    GxNcDrawImagePattern(Cell(), 0, 0.5f, at100x50, GxFColor(1, 0.5f, 1.5f, 1), GxFColor(0, 0, 1, 0), 2);
    ASSERT_EQ(device.calls.size(), 1u);
    const GxNcDrawCall& q = device.calls[0];
    // x is the matrix's 100 plus the trim offset 10, and the right edge lies 80 further at 190; y
    // runs from 50 to 90 for the height of 40.
    ExpectPoint(q.points[0], 110, 50);
    ExpectPoint(q.points[1], 110, 90);
    ExpectPoint(q.points[2], 190, 90);
    ExpectPoint(q.points[3], 190, 50);
    // The fake texture link turns texels into coordinates by 256 by 128.
    EXPECT_FLOAT_EQ(q.uv.left, 16 / 256.0f);
    EXPECT_FLOAT_EQ(q.uv.top, 8 / 128.0f);
    // The right edge is texel 16 + 80 = 96 and the bottom edge texel 8 + 40 = 48.
    EXPECT_FLOAT_EQ(q.uv.right, 96 / 256.0f);
    EXPECT_FLOAT_EQ(q.uv.bottom, 48 / 128.0f);
    EXPECT_EQ(q.diffuse, 0x7FFF7F7Eu) << "alpha times 0.5; 1.5 keeps the low byte of 382";
    EXPECT_EQ(q.specular, 0x000000FFu);
    EXPECT_EQ(q.blend, 2u);
    EXPECT_NE(q.texture, nullptr);
}

TEST_F(DrawTest, ClippedCellsDrawTheVisiblePartFromTheCellsTopLeft) {
    struct Case {
        GxRect clip;
        int32_t drawnWidth;  // 0: nothing drawn
        int32_t sourceLeft;
    } cases[] = {
        {{0, 0, 50, 40}, 50, 16},    // 50 pixels from x = 10
        {{30, 0, 100, 40}, 60, 36},  // the source starts 20 pixels in
        {{0, 0, 500, 40}, 80, 16},   // wider than the cell: the whole cell
        {{200, 0, 300, 40}, 0, 0},   // past the cell: nothing, not a mirrored quad
        {{50, 0, 10, 40}, 0, 0},     // an inverted clip: nothing
        {{0, 45, 80, 60}, 0, 0},     // below the cell: nothing
    };
    const GxNcOriginImage* cell = Cell();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.left);
        // Without this, a case that should draw nothing would still see the quad of the case
        // before it.
        device.calls.clear();
        GxNcDrawImagePatternClipped(cell, c.clip, 0, GxMatrix(), 1, white, black, 2);
        if (c.drawnWidth == 0) {
            EXPECT_TRUE(device.calls.empty());
            continue;
        }
        ASSERT_EQ(device.calls.size(), 1u);
        // The quad starts at the trim offset (10, 0) whatever the clip's left edge; only its width
        // and its source texels change.
        ExpectPoint(device.calls[0].points[0], 10, 0);
        ExpectPoint(device.calls[0].points[2], 10.0f + c.drawnWidth, 40);
        EXPECT_FLOAT_EQ(device.calls[0].uv.left, c.sourceLeft / 256.0f);
        // For the clip from 30 to 100, the source runs from texel 36 to 36 + 60 = 96, the cell's
        // right edge.
        EXPECT_FLOAT_EQ(device.calls[0].uv.right, (c.sourceLeft + c.drawnWidth) / 256.0f);
    }
}

TEST_F(DrawTest, CellsThatCannotBeDrawnDrawNothing) {
    GxNcDrawImagePattern(nullptr, 0, 1, GxMatrix(), white, black, 2);
    GxNcDrawImagePattern(Cell(), 1, 1, GxMatrix(), white, black, 2);  // the pattern count
    GxNcDrawImagePattern(Cell(), -1, 1, GxMatrix(), white, black, 2);
    // The calls above loaded the set with its textures. It has to leave the factory first, or
    // Cell(false) would return the textured set and the pending case would go untested.
    GxNcGetCrammedImageSetFactory().ReleaseAll();
    GxNcDrawImagePatternClipped(Cell(false), {0, 0, 10, 10}, 0, GxMatrix(), 1, white, black, 2);  // pending
    GxNcDrawImagePattern(Cell(false), 0, 1, GxMatrix(), white, black, 2);
    EXPECT_TRUE(device.calls.empty());
}

class SkipLayer : public GxNcCallbackSystemSound {
public:
    // Returns true, meaning skip, for the layer named "frame" alone; the others go on to the
    // normal checks.
    bool OnDrawLayer(GxNcMotionSnapShotEx*, GxNcLayerSnapShotEx* layer, const GxMatrix&, float,
                     const GxFColor&, const GxFColor&, uint32_t) override {
        return layer->m_Layer->m_LayerName == u"frame";
    }
};

// Layers: "frame" (first, on top), "picture" (blend 0 under a parent with 3),
// then three that are never drawn.
TEST_F(DrawTest, SnapshotLayersDrawLastToFirstAndSkipTheHidden) {
    GxTestMotion m;
    m.name = u"m";
    GxNcLayer frame = GxTestImageLayer(u"frame", u"cells.gis", u"cell.png");
    // Differs from the picture's filter 1, so the recorded filter also tells which layer a call
    // belongs to.
    frame.m_FilterMode = 2;
    frame.PositionKeys.resize(1);
    frame.PositionKeys[0].m_Value = GxVector4(500, 0, 0, 0);
    GxNcLayer picture = GxTestImageLayer(u"picture", u"cells.gis", u"cell.png");
    picture.m_BlendMode = 0;
    GxNcLayer typed = GxTestImageLayer(u"typed", u"cells.gis", u"cell.png");
    // The three layers from here on each fail a different condition of GxNcIsDrawableLayer: the
    // type, the editor visibility and the visible key.
    typed.m_LayerType = 2;
    GxNcLayer hidden = GxTestImageLayer(u"hidden", u"cells.gis", u"cell.png");
    hidden.m_EditVisible = 0;
    GxNcLayer off = GxTestImageLayer(u"off", u"cells.gis", u"cell.png");
    off.VisibleKeys.resize(1);
    off.VisibleKeys[0].m_Value = 0;
    frame.m_BlendMode = 3;
    m.layers = {frame, picture, typed, hidden, off};
    // Only the picture has a parent. Its own blend mode 0 is replaced by the frame's 3 when the
    // snapshot is updated, not when it is drawn.
    m.tree = {{u"frame", {{u"picture", {}}}}, {u"typed", {}}, {u"hidden", {}}, {u"off", {}}};
    GxTestGnc gnc;
    gnc.imageSets = {u"cells.gis"};
    gnc.groups.push_back({u"g", {m}});
    Write("p.gnc", GxTestGncBytes(gnc));
    GxNcProjectEx project;
    ASSERT_TRUE(project.Load(u"p.gnc", u"", true));
    GxNcMotionSnapShotEx snapshot;
    snapshot.Update(&project, project.FindMotion(u"g", u"m"), 0, {}, nullptr, 1, white, 4, nullptr);

    GxNcDrawMotionSnapShot(&snapshot, at100x50, 1, white, black, 0, 0, nullptr);
    // Two of the five layers remain, in drawing order: call 0 is the picture, call 1 the frame on
    // top of it.
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[0].blend, 3u) << "the picture, drawn first, with its parent's blend mode";
    EXPECT_EQ(device.calls[0].filter, 1u);
    // The cell's centre point (10, 0) after the layer (500, 0) and the matrix (100, 50).
    EXPECT_FLOAT_EQ(device.calls[1].points[4].x, 610) << "the frame over it";
    // Point 4 is the fan's centre. The cell's middle is 10 + 80 / 2 = 50 across and 20 down; less
    // the pattern's centre (40, 20) that leaves (10, 0), so y is only the matrix's 50.
    EXPECT_FLOAT_EQ(device.calls[1].points[4].y, 50);
    EXPECT_EQ(device.calls[1].filter, 2u);
    EXPECT_EQ(device.calls[1].diffuse, 0xFFFFFFFFu);

    device.calls.clear();
    SkipLayer skip;
    // The callback removes the frame, so the one call left is the picture's. Blend 6 and filter 4
    // replace its 3 and 1, and alpha 0.5 gives 127.
    GxNcDrawMotionSnapShot(&snapshot, GxMatrix(), 0.5f, white, black, 6, 4, &skip);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].blend, 6u) << "a draw blend mode overrides every layer's";
    EXPECT_EQ(device.calls[0].filter, 4u);
    EXPECT_EQ(device.calls[0].diffuse >> 24, 127u);

    device.calls.clear();
    GxNcDrawMotionSnapShot(nullptr, GxMatrix(), 1, white, black, 0, 0, nullptr);
    // A snapshot that was never updated has no motion, which ends the draw before its layers are
    // touched.
    GxNcMotionSnapShotEx empty;
    GxNcDrawMotionSnapShot(&empty, GxMatrix(), 1, white, black, 0, 0, nullptr);
    EXPECT_TRUE(device.calls.empty());
    project.Release();
}

TEST_F(DrawTest, PendingTexturesDrawFlatColouredFans) {
    GxTestGnc gnc;
    gnc.imageSets = {u"cells.gis"};
    GxTestMotion m;
    m.name = u"m";
    m.layers = {GxTestImageLayer(u"cell", u"cells.gis", u"cell.png")};
    m.tree = GxTestFlatTree(m.layers);
    gnc.groups.push_back({u"g", {m}});
    Write("p.gnc", GxTestGncBytes(gnc));
    GxNcProjectEx project;
    // The last argument leaves the textures unloaded, so the pattern has its crammed image but no
    // texture yet.
    ASSERT_TRUE(project.Load(u"p.gnc", u"", false));
    GxNcMotionSnapShotEx snapshot;
    snapshot.Update(&project, project.FindMotion(u"g", u"m"), 0, {}, nullptr, 1, white, 4, nullptr);
    GxNcDrawMotionSnapShot(&snapshot, GxMatrix(), 1, white, black, 0, 0, nullptr);
    // Unlike a single cell, which is skipped while its texture is pending, the layer is still
    // drawn, with a null texture.
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].texture, nullptr);
    project.Release();
}

}  // namespace
