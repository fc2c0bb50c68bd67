// Test helpers of the animation library (header only):
//   GxFakeTextureLink  - a texture link that hands out distinct fake textures,
//                        refuses chosen files and counts live references
//   GxTestGis...       - a ".gis" description and its writer
//   GxTestGnc...       - a ".gnc" description (layers are the model's own records),
//                        made a project model and written by the library's writer
//   GxTestAnimFolder   - a temporary game folder as working folder, the fake
//                        texture link installed and both factories emptied afterwards
//   GxRecordingNcDrawDevice, GxNcDrawCall - a draw device that records its calls
//   GxRecordingSoundPlayer - a system-sound player that records what it plays
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_project.h"
#include "anim2d/nc_project_factory.h"
#include "anim2d/nc_project_write.h"
#include "anim2d/nc_texture_link.h"
#include "foundation/text_convert.h"
#include "support/foundation/content_fixture.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"

// ---- textures ----

class GxFakeTextureLink : public GxNcTextureLink {
public:
    GxTexture* CreateFromFile(const GxWString& path, GxGpuFormat format) override {
        created.push_back(path);
        formats.push_back(format);
        if (refused.count(path)) return nullptr;
        m_Slots.push_back(std::make_unique<Slot>());
        m_Slots.back()->path = path;
        ++live;
        return reinterpret_cast<GxTexture*>(m_Slots.back().get());
    }
    void Release(GxTexture* texture) override {
        released.push_back(reinterpret_cast<Slot*>(texture)->path);
        --live;
    }
    GxVector2 TexelToUV(GxTexture*, float x, float y) override { return {x / 256.0f, y / 128.0f}; }
    GxGpuTexture* GetGpuTexture(GxTexture* texture) override {
        auto found = gpuTextures.find(reinterpret_cast<Slot*>(texture)->path);
        return found == gpuTextures.end() ? nullptr : found->second;
    }

    std::set<GxWString> refused;     // paths that fail
    std::vector<GxWString> created;  // every path asked for, in order
    std::vector<GxGpuFormat> formats;
    std::vector<GxWString> released;
    int32_t live = 0;
    std::map<GxWString, GxGpuTexture*> gpuTextures;  // the device texture of a path, when a test has one

private:
    struct Slot {
        GxWString path;
    };
    std::vector<std::unique_ptr<Slot>> m_Slots;
};

// ---- drawing and sound ----

struct GxNcDrawCall {
    std::string kind;
    GxTexture* texture = nullptr;
    std::vector<GxVector2> points;
    GxFRect uv;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    uint32_t blend = 0;
    uint32_t filter = 0;
};

// A draw device that records what would reach the graphics layer.
class GxRecordingNcDrawDevice : public GxNcDrawDevice {
public:
    void DrawTextureQuad(GxTexture* texture, const std::array<GxVector2, 4>& corners, const GxFRect& uv,
                         const std::array<uint32_t, 4>& diffuse, const std::array<uint32_t, 4>& specular,
                         uint32_t blendMode) override {
        calls.push_back({"quad",
                         texture,
                         {corners.begin(), corners.end()},
                         uv,
                         diffuse[0],
                         specular[0],
                         blendMode,
                         m_Filter});
    }
    void DrawTextureFan(GxTexture* texture, const std::array<GxVector4, kGxNcVertexCount>& positions,
                        const std::array<GxVector2, kGxNcVertexCount>&,
                        const std::array<uint32_t, kGxNcVertexCount>& diffuse,
                        const std::array<uint32_t, kGxNcVertexCount>& specular, uint32_t blendMode) override {
        GxNcDrawCall call{"fan", texture, {}, {}, diffuse[4], specular[0], blendMode, m_Filter};
        for (const GxVector4& p : positions) call.points.emplace_back(p.x, p.y);
        calls.push_back(call);
    }
    void SetTextureFilter(uint32_t mode) override { m_Filter = mode; }
    void SetCullMode(uint32_t mode) override { EXPECT_EQ(mode, 1u) << "culling off"; }

    std::vector<GxNcDrawCall> calls;

private:
    uint32_t m_Filter = 0;
};

class GxRecordingSoundPlayer : public GxNcSystemSoundPlayer {
public:
    void PlaySystemSound(const GxWString& path) override { played.push_back(path); }
    std::vector<GxWString> played;
};

// ---- ".gis" ----

struct GxTestGisImage {
    GxWString fileName;
    std::vector<GxNcImagePattern> patterns;
};

struct GxTestGis {
    bool economy = false;
    std::vector<GxWString> crammedFiles;
    std::vector<GxTestGisImage> images;
    bool withRawUV = true;  // older files lack m_CrammedRawUV
};

// A pattern of w by h packed at (left, top) of crammed image `index`, with a
// trim offset and a centre.
inline GxNcImagePattern GxTestPattern(int32_t index, int32_t left, int32_t top, int32_t w, int32_t h,
                                      int32_t offsetX = 0, int32_t offsetY = 0, float centreX = 0,
                                      float centreY = 0) {
    GxNcImagePattern p;
    p.m_Width = w;
    p.m_Height = h;
    p.m_CrammedImageIndex = index;
    p.m_CrammedOffsetLeft = offsetX;
    p.m_CrammedOffsetTop = offsetY;
    p.m_CrammedLeft = left;
    p.m_CrammedTop = top;
    p.m_CrammedWidth = w;
    p.m_CrammedHeight = h;
    p.m_CenterPosX = centreX;
    p.m_CenterPosY = centreY;
    p.m_CrammedRawUV = {left / 256.0f, top / 256.0f, (left + w) / 256.0f, (top + h) / 256.0f};
    return p;
}

inline void GxTestWriteGis(GxContentWriterBase& w, const GxTestGis& gis, const char* magic) {
    w.WriteHeader(magic, 1);
    std::vector<GxNcCrammedImage> crammed(gis.crammedFiles.size());
    for (size_t i = 0; i < crammed.size(); ++i) {
        crammed[i].m_FileName = gis.crammedFiles[i];
        crammed[i].m_ImageWidth = 256;
        crammed[i].m_ImageHeight = 256;
        crammed[i].m_Count = 1;
    }
    std::vector<GxNcOriginImage> images(gis.images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        images[i].m_FileName = gis.images[i].fileName;
        images[i].m_ImageWidth = 640;
        images[i].m_ImageHeight = 480;
        images[i].m_Patterns = gis.images[i].patterns;
    }
    GxNcWriteCrammedImageSet(w, gis.economy, crammed, images, gis.withRawUV);
}

// The bytes of the set in the text form ('T', the default) or the binary form.
inline std::string GxTestGisBytes(const GxTestGis& gis, bool text = true) {
    return GxTestWriteContent(
        text ? GxTestContentWriter::Text : GxTestContentWriter::Memory,
        [&](GxContentWriterBase& w) { GxTestWriteGis(w, gis, text ? "TGIMGSET" : "BGIMGSET"); });
}

// ---- ".gnc" ----

struct GxTestTreeNode {
    GxWString layerName;
    std::vector<GxTestTreeNode> children;
};

struct GxTestMotion {
    GxWString name;
    int32_t endTime = 60;
    std::vector<GxNcLayer> layers;
    std::vector<GxNcSoundKey> soundKeys;
    std::array<std::vector<GxNcEventKey>, 4> eventKeys;
    std::vector<GxTestTreeNode> tree;  // top level; empty: no strata
};

struct GxTestGroup {
    GxWString name;
    std::vector<GxTestMotion> motions;
};

struct GxTestGnc {
    GxWString name = u"project";
    std::vector<GxTestGroup> groups;
    uint32_t stageCount = 0;
    std::vector<GxWString> imageSets;
};

// A layer of the name showing one pattern of an image from time 0, placed by
// the tree.
inline GxNcLayer GxTestImageLayer(const GxWString& name, const GxWString& set, const GxWString& image,
                                  int32_t pattern = 0) {
    GxNcLayer layer;
    layer.m_LayerName = name;
    GxNcImageKey key;
    key.m_ImageSetName = set;
    key.m_ImageFileName = image;
    key.m_PatternIndex = pattern;
    layer.ImageKeys.push_back(key);
    return layer;
}

// A flat tree naming every layer of the motion, in order.
inline std::vector<GxTestTreeNode> GxTestFlatTree(const std::vector<GxNcLayer>& layers) {
    std::vector<GxTestTreeNode> nodes;
    for (const GxNcLayer& layer : layers) nodes.push_back({layer.m_LayerName, {}});
    return nodes;
}

namespace gx_test_gnc {

inline void AddStrata(GxSimpleTree& tree, GxNcLayerNode* parent, const std::vector<GxTestTreeNode>& nodes) {
    GxNcLayerNode* previous = nullptr;
    for (const GxTestTreeNode& node : nodes) {
        auto* made = new GxNcLayerNode();
        made->m_LayerName = node.layerName;
        made->m_LayerIndex = 99;  // the reader resolves by name
        if (previous) {
            tree.AddNext(previous, made);
        } else if (parent) {
            tree.AddChild(parent, made);
        } else {
            tree.SetRoot(made);
        }
        previous = made;
        AddStrata(tree, made, node.children);
    }
}

}  // namespace gx_test_gnc

// The description as the library's project model (stages aside: the
// description states only their count).
inline void GxTestMakeProject(const GxTestGnc& gnc, GxNcProject& project) {
    project.m_ProjectName = gnc.name;
    for (uint32_t* id :
         {&project.m_IssuableMotionID, &project.m_IssuableLayerID, &project.m_IssuableMotionGroupID,
          &project.m_IssuableActorID, &project.m_IssuableStageID, &project.m_IssuableReserveID0,
          &project.m_IssuableReserveID1, &project.m_IssuableReserveID2, &project.m_IssuableReserveID3})
        *id = 7;
    for (const GxTestGroup& group : gnc.groups) {
        auto& madeGroup = *project.m_MotionGroups.emplace_back(std::make_unique<GxNcMotionGroup>());
        madeGroup.m_MotionGroupName = group.name;
        madeGroup.m_MotionGroupID = 1;
        for (const GxTestMotion& motion : group.motions) {
            auto& made = *madeGroup.m_Motions.emplace_back(std::make_unique<GxNcMotion>());
            made.m_MotionName = motion.name;
            made.m_MotionID = 1;
            made.m_TotalDuration = motion.endTime;
            made.m_PlayTime = motion.endTime;
            made.m_EndTime = motion.endTime;
            for (const GxNcLayer& layer : motion.layers)
                made.m_Layers.push_back(std::make_unique<GxNcLayer>(layer));
            made.m_SoundKeys = motion.soundKeys;
            made.m_EventKeys = motion.eventKeys;
            gx_test_gnc::AddStrata(made.m_LayerTree, nullptr, motion.tree);
        }
    }
}

// The file in the library's writer; the stage list's count is the
// description's, however large.
inline void GxTestWriteGnc(GxContentWriterBase& w, const GxTestGnc& gnc, const char* magic) {
    GxNcProject project;
    GxTestMakeProject(gnc, project);
    GxNcProjectWriter writer(w);
    w.WriteHeader(magic, GxNcProjectWriter::kVersion);
    writer.WriteNameAndIds(project);
    writer.WriteMotionGroups(project);
    writer.WriteStageCount(gnc.stageCount);
    writer.WriteImageSetNames(gnc.imageSets);
}

inline std::string GxTestGncBytes(const GxTestGnc& gnc, bool text = true) {
    return GxTestWriteContent(
        text ? GxTestContentWriter::Text : GxTestContentWriter::Memory, [&](GxContentWriterBase& w) {
            GxTestWriteGnc(w, gnc, text ? GxNcProjectWriter::kTextMagic : GxNcProjectWriter::kBinaryMagic);
        });
}

// ---- the game folder ----

// While it lives: a temporary game folder as the working folder and, unless
// real textures are asked for, the fake texture link installed. Finish empties
// both factories.
class GxTestAnimGame {
public:
    explicit GxTestAnimGame(bool fakeTextures = true)
        : m_Working(m_Folder.Native()),
          m_PreviousLink(GxNcSetTextureLink(fakeTextures ? &textures : nullptr)) {}
    ~GxTestAnimGame() {
        Finish();
        GxNcSetTextureLink(m_PreviousLink);
    }
    GxTestAnimGame(const GxTestAnimGame&) = delete;
    GxTestAnimGame& operator=(const GxTestAnimGame&) = delete;

    // Releases every project and image set; returns the textures still held.
    int32_t Finish() {
        GxNcGetProjectFactory().ReleaseAll();
        GxNcGetCrammedImageSetFactory().ReleaseAll();
        return textures.live;
    }
    // Writes a file of the game folder.
    void Write(const std::string& path, const std::string& bytes) { m_Folder.WriteFile(path, bytes); }
    GxWString Path(const char16_t* relative) const { return m_Folder.Join(relative); }

    GxFakeTextureLink textures;

private:
    GxTestTempFolder m_Folder;
    GxTestWorkingFolder m_Working;
    GxNcTextureLink* m_PreviousLink;
};

class GxTestAnimFolder : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_Game.Finish(), 0) << "every texture is given back"; }
    void Write(const std::string& path, const std::string& bytes) { m_Game.Write(path, bytes); }

    GxTestAnimGame m_Game;
    GxFakeTextureLink& textures = m_Game.textures;
};
