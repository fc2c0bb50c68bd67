// The ".gis" body, in the order nc_image_set_read.cpp reads it.
#include "anim2d/nc_image_set.h"

namespace {

// Emits a crammed image set through a content writer as named fields in one fixed sequence: the
// economy flag, the crammed images, then the origin images, with a nested pattern list inside each
// origin image. The pattern helper writes one element of that nested list. Success is gathered in
// a flag, and the write call stands to the left of the flag in each expression, so a failure is
// remembered but later fields are still attempted. Swapping the operands would skip the remaining
// writes after the first failure.
bool WritePattern(GxContentWriterBase& w, const GxNcImagePattern& p, bool withRawUV) {
    bool ok = w.WriteS32("m_Left", p.m_Left);
    ok = w.WriteS32("m_Top", p.m_Top) && ok;
    ok = w.WriteS32("m_Width", p.m_Width) && ok;
    ok = w.WriteS32("m_Height", p.m_Height) && ok;
    ok = w.WriteS32("m_CrammedImageIndex", p.m_CrammedImageIndex) && ok;
    ok = w.WriteS32("m_CrammedOffsetLeft", p.m_CrammedOffsetLeft) && ok;
    ok = w.WriteS32("m_CrammedOffsetTop", p.m_CrammedOffsetTop) && ok;
    ok = w.WriteS32("m_CrammedLeft", p.m_CrammedLeft) && ok;
    ok = w.WriteS32("m_CrammedTop", p.m_CrammedTop) && ok;
    ok = w.WriteS32("m_CrammedWidth", p.m_CrammedWidth) && ok;
    ok = w.WriteS32("m_CrammedHeight", p.m_CrammedHeight) && ok;
    ok = w.WriteF32("m_CenterPosX", p.m_CenterPosX) && ok;
    ok = w.WriteF32("m_CenterPosY", p.m_CenterPosY) && ok;
    // The one optional field: the caller's flag applies to the whole set, so either all patterns
    // carry it or none do.
    if (withRawUV) ok = w.WriteFRect("m_CrammedRawUV", p.m_CrammedRawUV) && ok;
    ok = w.WriteU32("m_NoCutoffFlag", p.m_NoCutoffFlag) && ok;
    // Written as 0 whatever the pattern holds, so a selection is not carried into the output.
    return w.WriteU32("m_Selected", 0) && ok;  // editor state
}

}  // namespace

// Returns true only if all writes, including the list ends, succeeded. Empty spans still produce
// both lists, with a count of 0.
bool GxNcWriteCrammedImageSet(GxContentWriterBase& w, bool economyMode,
                              std::span<const GxNcCrammedImage> crammedImages,
                              std::span<const GxNcOriginImage> originImages, bool withRawUV) {
    bool ok = w.WriteBool("m_EconomyMode", economyMode);
    ok =
        w.ListBegin("m_CrammedImageArray", "GxNcCrammedImage", static_cast<uint32_t>(crammedImages.size())) &&
        ok;
    for (const GxNcCrammedImage& image : crammedImages) {
        ok = w.WriteString("m_FileName", image.m_FileName) && ok;
        ok = w.WriteS32("m_ImageWidth", image.m_ImageWidth) && ok;
        ok = w.WriteS32("m_ImageHeight", image.m_ImageHeight) && ok;
        ok = w.WriteS32("m_Count", image.m_Count) && ok;
        ok = w.WriteU32("m_PreserveFlag", image.m_PreserveFlag) && ok;
    }
    ok = w.ListEnd() && ok;
    ok = w.ListBegin("m_OriginImageArray", "GxNcOriginImage", static_cast<uint32_t>(originImages.size())) &&
         ok;
    for (const GxNcOriginImage& image : originImages) {
        ok = w.WriteString("m_FileName", image.m_FileName) && ok;
        // Taken from the vector, as is the list count below, so the two agree.
        ok = w.WriteS32("m_PatternCount", static_cast<int32_t>(image.m_Patterns.size())) && ok;
        ok = w.WriteS32("m_ImageWidth", image.m_ImageWidth) && ok;
        ok = w.WriteS32("m_ImageHeight", image.m_ImageHeight) && ok;
        ok = w.WriteU32("m_PreserveFlag", image.m_PreserveFlag) && ok;
        ok = w.ListBegin("m_PatternArray", "GxNcImagePattern",
                         static_cast<uint32_t>(image.m_Patterns.size())) &&
             ok;
        for (const GxNcImagePattern& pattern : image.m_Patterns)
            ok = WritePattern(w, pattern, withRawUV) && ok;
        ok = w.ListEnd() && ok;
    }
    return w.ListEnd() && ok;
}
