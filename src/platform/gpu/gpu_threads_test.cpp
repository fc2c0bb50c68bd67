// Resources made, filled and released on worker threads while the render
// thread uses them: the CPU copy serves the workers, OpenGL stays on the
// render thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "support/platform/gpu_test_device.h"

namespace {

void FillWith(GxGpuTexture* texture, uint32_t value) {
    GxGpuSurfaceDesc desc;
    ASSERT_EQ(kGxGpuOk, texture->GetLevelDesc(0, &desc));
    GxGpuLockedRect locked;
    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, nullptr, 0));
    for (uint32_t y = 0; y < desc.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < desc.width; ++x) row[x] = value;
    }
    ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));
}

class GpuThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Test = GxGpuTestDevice::Create(32, 32);
        ASSERT_NE(m_Test, nullptr);
        ASSERT_EQ(kGxGpuOk,
                  Dev().CreateRenderTarget(32, 32, GxGpuFormat::A8R8G8B8, 0, 0, false, m_Target.Out()));
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, m_Target.Get()));
    }

    GxGpuDevice& Dev() { return m_Test->Device(); }

    // Copies level 0 of a texture over the render target and reads it back.
    std::vector<uint32_t> Show(GxGpuTexture* texture) {
        GxGpuRef<GxGpuSurface> level;
        EXPECT_EQ(kGxGpuOk, texture->GetSurfaceLevel(0, level.Out()));
        EXPECT_EQ(kGxGpuOk, Dev().StretchRect(level.Get(), nullptr, m_Target.Get(), nullptr,
                                              GxGpuTextureFilter::Point));
        return m_Test->ReadPixels32(m_Target.Get());
    }

    std::unique_ptr<GxGpuTestDevice> m_Test;
    GxGpuRef<GxGpuSurface> m_Target;
};

TEST_F(GpuThreadsTest, ManagedTextureFilledOnAWorkerDrawsOnTheRenderThread) {
    GxGpuTexture* made = nullptr;
    std::thread worker([&] {
        ASSERT_EQ(kGxGpuOk,
                  Dev().CreateTexture(32, 32, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, &made));
        FillWith(made, 0xFF5A6B7C);
        made->PreLoad();  // off the render thread: nothing happens, the upload waits
    });
    worker.join();
    ASSERT_NE(made, nullptr);
    GxGpuRef<GxGpuTexture> texture = GxGpuRef<GxGpuTexture>::Adopt(made);
    EXPECT_EQ(Show(texture.Get()), std::vector<uint32_t>(32 * 32, 0xFF5A6B7C));

    // A second fill on another thread after the first upload reaches the GPU too.
    std::thread again([&] { FillWith(texture.Get(), 0xFF010203); });
    again.join();
    EXPECT_EQ(Show(texture.Get()), std::vector<uint32_t>(32 * 32, 0xFF010203));
}

// A picture filled once gives up its CPU copy when uploaded: a worker's lock is
// refused from then on, a lock on the render thread reads the pixels back,
// and the texture keeps its copy (and takes workers' fills) again after that.
TEST_F(GpuThreadsTest, ReleasedCpuCopyComesBackFromTheGpuOnTheRenderThread) {
    GxGpuRef<GxGpuTexture> texture;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateTexture(32, 32, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, texture.Out()));
    std::thread filler([&] { FillWith(texture.Get(), 0xFF5A6B7C); });
    filler.join();
    ASSERT_TRUE(texture->ReleaseCpuCopyOnceUploaded());
    EXPECT_EQ(Show(texture.Get()), std::vector<uint32_t>(32 * 32, 0xFF5A6B7C));

    GxGpuResult refused = kGxGpuOk;
    std::thread worker([&] {
        GxGpuLockedRect locked;
        refused = texture->LockRect(0, &locked, nullptr, kGxGpuLockReadOnly);
    });
    worker.join();
    EXPECT_EQ(refused, kGxGpuErrInvalidCall);

    GxGpuLockedRect locked;
    const GxGpuRect pixel{3, 5, 4, 6};
    ASSERT_EQ(kGxGpuOk, texture->LockRect(0, &locked, &pixel, 0));
    EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0xFF5A6B7Cu);
    *static_cast<uint32_t*>(locked.bits) = 0xFF010203u;
    ASSERT_EQ(kGxGpuOk, texture->UnlockRect(0));
    std::vector<uint32_t> expected(32 * 32, 0xFF5A6B7C);
    expected[5 * 32 + 3] = 0xFF010203u;
    EXPECT_EQ(Show(texture.Get()), expected);

    std::thread again([&] { FillWith(texture.Get(), 0xFF112233); });
    again.join();
    EXPECT_EQ(Show(texture.Get()), std::vector<uint32_t>(32 * 32, 0xFF112233));
}

TEST_F(GpuThreadsTest, OnlyManagedTexturesOfReadableFormatsReleaseTheirCopy) {
    struct Case {
        GxGpuPool pool;
        uint32_t usage;
        GxGpuFormat format;
        bool releases;
    };
    const Case cases[] = {
        {GxGpuPool::Managed, 0, GxGpuFormat::A8R8G8B8, true},
        {GxGpuPool::SystemMem, 0, GxGpuFormat::A8R8G8B8, false},
        {GxGpuPool::Default, kGxGpuUsageDynamic, GxGpuFormat::A8R8G8B8, false},
    };
    for (const Case& c : cases) {
        GxGpuRef<GxGpuTexture> texture;
        ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(8, 8, 1, c.usage, c.format, c.pool, texture.Out()));
        EXPECT_EQ(texture->ReleaseCpuCopyOnceUploaded(), c.releases) << static_cast<int>(c.pool);
    }
}

TEST_F(GpuThreadsTest, TextureReleasedByAWorkerWhileBoundStaysUntilUnbound) {
    GxGpuTexture* texture = nullptr;
    ASSERT_EQ(kGxGpuOk, Dev().CreateTexture(8, 8, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, &texture));
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, texture));
    texture->PreLoad();  // now it has an OpenGL object
    std::thread worker([&] { EXPECT_EQ(texture->Release(), 1u); });
    worker.join();
    GxGpuRef<GxGpuTexture> bound;
    ASSERT_EQ(kGxGpuOk, Dev().GetTexture(0, bound.Out()));
    EXPECT_EQ(bound.Get(), texture);
    bound.Reset();
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));  // the last reference: freed here
    EXPECT_EQ(kGxGpuOk, Dev().BeginScene());            // its OpenGL object is deleted here
    EXPECT_EQ(kGxGpuOk, Dev().EndScene());
}

// Two workers create, fill and release textures and keep rewriting a shared
// one, while the render thread uploads and copies whatever it is given. Under
// the sanitizers this shows the sharing is sound; the shared texture never
// shows a half-written picture.
TEST_F(GpuThreadsTest, WorkersAndRenderThreadShareResourcesSafely) {
    constexpr int kRounds = 60;
    GxGpuRef<GxGpuTexture> shared;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateTexture(32, 32, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, shared.Out()));
    FillWith(shared.Get(), 0xFF000000);

    std::mutex sharedMutex;
    std::mutex queueMutex;
    std::deque<GxGpuTexture*> handedOver;  // each with one reference for the render thread
    std::atomic<int> running{2};
    auto work = [&](uint32_t seed) {
        struct Done {
            std::atomic<int>& count;
            ~Done() { --count; }
        } done{running};
        for (int round = 0; round < kRounds; ++round) {
            const uint32_t value = 0xFF000000u | (seed << 16) | static_cast<uint32_t>(round);
            GxGpuTexture* texture = nullptr;
            const bool dynamic = round % 2 == 1;
            ASSERT_EQ(kGxGpuOk,
                      Dev().CreateTexture(16, 16, 1, dynamic ? kGxGpuUsageDynamic : 0, GxGpuFormat::A8R8G8B8,
                                          dynamic ? GxGpuPool::Default : GxGpuPool::Managed, &texture));
            FillWith(texture, value);
            if (round % 3 == 0) {
                texture->Release();  // made and dropped on the worker
            } else {
                std::lock_guard<std::mutex> lock(queueMutex);
                handedOver.push_back(texture);
            }
            // Workers take turns on the shared texture, as the engine's
            // resource lock makes them: a second lock would be refused.
            std::lock_guard<std::mutex> turn(sharedMutex);
            FillWith(shared.Get(), value);
        }
    };
    std::thread a(work, 1);
    std::thread b(work, 2);

    int frames = 0;
    while (running > 0 || frames == 0) {
        GxGpuTexture* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (!handedOver.empty()) {
                next = handedOver.front();
                handedOver.pop_front();
            }
        }
        ASSERT_EQ(kGxGpuOk, Dev().BeginScene());
        ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, shared.Get()));
        shared->PreLoad();
        if (next) {
            ASSERT_EQ(kGxGpuOk, Dev().SetTexture(1, next));
            next->Release();  // the binding keeps it until the next frame
            next->PreLoad();
        }
        ASSERT_EQ(kGxGpuOk, Dev().Clear(0, nullptr, kGxGpuClearTarget, 0, 1.0f, 0));
        ASSERT_EQ(kGxGpuOk, Dev().EndScene());
        const std::vector<uint32_t> seen = Show(shared.Get());
        ASSERT_EQ(seen.size(), 32u * 32u);
        for (uint32_t p : seen) ASSERT_EQ(p, seen[0]) << "frame " << frames;
        ++frames;
    }
    a.join();
    b.join();
    for (GxGpuTexture* texture : handedOver) texture->Release();
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(1, nullptr));

    // The shared texture ends as the last complete fill.
    const std::vector<uint32_t> pixels = Show(shared.Get());
    ASSERT_EQ(pixels.size(), 32u * 32u);
    for (uint32_t p : pixels) ASSERT_EQ(p, pixels[0]);
    EXPECT_EQ(pixels[0] & 0xFFFF, static_cast<uint32_t>(kRounds - 1));
}

}  // namespace
