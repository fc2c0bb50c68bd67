// Kept drawing: a still scene drawn first on a cleared frame is drawn twice,
// then its picture (colour and depth) goes in place of its draws, which no
// longer run; what is drawn after it sees the same pixels and depths. A
// change in the scene draws it again; drawing that does not begin on a whole
// clear is never kept; a reset releases the kept pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

constexpr uint32_t kKeptWidth = 64;
constexpr uint32_t kKeptHeight = 48;
constexpr uint64_t kSceneId = 7;
constexpr uint32_t kClearColor = 0xFF102030;

// Shades texture 0 and counts the draws it runs: a kept draw that still
// runs shows in the count.
class CountingProgram : public GxGpuProgram {
public:
    ~CountingProgram() override {
        ReleaseKeptDraws();
        if (m_Program) glDeleteProgram(m_Program);
    }
    bool Build() {
        m_Program = GxGlBuildProgram("kept_count_test", "#version 330 core\n", kGxGpuTestPixelVertexShader,
                                     "uniform sampler2D u_Texture;\n"
                                     "in vec2 v_Uv;\n"
                                     "out vec4 o_Color;\n"
                                     "void main() { o_Color = texture(u_Texture, v_Uv); }\n");
        return m_Program != 0;
    }
    bool Use() override {
        ++uses;
        glUseProgram(m_Program);
        glUniform2f(glGetUniformLocation(m_Program, "u_Size"), static_cast<float>(kKeptWidth),
                    static_cast<float>(kKeptHeight));
        glUniform1i(glGetUniformLocation(m_Program, "u_Texture"), 0);
        return true;
    }
    bool CaptureParameters(std::vector<uint8_t>* out) const override {
        out->clear();
        return true;
    }
    void RestoreParameters(const std::vector<uint8_t>& /*captured*/) override {}

    int uses = 0;

private:
    GLuint m_Program = 0;
};

// What comes between the frame's clear and the scene: the last two draw into
// a side target, one sampling the frame, one tested against its depth.
enum class Before { Nothing, Draw, PartClear, ColourClear, ReadColour, ReadDepth };

class GpuKeptDrawingTest : public GxGpuDrawFixture, public ::testing::WithParamInterface<bool> {
protected:
    GpuKeptDrawingTest() {
        m_WindowWidth = kKeptWidth;
        m_WindowHeight = kKeptHeight;
    }

    void SetUp() override {
        GxGpuDrawFixture::SetUp();
        ASSERT_EQ(kGxGpuOk, Dev().GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, m_BackBuffer.Out()));
        m_Side = BindTarget(kKeptWidth, kKeptHeight);
        m_Frame = BindTarget(kKeptWidth, kKeptHeight, &m_FrameTexture);
        m_Depth = BindDepthStencil(kKeptWidth, kKeptHeight);
        std::vector<uint32_t> pattern(16);
        for (uint32_t i = 0; i < 16; ++i) pattern[i] = 0xFF000000u | (i * 0x0F0B07u);
        m_Scene = MakeTexture(4, 4, pattern);
        m_Sprite = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFFE02040));
        ASSERT_TRUE(m_Program.Build());
    }

    // One frame: the whole clear, the scene (kept under kSceneId when
    // `keep`), a sprite at x and depth z over it, tested against the scene's
    // depth; the frame onto the back buffer; Present. True when the kept
    // picture went in place of the scene.
    bool ShowFrame(bool keep, float spriteX, Before before = Before::Nothing, float spriteZ = 0.5f) {
        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
        EXPECT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(m_Depth.Get()));
        Begin2D();
        EXPECT_EQ(kGxGpuOk,
                  Dev().Clear(0, nullptr, kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil,
                              kClearColor, 1.0f, 0));
        const GxGpuRect part{0, 0, 8, 8};
        switch (before) {
            case Before::Nothing:
                break;
            case Before::Draw:
                Draw(GxGpuTestSprite(0, 0, 4, 4, 0xFFFFFFFF), m_Sprite.Get());
                break;
            case Before::PartClear:
                EXPECT_EQ(kGxGpuOk,
                          Dev().Clear(1, &part, kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil,
                                      0xFF000000, 1.0f, 0));
                break;
            case Before::ColourClear:
                EXPECT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, kClearColor, 1.0f, 0));
                break;
            case Before::ReadColour:
                EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Side.Get()));
                Draw(GxGpuTestSprite(0, 0, kKeptWidth, kKeptHeight, 0xFFFFFFFF), m_FrameTexture.Get());
                EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
                break;
            case Before::ReadDepth:
                // Behind nothing but the cleared depth: it covers the whole side target.
                EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Side.Get()));
                Clear(0xFF000000);
                Rs(kGxGpuRsZEnable, 1);
                Rs(kGxGpuRsZWriteEnable, 0);
                Rs(kGxGpuRsZFunc, kGxGpuCmpLessEqual);
                Draw(GxGpuTestAtDepth(GxGpuTestSprite(0, 0, kKeptWidth, kKeptHeight, 0xFFFFFFFF), 0.9f),
                     m_Sprite.Get());
                EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
                break;
        }
        Rs(kGxGpuRsZEnable, 1);
        Rs(kGxGpuRsZWriteEnable, 1);
        Rs(kGxGpuRsZFunc, kGxGpuCmpLessEqual);
        if (keep) Dev().BeginKeptDrawing(kSceneId);
        // The scene: a far floor over the left two thirds, a near block in the
        // middle, and one draw through a program.
        Draw(GxGpuTestAtDepth(GxGpuTestSprite(0, 0, 44, 48, 0xFFFFFFFF), 0.8f), m_Scene.Get());
        Draw(GxGpuTestAtDepth(GxGpuTestSprite(16, 8, 32, 40, 0xFFFFFFFF), 0.2f), m_Sprite.Get());
        EXPECT_EQ(kGxGpuOk, Dev().SetProgram(&m_Program));
        Draw(GxGpuTestSprite(48, 4, 60, 16, 0xFFFFFFFF), m_Scene.Get());
        EXPECT_EQ(kGxGpuOk, Dev().SetProgram(nullptr));
        const bool putBack = keep && Dev().EndKeptDrawing(kSceneId);
        // Drawn after it between 0.3 and 0.55: behind the block, in front of the floor.
        Draw(GxGpuTestAtDepth(GxGpuTestSprite(spriteX, 12, spriteX + 30, 36, 0xFF40A0FF), spriteZ),
             m_Sprite.Get());
        Rs(kGxGpuRsZEnable, 0);
        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kKeptWidth, kKeptHeight, 0xFFFFFFFF), m_FrameTexture.Get());
        EXPECT_EQ(kGxGpuOk, Dev().EndScene());
        m_InScene = false;
        EXPECT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
        return putBack;
    }

    // The frame as drawn with nothing kept.
    std::vector<uint32_t> Reference(float spriteX, float spriteZ = 0.5f) {
        ShowFrame(false, spriteX, Before::Nothing, spriteZ);
        return Read(m_Frame.Get());
    }

    GxGpuRef<GxGpuSurface> m_BackBuffer;
    GxGpuRef<GxGpuSurface> m_Side;
    GxGpuRef<GxGpuTexture> m_FrameTexture;
    GxGpuRef<GxGpuSurface> m_Frame;
    GxGpuRef<GxGpuSurface> m_Depth;
    GxGpuRef<GxGpuTexture> m_Scene;
    GxGpuRef<GxGpuTexture> m_Sprite;
    CountingProgram m_Program;
};

// Frame comparison on and off.
INSTANTIATE_TEST_SUITE_P(Comparison, GpuKeptDrawingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Compared" : "Whole");
                         });

TEST_P(GpuKeptDrawingTest, ARepeatedSceneIsPutBackWithItsDepthAndRedrawnWhenItChanges) {
    Dev().SetFrameComparison(GetParam());
    const float xs[] = {4, 10, 20, 26, 30};
    // Each frame's sprite lies deeper than the last one's where they overlap:
    // a frame that kept the last frame's depths would hide it there.
    auto z = [](size_t frame) { return 0.3f + 0.05f * static_cast<float>(frame); };
    std::vector<std::vector<uint32_t>> expected;
    for (size_t i = 0; i < std::size(xs); ++i) expected.push_back(Reference(xs[i], z(i)));
    // The sprite moves every frame; the scene stands still.
    const bool putBack[] = {false, false, true, true, true};
    for (size_t i = 0; i < std::size(xs); ++i) {
        const int usesBefore = m_Program.uses;
        EXPECT_EQ(putBack[i], ShowFrame(true, xs[i], Before::Nothing, z(i))) << "frame " << i;
        EXPECT_EQ(expected[i], Read(m_Frame.Get())) << "frame " << i;
        // The scene's draws do not run where the picture went in their place.
        EXPECT_EQ(putBack[i], m_Program.uses == usesBefore) << "frame " << i;
    }
    EXPECT_EQ(3u, Dev().GetFrameStats().keptPutBack);

    // The scene's picture changes: drawn anew, twice, then kept again.
    std::vector<uint32_t> pattern(16);
    for (uint32_t i = 0; i < 16; ++i) pattern[i] = 0xFF800000u | (i * 0x030507u);
    Fill(m_Scene.Get(), pattern);
    const std::vector<uint32_t> changed = Reference(12);
    EXPECT_NE(expected[1], changed);
    for (const bool put : {false, false, true}) {
        EXPECT_EQ(put, ShowFrame(true, 12));
        EXPECT_EQ(changed, Read(m_Frame.Get()));
    }
}

TEST_P(GpuKeptDrawingTest, DrawingThatDoesNotBeginOnAWholeClearIsNeverKept) {
    Dev().SetFrameComparison(GetParam());
    for (const Before before : {Before::Draw, Before::PartClear, Before::ColourClear}) {
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_FALSE(ShowFrame(true, 10, before)) << static_cast<int>(before) << " frame " << frame;
        }
    }
    EXPECT_EQ(0u, Dev().GetFrameStats().keptPutBack);
}

// A put-back picture stands for the clear under it too, which then does not
// run: what reads the cleared frame or its depth before the scene needs it
// run. The scene is not kept there, and the reader sees the clear every frame.
TEST_P(GpuKeptDrawingTest, ASceneAfterSomethingThatReadsTheClearedFrameIsNeverKept) {
    Dev().SetFrameComparison(GetParam());
    const std::pair<Before, uint32_t> kCases[] = {
        {Before::ReadColour, kClearColor},  // the cleared frame, copied
        {Before::ReadDepth, 0xFFE02040},    // the sprite, in front of the cleared depth everywhere
    };
    for (const auto& [before, seen] : kCases) {
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_FALSE(ShowFrame(true, 10, before)) << static_cast<int>(before) << " frame " << frame;
            EXPECT_EQ(std::vector<uint32_t>(kKeptWidth * kKeptHeight, seen), Read(m_Side.Get()))
                << static_cast<int>(before) << " frame " << frame;
        }
    }
    EXPECT_EQ(0u, Dev().GetFrameStats().keptPutBack);
}

using GpuKeptDrawingResetTest = GpuKeptDrawingTest;

TEST_F(GpuKeptDrawingResetTest, AResetReleasesTheKeptPictures) {
    GxGpuPresentParams params;
    {
        GxGpuRef<GxGpuSwapChain> chain;
        ASSERT_EQ(kGxGpuOk, Dev().GetSwapChain(0, chain.Out()));
        ASSERT_EQ(kGxGpuOk, chain->GetPresentParameters(&params));
    }
    for (int frame = 0; frame < 3; ++frame) ShowFrame(true, 10);
    ASSERT_EQ(1u, Dev().GetFrameStats().keptPutBack);
    // The test's own default-pool resources go, as an engine releases them before a reset.
    Dev().SetRenderTarget(0, m_BackBuffer.Get());
    Dev().SetDepthStencilSurface(nullptr);
    Dev().SetTexture(0, nullptr);
    m_BackBuffer.Reset();
    m_Side.Reset();
    m_Frame.Reset();
    m_FrameTexture.Reset();
    m_Depth.Reset();
    EXPECT_EQ(kGxGpuOk, Dev().Reset(&params));
}

}  // namespace
