// The set-up of the movie tests: a started graphics device, a game folder,
// the fake clock, a pull-mode mixer, captured logs and an installed movie
// manager; movie textures made for a test and read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/texture_movie.h"
#include "sound/movie/movie_manager.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/audio_pull.h"
#include "support/platform/fake_clock.h"
#include "support/platform/test_movie.h"

class GxMovieTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxMovieSetManager(&manager);
        manager.Init();
    }
    void TearDown() override {
        manager.Term();  // the players go before the textures they fill
        GxMovieSetManager(nullptr);
        textures.clear();
        GxGraphicsDeviceFixture::TearDown();
    }

    // A movie texture of the test's own (as the layers make them).
    GxTextureMovie* MakeTexture(uint32_t width, uint32_t height, GxGpuFormat format = GxGpuFormat::A8R8G8B8,
                                uint32_t fill = 0xFF000000u, bool dynamic = false) {
        auto texture = std::make_unique<GxTextureMovie>();
        EXPECT_TRUE(texture->Create(u"movie", width, height, format, fill, dynamic));
        textures.push_back(std::move(texture));
        return textures.back().get();
    }

    // The shown buffer's texels (16- or 32-bit), row by row.
    static std::vector<uint32_t> Shown(GxTextureMovie& texture) {
        GxMutexScopedLock frame(texture.GetFrameLock());
        std::vector<uint32_t> texels;
        void* bits = nullptr;
        int32_t pitch = 0;
        const int32_t index = texture.GetCurrentIndex();
        if (!texture.LockRect(index, nullptr, &bits, &pitch, nullptr, nullptr, nullptr, true)) return texels;
        const bool wide =
            texture.GetFormat() == GxGpuFormat::A8R8G8B8 || texture.GetFormat() == GxGpuFormat::X8R8G8B8;
        for (uint32_t y = 0; y < texture.GetHeight(); ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * pitch;
            for (uint32_t x = 0; x < texture.GetWidth(); ++x) {
                uint32_t texel = 0;
                std::memcpy(&texel, row + x * (wide ? 4 : 2), wide ? 4 : 2);
                texels.push_back(texel);
            }
        }
        texture.UnlockRect(index);
        return texels;
    }

    // The frame number a 32-bit movie texture shows for a video of that size.
    static int ShownFrame(GxTextureMovie& texture, int width, int height) {
        const std::vector<uint32_t> texels = Shown(texture);
        if (texels.empty()) return -2;
        const uint32_t stride = texture.GetWidth();
        return GxTestMovieFrameNumber([&](int x, int y) { return texels[y * stride + x] & 0xFFFFFF; }, width,
                                      height);
    }

    GxTestGameFolder game;
    GxFakeClock clock;
    GxTestPullMixer pull;
    GxTestLogCapture log;
    GxMovieManager manager;
    std::vector<std::unique_ptr<GxTextureMovie>> textures;
};
