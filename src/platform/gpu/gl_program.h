// Building GLSL programs from the embedded sources, and the fixed-function
// program with its uniform locations. Internal to the gpu layer.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "platform/gpu/gl_draw_state.h"

// Compiles and links a program of two stages, each made of `prefix` followed
// by its source. On failure reports the driver's message through the gpu
// message hook, naming the program, and returns 0.
GLuint GxGlBuildProgram(std::string_view name, std::string_view prefix, std::string_view vertexSource,
                        std::string_view fragmentSource);

// The programs GxGlBuildProgram has linked in this process.
uint64_t GxGlProgramsBuilt();

// The definitions that specialise the fixed-function sources to a key.
std::string GxGlFixedProgramPrefix(const GxGlFixedKey& key);

// The fixed-function emulation, built for one key.
class GxGlFixedProgram {
public:
    GxGlFixedProgram() = default;
    // Render thread; the destructor leaves OpenGL alone.
    void Delete();
    GxGlFixedProgram(const GxGlFixedProgram&) = delete;
    GxGlFixedProgram& operator=(const GxGlFixedProgram&) = delete;

    // Builds from the embedded sources (render thread); false with a report.
    bool Build(const GxGlFixedKey& key);
    bool IsBuilt() const { return m_Program != 0; }
    GLuint Name() const { return m_Program; }

    // Uploads what differs from the last upload to this program, which must
    // be current.
    void SetVertexUniforms(const GxGlVertexUniforms& u);
    void SetStageUniforms(const GxGlStageUniforms& u);

private:
    GLuint m_Program = 0;
    GLint m_Pretransformed = -1, m_PixelToClip = -1, m_WorldViewProj = -1, m_PixelShift = -1;
    GLint m_StageConstant = -1, m_TextureFactor = -1, m_AlphaRef = -1;
    GxGlVertexUniforms m_Vertex;
    GxGlStageUniforms m_Stages;
    bool m_HasVertex = false;
    bool m_HasStages = false;
};
