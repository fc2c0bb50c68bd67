// Speed of the gpu layer on the machine's OpenGL (Mesa's software renderer
// when run headless): a 1280x720 frame uploaded and presented, and a 1280x720
// render target read back to system memory. Each iteration waits for the GPU,
// so the times include the work, not only its submission.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gpu/headless_window.h"

namespace {

// The device, the textures and the system memory surfaces all take this size, so no copy scales.
// At four bytes a pixel a row is 5,120 bytes and a frame 3,686,400.
constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

// Null means the run is already marked as skipped, so callers just return. Each benchmark makes
// its own device, and no state carries over between them.
std::unique_ptr<GxGpuHeadlessDevice> MakeDevice(benchmark::State& state) {
    auto headless = GxGpuHeadlessDevice::Create(kWidth, kHeight);
    if (!headless) state.SkipWithError("no headless device");
    return headless;
}

// Opaque noise: the product is cut to 32 bits and the top byte forced to 0xFF. Pixel 0 is
// 0xFF000001 for seed 1 and 0xFF000002 for seed 2; the two seeds differ in every pixel.
std::vector<uint32_t> Frame(uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u + seed);
    return pixels;
}

// Expects a frame of kWidth * kHeight pixels. False means that the lock or the unlock failed;
// after a failed lock nothing is written.
bool CopyIn(GxGpuTexture* texture, const std::vector<uint32_t>& frame, uint32_t flags) {
    GxGpuLockedRect locked;
    if (GxGpuFailed(texture->LockRect(0, &locked, nullptr, flags))) return false;
    for (uint32_t y = 0; y < kHeight; ++y) {
        // Rows are copied one by one because the texture steps by its pitch, which may exceed
        // 5,120 bytes, while the frame is packed: row 2 starts at pixel 2,560.
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    &frame[static_cast<size_t>(y) * kWidth], kWidth * 4);
    }
    return GxGpuSucceeded(texture->UnlockRect(0));
}

// A frame written into a texture through a lock, uploaded, copied onto the
// back buffer and presented.
void UploadAndPresent(benchmark::State& state, GxGpuPool pool, uint32_t usage, uint32_t lockFlags) {
    auto headless = MakeDevice(state);
    if (!headless) return;
    GxGpuDevice& device = *headless->device;
    // Declared after the device, so these references are released before it is destroyed.
    GxGpuRef<GxGpuTexture> texture;
    GxGpuRef<GxGpuSurface> level;
    GxGpuRef<GxGpuSurface> backBuffer;
    // The chain stops at the first failure, so the texture is used only once it has been created.
    if (GxGpuFailed(
            device.CreateTexture(kWidth, kHeight, 1, usage, GxGpuFormat::X8R8G8B8, pool, texture.Out())) ||
        GxGpuFailed(texture->GetSurfaceLevel(0, level.Out())) ||
        GxGpuFailed(device.GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, backBuffer.Out()))) {
        state.SkipWithError("cannot create the frame texture");
        return;
    }
    // Both frames are built before the loop to keep their generation out of the time. Alternating
    // them (0, 1, 0, ...) gives each upload changed pixels.
    const std::vector<uint32_t> frames[2] = {Frame(1), Frame(2)};
    size_t n = 0;
    for (auto _ : state) {
        if (!CopyIn(texture.Get(), frames[n++ & 1], lockFlags) ||
            GxGpuFailed(device.StretchRect(level.Get(), nullptr, backBuffer.Get(), nullptr,
                                           GxGpuTextureFilter::Point)) ||
            GxGpuFailed(device.Present(nullptr, nullptr, nullptr, nullptr))) {
            state.SkipWithError("frame failed");
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
        device.Finish();
    }
}

void BM_UploadAndPresentManaged(benchmark::State& state) {
    UploadAndPresent(state, GxGpuPool::Managed, 0, 0);
}

// Discarding gives up the old contents, which suits CopyIn because it rewrites all 720 rows.
void BM_UploadAndPresentDynamic(benchmark::State& state) {
    UploadAndPresent(state, GxGpuPool::Default, kGxGpuUsageDynamic, kGxGpuLockDiscard);
}

// A frame from system memory straight into the back buffer, then presented.
void BM_UpdateSurfaceAndPresent(benchmark::State& state) {
    auto headless = MakeDevice(state);
    if (!headless) return;
    GxGpuDevice& device = *headless->device;
    GxGpuRef<GxGpuSurface> memory;
    GxGpuRef<GxGpuSurface> backBuffer;
    if (GxGpuFailed(device.CreateOffscreenPlainSurface(kWidth, kHeight, GxGpuFormat::X8R8G8B8,
                                                       GxGpuPool::SystemMem, memory.Out())) ||
        GxGpuFailed(device.GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, backBuffer.Out()))) {
        state.SkipWithError("cannot create the frame surface");
        return;
    }
    // The memory surface is not rewritten between iterations, so the time holds no row copies like
    // those of CopyIn.
    for (auto _ : state) {
        if (GxGpuFailed(device.UpdateSurface(memory.Get(), nullptr, backBuffer.Get(), nullptr)) ||
            GxGpuFailed(device.Present(nullptr, nullptr, nullptr, nullptr))) {
            state.SkipWithError("frame failed");
            break;
        }
        device.Finish();
    }
}

// A drawn render target copied into system memory, as a screen capture does.
void BM_RenderTargetReadback(benchmark::State& state) {
    auto headless = MakeDevice(state);
    if (!headless) return;
    GxGpuDevice& device = *headless->device;
    GxGpuRef<GxGpuTexture> target;
    GxGpuRef<GxGpuSurface> level;
    GxGpuRef<GxGpuSurface> memory;
    // The target must be bound before Clear, which draws into the current target.
    if (GxGpuFailed(device.CreateTexture(kWidth, kHeight, 1, kGxGpuUsageRenderTarget, GxGpuFormat::A8R8G8B8,
                                         GxGpuPool::Default, target.Out())) ||
        GxGpuFailed(target->GetSurfaceLevel(0, level.Out())) ||
        GxGpuFailed(device.CreateOffscreenPlainSurface(kWidth, kHeight, GxGpuFormat::A8R8G8B8,
                                                       GxGpuPool::SystemMem, memory.Out())) ||
        GxGpuFailed(device.SetRenderTarget(0, level.Get())) ||
        GxGpuFailed(device.Clear(0, nullptr, kGxGpuClearTarget, 0xFF336699, 1.0f, 0))) {
        state.SkipWithError("cannot create the render target");
        return;
    }
    // Completes the clear here, so that the first readback does not pay for it.
    device.Finish();
    for (auto _ : state) {
        // With no Finish in this loop, the measure relies on the call returning once the pixels
        // have arrived.
        if (GxGpuFailed(device.GetRenderTargetData(level.Get(), memory.Get()))) {
            state.SkipWithError("readback failed");
            break;
        }
    }
}

}  // namespace

// Wall time counts here, since CPU time of the calling thread would miss work done on the
// renderer's threads.
BENCHMARK(BM_UploadAndPresentManaged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UploadAndPresentDynamic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateSurfaceAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderTargetReadback)->Unit(benchmark::kMillisecond)->UseRealTime();
