// Voxel volumes: the ".vx2" file in its three forms, the turned lookups, the
// reset to 40 x 40, and damaged files that leave the volume as it was.
#include "game/dungeon/master/vos_voxel_array.h"

#include <gtest/gtest.h>

#include <string>

#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"

namespace {

// Counts (3, 2) holding 1 2 3 / 4 5 6 (rows y = 0 and y = 1).
VosVoxelArray2 SixCells() {
    // Different counts on x and y and six different bytes make a swapped axis or a wrong row
    // stride show up as a wrong value.
    VosVoxelArray2 volume;
    volume.m_ModelAABB_Min = GxVector3(-10, 0, -5);
    volume.m_ModelAABB_Max = GxVector3(20, 30, 5);
    volume.m_Count = GxPoint2(3, 2);
    volume.m_pVoxels = {1, 2, 3, 4, 5, 6};
    return volume;
}

TEST(VosVoxelArray2Test, ReadsTheFileInAllThreeForms) {
    GxTestTempFolder folder;
    const VosVoxelArray2 written = SixCells();
    const GxContentForm forms[] = {GxContentForm::Text, GxContentForm::Binary, GxContentForm::Compressed};
    for (GxContentForm form : forms) {
        SCOPED_TRACE(static_cast<int>(form));
        // Each pass writes to the same path, so WriteFile also has to replace the file left by the
        // pass before.
        ASSERT_TRUE(written.WriteFile(folder.Join(u"box.vx2"), form));
        // Indexing "TBZ" by the enum value relies on Text, Binary and Compressed being 0, 1 and 2.
        EXPECT_EQ(folder.ReadFile("box.vx2")[0], "TBZ"[static_cast<int>(form)]);
        VosVoxelArray2 read;
        ASSERT_TRUE(read.LoadFile(folder.Join(u"box.vx2")));
        EXPECT_EQ(read.m_Count, GxPoint2(3, 2));
        EXPECT_EQ(read.m_pVoxels, written.m_pVoxels);
        EXPECT_EQ(read.m_ModelAABB_Max, GxVector3(20, 30, 5));
        EXPECT_EQ(read.m_ModelAABB_Min, GxVector3(-10, 0, -5));
        EXPECT_EQ(read.m_VoxelSize, GxVector3(10, 10, 40));
        // Cell (2, 1) is byte 1 * 3 + 2 = 5, the last one.
        EXPECT_EQ(read.GetVoxel(GxPoint2(2, 1), 0), 6);
    }
    // The maximum corner is stored first.
    ASSERT_TRUE(written.WriteFile(folder.Join(u"box.vx2"), GxContentForm::Text));
    // The text form spells out the field names, so their positions in the string show the stored
    // order.
    const std::string text = folder.ReadFile("box.vx2");
    EXPECT_LT(text.find("m_ModelAABB_Max"), text.find("m_ModelAABB_Min"));
}

TEST(VosVoxelArray2Test, TurnedLookupsReadTheCellUnderTheTurnedFrame) {
    const VosVoxelArray2 volume = SixCells();
    struct Case {
        int32_t angle;
        GxPoint2 cell;
        int expected;
    };
    // At 90, cell (0, 0) comes from stored (2, 0), value 3; at 180 from (2, 1), value 6; at 270
    // from (0, 1), value 4. The 99 rows leave the grid by one step: 90 with (2, 0) maps to y = 2,
    // 180 with (3, 0) to x = -1, and 270 with (0, 3) to x = 3.
    const Case cases[] = {
        {90, {0, 0}, 3},   {90, {1, 2}, 4},   {180, {0, 0}, 6}, {270, {0, 0}, 4},
        {0, {2, 1}, 6},    {45, {1, 0}, 2},   {90, {2, 0}, 99},  // outside the 2 x 3 frame
        {180, {3, 0}, 99}, {270, {0, 3}, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(volume.GetRotatedVoxel(c.angle, c.cell, 99), c.expected)
            << c.angle << " (" << c.cell.x << "," << c.cell.y << ")";
    }
    EXPECT_EQ(volume.GetVoxel(GxPoint2(-1, 0), 77), 77);
    EXPECT_EQ(volume.GetVoxel(GxPoint2(0, 2), 77), 77);
    // A default volume has counts (0, 0), so no cell is inside and the fallback comes back.
    EXPECT_EQ(VosVoxelArray2().GetRotatedVoxel(90, GxPoint2(0, 0), 5), 5);
}

TEST(VosVoxelArray2Test, ResetTo40x40KeepsTheSharedBytes) {
    VosVoxelArray2 volume = SixCells();
    volume.ResetTo40x40();
    EXPECT_EQ(volume.m_Count, GxPoint2(40, 40));
    ASSERT_EQ(volume.m_pVoxels.size(), 1600u);
    // Values 3 and 4 sit next to each other in the old bytes but at 2 and 40 in the new ones, so
    // this pair checks that rows were moved and not just copied in one run.
    EXPECT_EQ(volume.GetVoxel(GxPoint2(2, 0), 0), 3);
    EXPECT_EQ(volume.GetVoxel(GxPoint2(0, 1), 0), 4);
    // These cells lie outside the old grid but inside the new one: answering 0 and not the
    // fallback 9 shows that they exist and were zero-filled.
    EXPECT_EQ(volume.GetVoxel(GxPoint2(3, 0), 9), 0);
    EXPECT_EQ(volume.GetVoxel(GxPoint2(0, 2), 9), 0);
    // A larger volume is cut to its first 40 x 40 cells.
    VosVoxelArray2 wide;
    wide.m_Count = GxPoint2(50, 1);
    wide.m_pVoxels.assign(50, 0);
    // Bytes 39 and 40 lie on either side of the cut. Byte 40 of the new grid is cell (0, 1), so
    // the 0 read there shows that the 8 was dropped and did not spill into the next row.
    wide.m_pVoxels[39] = 7;
    wide.m_pVoxels[40] = 8;
    wide.ResetTo40x40();
    EXPECT_EQ(wide.GetVoxel(GxPoint2(39, 0), 0), 7);
    EXPECT_EQ(wide.GetVoxel(GxPoint2(0, 1), 0), 0);
}

TEST(VosVoxelArray2Test, AFileThatFailsLeavesTheVolumeAsItWas) {
    GxTestLogCapture log;
    GxTestTempFolder folder;
    SixCells().WriteFile(folder.Join(u"box.vx2"), GxContentForm::Binary);
    const std::string good = folder.ReadFile("box.vx2");
    std::string foreign = good;
    foreign[0] = 'X';
    std::string wrongMagic = good;
    wrongMagic[1] = 'Q';
    // Each case stops at a different point: an unknown first byte picks no form, "BQX2" picks the
    // binary reader but fails the header, the shortened file still counts six cells without
    // holding them, and the empty one has no first byte.
    const std::string cases[] = {foreign, wrongMagic, good.substr(0, good.size() - 3), ""};
    for (const std::string& bytes : cases) {
        folder.WriteFile("bad.vx2", bytes);
        VosVoxelArray2 volume;
        // A volume unlike the file's makes a partial takeover visible in either the count or the
        // bytes.
        volume.m_Count = GxPoint2(1, 1);
        volume.m_pVoxels = {42};
        EXPECT_FALSE(volume.LoadFile(folder.Join(u"bad.vx2"))) << bytes.size();
        EXPECT_EQ(volume.m_Count, GxPoint2(1, 1));
        EXPECT_EQ(volume.m_pVoxels, std::vector<uint8_t>{42});
    }
    EXPECT_FALSE(VosVoxelArray2().LoadFile(folder.Join(u"missing.vx2")));
}

TEST(VosVoxelArray2Test, ACountTheDataCannotHoldFailsBeforeAnythingIsSized) {
    // One negative count per axis, a product far beyond 32 bits, and a plausible million cells
    // with only six bytes behind them.
    const GxPoint2 counts[] = {{-1, 2}, {3, -2}, {0x7FFFFFFF, 0x7FFFFFFF}, {1000, 1000}};
    for (const GxPoint2& count : counts) {
        // A new capture for each count, so that the check for exactly one error below is not fed
        // by earlier passes.
        GxTestLogCapture log;
        const std::string bytes =
            GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) {
                // The keys follow the order in SyncFields; the five vectors have to be there for
                // the reader to arrive at m_Count.
                for (const char* key : {"m_ModelAABB_Max", "m_ModelAABB_Min", "m_VoxelSize", "m_ModelCenter",
                                        "m_VoxelCenter"}) {
                    w.WriteVector3(key, GxVector3());
                }
                w.WritePoint2("m_Count", count);
                for (int i = 0; i < 6; ++i) w.WriteU8("m_pVoxels", 1);
            });
        GxTestContentSource source(GxTestContentReader::Binary, bytes);
        VosVoxelArray2 volume;
        EXPECT_FALSE(volume.Read(*source)) << count.x << "," << count.y;
        EXPECT_TRUE(volume.m_pVoxels.empty());
        // Read runs straight on this volume, without the fresh copy LoadFile uses, so the refused
        // count itself must not be left behind.
        EXPECT_EQ(volume.m_Count, GxPoint2(0, 0));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(u"m_Count"), GxWString::npos);
    }
}

}  // namespace
