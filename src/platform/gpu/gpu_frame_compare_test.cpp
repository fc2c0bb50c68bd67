// Frame comparison: an unchanged frame draws and shows nothing; a change is
// drawn again only where it is, through the render target it passes; what the
// layer cannot prove unchanged is drawn and shown again. The frames are drawn
// as the engine draws them: the scene into a frame texture, the frame texture
// onto the back buffer, Present.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_effect.h"
#include "platform/gpu/gpu_frame_record.h"
#include "platform/gpu/gpu_frame_region.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_render_states.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

constexpr uint32_t kCompareWidth = 256;
constexpr uint32_t kCompareHeight = 192;
constexpr uint32_t kIconColor = 0xFFE02040;

// A program that tints texture 0 by a colour it holds: the kind of parameter
// a shader effect sets between draws. It captures the tint when asked to.
class TintProgram : public GxGpuProgram {
public:
    explicit TintProgram(bool captures) : m_Captures(captures) {}
    ~TintProgram() override {
        ReleaseKeptDraws();
        if (m_Program) glDeleteProgram(m_Program);
    }
    bool Build() {
        m_Program = GxGlBuildProgram("tint_test", "#version 330 core\n", kGxGpuTestPixelVertexShader,
                                     "uniform sampler2D u_Texture;\n"
                                     "uniform vec4 u_Tint;\n"
                                     "in vec2 v_Uv;\n"
                                     "out vec4 o_Color;\n"
                                     "void main() { o_Color = texture(u_Texture, v_Uv) * u_Tint; }\n");
        return m_Program != 0;
    }
    bool Use() override {
        glUseProgram(m_Program);
        glUniform2f(glGetUniformLocation(m_Program, "u_Size"), static_cast<float>(kCompareWidth),
                    static_cast<float>(kCompareHeight));
        glUniform1i(glGetUniformLocation(m_Program, "u_Texture"), 0);
        const float* used =
            m_Captured.size() == sizeof tint ? reinterpret_cast<const float*>(m_Captured.data()) : tint;
        glUniform4fv(glGetUniformLocation(m_Program, "u_Tint"), 1, used);
        return true;
    }
    bool CaptureParameters(std::vector<uint8_t>* out) const override {
        if (!m_Captures) return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(tint);
        out->assign(bytes, bytes + sizeof tint);
        return true;
    }
    void RestoreParameters(const std::vector<uint8_t>& captured) override { m_Captured = captured; }

    float tint[4] = {1, 1, 1, 1};

private:
    bool m_Captures;
    std::vector<uint8_t> m_Captured;
    GLuint m_Program = 0;
};

GxGpuRect Grow(const GxGpuRect& r, int32_t by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool Inside(const GxGpuRect& inner, const GxGpuRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const std::vector<GxGpuRect>& rects) {
    std::string text;
    for (const GxGpuRect& r : rects) {
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
                "," + std::to_string(r.bottom) + ") ";
    }
    return text;
}

class GpuFrameCompareTest : public GxGpuDrawFixture {
protected:
    GpuFrameCompareTest() {
        m_WindowWidth = kCompareWidth;
        m_WindowHeight = kCompareHeight;
    }

    void SetUp() override {
        GxGpuDrawFixture::SetUp();
        ASSERT_EQ(kGxGpuOk, Dev().GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, m_BackBuffer.Out()));
        m_Frame = BindTarget(kCompareWidth, kCompareHeight, &m_FrameTexture);
        std::vector<uint32_t> pattern(16);
        for (uint32_t i = 0; i < 16; ++i) pattern[i] = 0xFF000000u | (i * 0x0F0B07u);
        m_Background = MakeTexture(4, 4, pattern);
        m_Icon = MakeTexture(2, 2, std::vector<uint32_t>(4, kIconColor));
    }

    // One frame: the background and a 32x32 icon into the frame texture, the
    // frame texture 1:1 onto the back buffer, then Present. `extra` draws
    // into the frame texture after the icon.
    GxGpuResult ShowFrame(float iconX, float iconY, const std::function<void()>& extra = nullptr,
                          const GxGpuRect* dest = nullptr) {
        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
        Begin2D();
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kCompareWidth, kCompareHeight, 0xFFFFFFFF), m_Background.Get());
        Draw(GxGpuTestSprite(iconX, iconY, iconX + 32, iconY + 32, 0xFFFFFFFF), m_Icon.Get());
        if (extra) extra();
        EXPECT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kCompareWidth, kCompareHeight, 0xFFFFFFFF), m_FrameTexture.Get());
        EXPECT_EQ(kGxGpuOk, Dev().EndScene());
        m_InScene = false;
        return Dev().Present(nullptr, dest, nullptr, nullptr);
    }

    uint32_t Pixel(int32_t x, int32_t y) {
        return Read(m_BackBuffer.Get())[static_cast<size_t>(y) * kCompareWidth + x];
    }

    GxGpuRef<GxGpuSurface> m_BackBuffer;
    GxGpuRef<GxGpuTexture> m_FrameTexture;
    GxGpuRef<GxGpuSurface> m_Frame;
    GxGpuRef<GxGpuTexture> m_Background;
    GxGpuRef<GxGpuTexture> m_Icon;
};

TEST_F(GpuFrameCompareTest, AnUnchangedFrameDrawsAndPresentsNothing) {
    ASSERT_TRUE(Dev().GetFrameComparison()) << "on by default";
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const std::vector<uint32_t> shown = Read(m_BackBuffer.Get());
    const GxGpuFrameStats before = Dev().GetFrameStats();
    EXPECT_EQ(before.framesPresented, 1u);
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const GxGpuFrameStats after = Dev().GetFrameStats();
    EXPECT_EQ(after.framesPresented, 1u);
    EXPECT_EQ(after.framesSkipped, 1u);
    EXPECT_EQ(after.damagedPixels, before.damagedPixels) << "nothing was drawn again";
    std::vector<GxGpuRect> damage;
    ASSERT_TRUE(Dev().GetLastFrameDamage(m_BackBuffer.Get(), &damage));
    EXPECT_TRUE(damage.empty()) << Describe(damage);
    EXPECT_EQ(Read(m_BackBuffer.Get()), shown);
}

// The frame texture is larger than the picture (a power-of-two size), and its
// margin is never drawn. Assumed changed when the texture was first seen, the
// margin must not stay damaged: the whole texture is sampled onto the back
// buffer, so it would be drawn and shown again every frame.
TEST_F(GpuFrameCompareTest, TheNeverDrawnMarginOfALargerFrameTextureSettles) {
    GxGpuRef<GxGpuTexture> texture;
    GxGpuRef<GxGpuSurface> target = BindTarget(kCompareWidth * 2, kCompareHeight * 2, &texture);
    auto show = [&] {
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, target.Get()));
        GxGpuViewport picture;
        picture.width = kCompareWidth;
        picture.height = kCompareHeight;
        ASSERT_EQ(kGxGpuOk, Dev().SetViewport(picture));
        Begin2D();
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kCompareWidth, kCompareHeight, 0xFFFFFFFF), m_Background.Get());
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
        Clear(0xFF000000);
        Draw(GxGpuTestSprite(0, 0, kCompareWidth, kCompareHeight, 0xFFFFFFFF), texture.Get());
        ASSERT_EQ(kGxGpuOk, Dev().EndScene());
        m_InScene = false;
        ASSERT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    };
    show();
    show();
    const GxGpuFrameStats before = Dev().GetFrameStats();
    for (int i = 0; i < 3; ++i) show();
    const GxGpuFrameStats after = Dev().GetFrameStats();
    EXPECT_EQ(after.framesPresented, before.framesPresented);
    EXPECT_EQ(after.framesSkipped, before.framesSkipped + 3);
    EXPECT_EQ(after.damagedPixels, before.damagedPixels) << "nothing was drawn again";
    std::vector<GxGpuRect> damage;
    ASSERT_TRUE(Dev().GetLastFrameDamage(target.Get(), &damage));
    EXPECT_TRUE(damage.empty()) << Describe(damage);
}

// A depth buffer that is bound but neither cleared nor written (2D drawing
// with the depth test off) keeps its pixels. Assumed changed when first seen,
// it must not make its group draw everything again every frame.
TEST_F(GpuFrameCompareTest, ABoundDepthBufferNobodyWritesDrawsNothingAgain) {
    GxGpuRef<GxGpuSurface> depth;
    ASSERT_EQ(kGxGpuOk, Dev().CreateDepthStencilSurface(kCompareWidth, kCompareHeight, GxGpuFormat::D16, 0, 0,
                                                        false, depth.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetDepthStencilSurface(depth.Get()));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const GxGpuFrameStats before = Dev().GetFrameStats();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const GxGpuFrameStats after = Dev().GetFrameStats();
    EXPECT_EQ(after.framesPresented, before.framesPresented);
    EXPECT_EQ(after.damagedPixels, before.damagedPixels) << "nothing was drawn again";
    // A change still shows, drawn only where it is.
    ASSERT_EQ(kGxGpuOk, ShowFrame(80, 40));
    const GxGpuFrameStats moved = Dev().GetFrameStats();
    EXPECT_EQ(moved.framesPresented, after.framesPresented + 1);
    EXPECT_LT(moved.damagedPixels - after.damagedPixels, uint64_t{kCompareWidth} * kCompareHeight / 4);
    EXPECT_EQ(Pixel(90, 50), kIconColor);
}

// A clip as the 2D code makes it: the stencil cleared alone, the clip square
// written into it by a draw that fails the depth test (the depth buffer is
// neither cleared nor written), a sprite drawn inside it by the stencil test.
// The same clip each frame must settle; a moved clip must show, equal to the
// frame drawn whole. The clip is written while the back buffer is bound (the
// write draws no colour), so the frame texture learns of a moved clip through
// the stencil alone.
struct StencilClipCase {
    const char* name;
    bool clearDepth;  // a clear of the depth alone between the write and the test
    bool testFirst;   // the sprite tested before the write: it shows the frame before's clip
};

TEST_F(GpuFrameCompareTest, AStencilClipSettlesWhenUnchangedAndShowsWhenMoved) {
    GxGpuRef<GxGpuSurface> depth = BindDepthStencil(kCompareWidth, kCompareHeight);
    ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
    auto inside = [&] {
        Rs(kGxGpuRsStencilEnable, 1);
        Rs(kGxGpuRsStencilFunc, kGxGpuCmpNotEqual);
        Rs(kGxGpuRsStencilRef, 0);
        Rs(kGxGpuRsStencilPass, kGxGpuStencilOpKeep);
        Rs(kGxGpuRsStencilZFail, kGxGpuStencilOpKeep);
        Draw(GxGpuTestSprite(0, 0, kCompareWidth, kCompareHeight, 0xFFFFFFFF), m_Icon.Get());
        Rs(kGxGpuRsStencilEnable, 0);
    };
    auto clipped = [&](const GxGpuRect& clip, const StencilClipCase& c) {
        return ShowFrame(40, 40, [&] {
            if (c.testFirst) inside();
            ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_BackBuffer.Get()));
            ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearStencil, 0, 1.0f, 0));
            WriteStencilClip(
                GxGpuTestSprite(static_cast<float>(clip.left), static_cast<float>(clip.top),
                                static_cast<float>(clip.right), static_cast<float>(clip.bottom), 0xFFFFFFFF),
                m_Icon.Get());
            ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Frame.Get()));
            if (c.clearDepth) ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearZBuffer, 0, 1.0f, 0));
            if (!c.testFirst) inside();
        });
    };
    const GxGpuRect first{120, 20, 160, 60};
    const GxGpuRect moved{180, 100, 220, 140};
    const StencilClipCase cases[] = {
        {"the stencil alone", false, false},
        {"a depth clear between", true, false},
        {"tested before the write", false, true},
    };
    for (const StencilClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with nothing at first, then (tested first) reading that
        // frame's stencil, all of it assumed changed.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(kGxGpuOk, clipped(first, c));
        const GxGpuFrameStats before = Dev().GetFrameStats();
        for (int i = 0; i < 3; ++i) ASSERT_EQ(kGxGpuOk, clipped(first, c));
        const GxGpuFrameStats after = Dev().GetFrameStats();
        EXPECT_EQ(after.framesPresented, before.framesPresented);
        EXPECT_EQ(after.framesSkipped, before.framesSkipped + 3);
        EXPECT_EQ(after.damagedPixels, before.damagedPixels) << "nothing was drawn again";
        EXPECT_EQ(Pixel(130, 30), kIconColor);

        // Tested first, the move shows a frame later.
        ASSERT_EQ(kGxGpuOk, clipped(moved, c));
        if (c.testFirst) ASSERT_EQ(kGxGpuOk, clipped(moved, c));
        EXPECT_GT(Dev().GetFrameStats().framesPresented, after.framesPresented);
        const std::vector<uint32_t> compared = Read(m_BackBuffer.Get());
        EXPECT_EQ(Pixel(190, 110), kIconColor);
        EXPECT_NE(Pixel(130, 30), kIconColor);
        Dev().SetFrameComparison(false);
        ASSERT_EQ(kGxGpuOk, clipped(moved, c));
        EXPECT_EQ(Read(m_BackBuffer.Get()), compared) << "as drawn whole";
        Dev().SetFrameComparison(true);
    }
}

TEST_F(GpuFrameCompareTest, AMovedIconDamagesOnlyItsOldAndNewRectanglesThroughTheFrameTexture) {
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const GxGpuFrameStats before = Dev().GetFrameStats();
    ASSERT_EQ(kGxGpuOk, ShowFrame(160, 120));
    EXPECT_EQ(Dev().GetFrameStats().framesPresented, before.framesPresented + 1);

    const GxGpuRect oldPlace{40, 40, 72, 72};
    const GxGpuRect newPlace{160, 120, 192, 152};
    for (GxGpuSurface* target : {m_Frame.Get(), m_BackBuffer.Get()}) {
        std::vector<GxGpuRect> damage;
        ASSERT_TRUE(Dev().GetLastFrameDamage(target, &damage));
        GxGpuRegion region;
        for (const GxGpuRect& r : damage) {
            EXPECT_TRUE(Inside(r, Grow(oldPlace, 6)) || Inside(r, Grow(newPlace, 6)))
                << "damage far from the icon: " << Describe(damage);
            region.Add(r);
        }
        for (const GxGpuRect& place : {oldPlace, newPlace}) {
            for (int32_t y = place.top; y < place.bottom; ++y) {
                for (int32_t x = place.left; x < place.right; ++x) {
                    ASSERT_TRUE(region.Contains(x, y))
                        << x << "," << y << " not damaged: " << Describe(damage);
                }
            }
        }
    }
    const uint64_t redrawn = Dev().GetFrameStats().damagedPixels - before.damagedPixels;
    EXPECT_LT(redrawn, 2u * 2u * 44u * 44u) << "two small rectangles in each of two targets";
    EXPECT_EQ(Pixel(170, 130), kIconColor);
    EXPECT_NE(Pixel(50, 50), kIconColor);
}

TEST_F(GpuFrameCompareTest, AnExposurePresentsTheUnchangedPictureAgainWithoutDrawing) {
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    const GxGpuFrameStats before = Dev().GetFrameStats();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(reinterpret_cast<SDL_Window*>(m_Test->Window()));
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    SDL_FlushEvent(SDL_WINDOWEVENT);
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    GxGpuFrameStats after = Dev().GetFrameStats();
    EXPECT_EQ(after.framesPresented, before.framesPresented + 1);
    EXPECT_EQ(after.damagedPixels, before.damagedPixels);
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    after = Dev().GetFrameStats();
    EXPECT_EQ(after.framesPresented, before.framesPresented + 1) << "once only";
    EXPECT_EQ(after.framesSkipped, before.framesSkipped + 1);
}

// Between two otherwise equal frames, something the layer cannot see through.
struct Unprovable {
    const char* name;
    std::function<void()> frame;
};

TEST_F(GpuFrameCompareTest, WhatCannotBeProvedUnchangedIsDrawnAndShownAgain) {
    TintProgram program(false);
    ASSERT_TRUE(program.Build());
    const GxGpuRect smaller{0, 0, 128, 96};
    auto programFrame = [&] {
        ShowFrame(40, 40, [&] {
            Dev().SetProgram(&program);
            Draw(GxGpuTestSprite(100, 20, 120, 40, 0xFFFFFFFF), m_Icon.Get());
            Dev().SetProgram(nullptr);
        });
    };
    const Unprovable cases[] = {
        {"a texture rewritten with the same pixels",
         [&] {
             Fill(m_Icon.Get(), std::vector<uint32_t>(4, kIconColor));
             ShowFrame(40, 40);
         }},
        {"a new destination rectangle", [&] { ShowFrame(40, 40, nullptr, &smaller); }},
        {"a lost device",
         [&] {
             Dev().SetSimulatedLoss(GxGpuSimulatedLoss::Lost);
             EXPECT_EQ(kGxGpuErrDeviceLost, ShowFrame(40, 40));
             Dev().SetSimulatedLoss(GxGpuSimulatedLoss::None);
             ShowFrame(40, 40);
         }},
        {"comparison switched off and on",
         [&] {
             Dev().SetFrameComparison(false);
             Dev().SetFrameComparison(true);
             ShowFrame(40, 40);
         }},
        {"a program that cannot capture its parameters", programFrame},
    };
    for (const Unprovable& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
        const uint64_t skipped = Dev().GetFrameStats().framesSkipped;
        ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
        EXPECT_EQ(Dev().GetFrameStats().framesSkipped, skipped + 1) << "settled";
        const uint64_t presented = Dev().GetFrameStats().framesPresented;
        c.frame();
        EXPECT_EQ(Dev().GetFrameStats().framesPresented, presented + 1);
        EXPECT_EQ(Pixel(50, 50), kIconColor);
    }
    // The program's draw is drawn and shown again in every frame that has it.
    const uint64_t presented = Dev().GetFrameStats().framesPresented;
    programFrame();
    programFrame();
    EXPECT_EQ(Dev().GetFrameStats().framesPresented, presented + 2);
    EXPECT_EQ(Pixel(110, 30), kIconColor);
}

TEST_F(GpuFrameCompareTest, ATexturesNewPixelsReachTheDrawsAfterTheChange) {
    constexpr uint32_t kGreen = 0xFF20C040;
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    // Rewritten between two draws of one frame: each draw shows the pixels of its moment.
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40, [&] {
                  Fill(m_Icon.Get(), std::vector<uint32_t>(4, kGreen));
                  Draw(GxGpuTestSprite(100, 20, 120, 40, 0xFFFFFFFF), m_Icon.Get());
              }));
    EXPECT_EQ(Pixel(50, 50), kIconColor);
    EXPECT_EQ(Pixel(110, 30), kGreen);

    // Written without marking, then marked: the frame after the mark shows the new pixels.
    Fill(m_Icon.Get(), std::vector<uint32_t>(4, kIconColor));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, m_Icon->LockRect(0, &locked, nullptr, kGxGpuLockNoDirtyUpdate));
    for (uint32_t y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        row[0] = row[1] = kGreen;
    }
    ASSERT_EQ(kGxGpuOk, m_Icon->UnlockRect(0));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    EXPECT_EQ(Pixel(50, 50), kIconColor) << "not marked: the GPU copy stays";
    ASSERT_EQ(kGxGpuOk, m_Icon->AddDirtyRect(nullptr));
    const uint64_t presented = Dev().GetFrameStats().framesPresented;
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    EXPECT_EQ(Dev().GetFrameStats().framesPresented, presented + 1);
    EXPECT_EQ(Pixel(50, 50), kGreen);
}

// A picture that gives up its CPU copy once uploaded is first uploaded by the
// frame's kept draws at Present: the copy goes then (a worker's lock is
// refused from then on), and a lock on the render thread brings it back.
TEST_F(GpuFrameCompareTest, APictureFirstUploadedByKeptDrawsGivesUpItsCopy) {
    constexpr uint32_t kGreen = 0xFF20C040;
    ASSERT_TRUE(m_Icon->ReleaseCpuCopyOnceUploaded());
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    EXPECT_EQ(Pixel(50, 50), kIconColor);
    auto workerLock = [this] {
        GxGpuResult result = kGxGpuOk;
        std::thread worker([&] {
            GxGpuLockedRect locked;
            result = m_Icon->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly);
            if (GxGpuSucceeded(result)) m_Icon->UnlockRect(0);
        });
        worker.join();
        return result;
    };
    EXPECT_EQ(workerLock(), kGxGpuErrInvalidCall) << "the copy is gone";

    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, m_Icon->LockRect(0, &locked, nullptr, 0));
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), kIconColor) << "read back from the GPU";
    *static_cast<uint32_t*>(locked.bits) = kGreen;
    ASSERT_EQ(kGxGpuOk, m_Icon->UnlockRect(0));
    ASSERT_EQ(kGxGpuOk, ShowFrame(40, 40));
    EXPECT_EQ(Pixel(41, 41), kGreen);
    EXPECT_EQ(Pixel(70, 70), kIconColor);
    EXPECT_EQ(workerLock(), kGxGpuOk) << "kept again after the lock";
}

TEST_F(GpuFrameCompareTest, AProgramThatCapturesItsParametersIsComparedAndDrawnByThem) {
    TintProgram program(true);
    ASSERT_TRUE(program.Build());
    float first[4] = {1, 1, 1, 1};
    float second[4] = {0, 1, 1, 1};
    // Two draws with different parameters in one frame: each is drawn again
    // with its own.
    auto frame = [&] {
        return ShowFrame(40, 40, [&] {
            Dev().SetProgram(&program);
            std::memcpy(program.tint, first, sizeof first);
            Draw(GxGpuTestSprite(100, 20, 120, 40, 0xFFFFFFFF), m_Icon.Get());
            std::memcpy(program.tint, second, sizeof second);
            Draw(GxGpuTestSprite(130, 20, 150, 40, 0xFFFFFFFF), m_Icon.Get());
            Dev().SetProgram(nullptr);
        });
    };
    ASSERT_EQ(kGxGpuOk, frame());
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Dev().GetFrameStats().framesSkipped, 1u);
    EXPECT_EQ(Pixel(110, 30), kIconColor);
    EXPECT_EQ(Pixel(140, 30), kIconColor & 0xFF00FFFFu);

    first[1] = 0.0f;  // the first draw changes, the second does not
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Dev().GetFrameStats().framesPresented, 2u);
    EXPECT_EQ(Pixel(110, 30), kIconColor & 0xFFFF00FFu);
    EXPECT_EQ(Pixel(140, 30), kIconColor & 0xFF00FFFFu);
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Dev().GetFrameStats().framesSkipped, 2u);
}

TEST_F(GpuFrameCompareTest, ShaderEffectDrawsAreComparedByTheirPoolValues) {
    auto pool = std::make_shared<GxGpuEffectPool>();
    std::unique_ptr<GxGpuEffect> effect;
    ASSERT_EQ(kGxGpuOk, GxGpuEffect::Create(&Dev(), "pe_bicubic", pool, &effect));
    auto set = [&](const char* name, float x, float y) {
        const float value[4] = {x, y, 0, 0};
        ASSERT_EQ(kGxGpuOk, effect->SetValue(effect->GetParameterByName(name), value, sizeof value));
    };
    set("ParamSourceTextureSize", 4, 4);
    set("ParamD2U", 0.5f, 0);
    auto frame = [&] {
        return ShowFrame(40, 40, [&] {
            uint32_t passes = 0;
            ASSERT_EQ(kGxGpuOk, effect->SetTechnique(0));
            ASSERT_EQ(kGxGpuOk, effect->Begin(&passes));
            ASSERT_EQ(kGxGpuOk, effect->BeginPass(0));
            // The effect's vertices: pixels with 1/w and eight coordinate pairs.
            struct Vertex {
                float x, y, z, rhw;
                float uv[8][2];
            };
            Vertex quad[4] = {};
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int i = 0; i < 4; ++i) {
                quad[i].x = 99.5f + 40 * corners[i][0];
                quad[i].y = 19.5f + 40 * corners[i][1];
                quad[i].rhw = 1;
                for (auto& pair : quad[i].uv) {
                    pair[0] = corners[i][0];
                    pair[1] = corners[i][1];
                }
            }
            ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, m_Background.Get()));
            ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuFvfXyzRhw | kGxGpuFvfTex8));
            ASSERT_EQ(kGxGpuOk,
                      Dev().DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
            ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
            ASSERT_EQ(kGxGpuOk, effect->EndPass());
            ASSERT_EQ(kGxGpuOk, effect->End());
        });
    };
    ASSERT_EQ(kGxGpuOk, frame());
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Dev().GetFrameStats().framesSkipped, 1u) << "equal values: an equal draw";
    const std::vector<uint32_t> before = Read(m_BackBuffer.Get());

    set("ParamSourceTextureSize", 3, 3);
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Dev().GetFrameStats().framesPresented, 2u);
    const std::vector<uint32_t> compared = Read(m_BackBuffer.Get());
    EXPECT_NE(compared, before);
    Dev().SetFrameComparison(false);
    ASSERT_EQ(kGxGpuOk, frame());
    EXPECT_EQ(Read(m_BackBuffer.Get()), compared) << "as drawn whole";
}

// ---------------------------------------------------------------------------
// Regions and the edit script

TEST(GpuFrameRegionTest, RectanglesStayDisjointAndCoverExactlyWhatWasAddedUntilTheCap) {
    GxGpuRegion region;
    region.Add({0, 0, 10, 10});
    region.Add({5, 5, 15, 15});  // overlaps
    region.Add({2, 2, 4, 4});    // inside
    EXPECT_EQ(region.Area(), 100u + 100u - 25u);
    for (uint32_t i = 0; i < region.Count(); ++i) {
        for (uint32_t j = i + 1; j < region.Count(); ++j) {
            EXPECT_TRUE(GxGpuRectIsEmpty(GxGpuRectIntersect(region[i], region[j])));
        }
    }
    region.Subtract({0, 0, 15, 5});
    EXPECT_EQ(region.Area(), 175u - 50u);
    EXPECT_FALSE(region.Contains(3, 3));
    EXPECT_TRUE(region.Contains(12, 12));
    region.Clip({0, 0, 12, 12});
    EXPECT_FALSE(region.Contains(12, 11));

    // Past the cap the region becomes its bounding box: it may only grow.
    GxGpuRegion many;
    for (int32_t i = 0; i < 40; ++i) many.Add({i * 4, 0, i * 4 + 2, 2});
    EXPECT_LE(many.Count(), GxGpuRegion::kMaxRects);
    for (int32_t i = 0; i < 40; ++i) EXPECT_TRUE(many.Contains(i * 4, 1));
}

TEST(GpuSerialIndexTest, FindsEverySerialAddedThroughGrowthAndNothingAfterAClear) {
    GxGpuSerialIndex index;
    EXPECT_EQ(index.Find(1), -1);
    for (int round = 0; round < 2; ++round) {
        // Serials as the layer hands them out, and some far apart that may share slots.
        for (int32_t i = 0; i < 300; ++i) index.Add(i % 2 ? uint64_t(i) : uint64_t(i) << 40, i);
        for (int32_t i = 0; i < 300; ++i) ASSERT_EQ(index.Find(i % 2 ? uint64_t(i) : uint64_t(i) << 40), i);
        EXPECT_EQ(index.Find(301), -1);
        EXPECT_EQ(index.Find(uint64_t{302} << 40), -1);
        index.Clear();
        EXPECT_EQ(index.Find(1), -1);
        EXPECT_EQ(index.Find(uint64_t{2} << 40), -1);
    }
}

// A frame drawn long without Present holds thousands of commands, over
// several of the list's blocks; a cleared list fills its kept blocks again,
// and the list a frame hands over (swapped, moved) leaves nothing behind.
TEST(GpuFrameCommandListTest, HoldsCommandsInOrderAcrossBlocksThroughClearsAndMoves) {
    GxGpuFrameCommandList list;
    for (uint64_t round = 1; round <= 2; ++round) {
        constexpr size_t kCount = 2500;  // past two blocks
        for (size_t i = 0; i < kCount; ++i) {
            GxGpuFrameCommand command;
            command.hash = round * 10000 + i;
            command.vertexOffset = i;
            EXPECT_EQ(list.push_back(command).hash, command.hash);
        }
        ASSERT_EQ(list.size(), kCount);
        for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(list[i].hash, round * 10000 + i) << i;
        size_t walked = 0;
        for (const GxGpuFrameCommand& command : std::as_const(list)) {
            ASSERT_EQ(command.vertexOffset, walked);
            ++walked;
        }
        EXPECT_EQ(walked, kCount);
        list.clear();
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(list.begin() != list.end());
    }
    GxGpuFrameCommand one;
    one.hash = 7;
    list.push_back(one);
    GxGpuFrameCommandList other;
    std::swap(list, other);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].hash, 7u);
    list.push_back(one);  // a moved-from list works again
    EXPECT_EQ(list.size(), 1u);
}

TEST(GpuFrameDiffTest, EditScriptsPairEqualCommandsAroundInsertionsAndRemovals) {
    struct Case {
        std::vector<uint64_t> previous;
        std::vector<uint64_t> current;
        std::string script;  // m: match, r: removed, a: added
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, "mmm"},
        {{1, 2, 3}, {1, 9, 2, 3}, "mamm"},
        {{1, 2, 3, 4}, {1, 3, 4}, "mrmm"},
        {{1, 2, 3, 4, 5}, {1, 7, 3, 4, 8}, "mrammra"},
        {{1, 2, 3, 4, 5, 6}, {1, 3, 4, 5, 6, 7}, "mrmmmma"},
        {{}, {1, 2}, "aa"},
        {{1, 2}, {}, "rr"},
    };
    for (const Case& c : cases) {
        std::vector<GxGpuDiffStep> steps;
        GxGpuDiff(c.previous, c.current, 512, &steps);
        std::string script;
        size_t p = 0;
        size_t q = 0;
        for (const GxGpuDiffStep& s : steps) {
            if (s.kind == GxGpuDiffStep::Match) {
                script += 'm';
                EXPECT_EQ(s.previous, p++);
                EXPECT_EQ(s.current, q++);
                EXPECT_EQ(c.previous[s.previous], c.current[s.current]);
            } else if (s.kind == GxGpuDiffStep::Removed) {
                script += 'r';
                EXPECT_EQ(s.previous, p++);
            } else {
                script += 'a';
                EXPECT_EQ(s.current, q++);
            }
        }
        EXPECT_EQ(p, c.previous.size());
        EXPECT_EQ(q, c.current.size());
        // Removals and additions between the same matches may come in either order.
        auto sorted = [](std::string text) {
            for (size_t at = 0; at < text.size();) {
                const size_t end = std::min(text.find('m', at), text.size());
                std::sort(text.begin() + static_cast<ptrdiff_t>(at),
                          text.begin() + static_cast<ptrdiff_t>(end));
                at = end + 1;
            }
            return text;
        };
        EXPECT_EQ(sorted(script), sorted(c.script));
    }
    // Too many differences: everything in the middle counts as changed; a
    // longer middle that needs exactly the allowed edits is still searched.
    const struct {
        std::vector<uint64_t> previous;
        std::vector<uint64_t> current;
        long matches;
    } limited[] = {
        {{1, 2, 3, 4, 9}, {1, 5, 6, 7, 9}, 2},
        {{2, 3, 4, 5}, {3, 4, 5, 6}, 3},
        {{2, 3, 4, 5}, {6, 4, 5, 3}, 0},
    };
    for (const auto& c : limited) {
        std::vector<GxGpuDiffStep> steps;
        GxGpuDiff(c.previous, c.current, 2, &steps);
        EXPECT_EQ(std::count_if(steps.begin(), steps.end(),
                                [](const auto& s) { return s.kind == GxGpuDiffStep::Match; }),
                  c.matches);
        EXPECT_EQ(steps.size() - static_cast<size_t>(c.matches),
                  c.previous.size() + c.current.size() - 2 * static_cast<size_t>(c.matches));
    }
}

}  // namespace
