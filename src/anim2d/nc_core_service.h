// GxNcCoreService: the animation library's side of the core's
// GxAnim2DServiceBase: projects and image sets from the global factories, motion
// snapshots, the system-sound callback and the 2D drawing of cells and
// snapshots. The program installs it at set-up:
//   GxSetAnim2DService(&GxNcGetCoreService());
#pragma once

#include "anim2d/nc_callback.h"
#include "core/anim2d_service.h"

// Projects, image sets, motions and images cross this interface as plain pointers, and the one
// field is the sound callback. What a Create method hands out goes back through the matching
// Release or Destroy method here, not through delete.
class GxNcCoreService : public GxAnim2DServiceBase {
public:
    GxNcProjectEx* CreateProject(const GxWString& fileName, const GxWString& imageSetFolder) override;
    void ReleaseProject(GxNcProjectEx* project) override;
    bool HasMotionGroup(const GxNcProjectEx* project, const GxWString& groupName) override;
    // Serves callers that name no group: a layer that loads fx/hit.gnc with an empty group name
    // gets "fx", the project's first group, written back.
    bool GetFirstMotionGroupName(const GxNcProjectEx* project, GxWString* groupName) override;
    GxNcMotion* FindMotion(const GxNcProjectEx* project, const GxWString& groupName,
                           const GxWString& motionName) override;
    int32_t GetMotionFrameCount(const GxNcMotion* motion) override;

    GxNcMotionSnapShotEx* CreateSnapShot() override;
    void DestroySnapShot(GxNcMotionSnapShotEx* snapshot) override;
    void ClearSnapShot(GxNcMotionSnapShotEx* snapshot) override;
    void UpdateSnapShot(GxNcMotionSnapShotEx* snapshot, GxNcProjectEx* project, GxNcMotion* motion,
                        int32_t frame, const GxVector4& position, const GxMatrix& matrix,
                        const GxFColor& colour, int32_t option) override;
    // Takes the motion and frame again, apart from UpdateSnapShot, so the keys are matched against
    // the frame given here.
    void FireSystemSoundKeys(GxNcMotionSnapShotEx* snapshot, GxNcMotion* motion, int32_t frame) override;
    void DrawSnapShot(GxNcMotionSnapShotEx* snapshot) override;

    GxNcCrammedImageSet* CreateImageSet(const GxWString& name, bool loadTextures) override;
    void ReleaseImageSet(GxNcCrammedImageSet* set) override;
    const GxNcOriginImage* FindImage(const GxNcCrammedImageSet* set, const GxWString& name) override;
    int32_t GetImageCount(const GxNcCrammedImageSet* set) override;
    const GxNcOriginImage* GetImage(const GxNcCrammedImageSet* set, int32_t index) override;
    GxWString GetImageFileName(const GxNcOriginImage* image) override;
    // The result tells whether the pattern exists; check it before reading the output, since an
    // index past the image's patterns has no size to report.
    bool GetPattern(const GxNcOriginImage* image, int32_t index, GxAnim2DPattern* pattern) override;
    // Alpha comes before the matrix here but after it in DrawImagePatternClipped; keep the two
    // orders apart when changing a call.
    void DrawImagePattern(const GxNcOriginImage* image, int32_t index, float alpha, const GxMatrix& matrix,
                          const GxFColor& diffuse, const GxFColor& additive, uint32_t blendMode) override;
    void DrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t index,
                                 const GxMatrix& matrix, float alpha, const GxFColor& diffuse,
                                 const GxFColor& additive, uint32_t blendMode) override;

private:
    // Held by value, so the callback lives exactly as long as the service and needs no clean-up of
    // its own.
    GxNcCallbackSystemSound m_SystemSound;
};

// The engine's one service object.
GxNcCoreService& GxNcGetCoreService();
