// What the image-set widgets (the classes ending in "Is") share:
//   GxUIImageMessages      - a class's two messages of a failed image load
//   GxUIFindImages         - a widget's images in its set, by suffix
//   GxUIReportMissingImage - the message of a required image that is missing
//   GxUIFindImage, GxUIPatternCount - one image of a set, and its cells
//   GxUIApplyImageSize     - a widget's size from its size image, when it has none
//   GxUISplitImagePath     - the set and image names of an image path
//   GxUIDrawScope, GxUIWidgetMatrix, GxUIDrawCell - drawing cells with a
//                            widget's placement, colours and blend mode
// Main thread only.
#pragma once

#include <cstdint>
#include <span>

#include "anim2d/nc_image_set.h"
#include "foundation/math_matrix.h"
#include "platform/sys/wide_string.h"

class GxTaskActor;
class GxTaskUIBase;

// Formats taking the name and the widget's debug name; a class whose widgets
// may go without an image set has no message for a missing set.
struct GxUIImageMessages {
    const GxWChar* m_SetMissing;
    const GxWChar* m_ImageMissing;
};

// Fills slot i with the image imageName + suffixes[i] of the set the screens
// pooled under setName (null when the set has none). False, with the class's
// message, when the set is not in the image-set pool.
bool GxUIFindImages(const GxTaskUIBase& widget, const GxWString& setName, const GxWString& imageName,
                    std::span<const GxWChar* const> suffixes, std::span<GxNcOriginImage*> slots,
                    const GxUIImageMessages& messages);
void GxUIReportMissingImage(const GxTaskUIBase& widget, const GxUIImageMessages& messages,
                            const GxWString& name);
// The one image imageName + ".png" of the set; null with the class's message
// when the set is not pooled or the image is missing (then named reportedName).
GxNcOriginImage* GxUIFindImage(const GxTaskUIBase& widget, const GxWString& setName,
                               const GxWString& imageName, const GxUIImageMessages& messages,
                               const GxWString& reportedName);
// The patterns (cells) of an image; 0 without one.
int32_t GxUIPatternCount(const GxNcOriginImage* image);

// A width (height) of 0 becomes that of the image's first pattern (when it has
// one); then a client width (height) of 0 becomes the width (height) less
// twice the client left (top).
void GxUIApplyImageSize(GxTaskUIBase& widget, const GxNcOriginImage* sizeImage);

// The set is the path's folder without its last separator, + ".gis"; the image
// the path's file name.
void GxUISplitImagePath(const GxWString& path, GxWString* setName, GxWString* imageName);

// Begins the scene with the 2D preset and point filtering; ends it when it goes.
class GxUIDrawScope {
public:
    GxUIDrawScope();
    ~GxUIDrawScope();
    GxUIDrawScope(const GxUIDrawScope&) = delete;
    GxUIDrawScope& operator=(const GxUIDrawScope&) = delete;
};

// The actor's rotation (degrees), scale and centre placed at the position, as a matrix.
GxMatrix GxUIWidgetMatrixAt(const GxTaskActor& actor, const GxVector3& position);
// The same about another centre.
GxMatrix GxUIWidgetMatrixAt(const GxTaskActor& actor, const GxVector3& position, const GxVector3& centre);
// The same at the actor's world position.
GxMatrix GxUIWidgetMatrix(const GxTaskActor& actor);
// One cell of the image with the actor's colours and blend mode; alpha is the
// fraction the colour's alpha is scaled by. Nothing for a null image.
void GxUIDrawCell(const GxTaskActor& actor, const GxNcOriginImage* image, int32_t pattern, float alpha,
                  const GxMatrix& matrix);
