// What a playing motion reports to its owner:
//   GxNcCallbackBase         - sound keys, event keys and a hook before each 2D layer draw
//   GxNcCallbackSystemSound  - plays sound keys as system sounds under "sounds/"
//   GxNcSystemSoundPlayer    - the sound subsystem's side of that: it implements the
//                              interface and installs it at set-up
//                              (GxNcSetSystemSoundPlayer); until then sound keys
//                              play nothing
#pragma once

#include <cstdint>

#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxNcMotionSnapShotEx;
class GxNcLayerSnapShotEx;
struct GxNcSoundKey;
struct GxNcEventKey;

class GxNcCallbackBase {
public:
    virtual ~GxNcCallbackBase() = default;
    // A key of the motion's sound track lies exactly on the evaluated frame. depth
    // is the nesting level still allowed below the motion; track is 0.
    virtual bool OnSound(GxNcMotionSnapShotEx* snapshot, int32_t depth, int32_t track,
                         const GxNcSoundKey& key) = 0;
    // A key of event track 0 to 3 lies exactly on the frame.
    virtual bool OnEvent(GxNcMotionSnapShotEx* snapshot, int32_t depth, int32_t track,
                         const GxNcEventKey& key) = 0;
    // Asked by the 2D drawing before each layer; true: the layer is not drawn.
    virtual bool OnDrawLayer(GxNcMotionSnapShotEx* snapshot, GxNcLayerSnapShotEx* layer,
                             const GxMatrix& matrix, float alpha, const GxFColor& colour,
                             const GxFColor& additive, uint32_t blendMode) = 0;
};

class GxNcSystemSoundPlayer {
public:
    virtual ~GxNcSystemSoundPlayer() = default;
    // Plays the sound file (a game path such as "sounds/hit") as a system sound.
    virtual void PlaySystemSound(const GxWString& path) = 0;
};

// Installs the player (null removes it); returns the previous one.
GxNcSystemSoundPlayer* GxNcSetSystemSoundPlayer(GxNcSystemSoundPlayer* player);
GxNcSystemSoundPlayer* GxNcGetSystemSoundPlayer();

class GxNcCallbackSystemSound : public GxNcCallbackBase {
public:
    // Plays "sounds/" + the key's sound name; false.
    bool OnSound(GxNcMotionSnapShotEx* snapshot, int32_t depth, int32_t track,
                 const GxNcSoundKey& key) override;
    bool OnEvent(GxNcMotionSnapShotEx*, int32_t, int32_t, const GxNcEventKey&) override { return false; }
    bool OnDrawLayer(GxNcMotionSnapShotEx*, GxNcLayerSnapShotEx*, const GxMatrix&, float, const GxFColor&,
                     const GxFColor&, uint32_t) override {
        return false;
    }
};
