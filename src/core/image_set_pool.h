// The image sets the screens draw from, by name, and the icons among them:
//   GxNcImageSetPool - one global table from a set's file name to the set,
//                      holding one reference of the image-set factory per name:
//                      scenes add their sets when they build their widgets and
//                      release them in their teardown; widgets find their set
//                      by name each time they need it
//   GxIconPool...    - the icon index over "ui_iconpool.gis": icon name (the
//                      file title of an image) to image, and the drawing of
//                      icons, of any image's cell, and of an icon cut as a
//                      horizontal gauge
//   GxDrawImageFrame - one cell of any image
// Main thread only. The index points into its sets: when a set leaves the pool
// its icons leave the index.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxNcCrammedImageSet;
struct GxNcOriginImage;

class GxNcImageSetPool {
public:
    // The pooled set of the name (exact), or the set the factory loads for it
    // (one reference, kept under the name); null with a report when it cannot
    // be loaded (a later Add tries again).
    static GxNcCrammedImageSet* Add(const GxWString& fileName);
    // Gives the name's reference back and removes it; false with a report when
    // the name is not pooled. One Release undoes every Add of the name.
    static bool Release(const GxWString& fileName);
    // The pooled set or null, silently.
    static GxNcCrammedImageSet* Find(const GxWString& fileName);
    // Gives every reference back and empties the pool.
    static void ReleaseAll();
};

struct GxIconPoolEntry {
    const GxNcOriginImage* m_Image = nullptr;
    const GxNcCrammedImageSet* m_Set = nullptr;  // the set the image belongs to
};

// Adds every image of the set under the file title of its file name, in the
// set's order; a name already indexed keeps its first image. Null adds nothing.
void GxIconPoolBuildIndex(const GxNcCrammedImageSet* set);
// Removes the icons of the set (the pool calls it when the set leaves).
void GxIconPoolForgetSet(const GxNcCrammedImageSet* set);
// The entry of the icon name (exact), or null.
const GxIconPoolEntry* GxIconPoolFindEntry(const GxWString& name);
const GxNcOriginImage* GxIconPoolGetImage(const GxWChar* name);
const GxNcOriginImage* GxIconPoolGetImageByString(const GxWString& name);

// Pattern 0 of the icon, scaled by (scale.x, scale.y) and placed at position,
// in the colour (0xAARRGGBB) with alpha blending; nothing for an unknown name.
// The int argument is not used.
void GxIconPoolDraw(const GxWChar* name, const GxVector3& position, const GxVector2& scale, int32_t spare,
                    uint32_t argb);
void GxIconPoolDrawByString(const GxWString& name, const GxVector3& position, const GxVector2& scale,
                            int32_t spare, uint32_t diffuseARGB, uint32_t additiveARGB);
// The same for any image and pattern; nothing for an index outside its patterns.
void GxDrawImageFrame(const GxNcOriginImage* image, const GxVector3& position, const GxVector2& scale,
                      int32_t patternIndex, uint32_t diffuseARGB, uint32_t additiveARGB);
// The left fraction of pattern 0 of the icon, its top-left corner at position:
// 0.5 shows the left half, 1 and more the whole cell, 0 nothing.
void GxIconPoolDrawGauge(const GxWString& name, const GxVector3& position, uint32_t argb, double fraction);
// The clip width of a gauge of a cell of the width at the fraction: the
// truncated product, 0 for a fraction that is not a number.
int32_t GxIconPoolGaugeWidth(int32_t width, double fraction);
