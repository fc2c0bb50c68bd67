// Drawing that the layer keeps back to batch must come out as if each draw
// were done at once: in order, with the pixels and targets of its moment.
// Also the shader-program slot, shader build errors and refused draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_message.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_shader_source.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

using GpuDrawOrderTest = GxGpuDrawFixture;

constexpr uint32_t kBlackDrawOrder = 0xFF000000;

TEST_F(GpuDrawOrderTest, EachDrawSeesTheTexturePixelsOfItsMoment) {
    GxGpuRef<GxGpuSurface> target = BindTarget(12, 4);
    GxGpuRef<GxGpuTexture> changing = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    GxGpuRef<GxGpuTexture> other = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF0000FF));
    Begin2D();
    Clear(kBlackDrawOrder);
    Draw(GxGpuTestSprite(0, 0, 4, 4, 0xFFFFFFFF), changing.Get());
    Fill(changing.Get(), std::vector<uint32_t>(4, 0xFF00FF00));
    Draw(GxGpuTestSprite(4, 0, 8, 4, 0xFFFFFFFF), changing.Get());
    Draw(GxGpuTestSprite(8, 0, 12, 4, 0xFFFFFFFF), other.Get());
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 48u);
    EXPECT_EQ(pixels[12 + 1], 0xFFFF0000u);
    EXPECT_EQ(pixels[12 + 5], 0xFF00FF00u);
    EXPECT_EQ(pixels[12 + 9], 0xFF0000FFu);
}

TEST_F(GpuDrawOrderTest, ManyDrawsUnderOneStateLandInOrder) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    Begin2D();
    Clear(kBlackDrawOrder);
    // More one-pixel sprites than one batch holds; each pixel is drawn over
    // many times and must end with the colour of its last sprite.
    constexpr uint32_t kDraws = 20000;
    auto colorOf = [](uint32_t i) { return 0xFF000000u | (i * 2654435761u >> 8); };
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
    for (uint32_t i = 0; i < kDraws; ++i) {
        const float x = static_cast<float>(i % 16);
        const float y = static_cast<float>((i / 16 + i / 256) % 16);
        const GxGpuTestQuad quad = GxGpuTestSprite(x, y, x + 1, y + 1, colorOf(i));
        ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(),
                                                  sizeof(GxGpuTestScreenVertex)));
    }
    std::vector<uint32_t> expected(256, kBlackDrawOrder);
    for (uint32_t i = 0; i < kDraws; ++i) expected[((i / 16 + i / 256) % 16) * 16 + i % 16] = colorOf(i);
    EXPECT_EQ(Read(target.Get()), expected);
}

TEST_F(GpuDrawOrderTest, TargetsHoldOnlyTheirOwnDrawsAndCanBeLockedOrSampledAfter) {
    GxGpuRef<GxGpuSurface> lockable;
    ASSERT_EQ(kGxGpuOk, Dev().CreateRenderTarget(8, 8, GxGpuFormat::A8R8G8B8, 0, 0, true, lockable.Out()));
    GxGpuRef<GxGpuTexture> firstTexture;
    GxGpuRef<GxGpuSurface> first = BindTarget(8, 8, &firstTexture);
    Begin2D();
    Clear(kBlackDrawOrder);
    Draw(GxGpuTestSprite(0, 0, 4, 8, 0xFFFF0000), nullptr);

    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, lockable.Get()));
    Clear(kBlackDrawOrder);
    Draw(GxGpuTestSprite(4, 0, 8, 8, 0xFF00FF00), nullptr);
    // A lock reads what was drawn so far, even in the middle of a batch.
    EXPECT_EQ(GxGpuLockRead32(lockable.Get())[8 + 6], 0xFF00FF00u);
    Draw(GxGpuTestSprite(0, 0, 4, 8, 0xFF0000FF), nullptr);
    EXPECT_EQ(GxGpuLockRead32(lockable.Get())[8 + 1], 0xFF0000FFu);

    // The first target, drawn into before, is now a texture for a third.
    GxGpuRef<GxGpuSurface> third = BindTarget(8, 8);
    Clear(kBlackDrawOrder);
    Draw(GxGpuTestSprite(0, 0, 8, 8, 0xFFFFFFFF), firstTexture.Get());

    const std::vector<uint32_t> a = Read(first.Get());
    const std::vector<uint32_t> c = Read(third.Get());
    ASSERT_EQ(a.size(), 64u);
    ASSERT_EQ(c.size(), 64u);
    EXPECT_EQ(a[8 + 1], 0xFFFF0000u);
    EXPECT_EQ(a[8 + 6], kBlackDrawOrder) << "draws into other targets do not reach this one";
    EXPECT_EQ(c, a);
}

// Pre-transformed vertices with eight coordinate sets, as the bicubic post
// effect sends them; stage 0 reads the set its coordinate index names.
TEST_F(GpuDrawOrderTest, StagesReadTheCoordinateSetTheyAskFor) {
    struct Vertex {
        float x, y, z, rhw;
        float uv[8][2];
    };
    GxGpuRef<GxGpuSurface> target = BindTarget(4, 4);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 1, {0xFF112233, 0xFF445566});
    Begin2D();
    Rs(kGxGpuRsAlphaBlendEnable, 0);
    ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuFvfXyzRhw | kGxGpuFvfTex8));
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, texture.Get()));
    Vertex quad[4] = {
        {-0.5f, -0.5f, 0, 1, {}}, {-0.5f, 3.5f, 0, 1, {}}, {3.5f, 3.5f, 0, 1, {}}, {3.5f, -0.5f, 0, 1, {}}};
    for (Vertex& v : quad) {
        for (auto& set : v.uv) set[0] = 0.25f;  // the left texel
        v.uv[7][0] = 0.75f;                     // the right texel
    }
    for (uint32_t set : {0u, 7u}) {
        Clear(kBlackDrawOrder);
        Tss(kGxGpuTssTexCoordIndex, set);
        ASSERT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
        const std::vector<uint32_t> pixels = Read(target.Get());
        ASSERT_EQ(pixels.size(), 16u);
        // No diffuse in the format: white, so the texel shows as it is.
        EXPECT_EQ(pixels[5], set == 7 ? 0xFF445566u : 0xFF112233u) << "set " << set;
    }
}

// ---------------------------------------------------------------------------
// The program slot

// A program of the kind the shader layer makes: pixel positions from the
// fixed attribute locations, and the texture of sampler 0 with red and blue
// swapped, which the fixed stages cannot do. (The tint keeps the shader away
// from a fault of Mesa 22's llvmpipe: its linear fast path ignores the
// swizzle of a shader that only copies a texel.)
class SwappingProgram : public GxGpuProgram {
public:
    bool Build(float width, float height) {
        m_Width = width;
        m_Height = height;
        m_Program = GxGlBuildProgram("swap_test", "#version 330 core\n", kGxGpuTestPixelVertexShader,
                                     "uniform sampler2D u_Texture;\n"
                                     "in vec2 v_Uv;\n"
                                     "out vec4 o_Color;\n"
                                     "uniform vec4 u_Tint;\n"
                                     "void main() { o_Color = texture(u_Texture, v_Uv).bgra * u_Tint; }\n");
        return m_Program != 0;
    }
    ~SwappingProgram() override {
        if (m_Program) glDeleteProgram(m_Program);
    }
    bool Use() override {
        ++uses;
        if (!allow) return false;
        glUseProgram(m_Program);
        glUniform2f(glGetUniformLocation(m_Program, "u_Size"), m_Width, m_Height);
        glUniform1i(glGetUniformLocation(m_Program, "u_Texture"), 0);
        glUniform4f(glGetUniformLocation(m_Program, "u_Tint"), 1.0f, 1.0f, 1.0f, 1.0f);
        return true;
    }

    int uses = 0;
    bool allow = true;

private:
    GLuint m_Program = 0;
    float m_Width = 0;
    float m_Height = 0;
};

TEST_F(GpuDrawOrderTest, ASetProgramReplacesTheFixedStages) {
    GxGpuRef<GxGpuSurface> target = BindTarget(8, 4);
    GxGpuRef<GxGpuTexture> texture = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF2040C0));
    SwappingProgram program;
    ASSERT_TRUE(program.Build(8, 4));
    Begin2D();
    Clear(kBlackDrawOrder);
    Draw(GxGpuTestSprite(0, 0, 4, 4, 0xFF808080), texture.Get());  // fixed: modulated
    ASSERT_EQ(kGxGpuOk, Dev().SetProgram(&program));
    Draw(GxGpuTestSprite(4, 0, 8, 4, 0xFF808080), texture.Get());
    program.allow = false;
    Draw(GxGpuTestSprite(0, 0, 8, 1, 0xFFFFFFFF), texture.Get());  // skipped
    ASSERT_EQ(kGxGpuOk, Dev().SetProgram(nullptr));
    Draw(GxGpuTestSprite(0, 3, 8, 4, 0xFFFFFFFF), nullptr);  // fixed again
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 32u);
    EXPECT_TRUE(GxGpuColorNear(pixels[8 + 1], 0xFF102060));
    EXPECT_EQ(pixels[8 + 5], 0xFFC04020u);
    EXPECT_EQ(program.uses, 2);
    EXPECT_TRUE(GxGpuColorNear(pixels[1], 0xFF102060)) << "a draw the program refuses is skipped";
    EXPECT_EQ(pixels[3 * 8 + 5], 0xFFFFFFFFu);
}

TEST_F(GpuDrawOrderTest, AShaderThatDoesNotCompileReportsTheDriversMessage) {
    std::vector<std::string> errors;
    GxGpuSetMessageHook([&](GxGpuMessageLevel level, std::string_view text) {
        if (level == GxGpuMessageLevel::Error) errors.emplace_back(text);
    });
    const GLuint program = GxGlBuildProgram("broken_effect", "#version 330 core\n",
                                            "void main() { gl_Position = vec4(1.0) }\n",  // no semicolon
                                            "out vec4 o; void main() { o = vec4(1.0); }\n");
    GxGpuSetMessageHook({});
    EXPECT_EQ(program, 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken_effect"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("vertex stage does not compile: "), std::string::npos) << errors[0];
    EXPECT_GT(errors[0].size(),
              std::string("shader broken_effect: the vertex stage does not compile: ").size() + 5)
        << "the driver's own words follow";
    // The layer's own sources are embedded whole.
    EXPECT_NE(GxGpuShaderSource("fixed_function_fs").find("void main()"), std::string_view::npos);
    EXPECT_NE(GxGpuShaderSource("fixed_function_vs").find("void main()"), std::string_view::npos);
    EXPECT_TRUE(GxGpuShaderSource("no_such_shader").empty());
}

// ---------------------------------------------------------------------------
// Refused draws

TEST_F(GpuDrawOrderTest, DrawsWithoutASceneOrWithBadVerticesAreRefused) {
    GxGpuRef<GxGpuSurface> target = BindTarget(4, 4);
    const GxGpuTestQuad quad = GxGpuTestSprite(0, 0, 4, 4, 0xFFFFFFFF);
    const uint32_t stride = sizeof(GxGpuTestScreenVertex);
    ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(), stride))
        << "outside a scene";
    ASSERT_EQ(kGxGpuOk, Dev().BeginScene());
    m_InScene = true;
    Clear(kBlackDrawOrder);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetFVF(kGxGpuFvfXyz + 4)) << "blend weights";
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().SetFVF(kGxGpuFvfDiffuse)) << "no position";
    uint32_t fvf = 0;
    ASSERT_EQ(kGxGpuOk, Dev().GetFVF(&fvf));
    EXPECT_EQ(fvf, kGxGpuTestScreenFvf) << "a refused format changes nothing";
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(), 16));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, nullptr, stride));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 0, quad.data(), stride));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(static_cast<GxGpuPrimitiveType>(7), 2, quad.data(), stride));
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleList, 0x01000000, quad.data(), stride));
    // A lost device takes draws and draws nothing.
    Dev().SetSimulatedLoss(GxGpuSimulatedLoss::Lost);
    EXPECT_EQ(kGxGpuOk, Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad.data(), stride));
    Dev().SetSimulatedLoss(GxGpuSimulatedLoss::None);
    const std::vector<uint32_t> pixels = Read(target.Get());
    ASSERT_EQ(pixels.size(), 16u);
    for (uint32_t p : pixels) EXPECT_EQ(p, kBlackDrawOrder);
}

}  // namespace
