// What the animation library needs of the graphics layer's shared textures:
//   GxNcTextureLink                      - create a texture from an image file, release it,
//                                          turn texels into texture coordinates, reach its
//                                          device texture
//   GxNcGetTextureLink, GxNcSetTextureLink - the link in use
// The crammed images of an image set hold their textures through this link. The
// link in use is the graphics layer's texture factory (textures shared by name)
// unless another is installed: tests install a fake, so sets load and share by
// name without a device.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/gpu/gpu_resource.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

class GxTexture;

class GxNcTextureLink {
public:
    virtual ~GxNcTextureLink() = default;
    // The shared texture of an image file at its own size, with one reference for
    // the caller; null when it cannot be made (the texture side reports why).
    virtual GxTexture* CreateFromFile(const GxWString& path, GxGpuFormat format) = 0;
    // Gives one reference back.
    virtual void Release(GxTexture* texture) = 0;
    // The texel point (x, y) as texture coordinates (x / width, y / height).
    virtual GxVector2 TexelToUV(GxTexture* texture, float x, float y) = 0;
    // The device texture, for drawing through the device directly; null while the
    // texture has none.
    virtual GxGpuTexture* GetGpuTexture(GxTexture* texture) = 0;
};

// The installed link, else the texture factory's; never null.
GxNcTextureLink* GxNcGetTextureLink();
// Installs a link (null goes back to the texture factory's); returns the previous
// one installed. Call it while no image set holds a texture.
GxNcTextureLink* GxNcSetTextureLink(GxNcTextureLink* link);
