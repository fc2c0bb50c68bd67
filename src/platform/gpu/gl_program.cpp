/*
 * Compiles and links GLSL programs from a shared prefix and two sources, and wraps the
 * fixed-function program that is specialised to one key. A key becomes a block of preprocessor
 * definitions, which GxGlBuildProgram puts in front of both stages; Build then looks up the
 * uniform locations and sets the texture units once. After that the two setters upload values only
 * when they differ from the copy kept from the last upload. The setters write to whichever program
 * is current, so the caller has to make this one current first. Failures are reported as messages
 * and come back as 0 or false, with the OpenGL objects made so far deleted.
 */
#include "platform/gpu/gl_program.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_shader_source.h"

namespace {

// Shaders and programs have separate query calls, so the caller has to say which kind of name it
// passes.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length counts the terminating zero, so 1 means an empty log just as 0 means none.
    if (length <= 1) return "no message";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    return log;
}

// Returns 0 after reporting a failure, with the shader already deleted; on success the caller owns
// the shader.
GLuint Compile(std::string_view name, GLenum stage, std::string_view prefix, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    // The prefix goes first because GLSL wants #version ahead of any other code. Explicit lengths
    // are passed because a string_view need not end in a zero.
    const GLchar* parts[2] = {prefix.data(), source.data()};
    const GLint lengths[2] = {static_cast<GLint>(prefix.size()), static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GxGpuReport(GxGpuMessageLevel::Error, "shader " + std::string(name) + ": the " +
                                                  (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                                  " stage does not compile: " + InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

namespace {
// A plain statistic that orders no other memory, so relaxed access is enough.
std::atomic<uint64_t> g_ProgramsBuilt{0};
}  // namespace

uint64_t GxGlProgramsBuilt() {
    return g_ProgramsBuilt.load(std::memory_order_relaxed);
}

GLuint GxGlBuildProgram(std::string_view name, std::string_view prefix, std::string_view vertexSource,
                        std::string_view fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        GxGpuReport(GxGpuMessageLevel::Error, "shader " + std::string(name) + ": no source");
        return 0;
    }
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, prefix, vertexSource);
    if (!vertex) return 0;
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, prefix, fragmentSource);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; OpenGL frees it once the program goes. Doing it
    // here covers the link failure below as well.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GxGpuReport(GxGpuMessageLevel::Error,
                    "shader " + std::string(name) + ": the program does not link: " + InfoLog(program, true));
        glDeleteProgram(program);
        return 0;
    }
    g_ProgramsBuilt.fetch_add(1, std::memory_order_relaxed);
    return program;
}

// ---------------------------------------------------------------------------
// GxGlFixedProgram

void GxGlFixedProgram::Delete() {
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = 0;
}

namespace {

// Writes a table as a GLSL array constructor. A row of 4, 2, 0, 1 becomes ivec4(4,2,0,1), and the
// eight rows are joined inside ivec4[8](...).
std::string StageTable(const uint8_t table[8][4]) {
    std::string text = "ivec4[8](";
    for (int stage = 0; stage < 8; ++stage) {
        text += stage ? ", ivec4(" : "ivec4(";
        for (int i = 0; i < 4; ++i) text += (i ? "," : "") + std::to_string(table[stage][i]);
        text += ")";
    }
    return text + ")";
}

}  // namespace

std::string GxGlFixedProgramPrefix(const GxGlFixedKey& key) {
    return "#version 330 core\n"
           "#define GX_TEXCOORD_SETS " +
           std::to_string(key.texCoordSets) + "\n#define GX_STAGE_COUNT " + std::to_string(key.stageCount) +
           "\n#define GX_COLOR_OPS " + StageTable(key.colorOp) + "\n#define GX_ALPHA_OPS " +
           StageTable(key.alphaOp) + "\n#define GX_STAGE_SETUP " + StageTable(key.setup) +
           "\n#define GX_ALPHA_FUNC " + std::to_string(key.alphaFunc) + "\n#define GX_SPECULAR " +
           std::to_string(key.specular) + "\n#line 1\n";
}

// Leaves the new program current, so a caller that tracks the current program has to forget what
// it knew. An earlier program must be deleted first, since its name is overwritten here.
bool GxGlFixedProgram::Build(const GxGlFixedKey& key) {
    m_Program =
        GxGlBuildProgram("fixed_function", GxGlFixedProgramPrefix(key),
                         GxGpuShaderSource("fixed_function_vs"), GxGpuShaderSource("fixed_function_fs"));
    if (!m_Program) return false;
    auto at = [this](const char* uniform) { return glGetUniformLocation(m_Program, uniform); };
    m_Pretransformed = at("u_Pretransformed");
    m_PixelToClip = at("u_PixelToClip");
    m_WorldViewProj = at("u_WorldViewProj");
    m_PixelShift = at("u_PixelShift");
    m_StageConstant = at("u_StageConstant");
    m_TextureFactor = at("u_TextureFactor");
    m_AlphaRef = at("u_AlphaRef");
    // glUniform calls act on the current program. Sampler n reads texture unit n for good, so
    // drawing only has to bind textures.
    glUseProgram(m_Program);
    const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(at("u_Texture"), 8, units);
    // The kept copies do not describe the new program, so the first call of each setter must
    // upload.
    m_HasVertex = false;
    m_HasStages = false;
    return true;
}

void GxGlFixedProgram::SetVertexUniforms(const GxGlVertexUniforms& u) {
    // The copy belongs to this program object, as uniform values do in OpenGL, so switching
    // between programs does not make it stale.
    if (m_HasVertex && GxGlSameRecord(u, m_Vertex)) return;
    glUniform1i(m_Pretransformed, u.pretransformed);
    glUniform4fv(m_PixelToClip, 1, u.pixelToClip);
    glUniformMatrix4fv(m_WorldViewProj, 1, GL_FALSE, u.worldViewProj);
    glUniform2fv(m_PixelShift, 1, u.pixelShift);
    m_Vertex = u;
    m_HasVertex = true;
}

void GxGlFixedProgram::SetStageUniforms(const GxGlStageUniforms& u) {
    if (m_HasStages && GxGlSameRecord(u, m_Stages)) return;
    // Locations of uniforms the compiler dropped are -1, which OpenGL ignores.
    glUniform4fv(m_StageConstant, 8, &u.constant[0][0]);
    glUniform4fv(m_TextureFactor, 1, u.textureFactor);
    glUniform1i(m_AlphaRef, u.alphaRef);
    m_Stages = u;
    m_HasStages = true;
}
