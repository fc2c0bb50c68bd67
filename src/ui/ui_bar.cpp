// The easing, the image-set value widgets' base and the gauge bar.
#include <cmath>

#include "anim2d/nc_draw.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"
#include "ui/ui_value_widgets.h"

namespace {

// In slot order: FindSlots uses the same index for a suffix and for its image.
constexpr const GxWChar* kBarSuffixes[] = {u"_on.png", u"_mid.png", u"_back.png"};
constexpr GxUIImageMessages kBarMessages = {u"GxTaskUIHBarIs/ImageSet wasn't Loaded:%s [%s]\n",
                                            u"GxTaskUIHBarIs/Image not found:%s [%s]\n"};

// The part of a glide of `total` ms that has run when `left` ms remain.
double GlideFraction(int32_t left, int32_t total) {
    // With 250 of 1000 ms left this is 0.75. The total must not be 0; the callers test that first.
    return static_cast<double>(static_cast<float>(total - left) / static_cast<float>(total));
}

}  // namespace

// Each component is eased separately. A curve of 0 is linear, a negative one starts slowly and a
// positive one ends slowly: at t 0.5, -0.25 gives 0.5^2 = 0.25 of the way and 0.25 gives 1 - 0.5^2
// = 0.75. Keep t within 0 to 1, as a negative base with a fractional exponent gives NaN.
void GxEaseVector4(GxVector4* out, const GxVector4& from, float t, const GxVector4& to, float curve) {
    const float* a = &from.x;
    const float* b = &to.x;
    float* o = &out->x;
    for (int i = 0; i < 4; ++i) {
        if (curve <= 0.0f) {
            o[i] = a[i] + (b[i] - a[i]) * std::pow(t, 1.0f - 4.0f * curve);
        } else {
            o[i] = b[i] - (b[i] - a[i]) * std::pow(1.0f - t, 1.0f + 4.0f * curve);
        }
    }
}

// ---- GxUIImageSetWidgetIs ----

GxUIImageSetWidgetIs::GxUIImageSetWidgetIs(GxTaskFolder* parent, const GxWChar* taskName,
                                           const GxWChar* localName, int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {}

GxUIImageSetWidgetIs::~GxUIImageSetWidgetIs() = default;

void GxUIImageSetWidgetIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_ImageSetName = GxUIConfig().m_DirUIGis + record.ImageSetName + u".gis";
    m_ImageName = record.ImageName;
}

bool GxUIImageSetWidgetIs::SetImagePath(const GxWString& path) {
    GxUISplitImagePath(path, &m_ImageSetName, &m_ImageName);
    return true;
}

// Fills one slot per suffix. An optional image may stay null, but a missing required one is
// reported and empties every slot, so that no partial set is left behind.
bool GxUIImageSetWidgetIs::FindSlots(std::span<const GxWChar* const> suffixes,
                                     std::span<GxNcOriginImage*> slots, std::span<const int32_t> required,
                                     const GxUIImageMessages& messages) {
    if (!GxUIFindImages(*this, m_ImageSetName, m_ImageName, suffixes, slots, messages)) return false;
    for (int32_t slot : required) {
        if (slots[static_cast<size_t>(slot)]) continue;
        GxUIReportMissingImage(*this, messages, m_ImageName + suffixes[static_cast<size_t>(slot)]);
        for (GxNcOriginImage*& image : slots) image = nullptr;
        return false;
    }
    return true;
}

// ---- GxTaskUIHBarIs ----

GxTaskUIHBarIs::GxTaskUIHBarIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                               int32_t localIndex)
    : GxUIImageSetWidgetIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIHBarIs::~GxTaskUIHBarIs() = default;

bool GxTaskUIHBarIs::LoadImage() {
    constexpr int32_t kRequired[] = {kMid};
    if (!FindSlots(kBarSuffixes, m_Images, kRequired, kBarMessages)) return false;
    // Only the middle image must exist. Without "_on" the front tries "_off", and the result of
    // that search is not checked, so a bar without a front still loads.
    if (!m_Images[kFront]) {
        const GxWChar* const off[] = {u"_off.png"};
        GxNcOriginImage* found[1] = {nullptr};
        GxUIFindImages(*this, m_ImageSetName, m_ImageName, off, found, kBarMessages);
        m_Images[kFront] = found[0];
    }
    GxUIApplyImageSize(*this, m_Images[kMid]);
    return true;
}

void GxTaskUIHBarIs::SetValue(double value) {
    m_Value = Clamp(value);
    m_OldValue = m_Value;
    m_ChangeTimeLeft = 0;
    m_ChangeTimeTotal = 0;
}

void GxTaskUIHBarIs::SetMax(double max) {
    m_Max = max;
    // Both ends of a running glide are held to the new limits; its timers run on.
    m_Value = Clamp(m_Value);
    m_OldValue = Clamp(m_OldValue);
}

void GxTaskUIHBarIs::SetMin(double min) {
    m_Min = min;
    m_Value = Clamp(m_Value);
    m_OldValue = Clamp(m_OldValue);
}

void GxTaskUIHBarIs::SetValueAnimated(double value, int32_t ms) {
    m_Value = Clamp(value);
    if (m_ChangeTimeTotal > 0 && m_ChangeTimeLeft != 0) {
        const double f = GlideFraction(m_ChangeTimeLeft, m_ChangeTimeTotal);
        m_OldValue = (1.0 - f) * m_OldValue + f * m_Value;
    }
    // The total stays as the divisor while the time left counts down. With 0 ms no glide starts,
    // and the next Update brings m_OldValue level with m_Value.
    m_ChangeTimeLeft = ms;
    m_ChangeTimeTotal = ms;
}

// A total of 0 is the mark for no glide that Update and GetNextWake test.
void GxTaskUIHBarIs::FinishChange() {
    m_OldValue = m_Value;
    m_ChangeTimeLeft = 0;
    m_ChangeTimeTotal = 0;
}

// m_Value is the target from the start; only this value glides. From 0 to 100 over 1000 ms, with
// 250 ms left, it is 0.75 * 100 = 75.
double GxTaskUIHBarIs::GetShownValue() const {
    if (m_ChangeTimeTotal > 0 && m_ChangeTimeLeft != 0) {
        const double f = GlideFraction(m_ChangeTimeLeft, m_ChangeTimeTotal);
        return (1.0 - f) * m_OldValue + f * m_Value;
    }
    return m_Value;
}

int32_t GxTaskUIHBarIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    const GxVector2 cursor = ReadCursor();
    const GxVector3 world = GetWorldPos();
    if (m_ChangeTimeTotal != 0) {
        // Elapsed time is in microseconds and the timer in milliseconds; 16667 counts as 16, and a
        // negative time as 0.
        m_ChangeTimeLeft -= static_cast<int32_t>(elapsed > 0 ? elapsed / 1000 : 0);
        if (m_ChangeTimeLeft < 1) FinishChange();
    } else {
        // Keeps the start level with the value, so the next glide begins here and GetNextWake can
        // let the task sleep.
        m_OldValue = m_Value;
    }
    // While the button is held, moving off the bar does not count as leaving.
    if (!m_DragState.m_Pressed) LeaveInUpdate(cursor, world, HitTestBounds(world, cursor.x, cursor.y));
    return 0;
}

int64_t GxTaskUIHBarIs::GetNextWake(int64_t frameUs) const {
    // A derived class is woken every frame, as its Update may need it. Differing values mean that
    // an Update has yet to level them.
    if (!IsExactly<GxTaskUIHBarIs>() || m_ChangeTimeTotal != 0 || m_OldValue != m_Value)
        return kGxTaskWakeEveryFrame;
    return WidgetWake(frameUs);
}

void GxTaskUIHBarIs::OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) {
    // A glide keeps the bar awake, so slept time does not have to come off its timer.
    WidgetStepsSlept(us);
}

int32_t GxTaskUIHBarIs::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    const GxVector3 world = GetWorldPos();
    return EnterOnMove(pos, world, HitTestBounds(world, pos.x, pos.y));
}

int32_t GxTaskUIHBarIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    const GxVector3 world = GetWorldPos();
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestBounds(world, pos.x, pos.y), [] {});
}

int32_t GxTaskUIHBarIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const float alpha = static_cast<float>(GetAlpha()) / 255.0f;
    const GxMatrix matrix = GxUIWidgetMatrix(*this);
    GxUIDrawCell(*this, m_Images[kBack], m_PatternIndex, alpha, matrix);
    if (const GxNcOriginImage* mid = m_Images[kMid]) {
        const double range = m_Max - m_Min;
        // Equal limits would divide by 0; the bar is then empty.
        const double ratio = range == 0.0 ? 0.0 : (GetShownValue() - m_Min) / range;
        const GxNcImagePattern* cell = mid->GetPattern(m_PatternIndex);
        const int32_t offsetLeft = cell ? cell->m_CrammedOffsetLeft : 0;
        const int32_t offsetTop = cell ? cell->m_CrammedOffsetTop : 0;
        const GxVector3 world = GetWorldPos();
        const GxVector3 at(world.x + static_cast<float>(m_ClientLeft - offsetLeft),
                           world.y + static_cast<float>(m_ClientTop - offsetTop), world.z);
        // Only the right edge moves, so the bar is cut off rather than squeezed: a width of 200 at
        // ratio 0.75 shows 150 pixels, with fractions dropped.
        const GxRect clip{m_ClientLeft, m_ClientTop,
                          m_ClientLeft + static_cast<int32_t>(static_cast<double>(m_ClientWidth) * ratio),
                          m_ClientTop + m_ClientHeight};
        const GxActorVisualParam& visual = GetVisual();
        GxNcDrawImagePatternClipped(mid, clip, m_PatternIndex, GxUIWidgetMatrixAt(*this, at), alpha,
                                    visual.m_Color0, visual.m_Color1,
                                    static_cast<uint32_t>(visual.m_BlendMode));
    }
    GxUIDrawCell(*this, m_Images[kFront], m_PatternIndex, alpha, matrix);
    return 0;
}

// One list of fields for saving and loading, so that both keep the same names and order.
template <typename Sync, typename Self>
bool GxTaskUIHBarIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ImageName", self.m_ImageName);
    sync.Value("m_ImageSetName", self.m_ImageSetName);
    sync.Value("m_ImageIndex", self.m_ImageIndex);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    sync.Value("m_OldValue", self.m_OldValue);
    sync.Value("m_ChangeTimeLeft", self.m_ChangeTimeLeft);
    sync.Value("m_ChangeTimeTotal", self.m_ChangeTimeTotal);
    return sync.Ok();
}

bool GxTaskUIHBarIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIBase>(*this, writer);
}

bool GxTaskUIHBarIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIBase>(*this, reader, [this] {
        // A load can change the image names, so images found for the old ones are let go; the
        // hover state is not in the field list and starts afresh.
        ReleaseImage();
        ResetHoverState();
    });
}
