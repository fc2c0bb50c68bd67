// GxSceneRenderBase: the drawing a scene asks of the frame: clearing the screen,
// capturing the scene being left into the scene-transition target (the frame
// the player saw, or the scene drawn anew), and drawing that capture over the
// next scene while it fades in. The frame render targets
// fill it in and put it on the core (GxCore::SetSceneRender); without one,
// scenes keep their timing and draw nothing.
#pragma once

#include <cstdint>

class GxSceneRenderBase {
public:
    virtual ~GxSceneRenderBase() = default;

    // Clears the render target, the depth buffer and the stencil.
    virtual void ClearScreen(uint32_t argb, float depth, uint32_t stencil) = 0;
    // Renders the current scene into the scene-transition render target.
    virtual void CaptureSceneForTransit() = 0;
    // The picture on the screen into the scene-transition render target: the
    // frame shown last, copied; when no frame shows the scene (none drawn
    // yet, or the last pass skipped drawing), the scene rendered anew.
    virtual void CaptureShownFrameForTransit() = 0;
    // In a device scene of its own with the 2D render-state preset: the
    // scene-transition target drawn at (0, 0), source (0, 0, 1280, 720), no
    // rotation, scale 1, white with the given alpha (0 to 255), no specular
    // colour, blend mode 2.
    virtual void DrawTransitImage(int32_t alpha) = 0;
};
