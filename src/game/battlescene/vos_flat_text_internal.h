// What the battle scene's flat 2D layers (the overlays, the count lines) share:
// a draw scene of their own with point filtering, and a bitmap-font text.
#pragma once

#include <cstdint>

#include "core/fonts.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "platform/sys/wide_string.h"

// Opens a scene with the render state reset and point filtering, and ends it.
class VosFlatScene {
public:
    VosFlatScene() : m_Open(GxGraphics::BeginScene()) {
        if (!m_Open) return;
        GxGraphics::ResetRenderState();
        GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    }
    ~VosFlatScene() {
        if (m_Open) GxGraphics::EndScene();
    }
    VosFlatScene(const VosFlatScene&) = delete;
    VosFlatScene& operator=(const VosFlatScene&) = delete;
    bool IsOpen() const { return m_Open; }

private:
    bool m_Open;
};

// A text of bitmap font `fontIndex` with its top-left at (x, y): scale 1,
// specular 0, blend mode 0; nothing without the font.
inline void VosDrawFlatText(const GxWString& text, int32_t fontIndex, float x, float y, uint32_t argb) {
    GxFontData* font = GxGetBitmapFont(fontIndex);
    if (font == nullptr) return;
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    GxGraphics::DrawString(text.c_str(), font, at, argb, 0, 0);
}
