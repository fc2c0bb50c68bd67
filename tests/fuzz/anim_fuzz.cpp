// Fuzzing entry points of the animation files: image sets (".gis") and
// animation projects (".gnc"), each in its text and binary form. A project is
// loaded through the project factory, then every motion is evaluated and
// drawn at several frames (nested motions included) on a device that draws
// nothing.
#include <string>
#include <vector>

#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_project_factory.h"
#include "anim2d/nc_snapshot.h"
#include "fuzz_target.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

class NullDrawDevice final : public GxNcDrawDevice {
public:
    void DrawTextureQuad(GxTexture*, const std::array<GxVector2, 4>&, const GxFRect&,
                         const std::array<uint32_t, 4>&, const std::array<uint32_t, 4>&, uint32_t) override {}
    void DrawTextureFan(GxTexture*, const std::array<GxVector4, kGxNcVertexCount>&,
                        const std::array<GxVector2, kGxNcVertexCount>&,
                        const std::array<uint32_t, kGxNcVertexCount>&,
                        const std::array<uint32_t, kGxNcVertexCount>&, uint32_t) override {}
    void SetTextureFilter(uint32_t) override {}
    void SetCullMode(uint32_t) override {}
};

// The seeds' image set: one image of two patterns, the second without a
// crammed image.
GxTestGis SeedImageSet() {
    GxTestGis gis;
    gis.crammedFiles = {u"cells.png"};
    gis.images.push_back(
        {u"cell.png", {GxTestPattern(0, 0, 0, 100, 50, 10, 20, 60, 45), GxTestPattern(-1, 0, 64, 8, 8)}});
    return gis;
}

// The folder the projects find their image set in.
const GxWString& ImageSetFolder() {
    static const GxWString folder = [] {
        static GxTestTempFolder temp;
        temp.WriteFile("cells.gis", GxTestGisBytes(SeedImageSet()));
        return temp.Path() + u"/";
    }();
    return folder;
}

GxNcVector4Key Vec4Key(int32_t time, float x, float y, float z = 0, float w = 0) {
    GxNcVector4Key key;
    key.m_Time = time;
    key.m_Value = GxVector4(x, y, z, w);
    return key;
}

// Two motions: one moving, turning and fading a picture with a sound key, and
// one nesting the first under a tree of two layers.
GxTestGnc SeedProject() {
    GxNcLayer picture = GxTestImageLayer(u"cell", u"cells.gis", u"cell.png");
    picture.PositionKeys = {Vec4Key(0, 0, 0), Vec4Key(30, 100, 50)};
    picture.PositionKeys[0].m_InterMode = 1;
    picture.RotationKeys = {Vec4Key(0, 0, 0, 0), Vec4Key(20, 0, 0, 90)};
    GxNcFloatKey alpha;
    alpha.m_Time = 10;
    alpha.m_Value = 0.5f;
    picture.AlphaKeys = {alpha};
    GxTestMotion inner;
    inner.name = u"inner";
    inner.endTime = 40;
    inner.layers = {picture};
    inner.tree = GxTestFlatTree(inner.layers);
    GxNcSoundKey sound;
    sound.m_Time = 12;
    sound.m_SoundName = u"se01";
    inner.soundKeys = {sound};

    GxNcLayer host;
    host.m_LayerName = u"host";
    GxNcImageKey nested;
    nested.m_MotionGroupName = u"g";
    nested.m_MotionName = u"inner";
    nested.m_OffsetFrame = 5;
    nested.m_LoopMode = 1;
    host.ImageKeys = {nested};
    GxNcLayer second = GxTestImageLayer(u"second", u"cells.gis", u"cell.png", 1);
    GxTestMotion outer;
    outer.name = u"outer";
    outer.layers = {host, second};
    outer.tree = {{u"host", {{u"second", {}}}}};

    GxTestGnc gnc;
    gnc.imageSets = {u"cells.gis"};
    gnc.groups.push_back({u"g", {inner, outer}});
    gnc.stageCount = 1;
    return gnc;
}

}  // namespace

void GxFuzzImageSet(const uint8_t* data, size_t size) {
    GxNcCrammedImageSetFactory factory;
    GxNcCrammedImageSet* set = factory.GetCrammedImageSet(GxFuzzScratchFile(data, size, ".gis"), false);
    if (!set) return;
    for (const GxNcOriginImage& image : set->m_OriginImages) {
        for (int32_t i = -1; i <= static_cast<int32_t>(image.m_Patterns.size()); ++i) {
            if (const GxNcImagePattern* pattern = image.GetPattern(i)) {
                if (pattern->m_CrammedImage) (void)pattern->m_CrammedImage->m_FileName.size();
            }
        }
    }
    set->FindOriginImage(u"cell.png");
    factory.Release(set);
}

std::vector<std::string> GxFuzzImageSetSeeds() {
    GxTestGis economy = SeedImageSet();
    economy.economy = true;
    economy.withRawUV = false;
    return {GxTestGisBytes(SeedImageSet(), true), GxTestGisBytes(SeedImageSet(), false),
            GxTestGisBytes(economy, false)};
}

void GxFuzzAnimProject(const uint8_t* data, size_t size) {
    // Byte 0 shifts the evaluated frames; the rest is the ".gnc".
    if (size == 0) return;
    const int32_t shift = data[0];
    NullDrawDevice device;
    GxNcDrawDevice* previous = GxNcSetDrawDevice(&device);
    GxNcProjectFactory factory;
    GxNcProjectEx* project =
        factory.GetProject(GxFuzzScratchFile(data + 1, size - 1, ".gnc"), ImageSetFolder(), false);
    for (const auto& group : project->m_MotionGroups) {
        for (const auto& motion : group->m_Motions) {
            GxNcMotionSnapShotEx snapshot;
            for (int32_t k = 0; k < 14; ++k) {
                const int32_t frame = shift + k * 7 - 3;
                snapshot.Update(project, motion.get(), frame, GxVector4(320, 240, 0, 0), nullptr, 1.0f,
                                GxFColor(1, 1, 1, 1), 4, nullptr);
                GxNcDrawMotionSnapShot(&snapshot, GxMatrix(), 1.0f, GxFColor(1, 1, 1, 1),
                                       GxFColor(0, 0, 0, 0), 0, 0, nullptr);
            }
        }
    }
    factory.Release(project);
    GxNcGetCrammedImageSetFactory().ReleaseAll();
    GxNcSetDrawDevice(previous);
}

std::vector<std::string> GxFuzzAnimProjectSeeds() {
    return {std::string(1, '\0') + GxTestGncBytes(SeedProject(), false),
            std::string(1, '\x09') + GxTestGncBytes(SeedProject(), true)};
}
