/*
 * Checks what a motion snapshot holds after an update at one frame: vertex positions, texture
 * coordinates, colours, blend modes, nested motions and reported keys. The snapshot tests describe
 * motions in memory, write them and a shared cell set out as project files, load the project and
 * then read the layer snapshots, so the loader is exercised on the way. The project must be loaded
 * before the snapshot is updated, because motions are looked up in it by name. The last test
 * stands apart: it drives the system sound callback with no project at all.
 */
#include "anim2d/nc_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "anim2d/nc_callback.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

// Pattern 0: crammed 100 by 50 at offset (10, 20) with centre (60, 45).
GxTestGis SnapshotCellSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"cells.png"};
    // The quad tests rest on offset minus centre: 10 - 60 = -50 and 20 - 45 = -25, so pattern 0
    // spans -50..50 by -25..25 around the layer's origin. Pattern 1 is given no offset or centre
    // and spans 0..8 both ways.
    gis.images.push_back(
        {u"cell.png", {GxTestPattern(0, 0, 0, 100, 50, 10, 20, 60, 45), GxTestPattern(0, 0, 64, 8, 8)}});
    return gis;
}

// z and w fall to 0 when left out, which suits positions and pivots; the scale keys below
// therefore spell out their 1s.
GxNcVector4Key Vec4Key(int32_t time, float x, float y, float z = 0, float w = 0) {
    GxNcVector4Key key;
    key.m_Time = time;
    key.m_Value = GxVector4(x, y, z, w);
    return key;
}

// text holds the sound name for a sound and the parameter for an event; what tells the two apart.
struct Recorded {
    std::string what;
    int32_t depth;
    int32_t track;
    GxWString text;
};

// Keeps sounds and events in one list in order of arrival, so a test can check the order between
// them too. Draw calls are not recorded.
class RecordingCallback : public GxNcCallbackBase {
public:
    bool OnSound(GxNcMotionSnapShotEx*, int32_t depth, int32_t track, const GxNcSoundKey& key) override {
        calls.push_back({"sound", depth, track, key.m_SoundName});
        return true;
    }
    bool OnEvent(GxNcMotionSnapShotEx*, int32_t depth, int32_t track, const GxNcEventKey& key) override {
        calls.push_back({"event", depth, track, key.m_Param});
        return true;
    }
    bool OnDrawLayer(GxNcMotionSnapShotEx*, GxNcLayerSnapShotEx*, const GxMatrix&, float, const GxFColor&,
                     const GxFColor&, uint32_t) override {
        return false;
    }
    std::vector<Recorded> calls;
};

class SnapshotTest : public GxTestAnimFolder {
protected:
    // Loads a project of one group "g" holding the motions, over the cell set.
    GxNcProjectEx& LoadProject(std::vector<GxTestMotion> motions, bool loadTextures = true) {
        // The project refers to the cell set by file name, so both files are written before Load.
        // With loadTextures false the textures stay pending, which changes the texture coordinates
        // but not the positions.
        GxTestGnc gnc;
        gnc.imageSets = {u"cells.gis"};
        gnc.groups.push_back({u"g", std::move(motions)});
        Write("cells.gis", GxTestGisBytes(SnapshotCellSet()));
        Write("p.gnc", GxTestGncBytes(gnc));
        EXPECT_TRUE(project.Load(u"p.gnc", u"", loadTextures));
        return project;
    }
    GxNcMotion* Motion(const char16_t* name) { return project.FindMotion(u"g", name); }
    void Update(const char16_t* motion, int32_t frame, int32_t depth = 4,
                GxNcCallbackBase* callback = nullptr, GxVector4 position = {}) {
        // White and no parent matrix are neutral, so what a test reads comes from the keys, the
        // pattern and the position alone.
        snapshot.Update(&project, Motion(motion), frame, position, nullptr, 1.0f, GxFColor(1, 1, 1, 1), depth,
                        callback);
    }
    // at() throws on a bad index, so a missing layer snapshot fails the test instead of reading
    // past the vector.
    GxNcLayerSnapShotEx& Layer(size_t i) { return snapshot.m_LayerSnapShots.at(i); }

    // Declared before the snapshot and so destroyed after it: the snapshot keeps pointers into the
    // project.
    GxNcProjectEx project;
    GxNcMotionSnapShotEx snapshot;
};

// Each check prints the other coordinate as well, so one failure shows the whole point.
void ExpectXY(const GxVector4& v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-4) << "y " << v.y;
    EXPECT_NEAR(v.y, y, 1e-4) << "x " << v.x;
}

// The tree is needed as well as the layer: matrices come from the walk over the tree, and a layer
// it does not reach is not placed.
GxTestMotion OneLayer(const GxNcLayer& layer, const char16_t* name = u"m", int32_t endTime = 60) {
    GxTestMotion m;
    m.name = name;
    m.endTime = endTime;
    m.layers = {layer};
    m.tree = GxTestFlatTree(m.layers);
    return m;
}

TEST_F(SnapshotTest, PatternCornersAroundItsCentreThenPlaced) {
    LoadProject({OneLayer(GxTestImageLayer(u"cell", u"cells.gis", u"cell.png"))});
    Update(u"m", 0, 4, nullptr, GxVector4(100, 200, 5, 0));
    ASSERT_EQ(snapshot.m_LayerSnapShots.size(), 1u);
    const GxNcLayerSnapShotEx& s = Layer(0);
    // Corner 0 is (-50, -25) from the centre, and the position (100, 200) moves it to (50, 175).
    // Vertex 4 lands on the position itself, as the pattern's centre is the middle of its cell.
    ExpectXY(s.m_Positions[0], 50, 175);
    ExpectXY(s.m_Positions[1], 50, 225);
    ExpectXY(s.m_Positions[2], 150, 225);
    ExpectXY(s.m_Positions[3], 150, 175);
    ExpectXY(s.m_Positions[4], 100, 200);
    EXPECT_FLOAT_EQ(s.m_Positions[2].z, 5.0f);
    // The texture is loaded: coordinates from the pattern's own.
    EXPECT_NEAR(s.m_TexCoords[2].x, 100 / 256.0f, 1e-6);  // the text form keeps six decimals
    // The corner is texel (100, 50) of a texture 256 texels wide and high. The pattern's offset
    // and centre move the quad but do not enter the coordinates.
    EXPECT_NEAR(s.m_TexCoords[2].y, 50 / 256.0f, 1e-6);
    EXPECT_NEAR(s.m_TexCoords[4].x, 50 / 256.0f, 1e-6);
    EXPECT_EQ(snapshot.m_LoopLength, 60);
}

TEST_F(SnapshotTest, PendingTexturesUseTheDefaultCoordinates) {
    LoadProject({OneLayer(GxTestImageLayer(u"cell", u"cells.gis", u"cell.png"))}, false);
    Update(u"m", 0);
    // Without a texture there is no size to divide by, so the quad gets the full range 0 to 1,
    // with 0.5 at the centre.
    EXPECT_FLOAT_EQ(Layer(0).m_TexCoords[2].x, 1.0f);
    EXPECT_FLOAT_EQ(Layer(0).m_TexCoords[4].y, 0.5f);
}

TEST_F(SnapshotTest, TransformsTurnAndScaleAboutThePivotAndStepScaleMirrors) {
    GxNcLayer layer = GxTestImageLayer(u"cell", u"cells.gis", u"cell.png");
    layer.PivotKeys = {Vec4Key(0, 10, 0)};
    layer.RotationKeys = {Vec4Key(0, 0, 0, 37)};
    GxNcLayer scaled = layer;
    scaled.RotationKeys.clear();
    scaled.ScaleKeys = {Vec4Key(0, 2, 2, 1, 1)};
    GxNcLayer mirrored = GxTestImageLayer(u"cell", u"cells.gis", u"cell.png");
    mirrored.ScaleKeys = {Vec4Key(0, 2, 2, 1, 1)};
    mirrored.StepScaleKeys.resize(1);
    mirrored.StepScaleKeys[0].m_Value = GxVector2(-1, 1);
    LoadProject({OneLayer(layer, u"turned"), OneLayer(scaled, u"scaled"), OneLayer(mirrored, u"mirrored")});

    GxVector3 moved;
    Update(u"turned", 0);
    // The pivot is the one point a turn leaves in place, so (10, 0) must map to itself whatever
    // the angle.
    GxVector3(10, 0, 0).TransformPoint(moved, Layer(0).m_CombinedMatrix);
    EXPECT_NEAR(moved.x, 10, 1e-4);
    EXPECT_NEAR(moved.y, 0, 1e-4);
    Update(u"scaled", 0);
    // Scaling by 2 about x 10 doubles the distance to the pivot: 10 + (20 - 10) * 2 = 30. Scaling
    // about the origin would give 40.
    GxVector3(20, 0, 0).TransformPoint(moved, Layer(0).m_CombinedMatrix);
    EXPECT_NEAR(moved.x, 30, 1e-4);
    Update(u"mirrored", 0);
    // Step scale multiplies the scale: x by 2 * -1 and y by 2 * 1, so corner (-50, -25) becomes
    // (100, -50). The vertices keep their indices, and the mirrored top-left is now on the right.
    ExpectXY(Layer(0).m_Positions[0], 100, -50);
    ExpectXY(Layer(0).m_Positions[2], -100, 50);
}

TEST_F(SnapshotTest, BlendModeZeroInheritsTheParentsAndTheRootGivesOne) {
    GxNcLayer parent = GxTestImageLayer(u"parent", u"cells.gis", u"cell.png");
    parent.m_BlendMode = 3;
    parent.PositionKeys = {Vec4Key(0, 7, 0)};
    GxNcLayer child = GxTestImageLayer(u"child", u"cells.gis", u"cell.png");
    child.m_BlendMode = 0;
    // A copy of the child, mode 0 included; only its place in the tree differs, so a different
    // result can only come from the parent.
    GxNcLayer root = child;
    root.m_LayerName = u"root";
    GxTestMotion m;
    m.name = u"m";
    m.layers = {parent, child, root};
    m.tree = {{u"parent", {{u"child", {}}}}, {u"root", {}}};
    LoadProject({m});
    Update(u"m", 0);
    EXPECT_EQ(Layer(0).m_BlendMode, 3u);
    EXPECT_EQ(Layer(1).m_BlendMode, 3u);
    EXPECT_EQ(Layer(2).m_BlendMode, 1u);
    EXPECT_FLOAT_EQ(Layer(1).m_CombinedMatrix.m41, 7.0f) << "the child moves with its parent";
}

TEST_F(SnapshotTest, ColoursTakeTheAlphaKeyAndTheDrawColour) {
    GxNcLayer layer = GxTestImageLayer(u"cell", u"cells.gis", u"cell.png");
    layer.AlphaKeys.resize(1);
    layer.AlphaKeys[0].m_Value = 0.5f;
    layer.VertexColorKeys.resize(1);
    layer.VertexColorKeys[0].m_Value.fill(GxVector4(1, 0.5f, 1, 1));
    LoadProject({OneLayer(layer)});
    snapshot.Update(&project, Motion(u"m"), 0, {}, nullptr, 1.0f, GxFColor(0.5f, 1, 1, 0.5f), 4, nullptr);
    // The factors multiply per channel: red 1 * 0.5, green 0.5 * 1, and alpha 1 * 0.5 (key) * 0.5
    // (draw colour) = 0.25.
    EXPECT_FLOAT_EQ(Layer(0).m_Colors[3].r, 0.5f);
    EXPECT_FLOAT_EQ(Layer(0).m_Colors[3].g, 0.5f);
    EXPECT_FLOAT_EQ(Layer(0).m_Colors[3].a, 0.25f);
}

TEST_F(SnapshotTest, UnresolvedImagesShowSquaresAndSizedRectangles) {
    GxNcLayer missing = GxTestImageLayer(u"missing", u"cells.gis", u"nothing.png");
    GxNcLayer badIndex = GxTestImageLayer(u"bad", u"cells.gis", u"cell.png", -1);
    // Names no image at all and gives a size instead, so it takes the rectangle and not the
    // square.
    GxNcLayer sized;
    sized.m_LayerName = u"sized";
    sized.ImageKeys.resize(1);
    sized.ImageKeys[0].m_Width = 40;
    sized.ImageKeys[0].m_Height = 10;
    GxTestMotion m;
    m.name = u"m";
    m.layers = {missing, badIndex, sized};
    m.tree = GxTestFlatTree(m.layers);
    GxTestLogCapture log;
    LoadProject({m});
    Update(u"m", 0);
    // An unknown image and a pattern index out of range both give a 64 by 64 square around the
    // origin. The 40 by 10 key gives corners at 20 and 5 from the centre; vertex 1 is bottom-left,
    // hence (-20, 5).
    ExpectXY(Layer(0).m_Positions[0], -32, -32);
    ExpectXY(Layer(1).m_Positions[2], 32, 32);
    ExpectXY(Layer(2).m_Positions[1], -20, 5);
    EXPECT_FLOAT_EQ(Layer(0).m_TexCoords[3].x, 1.0f);
}

// Motion "outer": a picture from frame 0, then motion "inner" from key time 30
// with offset frame 5. "inner" moves its layer by one pixel a frame.
std::vector<GxTestMotion> NestedMotions() {
    GxNcLayer host = GxTestImageLayer(u"host", u"cells.gis", u"cell.png", 1);
    GxNcImageKey nested;
    nested.m_Time = 30;
    nested.m_MotionGroupName = u"g";
    nested.m_MotionName = u"inner";
    nested.m_OffsetFrame = 5;
    host.ImageKeys.push_back(nested);
    host.PositionKeys = {Vec4Key(0, 1000, 0)};
    GxNcLayer moving = GxTestImageLayer(u"moving", u"cells.gis", u"cell.png", 1);
    moving.PositionKeys = {Vec4Key(0, 0, 0), Vec4Key(100, 100, 0)};
    // Mode 1 on the first key makes the stretch to the second run evenly, 100 pixels over 100
    // frames, so x equals the frame.
    moving.PositionKeys[0].m_InterMode = 1;
    GxTestMotion inner = OneLayer(moving, u"inner", 100);
    GxNcSoundKey sound;
    sound.m_Time = 15;
    sound.m_SoundName = u"inner";
    inner.soundKeys = {sound};
    return {OneLayer(host, u"outer"), inner};
}

TEST_F(SnapshotTest, NestedMotionsRunFromTheirKeyWithTheOffsetFrame) {
    LoadProject(NestedMotions());
    RecordingCallback callback;
    Update(u"outer", 40, 4, &callback);
    GxNcMotionSnapShotEx* nested = Layer(0).m_NestedSnapShot.get();
    ASSERT_NE(nested, nullptr);
    // Frame 40 is 10 past the key at 30, and the offset adds 5. The inner sound key sits on 15 as
    // well, so it fires only if this sum is right.
    EXPECT_EQ(nested->m_Frame, 15);
    // The nested layer: frame 15 puts it at x 15, under the host's x 1000; the
    // 8 by 8 cell's centre is (4, 4).
    ExpectXY(nested->m_LayerSnapShots.at(0).m_Positions[4], 1019, 4);
    ASSERT_EQ(callback.calls.size(), 1u);
    EXPECT_EQ(callback.calls[0].what, "sound");
    EXPECT_EQ(callback.calls[0].depth, 3) << "reported from one level down";

    Update(u"outer", 29);
    EXPECT_EQ(Layer(0).m_NestedSnapShot, nullptr) << "the earlier picture key applies";
    EXPECT_EQ(Layer(0).m_ImageKey.m_PatternIndex, 1);

    // Depth 0 forbids nesting although the same frame nested above; the snapshot left by an
    // earlier update must not survive either.
    Update(u"outer", 40, 0);
    EXPECT_EQ(Layer(0).m_NestedSnapShot, nullptr) << "no depth left";
    ExpectXY(Layer(0).m_Positions[0], 1000, 0);  // the key's zero-sized rectangle
}

// Layer snapshots below this one, nested at any depth.
size_t NestedLayerCount(const GxNcMotionSnapShotEx& snapshot) {
    size_t count = 0;
    for (const GxNcLayerSnapShotEx& layer : snapshot.m_LayerSnapShots) {
        if (!layer.m_NestedSnapShot) continue;
        // Adds the nested motion's own layers and then what lies below them. The outermost layers
        // are left out, as the budget is charged for nested ones only.
        count += layer.m_NestedSnapShot->m_LayerSnapShots.size() + NestedLayerCount(*layer.m_NestedSnapShot);
    }
    return count;
}

TEST_F(SnapshotTest, NestedSnapshotsStayWithinTheUpdatesBudget) {
    // Sixteen layers, each showing the motion itself: four levels would make
    // 16 + 256 + 4096 + 65536 nested layer snapshots every update.
    GxNcLayer self;
    self.m_LayerName = u"self";
    GxNcImageKey key;
    key.m_MotionGroupName = u"g";
    key.m_MotionName = u"m";
    self.ImageKeys = {key};
    GxTestMotion m = OneLayer(self);
    // Replaces the single layer from OneLayer, so the tree has to be built again to cover all
    // sixteen.
    m.layers.assign(16, self);
    m.tree = GxTestFlatTree(m.layers);
    LoadProject({m});
    Update(u"m", 3);
    const size_t nested = NestedLayerCount(snapshot);
    EXPECT_LE(nested, static_cast<size_t>(kGxNcNestedLayerBudget));
    // Layers are taken a whole motion at a time, 16 here, so at most one motion's worth may remain
    // unused.
    EXPECT_GE(nested, static_cast<size_t>(kGxNcNestedLayerBudget) - 16) << "the budget is used, not refused";
    // Past the budget a layer is left as at depth 0: no nested snapshot.
    ASSERT_NE(Layer(0).m_NestedSnapShot, nullptr);
    // Layer 0 alone could use 16 + 256 + 4096 = 4368 nested snapshots, more than the budget of
    // 4096, so nothing is left when the last layer's turn comes.
    EXPECT_EQ(Layer(15).m_NestedSnapShot, nullptr);
    // Each update has the whole budget again.
    Update(u"m", 4);
    EXPECT_EQ(NestedLayerCount(snapshot), nested);
}

TEST_F(SnapshotTest, CopiesOwnTheirNestedSnapshots) {
    LoadProject(NestedMotions());
    Update(u"outer", 40);
    GxNcMotionSnapShotEx copy(snapshot);
    ASSERT_NE(copy.m_LayerSnapShots.at(0).m_NestedSnapShot, nullptr);
    // A shared pointer here would leave the copy dangling once the source is cleared below.
    EXPECT_NE(copy.m_LayerSnapShots[0].m_NestedSnapShot.get(), Layer(0).m_NestedSnapShot.get());
    EXPECT_EQ(copy.m_LayerSnapShots[0].m_NestedSnapShot->m_Frame, 15);
    snapshot.Clear();
    EXPECT_EQ(snapshot.m_Motion, nullptr);
    EXPECT_TRUE(snapshot.m_LayerSnapShots.empty());
    EXPECT_EQ(snapshot.m_BoundsMin.x, FLT_MAX);
    EXPECT_EQ(copy.m_LayerSnapShots[0].m_NestedSnapShot->m_Frame, 15);
}

TEST_F(SnapshotTest, KeysFireOnceOnTheirExactFrame) {
    GxTestMotion m = OneLayer(GxTestImageLayer(u"cell", u"cells.gis", u"cell.png"));
    GxNcSoundKey sound;
    sound.m_Time = 12;
    sound.m_SoundName = u"boom";
    m.soundKeys = {sound};
    GxNcEventKey event;
    event.m_Time = 12;
    event.m_Param = u"third";
    m.eventKeys[3] = {event};
    event.m_Param = u"first";
    m.eventKeys[1] = {event};
    // 72 is 12 past the end time of 60. If frames were wrapped into the loop for keys, this event
    // would fire at frame 12 on track 0 and make a fourth call.
    event.m_Time = 72;  // beyond the loop: frames are not reduced for keys
    m.eventKeys[0] = {event};
    LoadProject({m});
    RecordingCallback callback;
    // Frame 12 comes last on purpose: the list is cleared before each update, so the checks after
    // the loop see its calls.
    for (int32_t frame : {11, 13, 72 - 60}) {
        callback.calls.clear();
        Update(u"m", frame, 4, &callback);
        if (frame != 12) {
            EXPECT_TRUE(callback.calls.empty()) << frame;
        }
    }
    ASSERT_EQ(callback.calls.size(), 3u);
    // The sound comes first and the events follow by track, 1 before 3, although track 3 was
    // filled first.
    EXPECT_EQ(callback.calls[0].what + ":" + GxWideToUtf8(callback.calls[0].text), "sound:boom");
    EXPECT_EQ(callback.calls[1].track, 1);
    EXPECT_EQ(callback.calls[2].track, 3);
    EXPECT_EQ(callback.calls[2].depth, 4);

    callback.calls.clear();
    // The raw frame 72 matches the key that the updates above did not reach.
    snapshot.FireCallbacks(Motion(u"m"), 72, &callback);
    ASSERT_EQ(callback.calls.size(), 1u);
    EXPECT_EQ(callback.calls[0].track, 0);
    EXPECT_EQ(callback.calls[0].depth, 0);
    snapshot.FireCallbacks(Motion(u"m"), 12, nullptr);
}

TEST_F(SnapshotTest, TreeNodeWithoutItsLayerIsReportedAndKeepsTheOldTransforms) {
    GxTestMotion m = OneLayer(GxTestImageLayer(u"cell", u"cells.gis", u"cell.png"));
    m.layers[0].PositionKeys = {Vec4Key(0, 9, 0)};
    // The unknown node stands before the real one, so the walk meets it first and does not go on
    // to its sibling "cell".
    m.tree = {{u"ghost", {}}, {u"cell", {}}};
    GxTestLogCapture log;
    LoadProject({m});
    Update(u"m", 0);
    EXPECT_TRUE(
        log.HasError(u"GxNcMotionSnapShotEx::CreateCombinedParam_Sub/Layer:ghost Tree is not prepared\n"));
    // Had the layer been placed, m41 would be 9 from its position key; 0 is the identity the
    // snapshot started with.
    EXPECT_FLOAT_EQ(Layer(0).m_CombinedMatrix.m41, 0.0f) << "the rest of that sibling chain is not placed";
    snapshot.Update(&project, nullptr, 5, {}, nullptr, 1, GxFColor(1, 1, 1, 1), 4, nullptr);
    EXPECT_EQ(snapshot.m_Frame, 0) << "a null motion changes nothing";
}

TEST(SystemSoundCallbackTest, PlaysTheKeyUnderSounds) {
    GxRecordingSoundPlayer player;
    // The player lives on this test's stack, so the previous one is put back before it goes out of
    // scope.
    GxNcSystemSoundPlayer* previous = GxNcSetSystemSoundPlayer(&player);
    GxNcCallbackSystemSound callback;
    GxNcSoundKey key;
    key.m_SoundName = u"se/hit";
    EXPECT_FALSE(callback.OnSound(nullptr, 4, 0, key));
    GxNcSetSystemSoundPlayer(previous);
    callback.OnSound(nullptr, 4, 0, key);  // no player: nothing
    // One entry after two calls: the second one, made without this player, added nothing.
    EXPECT_EQ(player.played, (std::vector<GxWString>{u"sounds/se/hit"}));
}

}  // namespace
