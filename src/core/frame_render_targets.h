// The frame's off-screen targets. The frame is never drawn straight onto the
// back buffer: the render lists are drawn into a 1280x720 render target, which
// the frame then composes onto the back buffer (core_frame.cpp).
//   GxFrameRenderTargets - the three render-target textures (0 the frame, 1 the
//                          scene transition, 2 a spare), the depth-stencil
//                          surface they share, the rule surface of the rule
//                          wipe, the save thumbnail and the two post effects
//                          (mono colour, bicubic); it also serves the
//                          drawing the scenes ask of the frame (GxSceneRenderBase:
//                          clearing, the capture of the scene or of the frame
//                          shown, the fading picture)
//   GxGetFrameRenderTargets - the program's one instance
//   GxCreateFrameRenderTargets, GxReleaseFrameRenderTargets, GxLoadTransitionRule,
//   GxComposeRuleTransition, GxCaptureThumbnail - its operations by their names
//   GxCaptureReadableScene - the scene captured with its memory copy brought up to date
//   GxCaptureSaveThumbnail - the thumbnail of the frame shown, else of the scene drawn anew
//   GxRuleWipePixels, GxThumbnailPixels - the pixel arithmetic of the rule wipe
//                          and of the thumbnail, on 32-bit ARGB pixels in memory
//   GxClearScreen        - clears the bound target and, when one is bound, the depth-stencil
//   GxDrawTargetQuad, GxBlendOverBlackInPlace - the frame target composed onto
//                          the back buffer, and the same picture made in place
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "core/scene_render.h"
#include "foundation/bin_buffer.h"
#include "graphics/post_effect.h"
#include "graphics/surface.h"
#include "graphics/texture.h"

class GxCore;
class GxSystemConfig;

class GxFrameRenderTargets final : public GxSceneRenderBase {
public:
    static constexpr int32_t kFrameBuffer = 0;
    static constexpr int32_t kSceneTransit = 1;
    static constexpr int32_t kSpareBuffer = 2;
    static constexpr int32_t kTargetCount = 3;
    static constexpr int32_t kWidth = 1280;
    static constexpr int32_t kHeight = 720;
    static constexpr int32_t kThumbnailWidth = kWidth / 8;
    static constexpr int32_t kThumbnailHeight = kHeight / 8;
    // Where the picture of the last frame is, as the player saw it: this
    // frame target, the back buffer the lists went straight onto, or none (no
    // frame drawn yet, or the last pass ran its steps without drawing, so the
    // screen shows less than the scene holds). The core's frame notes it.
    enum class ShownFrame { None, FrameTarget, BackBuffer };

    GxFrameRenderTargets();
    ~GxFrameRenderTargets() override;
    GxFrameRenderTargets(const GxFrameRenderTargets&) = delete;
    GxFrameRenderTargets& operator=(const GxFrameRenderTargets&) = delete;

    // Releases what exists, then takes the three targets from the texture
    // factory (named after the model-texture folder of the configuration) and
    // makes the depth-stencil surface and the thumbnail buffer. A target the
    // device refuses is reported by the texture layer; false then.
    bool Create(const GxSystemConfig& config);
    void Release();

    // Target n when it exists with its 1280x720 picture in a 32-bit format; else null.
    GxTexture* GetTarget(int32_t n);
    GxSurface& GetDepthStencil() { return m_DepthStencil; }
    GxSurface& GetRuleSurface() { return m_RuleSurface; }
    void SetShownFrame(ShownFrame shown) { m_ShownFrame = shown; }
    ShownFrame GetShownFrame() const { return m_ShownFrame; }
    // 160 x 90 words 0xFFRRGGBB, row by row; empty until the targets are made.
    GxBinBuffer& GetThumbnail() { return m_Thumbnail; }

    // Releases what exists, then loads the mono-colour and the bicubic post
    // effects from the shader folder of the configuration; a missing effect is
    // reported by the shader layer and stays unloaded.
    void CreatePostEffects(const GxSystemConfig& config);
    void ReleasePostEffects();
    // The bicubic effect when it is loaded; else null.
    GxPostEffect_Bicubic* GetBicubic();

    // A rule image from the file (a null or empty name: an empty 1280x720 rule).
    GxSurface* LoadTransitionRule(const GxWChar* file);
    // The scene-transition picture into the target with the rule's alpha at
    // the progress (0 to 1); nothing is written unless the captured copy, the
    // target and the rule are each at least 1280x720 in a 32-bit format.
    void ComposeRuleTransition(GxTexture* target, float progress);
    // The scene-transition picture (the caller brought its memory copy up to
    // date) reduced to the thumbnail; nothing when it is missing or too small.
    void CaptureThumbnail();
    // Draws the task tree once more into the scene-transition target, with the
    // core's second render set; false when the target is missing.
    bool CaptureScene(GxCore& core);
    // The frame last shown (GetShownFrame) as the player saw it, into the
    // scene-transition target: its 1280x720 picture copied, and the frame
    // target's picture blended over black there as the frame composed it (the
    // back buffer holds it so already). No scene is drawn again. False,
    // nothing written, when no frame is shown or its picture is not 1280x720
    // in a 32-bit format.
    bool CopyShownFrame();
    // The thumbnail of the frame last shown: CopyShownFrame, read back and
    // reduced; the only wait is for that frame's own drawing. False, the
    // thumbnail untouched, when there is nothing to copy.
    bool CaptureShownThumbnail();

    // GxSceneRenderBase
    void ClearScreen(uint32_t argb, float depth, uint32_t stencil) override;
    void CaptureSceneForTransit() override;
    void CaptureShownFrameForTransit() override;
    void DrawTransitImage(int32_t alpha) override;

private:
    GxTexture* m_Targets[kTargetCount] = {};  // references of the texture factory
    GxSurface m_DepthStencil;
    GxSurface m_RuleSurface;
    GxBinBuffer m_Thumbnail;
    ShownFrame m_ShownFrame = ShownFrame::None;
    std::unique_ptr<GxPostEffect> m_MonoColor;  // nothing in the engine applies it
    std::unique_ptr<GxPostEffect_Bicubic> m_Bicubic;
};

GxFrameRenderTargets& GxGetFrameRenderTargets();

bool GxCreateFrameRenderTargets();
void GxReleaseFrameRenderTargets();
void GxCreatePostEffects();
void GxReleasePostEffects();
GxSurface* GxLoadTransitionRule(const GxWChar* file);
void GxComposeRuleTransition(GxTexture* target, float progress);
void GxCaptureThumbnail();
// The scene drawn into the scene-transition target through the core's scene
// render, with the target's memory copy brought up to date: the rule wipe and
// the thumbnail read the pixels there.
void GxCaptureReadableScene();
// The thumbnail of a save: the frame the player saw last (CaptureShownThumbnail);
// when there is none, the scene drawn anew (GxCaptureReadableScene) reduced.
void GxCaptureSaveThumbnail();

// Each target pixel takes the captured pixel's colour and the alpha
// clamp(rule red - t + 255, 0, 255), t = progress x 510 truncated (progress
// held to 0..1). Pitches are in bytes; pixels are 32-bit words 0xAARRGGBB.
void GxRuleWipePixels(const uint8_t* captured, int32_t capturedPitch, const uint8_t* rule, int32_t rulePitch,
                      uint8_t* target, int32_t targetPitch, int32_t width, int32_t height, float progress);
// The 1280x720 picture as 160x90 block averages of blue, green and red, alpha 0xFF.
void GxThumbnailPixels(const uint8_t* captured, int32_t pitch, uint32_t* thumbnail);

// Clears the bound render target; the depth and stencil too when a
// depth-stencil surface is bound (the back buffer alone has none).
void GxClearScreen(uint32_t argb, float depth, uint32_t stencil);
// Draws the target's 1280x720 picture as one white quad over the rectangle
// (blend mode 2), in the caller's scene.
void GxDrawTargetQuad(GxTexture* target, float left, float top, float right, float bottom);
// The bound target's pixels in the rectangle (0, 0) - (width, height) made what
// GxDrawTargetQuad gives when it draws them onto black: each colour scaled by
// its pixel's alpha, the alpha opaque. A frame drawn straight into the back
// buffer is finished with it, in the caller's scene.
void GxBlendOverBlackInPlace(float width, float height);
