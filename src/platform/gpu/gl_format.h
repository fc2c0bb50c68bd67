// How each supported pixel format is held in OpenGL. Internal to the gpu layer.
#pragma once

#include <epoxy/gl.h>

#include "platform/gpu/gpu_types.h"

struct GxGlFormat {
    GxGpuFormat format;
    GLenum internalFormat;
    GLenum dataFormat;  // the client-side layout that matches the CPU copy byte for byte
    GLenum dataType;
    GLint swizzle[4];  // how the stored channels are seen by a shader (red, green, blue, alpha)
    bool texture;
    bool renderTarget;
    bool depthStencil;
};

// Null when the back end cannot hold the format.
const GxGlFormat* GxGlFindFormat(GxGpuFormat format);

// The sized form of the internal format, which renderbuffers need.
GLenum GxGlSizedFormat(const GxGlFormat& format);
