// The ".gis" body. Lists are read element by element while the data lasts: a
// stored count sizes nothing, and reading stops at the first value that fails.
#include "anim2d/nc_image_set.h"
#include "anim2d/nc_read_internal.h"
#include "foundation/content_value.h"

namespace {

void ReadPattern(GxContentReaderBase& r, GxNcImagePattern& p) {
    r.ReadS32("m_Left", &p.m_Left);
    r.ReadS32("m_Top", &p.m_Top);
    r.ReadS32("m_Width", &p.m_Width);
    r.ReadS32("m_Height", &p.m_Height);
    r.ReadS32("m_CrammedImageIndex", &p.m_CrammedImageIndex);
    r.ReadS32("m_CrammedOffsetLeft", &p.m_CrammedOffsetLeft);
    r.ReadS32("m_CrammedOffsetTop", &p.m_CrammedOffsetTop);
    r.ReadS32("m_CrammedLeft", &p.m_CrammedLeft);
    r.ReadS32("m_CrammedTop", &p.m_CrammedTop);
    r.ReadS32("m_CrammedWidth", &p.m_CrammedWidth);
    r.ReadS32("m_CrammedHeight", &p.m_CrammedHeight);
    r.ReadF32("m_CenterPosX", &p.m_CenterPosX);
    r.ReadF32("m_CenterPosY", &p.m_CenterPosY);
    // Older files have no texture coordinates: the next value tells.
    if (r.PeekType() == VALTYPE_GxFRect) r.ReadFRect("m_CrammedRawUV", &p.m_CrammedRawUV);
    r.ReadU32("m_NoCutoffFlag", &p.m_NoCutoffFlag);
    r.GetU32("m_Selected");  // editor state
}

void ReadOriginImage(GxContentReaderBase& r, GxNcOriginImage& image) {
    r.ReadString("m_FileName", image.m_FileName);
    r.GetS32("m_PatternCount");  // the list's own count rules
    r.ReadS32("m_ImageWidth", &image.m_ImageWidth);
    r.ReadS32("m_ImageHeight", &image.m_ImageHeight);
    r.ReadU32("m_PreserveFlag", &image.m_PreserveFlag);
    GxNcReadList(r, "m_PatternArray", image.m_Patterns, ReadPattern);
}

void ReadCrammedImage(GxContentReaderBase& r, GxNcCrammedImage& image) {
    r.ReadString("m_FileName", image.m_FileName);
    r.ReadS32("m_ImageWidth", &image.m_ImageWidth);
    r.ReadS32("m_ImageHeight", &image.m_ImageHeight);
    r.ReadS32("m_Count", &image.m_Count);
    r.ReadU32("m_PreserveFlag", &image.m_PreserveFlag);
}

}  // namespace

void GxNcReadCrammedImageSet(GxContentReaderBase& reader, GxNcCrammedImageSet& set) {
    if (!reader.ReadBool("m_EconomyMode", &set.m_EconomyMode)) return;
    if (!GxNcReadList(reader, "m_CrammedImageArray", set.m_CrammedImages, ReadCrammedImage)) return;
    GxNcReadList(reader, "m_OriginImageArray", set.m_OriginImages, ReadOriginImage);
}
