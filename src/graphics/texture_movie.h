// GxTextureMovie: a double-buffered texture that the movie renderer writes
// video frames into while the other buffer is drawn. The renderer, under the
// frame lock, locks the back buffer, writes a frame, unlocks and swaps; the
// drawn texture is always the last completed frame. Device loss and reset and
// the final release take the frame lock too.
//
// It is listed by the texture factory (kind 7) and so derives from GxTexture;
// it keeps its own buffers and overrides what drawing reads.
#pragma once

#include <cstdint>

#include "foundation/object_base.h"
#include "graphics/texture.h"

class GxTextureMovie : public GxTexture {
public:
    GxTextureMovie() = default;
    ~GxTextureMovie() override;

    bool SetAsRenderTarget(uint32_t index) override;
    GxGpuFormat GetFormat() override { return m_Format; }
    GxGpuPool GetPool() override { return m_Pool; }
    uint32_t GetWidth() override { return m_Width; }
    uint32_t GetHeight() override { return m_Height; }
    uint32_t GetImageWidth() override { return m_ImageWidth; }
    uint32_t GetImageHeight() override { return m_ImageHeight; }
    bool IsLocked() override { return m_Locked; }
    GxGpuSurface* GetD3DSurface() override;
    // The current buffer, no reference added.
    GxGpuTexture* GetD3DTexture() override { return m_Buffers[m_Current].Get(); }
    bool HasTexture() override { return static_cast<bool>(m_Buffers[m_Current]); }
    float ToU(float x) override { return x / static_cast<float>(m_Width); }
    float ToV(float y) override { return y / static_cast<float>(m_Height); }
    DrawInfo GetDrawInfo() override {
        return {GetD3DTexture(), static_cast<float>(m_Width), static_cast<float>(m_Height)};
    }

    // The buffer that is not current.
    GxGpuTexture* GetBackTexture() { return m_Buffers[1 - m_Current].Get(); }
    bool IsCurrentFilled() const { return m_Filled[m_Current]; }
    int32_t GetCurrentIndex() const { return m_Current; }
    uint32_t GetUsage() const { return m_Usage; }
    // Format Unknown takes the render-target format. Dynamic buffers when asked
    // and the device offers them, else managed ones. A failure releases what
    // was made.
    bool Create(const GxWString& name, uint32_t width, uint32_t height, GxGpuFormat format,
                uint32_t fillColor, bool dynamic);
    bool FillBuffer(int32_t index, uint32_t color);
    bool LockRect(int32_t index, const GxGpuRect* rect, void** bits, int32_t* pitch, uint32_t* width,
                  uint32_t* height, GxGpuFormat* format, bool readOnly);
    bool UnlockRect(int32_t index);
    // The current buffer counts as filled; the other one becomes current.
    void SwapBuffers();
    GxMutex& GetFrameLock() { return m_FrameLock; }

    void Execute(GxThread*, GxAsyncJobManage*) override {}
    void Release() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    uint64_t GetMemorySize() override;

private:
    GxGpuResult MakeBuffer(int32_t index);
    void FreeBuffers();

    GxMutex m_FrameLock;
    int32_t m_Current = 0;
    GxGpuRef<GxGpuTexture> m_Buffers[2];
    bool m_Filled[2] = {false, false};
    GxGpuFormat m_Format = GxGpuFormat::Unknown;
    GxGpuPool m_Pool = GxGpuPool::Scratch;
    uint32_t m_FillColor = 0;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    uint32_t m_ImageWidth = 0;
    uint32_t m_ImageHeight = 0;
    uint32_t m_MipLevels = 0;
    bool m_Locked = false;
    uint32_t m_Usage = 0;
};
