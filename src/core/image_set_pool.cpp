/*
 * Keeps two tables: file names to loaded image sets, and icon names to images inside those sets. A
 * set is added to the pool first and then indexed; the draw functions look an icon up by name and
 * hand its image to the 2D animation service. The tables hold plain pointers, so a set leaving the
 * pool takes its icons out of the index before its reference goes back to the service.
 */
#include "core/image_set_pool.h"

#include <map>

#include "core/actor_params.h"
#include "core/anim2d_service.h"
#include "foundation/log.h"
#include "foundation/math_matrix.h"
#include "foundation/path_util.h"

namespace {

// Alpha blending.
constexpr uint32_t kBlendAlpha = 2;

// Erasing an entry frees nothing by itself: the caller must also give the set's reference back to
// the service. The static is built on first use, so it needs no set-up call.
std::map<GxWString, GxNcCrammedImageSet*>& Pool() {
    static std::map<GxWString, GxNcCrammedImageSet*> pool;
    return pool;
}

std::map<GxWString, GxIconPoolEntry>& IconIndex() {
    static std::map<GxWString, GxIconPoolEntry> index;
    return index;
}

GxFColor ToColour(uint32_t argb) {
    GxFColor colour;
    colour.SetARGB(argb);
    return colour;
}

// Scaling by (scale.x, scale.y, 1), then the translation to position.
GxMatrix PlaceMatrix(const GxVector3& position, const GxVector2& scale) {
    GxMatrix matrix;
    matrix.SetScalingXYZ(scale.x, scale.y, 1.0f);
    matrix.Translate(position);
    return matrix;
}

}  // namespace

// ---- GxNcImageSetPool ----

GxNcCrammedImageSet* GxNcImageSetPool::Add(const GxWString& fileName) {
    auto& pool = Pool();
    if (auto found = pool.find(fileName); found != pool.end()) return found->second;
    // Reached only for a name not yet pooled, so repeated adds take no further reference. A failed
    // load stores nothing, which is why a later Add asks the service again.
    GxNcCrammedImageSet* set = GxGetAnim2DService().CreateImageSet(fileName, true);
    if (!set) {
        GxPrintError(u"GxNcImageSetPool::Add イメージセット読み込み失敗[%s]\n", fileName);
        return nullptr;
    }
    pool.emplace(fileName, set);
    return set;
}

bool GxNcImageSetPool::Release(const GxWString& fileName) {
    auto& pool = Pool();
    auto found = pool.find(fileName);
    if (found == pool.end()) {
        GxPrintError(u"GxNcImageSetPool::Release 解放するイメージセットが見つからない[%s]\n", fileName);
        return false;
    }
    // The pointer is copied out first because the erase invalidates the iterator.
    GxNcCrammedImageSet* set = found->second;
    pool.erase(found);
    // Must come before ReleaseImageSet: the index entries point at images of this set and would
    // dangle once it is freed.
    GxIconPoolForgetSet(set);
    GxGetAnim2DService().ReleaseImageSet(set);
    return true;
}

GxNcCrammedImageSet* GxNcImageSetPool::Find(const GxWString& fileName) {
    auto& pool = Pool();
    auto found = pool.find(fileName);
    return found == pool.end() ? nullptr : found->second;
}

void GxNcImageSetPool::ReleaseAll() {
    auto& pool = Pool();
    // Each round starts again from begin() and removes the entry before releasing its set, so no
    // iterator is kept across the calls.
    while (!pool.empty()) {
        GxNcCrammedImageSet* set = pool.begin()->second;
        pool.erase(pool.begin());
        GxIconPoolForgetSet(set);
        GxGetAnim2DService().ReleaseImageSet(set);
    }
}

// ---- the icon index ----

void GxIconPoolBuildIndex(const GxNcCrammedImageSet* set) {
    if (!set) return;
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    auto& index = IconIndex();
    const int32_t count = service.GetImageCount(set);
    for (int32_t i = 0; i < count; ++i) {
        const GxNcOriginImage* image = service.GetImage(set, i);
        if (!image) continue;
        // try_emplace leaves an existing name alone: with "icon/mana.png" followed by
        // "old/mana.bmp", "mana" stays on the first image. This also holds between two sets.
        index.try_emplace(GxPathGetFileTitle(service.GetImageFileName(image)), GxIconPoolEntry{image, set});
    }
}

void GxIconPoolForgetSet(const GxNcCrammedImageSet* set) {
    std::erase_if(IconIndex(), [set](const auto& entry) { return entry.second.m_Set == set; });
}

const GxIconPoolEntry* GxIconPoolFindEntry(const GxWString& name) {
    auto& index = IconIndex();
    auto found = index.find(name);
    // The pointer leads into the map itself and stays valid until the entry is erased, so callers
    // should not keep it past the release of the set.
    return found == index.end() ? nullptr : &found->second;
}

const GxNcOriginImage* GxIconPoolGetImageByString(const GxWString& name) {
    const GxIconPoolEntry* entry = GxIconPoolFindEntry(name);
    return entry ? entry->m_Image : nullptr;
}

const GxNcOriginImage* GxIconPoolGetImage(const GxWChar* name) {
    return name ? GxIconPoolGetImageByString(GxWString(name)) : nullptr;
}

// ---- drawing ----

void GxDrawImageFrame(const GxNcOriginImage* image, const GxVector3& position, const GxVector2& scale,
                      int32_t patternIndex, uint32_t diffuseARGB, uint32_t additiveARGB) {
    if (!image) return;
    GxGetAnim2DService().DrawImagePattern(image, patternIndex, 1.0f, PlaceMatrix(position, scale),
                                          ToColour(diffuseARGB), ToColour(additiveARGB), kBlendAlpha);
}

void GxIconPoolDrawByString(const GxWString& name, const GxVector3& position, const GxVector2& scale,
                            int32_t /*spare*/, uint32_t diffuseARGB, uint32_t additiveARGB) {
    GxDrawImageFrame(GxIconPoolGetImageByString(name), position, scale, 0, diffuseARGB, additiveARGB);
}

void GxIconPoolDraw(const GxWChar* name, const GxVector3& position, const GxVector2& scale, int32_t spare,
                    uint32_t argb) {
    if (!name) return;
    GxIconPoolDrawByString(GxWString(name), position, scale, spare, argb, 0);
}

int32_t GxIconPoolGaugeWidth(int32_t width, double fraction) {
    // The float product is truncated toward zero and not clamped: 40 * 0.333 = 13.32 gives 13, 40
    // * 1.5 gives 60 and 40 * -0.25 gives -10.
    return GxTruncateToS32(GxNarrowToFloat(static_cast<double>(width) * fraction));
}

void GxIconPoolDrawGauge(const GxWString& name, const GxVector3& position, uint32_t argb, double fraction) {
    const GxNcOriginImage* image = GxIconPoolGetImageByString(name);
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxAnim2DPattern pattern;
    if (!image || !service.GetPattern(image, 0, &pattern)) return;
    GxMatrix matrix;
    // Subtracting the pattern's own offset puts the cell's corner on the position: offset (3, 5)
    // and position (200, 100) translate by (197, 95).
    matrix.SetTranslationXYZ(position.x - static_cast<float>(pattern.m_OffsetX),
                             position.y - static_cast<float>(pattern.m_OffsetY), position.z);
    const GxRect clip{0, 0, GxIconPoolGaugeWidth(pattern.m_Width, fraction), pattern.m_Height};
    service.DrawImagePatternClipped(image, clip, 0, matrix, 1.0f, ToColour(argb), GxFColor(), kBlendAlpha);
}
