/*
 * Makes and releases the 1280x720 off-screen targets and fills the transition target, either by
 * drawing the task tree again or by copying the frame last shown. The rule wipe, the fading
 * picture and the save thumbnail are all derived from that one target, so a later capture replaces
 * what an earlier one left there. The wipe and the thumbnail work on the CPU and read the target's
 * memory copy, which needs TransferRenderTargetToMemory after the capture. GetTarget is the gate
 * in front of these operations: a missing or unsuitable target makes them do nothing or return
 * false. The free functions at the end forward to the single instance.
 */
#include "core/frame_render_targets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/byte_order.h"
#include "graphics/draw.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/render_target.h"
#include "graphics/texture_factory.h"

namespace {

// Indexed by target number, so the order must follow kFrameBuffer, kSceneTransit, kSpareBuffer.
constexpr const GxWChar* kTargetNames[GxFrameRenderTargets::kTargetCount] = {
    u"rt_framebuf.png", u"rt_scenetransit.png", u"rt_tempbuf.png"};
const GxRect kLogicalViewport{0, 0, GxFrameRenderTargets::kWidth, GxFrameRenderTargets::kHeight};

// Both formats store blue, green, red and then a fourth byte, the layout the pixel loops rely on
// with their offsets 0, 1 and 2.
bool Is32Bit(GxGpuFormat format) {
    return format == GxGpuFormat::A8R8G8B8 || format == GxGpuFormat::X8R8G8B8;
}

// A locked picture of at least 1280x720 in a 32-bit format, unlocked when it goes.
class LockedPicture {
public:
    // Callers pass either a texture or a surface and null for the other. With both null the
    // description counts as failed, and the object stays unlocked; IsLocked must be asked before
    // Bits.
    LockedPicture(GxGpuTexture* texture, GxGpuSurface* surface, bool readOnly) {
        GxGpuSurfaceDesc desc;
        const GxGpuResult got = texture ? texture->GetLevelDesc(0, &desc)
                                        : (surface ? surface->GetDesc(&desc) : kGxGpuErrInvalidCall);
        if (GxGpuFailed(got) || !Is32Bit(desc.format) ||
            desc.width < static_cast<uint32_t>(kLogicalViewport.right) ||
            desc.height < static_cast<uint32_t>(kLogicalViewport.bottom))
            return;
        // Just the top-left 1280x720 part is locked, so a larger picture is accepted too; rows
        // must then be stepped by Pitch, not by width x 4.
        const GxGpuRect rect{0, 0, kLogicalViewport.right, kLogicalViewport.bottom};
        const uint32_t flags = readOnly ? kGxGpuLockReadOnly : 0;
        const GxGpuResult locked = texture ? texture->LockRect(0, &m_Locked, &rect, flags)
                                           : surface->LockRect(&m_Locked, &rect, flags);
        if (GxGpuFailed(locked)) return;
        // The pointers are set after the lock succeeded, so the destructor never unlocks something
        // that was not locked.
        m_Texture = texture;
        m_Surface = surface;
    }
    ~LockedPicture() {
        if (m_Texture) m_Texture->UnlockRect(0);
        if (m_Surface) m_Surface->UnlockRect();
    }
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    bool IsLocked() const { return m_Texture || m_Surface; }
    uint8_t* Bits() const { return static_cast<uint8_t*>(m_Locked.bits); }
    int32_t Pitch() const { return m_Locked.pitch; }

private:
    // Plain pointers that hold no reference: the caller's GxGpuRef must outlive this object, or
    // the unlock would reach a released resource.
    GxGpuTexture* m_Texture = nullptr;
    GxGpuSurface* m_Surface = nullptr;
    GxGpuLockedRect m_Locked;
};

}  // namespace

// ---------------------------------------------------------------------------
// Pixel arithmetic

void GxRuleWipePixels(const uint8_t* captured, int32_t capturedPitch, const uint8_t* rule, int32_t rulePitch,
                      uint8_t* target, int32_t targetPitch, int32_t width, int32_t height, float progress) {
    // A progress outside 0..1 (or not a number) would not fit the arithmetic.
    const float held = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    // t runs from 0 to 510: 255 steps for the range of rule values and 255 more for each pixel's
    // own fade, so that even a white rule pixel is fully gone at progress 1.
    const auto t = static_cast<int32_t>(held * 510.0f);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = captured + static_cast<ptrdiff_t>(y) * capturedPitch;
        const uint8_t* ruleRow = rule + static_cast<ptrdiff_t>(y) * rulePitch;
        uint8_t* to = target + static_cast<ptrdiff_t>(y) * targetPitch;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t red = ruleRow[x * 4 + 2];
            // At progress 0.75 t is 382: red 128 gives 128 - 382 + 255 = 1, red 255 gives 128, and
            // red 0 gives -127, held to 0. Without the clamp a negative value would spill into the
            // shifted word.
            const auto alpha = static_cast<uint32_t>(std::clamp(red - t + 255, 0, 255));
            // The capture's own alpha is dropped; the rule alone decides how transparent the
            // result is.
            const uint32_t colour = GxLoadLE<uint32_t>(from + x * 4) & 0x00FFFFFFu;
            GxStoreLE<uint32_t>(to + x * 4, alpha << 24 | colour);
        }
    }
}

// The source must hold 1280x720 pixels and the output 160 x 90 words, as neither size is checked
// here.
void GxThumbnailPixels(const uint8_t* captured, int32_t pitch, uint32_t* thumbnail) {
    for (int32_t by = 0; by < GxFrameRenderTargets::kThumbnailHeight; ++by) {
        for (int32_t bx = 0; bx < GxFrameRenderTargets::kThumbnailWidth; ++bx) {
            // A sum reaches at most 64 x 255 = 16320, far inside 32 bits.
            uint32_t blue = 0;
            uint32_t green = 0;
            uint32_t red = 0;
            for (int32_t y = 0; y < 8; ++y) {
                // Block by starts at row by * 8, and block bx at byte bx * 32, eight pixels of
                // four bytes.
                const uint8_t* row = captured + static_cast<ptrdiff_t>(by * 8 + y) * pitch + bx * 8 * 4;
                for (int32_t x = 0; x < 8; ++x) {
                    blue += row[x * 4];
                    green += row[x * 4 + 1];
                    red += row[x * 4 + 2];
                }
            }
            // The division truncates: 32 pixels of 255 among 64 give 8160 / 64 = 127. The source's
            // fourth byte is ignored, so an X8R8G8B8 picture works as well.
            thumbnail[by * GxFrameRenderTargets::kThumbnailWidth + bx] =
                0xFF000000u | (red / 64) << 16 | (green / 64) << 8 | (blue / 64);
        }
    }
}

void GxClearScreen(uint32_t argb, float depth, uint32_t stencil) {
    GxGpuDevice* device = GxGraphics::Device();
    if (!device) return;
    GxGpuRef<GxGpuSurface> depthStencil;
    device->GetDepthStencilSurface(depthStencil.Out());
    // Under Direct3D 9 rules a clear that names a depth or stencil buffer fails when none is
    // bound, and the colour would then stay uncleared as well.
    const uint32_t flags =
        depthStencil ? kGxGpuClearTarget | kGxGpuClearZBuffer | kGxGpuClearStencil : kGxGpuClearTarget;
    GxGraphics::Clear(flags, argb, depth, stencil, nullptr);
}

void GxDrawTargetQuad(GxTexture* target, float left, float top, float right, float bottom) {
    if (!target) return;
    const std::array<GxVector2, 4> corners = {GxVector2(left, top), GxVector2(left, bottom),
                                              GxVector2(right, bottom), GxVector2(right, top)};
    // The texture coordinates are worked out from the picture's size instead of being fixed at 1,
    // so the quad does not depend on the texture being exactly 1280x720.
    const GxFRect uv{0.0f, 0.0f, target->ToU(static_cast<float>(GxFrameRenderTargets::kWidth)),
                     target->ToV(static_cast<float>(GxFrameRenderTargets::kHeight))};
    GxGraphics::DrawTextureQuad(target, corners, uv, nullptr, nullptr, 2);
}

void GxBlendOverBlackInPlace(float width, float height) {
    GxGpuDevice* device = GxGraphics::Device();
    // A target opaque everywhere is its own picture over black: a software
    // rasterizer would spend a whole screen's blending on nothing.
    if (!device || device->IsTargetAlphaOpaque()) return;
    GxGraphics::ResetRenderState();
    // Blend mode 2 over black: colour x alpha + black x (1 - alpha); the
    // alpha takes the larger of the two (the blend's alpha operation is the
    // maximum), which is black's opaque one. Here the destination's alpha
    // scales its own colour, and the quad's opaque alpha wins the maximum.
    // No texture is bound: the stage gives the quad's colour.
    GxGraphics::SetBlendMode(0, 2);
    // These two factors must follow SetBlendMode, as they replace part of mode 2. The result is
    // quad x 0 + target x target alpha: 0x80FF8040 becomes about 0xFF804020.
    GxGraphics::SetRenderState(kGxGpuRsSrcBlend, kGxGpuBlendZero);
    GxGraphics::SetRenderState(kGxGpuRsDestBlend, kGxGpuBlendDestAlpha);
    // Opaque black corners in fan order, giving the triangles 0-1-2 and 0-2-3. The black adds no
    // colour; its alpha 0xFF is what makes the target opaque.
    const GxVertex2D quad[4] = {{0.0f, 0.0f, 0.0f, 1.0f, 0xFF000000u, 0, 0.0f, 0.0f},
                                {0.0f, height, 0.0f, 1.0f, 0xFF000000u, 0, 0.0f, 0.0f},
                                {width, height, 0.0f, 1.0f, 0xFF000000u, 0, 0.0f, 0.0f},
                                {width, 0.0f, 0.0f, 1.0f, 0xFF000000u, 0, 0.0f, 0.0f}};
    device->SetFVF(kGxFvf2D);
    device->DrawPrimitiveUP(GxGpuPrimitiveType::TriangleFan, 2, quad, sizeof(GxVertex2D));
    // Mode 2 is set again because its factors were changed directly above; later draws in the
    // caller's scene would otherwise go on scaling by the target's alpha.
    GxGraphics::SetBlendMode(0, 2);
}

// ---------------------------------------------------------------------------
// GxFrameRenderTargets

GxFrameRenderTargets::GxFrameRenderTargets() = default;

// Targets and post effects have separate lifetimes, and Release leaves the effects loaded. The
// targets are raw factory references, so nothing else would give them back.
GxFrameRenderTargets::~GxFrameRenderTargets() {
    Release();
    ReleasePostEffects();
}

bool GxFrameRenderTargets::Create(const GxSystemConfig& config) {
    Release();
    bool made = true;
    for (int32_t n = 0; n < kTargetCount; ++n) {
        m_Targets[n] =
            GxGetTextureFactory().Create(config.m_DirModelTextures + kTargetNames[n], GXTEX_RENDERTARGET,
                                         kWidth, kHeight, 0, GxGraphics::GetRenderTargetFormat(), 1, true);
        // Testing made last keeps the loop going after a failure: the remaining targets are still
        // made, and the result stays false. A partly made set is usable, since GetTarget checks
        // each target by itself.
        made = m_Targets[n] && m_Targets[n]->HasTexture() && made;
    }
    // The depth-stencil surface takes the frame target's real size, because Direct3D 9 wants it at
    // least as large as the render target it is bound with. The logical size stands in when there
    // is no frame target.
    const uint32_t width = m_Targets[kFrameBuffer] ? m_Targets[kFrameBuffer]->GetImageWidth() : kWidth;
    const uint32_t height = m_Targets[kFrameBuffer] ? m_Targets[kFrameBuffer]->GetImageHeight() : kHeight;
    m_DepthStencil.CreateDepthStencil(u"GlobalDepthStencil", width, height,
                                      GxGraphics::GetDepthStencilFormat(), kGxGpuMultiSampleNone, 0);
    // 160 x 90 x 4 = 57600 bytes. CaptureThumbnail compares against this size to tell whether the
    // buffer exists.
    m_Thumbnail.Allocate(static_cast<uint32_t>(kThumbnailWidth * kThumbnailHeight * 4));
    return made;
}

void GxFrameRenderTargets::Release() {
    for (GxTexture*& target : m_Targets) {
        if (target) GxGetTextureFactory().Release(target);
        // Nulling each pointer lets Release run again, as Create and the destructor do, without
        // giving a reference back twice.
        target = nullptr;
    }
    m_DepthStencil.Release();
    m_RuleSurface.Release();
    m_Thumbnail.Free();
    // Without this, targets made anew would be taken for the frame shown before, and
    // CopyShownFrame would copy a picture nobody has drawn.
    m_ShownFrame = ShownFrame::None;
}

void GxFrameRenderTargets::CreatePostEffects(const GxSystemConfig& config) {
    ReleasePostEffects();
    m_MonoColor = std::make_unique<GxPostEffect>();
    // The result of loading is not looked at here; GetBicubic asks IsLoaded each time, so an
    // effect that failed to load is never handed out.
    m_MonoColor->Load(config.m_DirModelShaders + u"pe_monocolor");
    m_Bicubic = std::make_unique<GxPostEffect_Bicubic>();
    m_Bicubic->Load(config.m_DirModelShaders + u"pe_bicubic");
}

void GxFrameRenderTargets::ReleasePostEffects() {
    m_MonoColor.reset();
    m_Bicubic.reset();
}

GxPostEffect_Bicubic* GxFrameRenderTargets::GetBicubic() {
    return m_Bicubic && m_Bicubic->IsLoaded() ? m_Bicubic.get() : nullptr;
}

GxTexture* GxFrameRenderTargets::GetTarget(int32_t n) {
    // The range test comes first, since the later conditions index m_Targets with n. The pointer
    // returned stays owned by this object and ends with Release.
    if (n < 0 || n >= kTargetCount || !m_Targets[n] || !m_Targets[n]->HasTexture()) return nullptr;
    GxTexture* target = m_Targets[n];
    if (target->GetImageWidth() != static_cast<uint32_t>(kWidth) ||
        target->GetImageHeight() != static_cast<uint32_t>(kHeight) || !Is32Bit(target->GetFormat()))
        return nullptr;
    return target;
}

// The address returned is that of the one member surface, so the next load replaces the rule for
// every holder. It is never null, even if the file fails to load; ComposeRuleTransition finds out
// when it locks.
GxSurface* GxFrameRenderTargets::LoadTransitionRule(const GxWChar* file) {
    if (file && file[0] != 0) {
        m_RuleSurface.CreateFromFile(file, GxGpuFormat::A8R8G8B8, 0);
    } else {
        // An empty rule is black, which turns the wipe into an even fade: at progress 0.25 t is
        // 127 and each pixel gets alpha 128; from 0.5 on nothing is left.
        m_RuleSurface.CreateScratch(GxWString(), kWidth, kHeight, GxGpuFormat::A8R8G8B8);
    }
    return &m_RuleSurface;
}

// Needs a rule from LoadTransitionRule and an up-to-date memory copy of the transition target; an
// old copy would be wiped just the same, without any error.
void GxFrameRenderTargets::ComposeRuleTransition(GxTexture* target, float progress) {
    GxTexture* transit = GetTarget(kSceneTransit);
    if (!transit || !target) return;
    GxGpuRef<GxGpuTexture> captured;
    GxGpuRef<GxGpuTexture> written;
    GxGpuRef<GxGpuSurface> rule;
    transit->GetMemoryTexture(captured.Out());
    target->AcquireD3DTexture(written.Out());
    // The three references are declared before the locks, so they are destroyed after them and
    // every unlock still finds its resource alive.
    m_RuleSurface.AcquireD3DSurface(rule.Out());
    // Each is checked for its size and format before anything is locked.
    const LockedPicture from(captured.Get(), nullptr, true);
    if (!from.IsLocked()) return;
    const LockedPicture ruleBits(nullptr, rule.Get(), true);
    if (!ruleBits.IsLocked()) return;
    // The target is locked last and is the one lock taken for writing, so an unusable capture or
    // rule leaves its pixels as they were.
    const LockedPicture to(written.Get(), nullptr, false);
    if (!to.IsLocked()) return;
    GxRuleWipePixels(from.Bits(), from.Pitch(), ruleBits.Bits(), ruleBits.Pitch(), to.Bits(), to.Pitch(),
                     kWidth, kHeight, progress);
}

void GxFrameRenderTargets::CaptureThumbnail() {
    GxTexture* transit = GetTarget(kSceneTransit);
    if (!transit || m_Thumbnail.GetSize() != static_cast<uint32_t>(kThumbnailWidth * kThumbnailHeight * 4))
        return;
    GxGpuRef<GxGpuTexture> captured;
    transit->GetMemoryTexture(captured.Out());
    const LockedPicture from(captured.Get(), nullptr, true);
    if (!from.IsLocked()) return;
    // The averages are made as whole words first and then stored byte by byte in little-endian
    // order, which fixes the buffer's layout as blue, green, red, alpha on any machine.
    std::vector<uint32_t> words(static_cast<size_t>(kThumbnailWidth * kThumbnailHeight));
    GxThumbnailPixels(from.Bits(), from.Pitch(), words.data());
    for (size_t i = 0; i < words.size(); ++i) GxStoreLE<uint32_t>(m_Thumbnail.GetData() + i * 4, words[i]);
}

bool GxFrameRenderTargets::CaptureScene(GxCore& core) {
    GxTexture* transit = GetTarget(kSceneTransit);
    // The target is pushed before the render set changes, so a refused push returns with nothing
    // to undo. From here to the pop there must be no early return.
    if (!transit || !GxGraphics::PushRenderTarget(0, transit, &m_DepthStencil, &kLogicalViewport))
        return false;
    // The capture fills and draws the second render set; the frame's own lists keep their entries.
    core.SetCurrentRenderSet(1);
    // Entries left in the second set would be drawn into the capture along with the scene.
    core.ClearRenderLists();
    if (GxTaskManage* manager = core.GetTaskManage()) manager->SubmitDrawAll(0, 0);
    core.DrawRenderLists();
    // Emptied while set 1 is still current; after the switch back this call would wipe the frame's
    // own lists.
    core.ClearRenderLists();
    // Set 0 is selected whatever was current before, so a caller working in another set has to
    // select it again.
    core.SetCurrentRenderSet(0);
    return GxGraphics::PopRenderTarget(0);
}

bool GxFrameRenderTargets::CopyShownFrame() {
    GxGpuDevice* device = GxGraphics::Device();
    GxTexture* transit = GetTarget(kSceneTransit);
    if (!device || !transit) return false;
    GxGpuRef<GxGpuSurface> shown;
    switch (m_ShownFrame) {
        case ShownFrame::FrameTarget:
            // If the frame target is gone, shown stays null and the check after the switch returns
            // false.
            if (GxTexture* frame = GetTarget(kFrameBuffer)) frame->GetSurface(shown.Out());
            break;
        case ShownFrame::BackBuffer:
            device->GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, shown.Out());
            break;
        case ShownFrame::None:
            return false;
    }
    GxGpuSurfaceDesc desc;
    // The size must match exactly, unlike the at-least test of LockedPicture. A back buffer of
    // 1920x1080, for instance, is refused, and the caller falls back to drawing the scene.
    if (!shown || GxGpuFailed(shown->GetDesc(&desc)) || !Is32Bit(desc.format) ||
        desc.width != static_cast<uint32_t>(kWidth) || desc.height != static_cast<uint32_t>(kHeight))
        return false;
    GxGpuRef<GxGpuSurface> captured;
    transit->GetSurface(captured.Out());
    const GxGpuRect whole{0, 0, kWidth, kHeight};
    // Equal rectangles and point filtering copy the picture pixel for pixel, with no resampling.
    if (!captured || GxGpuFailed(device->StretchRect(shown.Get(), &whole, captured.Get(), &whole,
                                                     GxGpuTextureFilter::Point)))
        return false;
    // The blend works on the copy, so the frame target keeps its translucent pixels. A back buffer
    // picture skips this step, being composed already.
    if (m_ShownFrame == ShownFrame::FrameTarget &&
        GxGraphics::PushRenderTarget(0, transit, &m_DepthStencil, &kLogicalViewport)) {
        // The frame target's translucent pixels were shown over the black the
        // frame composes it onto.
        if (GxGraphics::BeginScene()) {
            GxBlendOverBlackInPlace(static_cast<float>(kWidth), static_cast<float>(kHeight));
            GxGraphics::EndScene();
        }
        // The pop pairs with the push in the condition and runs even when BeginScene failed;
        // otherwise the transition target would stay bound.
        GxGraphics::PopRenderTarget(0);
    }
    return true;
}

bool GxFrameRenderTargets::CaptureShownThumbnail() {
    GxTexture* transit = GetTarget(kSceneTransit);
    // The order matters: the copy fills the target on the device, the transfer brings it to
    // memory, and the reduction reads it there. A picture captured earlier for a transition is
    // overwritten.
    if (!transit || !CopyShownFrame() || !transit->TransferRenderTargetToMemory()) return false;
    CaptureThumbnail();
    return true;
}

void GxFrameRenderTargets::ClearScreen(uint32_t argb, float depth, uint32_t stencil) {
    GxClearScreen(argb, depth, stencil);
}

void GxFrameRenderTargets::CaptureSceneForTransit() {
    CaptureScene(*GxCore::GetInstance());
}

void GxFrameRenderTargets::CaptureShownFrameForTransit() {
    // With no usable shown frame the scene is drawn as it stands now, which may already differ
    // from what the player last saw.
    if (!CopyShownFrame()) CaptureScene(*GxCore::GetInstance());
}

void GxFrameRenderTargets::DrawTransitImage(int32_t alpha) {
    GxTexture* transit = GetTarget(kSceneTransit);
    // It opens a scene of its own, so it must be called outside any other BeginScene and EndScene
    // pair.
    if (!transit || !GxGraphics::BeginScene()) return;
    GxGraphics::ResetRenderState();
    // Without the clamp the shift would lose the high bits: 256 << 24 is 0 in 32 bits, making an
    // over-full fade vanish.
    const auto a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    GxGraphics::DrawTexture(transit, GxSpritePlacement{}, GxFRect{0.0f, 0.0f, kWidth, kHeight}, GxVector2(),
                            a << 24 | 0x00FFFFFFu, 0, 2);
    GxGraphics::EndScene();
}

// ---------------------------------------------------------------------------

GxFrameRenderTargets& GxGetFrameRenderTargets() {
    // Never destroyed: its resources are released at shut-down, and the
    // resource registry it would unregister from may be gone at exit.
    static auto* targets = new GxFrameRenderTargets;
    return *targets;
}

// The core must exist first, as its configuration names the folder. Calling this again replaces
// the targets, and pointers taken from GetTarget before are then stale.
bool GxCreateFrameRenderTargets() {
    return GxGetFrameRenderTargets().Create(GxCore::GetInstance()->GetSystemConfigOrDefaults());
}

// The post effects stay loaded; GxReleasePostEffects ends those.
void GxReleaseFrameRenderTargets() {
    GxGetFrameRenderTargets().Release();
}

void GxCreatePostEffects() {
    GxGetFrameRenderTargets().CreatePostEffects(GxCore::GetInstance()->GetSystemConfigOrDefaults());
}

void GxReleasePostEffects() {
    GxGetFrameRenderTargets().ReleasePostEffects();
}

GxSurface* GxLoadTransitionRule(const GxWChar* file) {
    return GxGetFrameRenderTargets().LoadTransitionRule(file);
}

void GxComposeRuleTransition(GxTexture* target, float progress) {
    GxGetFrameRenderTargets().ComposeRuleTransition(target, progress);
}

void GxCaptureThumbnail() {
    GxGetFrameRenderTargets().CaptureThumbnail();
}

void GxCaptureSaveThumbnail() {
    if (GxGetFrameRenderTargets().CaptureShownThumbnail()) return;
    // The fallback needs both calls, since GxCaptureThumbnail reads the memory copy that
    // GxCaptureReadableScene refreshes.
    GxCaptureReadableScene();
    GxCaptureThumbnail();
}

void GxCaptureReadableScene() {
    // The capture goes through the core's scene render, but the transfer below uses the single
    // instance. Both mean the same target when that instance is the one given to SetSceneRender.
    GxCore::GetInstance()->CaptureSceneForTransit();
    if (GxTexture* target = GxGetFrameRenderTargets().GetTarget(GxFrameRenderTargets::kSceneTransit))
        target->TransferRenderTargetToMemory();
}
