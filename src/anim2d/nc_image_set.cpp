/*
 * Keeps the textures of a crammed image set and ties its patterns to the packed images. The
 * factory fills the two arrays, then calls BindPatterns, then LoadAttachedTexture at once or
 * later. Textures may come after the binding because a pattern points at its crammed image, not at
 * the texture. They go back through one helper, reached from Release at count 0 and from the
 * destructor.
 */
#include "anim2d/nc_image_set.h"

#include "anim2d/nc_texture_link.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"

namespace {

void ReleaseTexture(GxTexture*& texture) {
    if (!texture) return;
    GxNcGetTextureLink()->Release(texture);
    // Nulled after the release, so a repeated ReleaseTextures gives nothing back twice and
    // LoadAttachedTexture sees the image as not loaded.
    texture = nullptr;
}

}  // namespace

const GxNcImagePattern* GxNcOriginImage::GetPattern(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Patterns.size()) return nullptr;
    return &m_Patterns[static_cast<size_t>(index)];
}

GxNcCrammedImageSet::~GxNcCrammedImageSet() {
    ReleaseTextures();
}

void GxNcCrammedImageSet::Release() {
    GxObjectRefCountNotAutoDelete::Release();
    if (GetRefCount() > 0) return;
    m_Name.clear();
    m_Folder.clear();
    // Comes before the arrays are cleared: the images hold plain pointers, so clearing first would
    // lose the references.
    ReleaseTextures();
    m_OriginImages.clear();
    m_CrammedImages.clear();
}

void GxNcCrammedImageSet::ReleaseTextures() {
    for (GxNcOriginImage& image : m_OriginImages) ReleaseTexture(image.m_Texture);
    for (GxNcCrammedImage& image : m_CrammedImages) ReleaseTexture(image.m_Texture);
}

GxNcOriginImage* GxNcCrammedImageSet::FindOriginImage(const GxWString& fileName) {
    for (GxNcOriginImage& image : m_OriginImages) {
        if (image.m_FileName == fileName) return &image;
    }
    return nullptr;
}

bool GxNcCrammedImageSet::LoadAttachedTexture(const GxWString& folder) {
    GxNcTextureLink* link = GxNcGetTextureLink();
    GxGpuFormat format = m_EconomyMode ? GxGpuFormat::A4R4G4B4 : GxGpuFormat::A8R8G8B8;
    bool loaded = true;
    for (GxNcCrammedImage& image : m_CrammedImages) {
        if (image.m_Texture) continue;  // a pending set loaded twice keeps what it has
        GxWString path = folder + image.m_FileName;
        image.m_Texture = link->CreateFromFile(path, format);
        if (!image.m_Texture) {
            // A set is asked for again at every visit of its scene; a missing
            // texture was named by the image reader already.
            if (GxIsFirstMissingFileReport(path)) GxPrintError(u"LoadAttachedTexture:Load Failed:%s\n", path);
            loaded = false;
        }
    }
    return loaded;
}

void GxNcCrammedImageSet::BindPatterns() {
    for (GxNcOriginImage& image : m_OriginImages) {
        for (size_t j = 0; j < image.m_Patterns.size(); ++j) {
            GxNcImagePattern& pattern = image.m_Patterns[j];
            int32_t index = pattern.m_CrammedImageIndex;
            if (index < 0 || static_cast<size_t>(index) >= m_CrammedImages.size()) {
                GxPrintSlightError(u"画像が存在しません Pattern:%d Image:%s CrammedImageIndex:%d\n",
                                   static_cast<int32_t>(j), image.m_FileName, index);
                pattern.m_CrammedImage = nullptr;
                continue;
            }
            // Points into m_CrammedImages, so that array must not grow or be replaced afterwards
            // without binding again. Moving the set's unique_ptr leaves the pointer valid.
            pattern.m_CrammedImage = &m_CrammedImages[static_cast<size_t>(index)];
        }
    }
}
