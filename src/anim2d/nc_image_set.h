// Crammed image sets: origin images whose cut-outs (patterns, the cells that layers
// and widgets draw) were packed by an external tool into a few textures.
//   GxNcImagePattern      - one pattern: its rectangle, where it was packed, its centre
//   GxNcOriginImage       - one source image with its patterns
//   GxNcCrammedImage      - one packed texture
//   GxNcCrammedImageSet   - the loaded set (".gis"), counted by references
//   GxNcReadCrammedImageSet - the ".gis" body reader (nc_image_set_read.cpp)
//   GxNcWriteCrammedImageSet - its writer, for our tools and tests
//                             (nc_image_set_write.cpp)
// Sets are shared by name through GxNcCrammedImageSetFactory (nc_image_set_factory.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "foundation/object_base.h"
#include "platform/sys/wide_string.h"

class GxTexture;

struct GxNcCrammedImage {
    GxWString m_FileName;
    int32_t m_ImageWidth = 0;
    int32_t m_ImageHeight = 0;
    int32_t m_Count = 0;
    uint32_t m_PreserveFlag = 0;
    GxTexture* m_Texture = nullptr;  // one reference while loaded; null until then
};

struct GxNcImagePattern {
    int32_t m_Left = 0;
    int32_t m_Top = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_CrammedImageIndex = -1;  // -1: none
    // Where the packed (trimmed) part starts, from the pattern's own origin.
    int32_t m_CrammedOffsetLeft = 0;
    int32_t m_CrammedOffsetTop = 0;
    // The packed part inside the crammed image.
    int32_t m_CrammedLeft = 0;
    int32_t m_CrammedTop = 0;
    int32_t m_CrammedWidth = 0;
    int32_t m_CrammedHeight = 0;
    // The pivot, in the space of the offsets.
    float m_CenterPosX = 0.0f;
    float m_CenterPosY = 0.0f;
    GxFRect m_CrammedRawUV;  // left, top, right, bottom; zero when the file has none
    uint32_t m_NoCutoffFlag = 0;
    GxNcCrammedImage* m_CrammedImage = nullptr;  // bound after loading; null for a bad index
};

struct GxNcOriginImage {
    GxWString m_FileName;
    int32_t m_ImageWidth = 0;
    int32_t m_ImageHeight = 0;
    uint32_t m_PreserveFlag = 0;
    std::vector<GxNcImagePattern> m_Patterns;
    // A texture of the image's own, released with the set; nothing here sets it.
    GxTexture* m_Texture = nullptr;

    // The pattern at index, or null outside 0..count-1.
    const GxNcImagePattern* GetPattern(int32_t index) const;
};

class GxNcCrammedImageSet : public GxObjectRefCountNotAutoDelete {
public:
    GxNcCrammedImageSet() = default;
    // Gives back every texture still held.
    ~GxNcCrammedImageSet() override;

    // One reference less; at 0 the name and folder are emptied and the images and
    // their textures go. The object itself stays (its factory deletes it).
    void Release() override;
    // Linear, exact, case-sensitive; the first match.
    GxNcOriginImage* FindOriginImage(const GxWString& fileName);
    // Loads the texture of every crammed image that has none from folder + its
    // file name; true when each one is loaded afterwards. Each failure is logged.
    bool LoadAttachedTexture(const GxWString& folder);
    // Links each pattern to its crammed image; a bad index is logged and leaves
    // the pattern without one.
    void BindPatterns();
    // Every texture back to the texture link.
    void ReleaseTextures();

    GxWString m_Name;    // the path it was loaded from (".gis")
    GxWString m_Folder;  // the lower-cased folder of the requested name, with its separator
    std::vector<GxNcOriginImage> m_OriginImages;
    std::vector<GxNcCrammedImage> m_CrammedImages;
    bool m_EconomyMode = false;  // textures in 16-bit A4R4G4B4
};

// Reads the body of a ".gis" stream after its header into the set: the economy
// flag and both arrays. Reading stops at the first failed value; the caller
// looks at the reader's error count.
void GxNcReadCrammedImageSet(GxContentReaderBase& reader, GxNcCrammedImageSet& set);

// Writes the body of a ".gis" stream (the caller wrote the header): what the
// reader reads, in its order. Without raw UVs the file is of the older kind
// that lacks them. True when the writer reports no error.
bool GxNcWriteCrammedImageSet(GxContentWriterBase& writer, bool economyMode,
                              std::span<const GxNcCrammedImage> crammedImages,
                              std::span<const GxNcOriginImage> originImages, bool withRawUV = true);
