// GxAnim2DServiceBase: what layers, the 2D effect tasks and the image-set and
// icon pools use of the layered 2D animation library. That library sits above
// the core, so the core knows its records by name only; the library implements
// this interface over its factories, snapshots and drawing, and the program
// installs it at set-up (GxSetAnim2DService). Until then every request fails:
// no project, no image set, nothing drawn.
//   GxAnim2DPattern      - the size and trim offset of one pattern of an image
//   GxAnim2DSnapShotHolder - owns one motion snapshot made by the service
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxNcProjectEx;
struct GxNcMotion;
class GxNcCrammedImageSet;
struct GxNcOriginImage;
class GxNcMotionSnapShotEx;

struct GxAnim2DPattern {
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    // Where its quad starts, from the drawing position.
    int32_t m_OffsetX = 0;
    int32_t m_OffsetY = 0;
};

class GxAnim2DServiceBase {
public:
    virtual ~GxAnim2DServiceBase() = default;

    // ---- projects (the project factory) ----
    // The project of the file with one reference more; a project whose file is
    // missing comes back empty (no motion groups). Null only without a library.
    virtual GxNcProjectEx* CreateProject(const GxWString& fileName, const GxWString& imageSetFolder) = 0;
    virtual void ReleaseProject(GxNcProjectEx* project) = 0;
    virtual bool HasMotionGroup(const GxNcProjectEx* project, const GxWString& groupName) = 0;
    // The name of the project's first motion group; false when it has none.
    virtual bool GetFirstMotionGroupName(const GxNcProjectEx* project, GxWString* groupName) = 0;
    // Null when the group or the motion is missing.
    virtual GxNcMotion* FindMotion(const GxNcProjectEx* project, const GxWString& groupName,
                                   const GxWString& motionName) = 0;
    // The motion's length in frames.
    virtual int32_t GetMotionFrameCount(const GxNcMotion* motion) = 0;

    // ---- motion snapshots ----
    virtual GxNcMotionSnapShotEx* CreateSnapShot() = 0;
    virtual void DestroySnapShot(GxNcMotionSnapShotEx* snapshot) = 0;
    virtual void ClearSnapShot(GxNcMotionSnapShotEx* snapshot) = 0;
    // Evaluates the motion at the frame: every vertex moved by position and
    // placed by matrix, in the colour, with the evaluation option (4 for layers
    // and effects). No keys are reported.
    virtual void UpdateSnapShot(GxNcMotionSnapShotEx* snapshot, GxNcProjectEx* project, GxNcMotion* motion,
                                int32_t frame, const GxVector4& position, const GxMatrix& matrix,
                                const GxFColor& colour, int32_t option) = 0;
    // Reports the motion's keys exactly on the frame to the system-sound
    // callback: sound keys play "sounds/" + their name.
    virtual void FireSystemSoundKeys(GxNcMotionSnapShotEx* snapshot, GxNcMotion* motion, int32_t frame) = 0;
    // Draws the snapshot in 2D with an identity matrix, alpha 1, white, no
    // additive colour, no overrides, inside the caller's scene.
    virtual void DrawSnapShot(GxNcMotionSnapShotEx* snapshot) = 0;

    // ---- image sets (the image-set factory) ----
    // The set with one reference more, its textures loaded with loadTextures;
    // null when it cannot be read.
    virtual GxNcCrammedImageSet* CreateImageSet(const GxWString& name, bool loadTextures) = 0;
    virtual void ReleaseImageSet(GxNcCrammedImageSet* set) = 0;
    // The image of the name (exact, first match), or null.
    virtual const GxNcOriginImage* FindImage(const GxNcCrammedImageSet* set, const GxWString& name) = 0;
    virtual int32_t GetImageCount(const GxNcCrammedImageSet* set) = 0;
    // Null outside 0..count-1.
    virtual const GxNcOriginImage* GetImage(const GxNcCrammedImageSet* set, int32_t index) = 0;
    virtual GxWString GetImageFileName(const GxNcOriginImage* image) = 0;
    // False for a null image or an index outside its patterns.
    virtual bool GetPattern(const GxNcOriginImage* image, int32_t index, GxAnim2DPattern* pattern) = 0;
    // One pattern as a quad through the matrix; nothing for a null image or an
    // index outside its patterns. The diffuse alpha is multiplied by alpha.
    virtual void DrawImagePattern(const GxNcOriginImage* image, int32_t index, float alpha,
                                  const GxMatrix& matrix, const GxFColor& diffuse, const GxFColor& additive,
                                  uint32_t blendMode) = 0;
    // The same cut to the clip rectangle, in the pattern's own pixels.
    virtual void DrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t index,
                                         const GxMatrix& matrix, float alpha, const GxFColor& diffuse,
                                         const GxFColor& additive, uint32_t blendMode) = 0;
};

// The installed service, or one that has nothing (every request fails).
GxAnim2DServiceBase& GxGetAnim2DService();
// Installs a service (not owned; null removes it); returns the previous one.
GxAnim2DServiceBase* GxSetAnim2DService(GxAnim2DServiceBase* service);

// One snapshot of the installed service, made on first use and destroyed with
// the holder. Main thread only.
class GxAnim2DSnapShotHolder {
public:
    GxAnim2DSnapShotHolder() = default;
    ~GxAnim2DSnapShotHolder() { Reset(); }
    GxAnim2DSnapShotHolder(const GxAnim2DSnapShotHolder&) = delete;
    GxAnim2DSnapShotHolder& operator=(const GxAnim2DSnapShotHolder&) = delete;

    // The snapshot, made when there is none; null without a library.
    GxNcMotionSnapShotEx* Get();
    // The snapshot or null, without making one.
    GxNcMotionSnapShotEx* Peek() const { return m_SnapShot; }
    // Empties the snapshot when there is one.
    void Clear();
    // Destroys it.
    void Reset();

private:
    GxNcMotionSnapShotEx* m_SnapShot = nullptr;
    GxAnim2DServiceBase* m_Owner = nullptr;  // the service that made it
};
