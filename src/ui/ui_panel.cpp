// The panels: free-texture, auto-hide, image-set and flip-book.
#include "ui/ui_panel.h"

#include <algorithm>
#include <cstdlib>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "graphics/draw.h"
#include "graphics/texture_factory.h"
#include "graphics/texture_flex.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_state_internal.h"

namespace {

// Pi divided by 180: the actors keep rotations in degrees and the sprite placement takes radians,
// so 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

constexpr GxUIImageMessages kPanelMessages = {u"GxTaskUIPanelIs/ImageSet wasn't Loaded:%s [%s]\n",
                                              u"GxTaskUIPanelIs/Image not found:%s [%s]\n"};
// The second format already carries ".png" after the name, while kPanelMessages has a bare %s
// there. The two LoadImage methods therefore report different names: GxTaskUIPanelIs appends the
// extension itself and GxTaskUIAnimePanelIs does not.
constexpr GxUIImageMessages kAnimeMessages = {u"GxTaskUIAnimePanelIs/ImageSet wasn't Loaded:%s[%s]\n",
                                              u"GxTaskUIAnimePanelIs/Image not found:%s.png[%s]\n"};

}  // namespace

// ---- GxUIFreeTexture ----

void GxUIFreeTexture::TakeModule(const DBUIModuleRecord& record) {
    // The parts are joined without a separator, so "ui/" and "win" give "ui/win.png", and the set
    // name must bring its own slash. An empty image name gives an empty path, which Load takes as
    // "no image" and not as a file called ".png".
    m_ImageName = record.ImageName.empty() ? GxWString() : record.ImageSetName + record.ImageName + u".png";
}

bool GxUIFreeTexture::Load(GxTaskUIBase& widget) {
    bool loaded = false;
    if (!m_ImageName.empty()) {
        GxTextureFlex* texture =
            GxGetTextureFlexFactory().Create(m_ImageName, GXTEX_FILE, 0, 0, GxGpuFormat::A8R8G8B8);
        // Release works on m_Texture and nulls it, so it has to run before the new pointer is
        // stored; the other way round it would give back the texture just created.
        Release();
        m_Texture = texture;
        loaded = texture != nullptr;
        // A file that fails to load makes the widget 0 by 0. An empty name skips this and leaves
        // width and height as they were, though it also returns false.
        widget.SetWidth(loaded ? static_cast<int32_t>(texture->GetImageWidth()) : 0);
        widget.SetHeight(loaded ? static_cast<int32_t>(texture->GetImageHeight()) : 0);
    } else {
        Release();
    }
    GxUIApplyImageSize(widget, nullptr);
    return loaded;
}

void GxUIFreeTexture::Release() {
    // Nulling the pointer afterwards makes a second call harmless, which Load relies on when
    // nothing is held.
    if (m_Texture) GxGetTextureFlexFactory().Release(m_Texture);
    m_Texture = nullptr;
}

// The position comes from the caller, while scale, rotation, pivot, colour and blend mode come
// from the actor's visual. Only the first of the two colours is scaled by imageAlpha.
void GxUIFreeTexture::Draw(const GxTaskActor& actor, float x, float y, int32_t imageAlpha) const {
    if (!m_Texture) return;
    const GxActorVisualParam& visual = actor.GetVisual();
    GxSpritePlacement placement;
    placement.x = x;
    placement.y = y;
    placement.scale = GxVector2(visual.m_Scale.x, visual.m_Scale.y);
    placement.rotation = GxVector3(visual.m_Rot.x * kDegreesToRadians, visual.m_Rot.y * kDegreesToRadians,
                                   visual.m_Rot.z * kDegreesToRadians);
    placement.pivot = GxVector2(visual.m_CenterPos.x, visual.m_CenterPos.y);
    GxUIDrawScope scope;
    GxGraphics::DrawTextureFlex(m_Texture, placement,
                                visual.GetColorARGBScaled(static_cast<float>(imageAlpha)),
                                visual.GetColorARGB(), static_cast<uint32_t>(visual.m_BlendMode));
}

// ---- GxUIPanel ----

template <typename Self>
GxUIPanel<Self>::GxUIPanel(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    // Classes built on these panels, such as the auto-hide and flip-book ones, set their own type
    // again in their constructor bodies. Those run after this one, so the most derived type stays.
    SetTaskType(Self::kUIType);
    m_MouseMoveBlockFlag = true;
}

template <typename Self>
int32_t GxUIPanel<Self>::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    UpdatePanelHover(elapsed);
    return 0;
}

template <typename Self>
int64_t GxUIPanel<Self>::GetNextWake(int64_t frameUs) const {
    // A class derived from Self may do work in its updates that WidgetWake knows nothing of, so it
    // is woken every frame unless it overrides this.
    return IsExactly<Self>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
}

template <typename Self>
void GxUIPanel<Self>::OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) {
    WidgetStepsSlept(us);
}

template <typename Self>
int32_t GxUIPanel<Self>::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    const GxVector3 world = GetWorldPos();
    return EnterOnMove(pos, world, HitTestBounds(world, pos.x, pos.y));
}

template <typename Self>
int32_t GxUIPanel<Self>::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    const GxVector3 world = GetWorldPos();
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestBounds(world, pos.x, pos.y), [] {});
}

template <typename Self>
bool GxUIPanel<Self>::SaveState(GxContentWriterBase& writer) {
    // The cast selects Self's field list even when the object is of a further derived class. Such
    // a class has to save its own fields in an override, as GxTaskUIAutoHidePanelFx does.
    return GxUISaveAfter<GxTaskUIBase>(static_cast<Self&>(*this), writer);
}

template <typename Self>
bool GxUIPanel<Self>::LoadState(GxContentReaderBase& reader) {
    // The image and the hover state belong to the widget as it was before loading and are not in
    // the field lists, so both are dropped; the image then has to come from LoadImage by the
    // loaded name.
    return GxUILoadAfter<GxTaskUIBase>(static_cast<Self&>(*this), reader, [this] {
        ReleaseImage();
        ResetHoverState();
    });
}

// ---- GxTaskUIPanelFx ----

GxTaskUIPanelFx::GxTaskUIPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex)
    : GxUIPanel(parent, taskName, localName, localIndex) {}

GxTaskUIPanelFx::~GxTaskUIPanelFx() = default;

void GxTaskUIPanelFx::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_Texture.TakeModule(record);
}

// Only the name changes here. A texture already held goes on being drawn until LoadImage runs, and
// a missing file shows up there, not in this result.
bool GxTaskUIPanelFx::SetImagePath(const GxWString& path) {
    m_Texture.m_ImageName = path;
    return true;
}

bool GxTaskUIPanelFx::LoadImage() {
    return m_Texture.Load(*this);
}

void GxTaskUIPanelFx::ReleaseImage() {
    m_Texture.Release();
}

int32_t GxTaskUIPanelFx::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!m_Texture.GetTexture() || !IsActiveInScene()) return 0;
    const GxVector3 world = GetWorldPos();
    m_Texture.Draw(*this, world.x, world.y, m_ImageAlpha);
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUIPanelFx::SyncFields(Sync& sync, Self& self) {
    // Saving and loading both run through this one body, which keeps the order of the fields the
    // same in both directions.
    sync.Value("m_ImageName", self.m_Texture.m_ImageName);
    return sync.Ok();
}

// ---- GxTaskUIAutoHidePanelFx ----

GxTaskUIAutoHidePanelFx::GxTaskUIAutoHidePanelFx(GxTaskFolder* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : GxTaskUIPanelFx(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    m_EventBlockFlag = false;
}

GxTaskUIAutoHidePanelFx::~GxTaskUIAutoHidePanelFx() = default;

int32_t GxTaskUIAutoHidePanelFx::Update(int32_t step, int64_t elapsed) {
    // Calls the base widget's update directly, passing over the panel's, so UpdatePanelHover does
    // not run for this class.
    GxTaskUIBase::Update(step, elapsed);
    const GxVector2 cursor = ReadCursor();
    const bool inside = HitTestClient(GetWorldPos(), cursor.x, cursor.y);
    // Mode 1 hides under the cursor, mode 2 shows only there.
    int32_t direction = 0;
    if (m_AutoHideMode == 1) direction = inside ? -1 : 1;
    if (m_AutoHideMode == 2) direction = inside ? 1 : -1;
    // The clamps end the fade at exactly 0 or 255 whatever the step size. In modes other than 1
    // and 2 the direction stays 0 and the alpha is left alone.
    if (direction < 0) SetAlpha(std::max(GetAlpha() - kAlphaStep, 0));
    if (direction > 0) SetAlpha(std::min(GetAlpha() + kAlphaStep, 255));
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUIAutoHidePanelFx::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_AutoHideMode", self.m_AutoHideMode);
    return sync.Ok();
}

bool GxTaskUIAutoHidePanelFx::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIPanelFx>(*this, writer);
}

bool GxTaskUIAutoHidePanelFx::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIPanelFx>(*this, reader);
}

// ---- GxTaskUIPanelIs ----

GxTaskUIPanelIs::GxTaskUIPanelIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex)
    : GxUIPanel(parent, taskName, localName, localIndex) {}

GxTaskUIPanelIs::~GxTaskUIPanelIs() = default;

void GxTaskUIPanelIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    // Needs an existing core. The set name is stored as a full path to the .gis file and the image
    // name stays separate, without an extension.
    m_ImageSetName =
        GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirUIGis + record.ImageSetName + u".gis";
    m_ImageName = record.ImageName;
}

bool GxTaskUIPanelIs::SetImagePath(const GxWString& path) {
    GxUISplitImagePath(path, &m_ImageSetName, &m_ImageName);
    return true;
}

int32_t GxTaskUIPanelIs::GetPatternCount() const {
    return GxUIPatternCount(m_Image);
}

bool GxTaskUIPanelIs::LoadImageWith(const GxUIImageMessages& messages, const GxWString& reportedName) {
    // The result is stored even when it is null, so a failed lookup leaves the panel without an
    // image and Draw skips it. The widget's size is then not touched.
    m_Image = GxUIFindImage(*this, m_ImageSetName, m_ImageName, messages, reportedName);
    if (!m_Image) return false;
    GxUIApplyImageSize(*this, m_Image);
    return true;
}

bool GxTaskUIPanelIs::LoadImage() {
    // A panel without an image name is valid and counts as loaded, unlike in
    // GxUIFreeTexture::Load, which returns false for an empty name.
    if (m_ImageName.empty()) {
        m_Image = nullptr;
        GxUIApplyImageSize(*this, nullptr);
        return true;
    }
    return LoadImageWith(kPanelMessages, m_ImageName + u".png");
}

void GxTaskUIPanelIs::ReleaseImage() {
    // Only the pointer is forgotten. Unlike the free texture, nothing is handed back to a factory.
    m_Image = nullptr;
}

int32_t GxTaskUIPanelIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!m_Image || !IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    // The alpha of 0 to 255 becomes a factor of 0 to 1, so 51 gives 0.2.
    GxUIDrawCell(*this, m_Image, m_PatternIndex, static_cast<float>(GetAlpha()) / 255.0f,
                 GxUIWidgetMatrix(*this));
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUIPanelIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ImageName", self.m_ImageName);
    sync.Value("m_ImageSetName", self.m_ImageSetName);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    return sync.Ok();
}

// ---- GxTaskUIAnimePanelIs ----

GxTaskUIAnimePanelIs::GxTaskUIAnimePanelIs(GxTaskFolder* parent, const GxWChar* taskName,
                                           const GxWChar* localName, int32_t localIndex)
    : GxTaskUIPanelIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIAnimePanelIs::~GxTaskUIAnimePanelIs() = default;

int64_t GxTaskUIAnimePanelIs::GetNextWake(int64_t frameUs) const {
    if (!IsExactly<GxTaskUIAnimePanelIs>()) return kGxTaskWakeEveryFrame;
    const int64_t wake = WidgetWake(frameUs);
    // Without an image, a speed or any cells, Update never turns the cell, so the widget's own
    // wake is enough.
    if (!m_Image || m_AnimeSpeed == 0 || GetPatternCount() <= 0) return wake;
    // The cell turns at the update that finds the count a multiple of the
    // speed; the updates before it change nothing and can be slept through.
    const GxCore* core = GxCore::GetInstance();
    if (!core) return kGxTaskWakeEveryFrame;
    const int64_t speed = std::abs(int64_t{m_AnimeSpeed});
    // Adding the speed before the second remainder keeps the result in range for a negative count.
    // With speed 4, a count of 10 gives 2, so two steps can be slept and the update at 12 turns
    // the cell; a count of -3 gives 1, so three are slept.
    const int64_t past = (int64_t{GetUpdateCount()} % speed + speed) % speed;
    return std::min(wake, core->GetWakeAfterSteps(past == 0 ? 0 : speed - past));
}

void GxTaskUIAnimePanelIs::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) {
    WidgetStepsSlept(us);
    // The slept steps are added to the count as if their updates had run. Without this the count
    // would lag and the cell would turn late.
    CountSleptUpdates(steps);
}

bool GxTaskUIAnimePanelIs::LoadImage() {
    return LoadImageWith(kAnimeMessages, m_ImageName);
}

int32_t GxTaskUIAnimePanelIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIPanelIs::Update(step, elapsed);
    const int64_t count = GetPatternCount();
    // The count is tested before CountUpdate raises it, and GetNextWake depends on that order.
    // Only a zero remainder matters, so a negative speed turns the cell as often as a positive one
    // and never backwards.
    if (m_Image && m_AnimeSpeed != 0 && count > 0 && GetUpdateCount() % m_AnimeSpeed == 0) {
        // In 64 bits, and back into range should a loaded index lie outside it.
        const int64_t next = (int64_t{m_PatternIndex} + 1) % count;
        // With 4 cells, index 3 wraps to 0, a loaded 9 becomes 2, and a loaded -6 gives a
        // remainder of -1 and so 3.
        m_PatternIndex = static_cast<int32_t>(next < 0 ? next + count : next);
    }
    // Counts even when no cell can turn, so the rhythm does not depend on when the image was
    // loaded.
    CountUpdate();
    return 0;
}

// After the panels' fields, which the shared save and load read.
template class GxUIPanel<GxTaskUIPanelFx>;
// The template's members are defined in this source file, so a panel with another Self needs its
// own instantiation here to link.
template class GxUIPanel<GxTaskUIPanelIs>;
