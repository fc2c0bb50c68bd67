// Drawing of image-set cells and motion snapshots in 2D:
//   GxNcDrawImagePattern, GxNcDrawImagePatternClipped - one cell as a textured quad
//   GxNcDrawMotionSnapShot                             - a snapshot's layers as fans
//   GxNcDrawDevice                                     - what these call of the graphics
//                                                        layer's immediate 2D drawing
// The device in use is the graphics layer's immediate drawing unless another is
// installed (GxNcSetDrawDevice; tests record the calls). Main thread only, between
// the caller's BeginScene and EndScene.
#pragma once

#include <array>
#include <cstdint>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_image_set.h"
#include "anim2d/nc_snapshot.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

class GxTexture;

class GxNcDrawDevice {
public:
    virtual ~GxNcDrawDevice() = default;
    // One textured quad: corners top-left, bottom-left, bottom-right, top-right in
    // back-buffer pixels, the texture rectangle in texture coordinates.
    virtual void DrawTextureQuad(GxTexture* texture, const std::array<GxVector2, 4>& corners,
                                 const GxFRect& uv, const std::array<uint32_t, 4>& diffuse,
                                 const std::array<uint32_t, 4>& specular, uint32_t blendMode) = 0;
    // Four triangles around the centre (vertex order of the snapshots); a null
    // texture draws untextured.
    virtual void DrawTextureFan(GxTexture* texture, const std::array<GxVector4, kGxNcVertexCount>& positions,
                                const std::array<GxVector2, kGxNcVertexCount>& uvs,
                                const std::array<uint32_t, kGxNcVertexCount>& diffuse,
                                const std::array<uint32_t, kGxNcVertexCount>& specular,
                                uint32_t blendMode) = 0;
    virtual void SetTextureFilter(uint32_t mode) = 0;
    virtual void SetCullMode(uint32_t mode) = 0;
};

// The installed device, else the graphics layer's; never null.
GxNcDrawDevice* GxNcGetDrawDevice();
// Installs a device (null goes back to the graphics layer's); returns the previous
// one installed.
GxNcDrawDevice* GxNcSetDrawDevice(GxNcDrawDevice* device);

// Draws the pattern placed by its own top-left (its trim offset) through the
// matrix's 2D part. Nothing for a null image, an index outside its patterns, or
// a pattern whose crammed image or texture is missing.
void GxNcDrawImagePattern(const GxNcOriginImage* image, int32_t patternIndex, float alpha,
                          const GxMatrix& matrix, const GxFColor& colour, const GxFColor& additive,
                          uint32_t blendMode);
// The same cut to the clip rectangle (left, top, right, bottom in the pattern's
// pixels): the visible part is drawn from the cell's own top-left. A clip that
// leaves nothing of the cell draws nothing.
void GxNcDrawImagePatternClipped(const GxNcOriginImage* image, const GxRect& clip, int32_t patternIndex,
                                 const GxMatrix& matrix, float alpha, const GxFColor& colour,
                                 const GxFColor& additive, uint32_t blendMode);

// Draws the snapshot's drawable layers from the last to the first (the first ends
// on top). Blend mode 0 and filter mode 0 take each layer's own; the callback may
// skip layers.
void GxNcDrawMotionSnapShot(GxNcMotionSnapShotEx* snapshot, const GxMatrix& matrix, float alpha,
                            const GxFColor& colour, const GxFColor& additive, uint32_t blendMode,
                            uint32_t filterMode, GxNcCallbackBase* callback);
// Whether a layer snapshot is drawn at all: its layer is visible in the editor and
// of a drawn type, its key shows an image or a motion, and its visible key is on.
bool GxNcIsDrawableLayer(const GxNcLayerSnapShotEx& layer);
