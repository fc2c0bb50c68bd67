/*
 * Forwards animation calls to the project factory, the image set factory, the snapshot class and
 * the drawing functions, with null checks on the way to many of them. Projects and image sets are
 * obtained from a factory and go back to it through the matching release call, while a snapshot is
 * a plain heap object that the caller must hand back for deletion. A snapshot is created, updated
 * for a motion and a frame, and then drawn; system sounds are fired by a call of their own.
 * Lookups return pointers into the project or set they search.
 */
#include "anim2d/nc_core_service.h"

#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_project_factory.h"
#include "anim2d/nc_snapshot.h"

GxNcProjectEx* GxNcCoreService::CreateProject(const GxWString& fileName, const GxWString& imageSetFolder) {
    return GxNcGetProjectFactory().GetProject(fileName, imageSetFolder, true);
}

void GxNcCoreService::ReleaseProject(GxNcProjectEx* project) {
    if (project) GxNcGetProjectFactory().Release(project);
}

bool GxNcCoreService::HasMotionGroup(const GxNcProjectEx* project, const GxWString& groupName) {
    return project && project->FindMotionGroup(groupName) != nullptr;
}

// On false, for a null project or one without groups, the output string is left untouched.
bool GxNcCoreService::GetFirstMotionGroupName(const GxNcProjectEx* project, GxWString* groupName) {
    if (!project || project->m_MotionGroups.empty()) return false;
    *groupName = project->m_MotionGroups.front()->m_MotionGroupName;
    return true;
}

GxNcMotion* GxNcCoreService::FindMotion(const GxNcProjectEx* project, const GxWString& groupName,
                                        const GxWString& motionName) {
    return project ? project->FindMotion(groupName, motionName) : nullptr;
}

// The motion's end time serves as its frame count; a null motion counts 0 frames.
int32_t GxNcCoreService::GetMotionFrameCount(const GxNcMotion* motion) {
    return motion ? motion->m_EndTime : 0;
}

GxNcMotionSnapShotEx* GxNcCoreService::CreateSnapShot() {
    return new GxNcMotionSnapShotEx();
}

// Deleting null does nothing, so no check is needed here.
void GxNcCoreService::DestroySnapShot(GxNcMotionSnapShotEx* snapshot) {
    delete snapshot;
}

void GxNcCoreService::ClearSnapShot(GxNcMotionSnapShotEx* snapshot) {
    if (snapshot) snapshot->Clear();
}

void GxNcCoreService::UpdateSnapShot(GxNcMotionSnapShotEx* snapshot, GxNcProjectEx* project,
                                     GxNcMotion* motion, int32_t frame, const GxVector4& position,
                                     const GxMatrix& matrix, const GxFColor& colour, int32_t option) {
    if (snapshot) snapshot->Update(project, motion, frame, position, &matrix, 1.0f, colour, option, nullptr);
}

void GxNcCoreService::FireSystemSoundKeys(GxNcMotionSnapShotEx* snapshot, GxNcMotion* motion, int32_t frame) {
    if (snapshot) snapshot->FireCallbacks(motion, frame, &m_SystemSound);
}

void GxNcCoreService::DrawSnapShot(GxNcMotionSnapShotEx* snapshot) {
    if (!snapshot) return;
    // Position, matrix and colour were already given to UpdateSnapShot, so the draw itself passes
    // only default values and opaque white.
    GxNcDrawMotionSnapShot(snapshot, GxMatrix(), 1.0f, GxFColor(1.0f, 1.0f, 1.0f, 1.0f), GxFColor(), 0, 0,
                           nullptr);
}

GxNcCrammedImageSet* GxNcCoreService::CreateImageSet(const GxWString& name, bool loadTextures) {
    return GxNcGetCrammedImageSetFactory().GetCrammedImageSet(name, loadTextures);
}

void GxNcCoreService::ReleaseImageSet(GxNcCrammedImageSet* set) {
    if (set) GxNcGetCrammedImageSetFactory().Release(set);
}

const GxNcOriginImage* GxNcCoreService::FindImage(const GxNcCrammedImageSet* set, const GxWString& name) {
    // The set's own lookup; it changes nothing.
    return set ? const_cast<GxNcCrammedImageSet*>(set)->FindOriginImage(name) : nullptr;
}

int32_t GxNcCoreService::GetImageCount(const GxNcCrammedImageSet* set) {
    return set ? static_cast<int32_t>(set->m_OriginImages.size()) : 0;
}

const GxNcOriginImage* GxNcCoreService::GetImage(const GxNcCrammedImageSet* set, int32_t index) {
    // The count is compared as a signed number after the negative test: with 3 images, 0 to 2
    // pass, while -1 and 3 give null. An empty set refuses every index.
    if (!set || index < 0 || index >= GetImageCount(set)) return nullptr;
    // This points into the set's own list, so it must not be used after the set is gone.
    return &set->m_OriginImages[static_cast<size_t>(index)];
}

GxWString GxNcCoreService::GetImageFileName(const GxNcOriginImage* image) {
    return image ? image->m_FileName : GxWString();
}

bool GxNcCoreService::GetPattern(const GxNcOriginImage* image, int32_t index, GxAnim2DPattern* pattern) {
    // A null image and an index without a pattern both end as null here, so one test covers them;
    // the output is then left as it was.
    const GxNcImagePattern* p = image ? image->GetPattern(index) : nullptr;
    if (!p) return false;
    pattern->m_Width = p->m_Width;
    pattern->m_Height = p->m_Height;
    pattern->m_OffsetX = p->m_CrammedOffsetLeft;
    pattern->m_OffsetY = p->m_CrammedOffsetTop;
    return true;
}

void GxNcCoreService::DrawImagePattern(const GxNcOriginImage* image, int32_t index, float alpha,
                                       const GxMatrix& matrix, const GxFColor& diffuse,
                                       const GxFColor& additive, uint32_t blendMode) {
    GxNcDrawImagePattern(image, index, alpha, matrix, diffuse, additive, blendMode);
}

void GxNcCoreService::DrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t index,
                                              const GxMatrix& matrix, float alpha, const GxFColor& diffuse,
                                              const GxFColor& additive, uint32_t blendMode) {
    // Here the matrix comes before alpha, whereas the unclipped draw takes alpha first.
    GxNcDrawImagePatternClipped(image, clip, index, matrix, alpha, diffuse, additive, blendMode);
}

GxNcCoreService& GxNcGetCoreService() {
    // Built on the first call and shared by all callers, who get a reference and must not delete
    // it.
    static GxNcCoreService service;
    return service;
}
