/*
 * Checks the project writer by a round trip: a model built in memory is written, read back and
 * written again, and the two files must hold the same bytes. MakeProject and its helpers fill the
 * model with telling values, so something lost or moved in reading changes the second file. A few
 * direct checks on the read model cover the tree's shape and the list sizes. The last test covers
 * writes that must fail and leave an existing file alone.
 */
#include "anim2d/nc_project_write.h"

#include <gtest/gtest.h>

#include "support/platform/temp_folder.h"

namespace {

// Every stored field away from its default, so a field the writer or the
// reader drops shows as a difference when the read project is written again.
void FillKey(GxNcKeyBase& k, int32_t time) {
    k.m_Time = time;
    k.m_InterMode = 2;
    // The two parameters differ, so swapping them on one side only would show in the second file.
    k.m_InterParam0 = 0.25f;
    k.m_InterParam1 = 0.75f;
    k.m_Selected = 1;
}

// Makes a layer with at least one key in each of its lists, so no key type is passed over. The
// seed serves only as the layer's ID and tells the layers apart.
std::unique_ptr<GxNcLayer> Layer(const GxWString& name, uint32_t seed) {
    auto layer = std::make_unique<GxNcLayer>();
    GxNcLayer& l = *layer;
    l.m_LayerName = name;
    l.m_EnumName = u"ENUM_" + name;
    l.m_LayerID = seed;
    l.m_LastTime = 11;
    l.m_LoopMode = 2;
    l.m_LayerType = 3;
    l.m_AttachIndex = 4;
    l.m_VertexCount = 4;
    l.m_EditLock = 1;
    l.m_EditVisible = 0;
    l.m_LightEnable = 0;
    l.m_AlphaTestEnable = 1;
    l.m_ZWriteEnable = 1;
    l.m_ZTestEnable = 1;
    l.m_StencilMode = 2;
    l.m_StencilTestEnable = 1;
    l.m_ViewMode = 1;
    l.m_BlendMode = 3;
    l.m_FilterMode = 0;
    l.m_Selected = 1;
    l.m_Expanded = 1;
    GxNcImageKey image;
    FillKey(image, 1);
    image.m_ImageSetName = u"fx.gis";
    image.m_ImageFileName = u"spark.png";
    image.m_MotionGroupName = u"g";
    image.m_MotionName = u"m";
    image.m_PatternIndex = 5;
    image.m_Width = 64;
    image.m_Height = 32;
    image.m_OffsetFrame = 6;
    image.m_LoopMode = 0;
    // Two keys, at times 1 and 9, so the list's count and the step from one key to the next are
    // covered too.
    l.ImageKeys = {image, image};
    l.ImageKeys[1].m_Time = 9;
    GxNcVector4Key v4;
    FillKey(v4, 2);
    v4.m_Value = GxVector4(1.5f, -2, 3, 4);
    l.PositionKeys = {v4};
    l.ScaleKeys = {v4, v4};
    l.RotationKeys = {v4};
    l.PivotKeys = {v4};
    GxNcVector2Key v2;
    FillKey(v2, 3);
    v2.m_Value = GxVector2(0.5f, 2);
    l.StepScaleKeys = {v2};
    l.UVOffsetKeys = {v2};
    GxNcFloatKey alpha;
    FillKey(alpha, 4);
    alpha.m_Value = 0.125f;
    l.AlphaKeys = {alpha};
    GxNcUIntKey visible;
    FillKey(visible, 5);
    visible.m_Value = 0;
    l.VisibleKeys = {visible};
    GxNcVertexKey vertex;
    FillKey(vertex, 6);
    // The x value is the vertex's index, so vertices stored in the wrong order would not compare
    // equal.
    for (int i = 0; i < kGxNcVertexCount; ++i) vertex.m_Value[static_cast<size_t>(i)] = GxVector4(i, 1, 2, 3);
    vertex.m_SelectedLocalFlags = 0x15;
    l.VertexOffsetKeys = {vertex};
    l.VertexColorKeys = {vertex};
    return layer;
}

// Group "01" with motion "burst": three layers, "core" holding "ring" in its
// tree beside "glow"; a sound key and an event key on the third track.
void MakeProject(GxNcProject& p) {
    p.m_ProjectName = u"effects";
    p.m_IssuableMotionID = 11;
    p.m_IssuableReserveID3 = 19;
    // Only the number of stages reaches the file, so the entries need no content.
    p.m_Stages.resize(2);
    // The group lives behind a unique_ptr, so this reference stays valid if the vector of groups
    // grows.
    auto& group = *p.m_MotionGroups.emplace_back(std::make_unique<GxNcMotionGroup>());
    group.m_MotionGroupName = u"01";
    group.m_EnumName = u"GROUP_01";
    group.m_MotionGroupID = 400000001;
    auto& m = *group.m_Motions.emplace_back(std::make_unique<GxNcMotion>());
    m.m_MotionName = u"burst";
    m.m_EnumName = u"BURST";
    m.m_MotionID = 200000001;
    m.m_TotalDuration = 40;
    m.m_StartTime = 2;
    m.m_PlayTime = 30;
    m.m_EndTime = 36;
    // The size is taken before the new layer is added, so the IDs are 100, 101 and 102.
    for (const char16_t* name : {u"core", u"ring", u"glow"})
        m.m_Layers.push_back(Layer(name, static_cast<uint32_t>(m.m_Layers.size()) + 100));
    GxNcSoundKey sound;
    sound.m_Time = 3;
    sound.m_SoundName = u"boom";
    sound.m_InterMode = 1;
    sound.m_Selected = 1;
    m.m_SoundKeys = {sound};
    GxNcEventKey event;
    event.m_Time = 7;
    event.m_EventID = 77;
    event.m_AfterCallFlag = 1;
    event.m_Param = u"shake";
    event.m_InterMode = 1;
    event.m_InterParam0 = 0.5f;
    event.m_InterParam1 = 1.5f;
    event.m_Selected = 1;
    // The third track: the first two are written as empty lists, and the position must survive the
    // round trip.
    m.m_EventKeys[2] = {event};
    auto* core = new GxNcLayerNode();
    core->m_LayerName = u"core";
    auto* ring = new GxNcLayerNode();
    ring->m_LayerName = u"ring";
    auto* glow = new GxNcLayerNode();
    glow->m_LayerName = u"glow";
    // The root is set first because the other two nodes are attached relative to it, ring below
    // core and glow after it.
    m.m_LayerTree.SetRoot(core);
    m.m_LayerTree.AddChild(core, ring);
    m.m_LayerTree.AddNext(core, glow);
    // The nodes above have only names. Without this call they would be written without their
    // layers' indexes 0, 1 and 2, while the reader resolves them by name, and the second file
    // would differ from the first.
    m.ResolveLayerTree();
}

TEST(NcProjectWriteTest, AWrittenProjectReadsBackToTheSameFile) {
    GxTestTempFolder folder;
    GxNcProject project;
    MakeProject(project);
    const std::vector<GxWString> sets = {u"gis/fx.gis", u"gis/ui.gis"};
    for (GxContentForm form : {GxContentForm::Text, GxContentForm::Binary}) {
        SCOPED_TRACE(form == GxContentForm::Text ? "text" : "binary");
        // The second pass writes over the text file of the first, so this also covers replacing an
        // existing target.
        ASSERT_TRUE(GxNcProjectWriter::WriteFile(folder.Join(u"a.gnc"), form, project, sets));
        GxNcProjectEx read;
        ASSERT_TRUE(GxNcReadProjectFile(folder.Join(u"a.gnc"), read));
        // The model as read: the tree's shape and names, the lists' sizes.
        ASSERT_EQ(read.m_MotionGroups.size(), 1u);
        const GxNcMotion* burst = read.m_MotionGroups[0]->FindMotion(u"burst");
        ASSERT_NE(burst, nullptr);
        ASSERT_EQ(burst->m_Layers.size(), 3u);
        const GxNcLayerNode* root = burst->GetTreeRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_Layer, burst->m_Layers[0].get());
        ASSERT_NE(root->FirstChild(), nullptr);
        EXPECT_EQ(root->FirstChild()->m_Layer, burst->m_Layers[1].get());
        ASSERT_NE(root->NextSibling(), nullptr);
        EXPECT_EQ(root->NextSibling()->m_LayerName, u"glow");
        EXPECT_EQ(root->NextSibling()->FirstChild(), nullptr);
        EXPECT_EQ(read.m_Stages.size(), 2u);
        // Reading the file alone keeps the folder part of the names.
        EXPECT_EQ(read.m_ImageSetNames, sets);
        // Every value: the read project writes the same bytes again.
        ASSERT_TRUE(GxNcProjectWriter::WriteFile(folder.Join(u"b.gnc"), form, read, read.m_ImageSetNames));
        // A value that was not read would go out as its default and differ from the first file.
        EXPECT_EQ(folder.ReadFile("a.gnc"), folder.ReadFile("b.gnc"));
    }
}

TEST(NcProjectWriteTest, AFileThatCannotBeWrittenLeavesTheTargetAsItWas) {
    GxTestTempFolder folder;
    // Contents that no project file could have, so any write to the target would show.
    folder.WriteFile("kept.gnc", "old");
    GxNcProject project;
    MakeProject(project);
    // The reader takes no compressed form, so the writer makes none.
    EXPECT_FALSE(
        GxNcProjectWriter::WriteFile(folder.Join(u"kept.gnc"), GxContentForm::Compressed, project, {}));
    EXPECT_EQ(folder.ReadFile("kept.gnc"), "old");
    // The folder does not exist, so the call has to report failure instead of creating it.
    EXPECT_FALSE(
        GxNcProjectWriter::WriteFile(folder.Join(u"missing/x.gnc"), GxContentForm::Text, project, {}));
}

}  // namespace
