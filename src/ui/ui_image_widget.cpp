/*
 * Helpers shared by the image widgets, from finding pictures to drawing them. A widget's image
 * path is split into a set name and an image name, the set is looked up in the pool, and each
 * suffix fills one slot with an image or null. The first pattern of an image can then supply the
 * widget's missing sizes. For drawing, a GxUIDrawScope has to be alive around the calls, the
 * matrix helpers turn the actor's placement into a transform, and GxUIDrawCell adds its colours
 * and blend mode.
 */
#include "ui/ui_image_widget.h"

#include "anim2d/nc_draw.h"
#include "core/image_set_pool.h"
#include "core/task_actor.h"
#include "core/ui_widget_base.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

namespace {

// Pi divided by 180: a rotation of 90 degrees becomes about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

bool GxUIFindImages(const GxTaskUIBase& widget, const GxWString& setName, const GxWString& imageName,
                    std::span<const GxWChar* const> suffixes, std::span<GxNcOriginImage*> slots,
                    const GxUIImageMessages& messages) {
    // Cleared before the lookup, so a missing set leaves null slots and no pointers from an
    // earlier load.
    for (GxNcOriginImage*& slot : slots) slot = nullptr;
    GxNcCrammedImageSet* set = GxNcImageSetPool::Find(setName);
    if (!set) {
        // A null m_SetMissing makes the failure silent; the caller still gets false.
        if (messages.m_SetMissing) GxPrintError(messages.m_SetMissing, setName, widget.GetDebugName());
        return false;
    }
    // Stops at the shorter of the two lists, so slots without a suffix stay null. An image that is
    // not in the set does not fail the call: true only means that the set was found.
    for (size_t i = 0; i < suffixes.size() && i < slots.size(); ++i)
        slots[i] = set->FindOriginImage(imageName + suffixes[i]);
    return true;
}

void GxUIReportMissingImage(const GxTaskUIBase& widget, const GxUIImageMessages& messages,
                            const GxWString& name) {
    GxPrintError(messages.m_ImageMissing, name, widget.GetDebugName());
}

GxNcOriginImage* GxUIFindImage(const GxTaskUIBase& widget, const GxWString& setName,
                               const GxWString& imageName, const GxUIImageMessages& messages,
                               const GxWString& reportedName) {
    const GxWChar* const suffix[] = {u".png"};
    GxNcOriginImage* found[1] = {nullptr};
    if (!GxUIFindImages(widget, setName, imageName, suffix, found, messages)) return nullptr;
    // The reported name is separate from the searched one, so the log can show a name of the
    // caller's choice. A missing set has already been handled by GxUIFindImages and is not
    // reported again here.
    if (!found[0]) GxUIReportMissingImage(widget, messages, reportedName);
    return found[0];
}

int32_t GxUIPatternCount(const GxNcOriginImage* image) {
    return image ? static_cast<int32_t>(image->m_Patterns.size()) : 0;
}

// Fills in only sizes that are zero, so explicit ones win over the image. The content size comes
// first because the client size is derived from it with equal margins on both sides: a 100 by 40
// image with client left 10 and top 5 gives a client area of 80 by 30.
void GxUIApplyImageSize(GxTaskUIBase& widget, const GxNcOriginImage* sizeImage) {
    const GxNcImagePattern* first = sizeImage ? sizeImage->GetPattern(0) : nullptr;
    if (first && widget.GetContentWidth() == 0) widget.SetWidth(first->m_Width);
    if (first && widget.GetContentHeight() == 0) widget.SetHeight(first->m_Height);
    const int32_t left = widget.GetClientLeft();
    const int32_t top = widget.GetClientTop();
    int32_t width = widget.GetClientWidth();
    int32_t height = widget.GetClientHeight();
    if (width == 0) width = widget.GetContentWidth() - 2 * left;
    if (height == 0) height = widget.GetContentHeight() - 2 * top;
    widget.SetClientRect(left, top, width, height);
}

// The folder names the set and the last part the image: uigis/test/btn gives uigis/test.gis and
// btn.
void GxUISplitImagePath(const GxWString& path, GxWString* setName, GxWString* imageName) {
    GxWString folder = GxPathGetDirectory(path);
    // Removes the separator at the end of the folder; the check is needed because pop_back on an
    // empty string is undefined.
    if (!folder.empty()) folder.pop_back();
    *setName = folder + u".gis";
    *imageName = GxPathGetFileName(path);
}

GxUIDrawScope::GxUIDrawScope() {
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    // Set after the reset, so that the reset cannot replace the point filter.
    GxNcGetDrawDevice()->SetTextureFilter(static_cast<uint32_t>(GxGpuTextureFilter::Point));
}

GxUIDrawScope::~GxUIDrawScope() {
    GxGraphics::EndScene();
}

GxMatrix GxUIWidgetMatrix(const GxTaskActor& actor) {
    return GxUIWidgetMatrixAt(actor, actor.GetWorldPos());
}

GxMatrix GxUIWidgetMatrixAt(const GxTaskActor& actor, const GxVector3& position) {
    return GxUIWidgetMatrixAt(actor, position, actor.GetCenterPos());
}

GxMatrix GxUIWidgetMatrixAt(const GxTaskActor& actor, const GxVector3& position, const GxVector3& centre) {
    const GxVector3 rot = actor.GetRot();
    GxMatrix matrix;
    matrix.SetTransform(
        position, GxVector3(rot.x * kDegreesToRadians, rot.y * kDegreesToRadians, rot.z * kDegreesToRadians),
        actor.GetScale(), centre);
    return matrix;
}

void GxUIDrawCell(const GxTaskActor& actor, const GxNcOriginImage* image, int32_t pattern, float alpha,
                  const GxMatrix& matrix) {
    // A null image draws nothing, so callers can pass an unfilled slot.
    if (!image) return;
    const GxActorVisualParam& visual = actor.GetVisual();
    GxNcDrawImagePattern(image, pattern, alpha, matrix, visual.m_Color0, visual.m_Color1,
                         static_cast<uint32_t>(visual.m_BlendMode));
}
