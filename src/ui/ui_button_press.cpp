// The press button (repeats while held) and the timer button (clickable once
// its counting value allows).
#include "anim2d/nc_draw.h"
#include "ui/ui_button.h"
#include "ui/ui_state_internal.h"

namespace {

// Two buttons whose value changes as steps pass. The press button starts a hold on mouse down,
// adds 1 to its value and raises an event at intervals in Update, and returns to 0 on release. The
// timer button adds its count-up amount in Update; its clamped value decides whether a mouse click
// is taken and how much of the mid image is shown. Both run UpdateButton before they change the
// value. The suffix order is the slot order, with back, backna and mid in slots 4 to 6.
constexpr const GxWChar* kTimerSuffixes[] = {u"_off.png",  u"_on.png",     u"_over.png", u"_na.png",
                                             u"_back.png", u"_backna.png", u"_mid.png"};
constexpr GxUIImageMessages kTimerMessages = {u"GxTaskUITimerButtonIs/ImageSet wasn't Loaded:%s [%s]\n",
                                              u"GxTaskUITimerButtonIs/Image not found:%s [%s]\n"};

}  // namespace

// ---- GxTaskUIPressButtonIs ----

GxTaskUIPressButtonIs::GxTaskUIPressButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                             const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIPressButtonIs::~GxTaskUIPressButtonIs() = default;

int32_t GxTaskUIPressButtonIs::ChooseImageIndex(bool allowed) const {
    // Tested first, unlike in the plain button: when input is barred even a held button shows off,
    // although m_Held stays set.
    if (!allowed) return kOff;
    if (m_Held || m_EventState == kUIEventLButtonDown || m_PressFlash > 0) return kOn;
    return IsPointed() ? kOver : kOff;
}

int32_t GxTaskUIPressButtonIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    // Clears the last event state, so it must come before the repeat below, whose
    // kUIEventValueChange then stays set until the next step.
    UpdateButton(elapsed);
    // The first repeat comes in the first step after the press, then one every interval.
    const int64_t since = int64_t{GetUpdateCount()} - m_PressStartFrame;
    // Pressed at count 100 with interval 10, the button repeats at counts 100, 110 and 120; the
    // first falls on 100 because the step is counted at the end of Update. An interval of 0 gives
    // no repeats and must not reach the modulo.
    if (m_Held && m_EventIntervalFrame > 0 && since % m_EventIntervalFrame == 0) {
        SetValue(GetValue() + 1.0);
        m_EventState = kUIEventValueChange;
        // The value has already grown here, even when input is barred and no event goes out.
        if (IsInputAllowed() && CanRaiseEvents(kUIEventValueChange))
            RaiseMouseEvent(kUIEventValueChange, ReadCursor(), GetWorldPos());
    }
    CountUpdate();
    return 0;
}

int64_t GxTaskUIPressButtonIs::GetNextWake(int64_t frameUs) const {
    if (!IsExactly<GxTaskUIPressButtonIs>() || m_Held) return kGxTaskWakeEveryFrame;
    return ButtonWake(frameUs);
}

void GxTaskUIPressButtonIs::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) {
    CountSleptUpdates(steps);
    WidgetStepsSlept(us);
}

int32_t GxTaskUIPressButtonIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    const GxVector3 world = GetWorldPos();
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y), [this] {
        m_PressStartFrame = GetUpdateCount();
        m_Held = true;
    });
}

// There is no hit test, so a release outside the button also ends the hold.
int32_t GxTaskUIPressButtonIs::OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    m_PressStartFrame = -1;
    m_Held = false;
    SetValue(0.0);
    return 0;
}

int32_t GxTaskUIPressButtonIs::PressByKey() {
    const int32_t taken = GxTaskUIButtonIs::PressByKey();
    // Asked again because the receiver of the press event may have hidden or disabled the button;
    // then no repeat follows.
    if (!TakesKeyInput()) return taken;
    SetValue(1.0);
    if (CanRaiseEvents(kUIEventValueChange)) RaiseEvent(kUIEventValueChange);
    // The receiver has to read the value during the event, since it is 0 again when this method
    // returns.
    SetValue(0.0);
    return taken;
}

template <typename Sync, typename Self>
bool GxTaskUIPressButtonIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_EventIntervalFrame", self.m_EventIntervalFrame);
    return sync.Ok();
}

bool GxTaskUIPressButtonIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIButtonIs>(*this, writer);
}

bool GxTaskUIPressButtonIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIButtonIs>(*this, reader, [this] {
        m_PressStartFrame = -1;
        m_Held = false;
        SetValue(0.0);
    });
}

// ---- GxTaskUITimerButtonIs ----

GxTaskUITimerButtonIs::GxTaskUITimerButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                             const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUITimerButtonIs::~GxTaskUITimerButtonIs() = default;

void GxTaskUITimerButtonIs::SetValue(double value) {
    m_Value = value < m_Min ? m_Min : value > m_Max ? m_Max : value;
}

void GxTaskUITimerButtonIs::SetMax(double max) {
    m_Max = max;
    // Clamps again against the new limit: lowering the maximum from 100 to 60 turns a value of 80
    // into 60.
    SetValue(m_Value);
}

void GxTaskUITimerButtonIs::SetMin(double min) {
    m_Min = min;
    SetValue(m_Value);
}

// SetValue keeps the value within the limits, so modes 1 and 2 amount to equality. When both
// limits are equal, 1 and 2 allow the click and 3 and 4 refuse it.
bool GxTaskUITimerButtonIs::IsAutoEnabled() const {
    switch (m_AutoEnableMode) {
        case 1:
            return m_Value >= m_Max;
        case 2:
            return m_Value <= m_Min;
        case 3:
            return m_Value < m_Max;
        case 4:
            return m_Value > m_Min;
        default:
            return true;
    }
}

double GxTaskUITimerButtonIs::GetProgress() const {
    // From 10 to 30, a value of 15 gives 0.25. Equal limits would divide by zero.
    return m_Max == m_Min ? 0.0 : (m_Value - m_Min) / (m_Max - m_Min);
}

bool GxTaskUITimerButtonIs::LoadImage() {
    if (!FindSlots(kTimerSuffixes, kTimerMessages)) return false;
    if (!m_Images[kOn]) m_Images[kOn] = m_Images[kOver];
    if (!m_Images[kNa]) m_Images[kNa] = m_Images[kOff];
    if (!m_Images[kBackNa]) m_Images[kBackNa] = m_Images[kBack];
    GxUIApplyImageSize(*this, m_Images[kOff]);
    return true;
}

int32_t GxTaskUITimerButtonIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    UpdateButton(elapsed);
    // SetValue stops the count at the limit: adding 0.5 a step from 0 to 100, mode 1 becomes
    // clickable after 200 steps.
    SetValue(GetValue() + m_AutoCountUpValue);
    return 0;
}

int32_t GxTaskUITimerButtonIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    // A click that the value does not allow returns 0 with no event and no flash.
    if (!IsInputAllowed() || !IsAutoEnabled()) return 0;
    const GxVector3 world = GetWorldPos();
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y),
                       [this] { m_PressFlash = kPressFlashSteps; });
}

int32_t GxTaskUITimerButtonIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    const bool ready = IsEnabled() && IsAutoEnabled();
    const float alpha = FamilyAlpha();
    const GxMatrix matrix = GxUIWidgetMatrix(*this);
    GxUIDrawScope scope;
    GxUIDrawCell(*this, m_Images[ready ? kBack : kBackNa], m_PatternIndex, alpha, matrix);

    const double progress = GetProgress();
    const GxNcOriginImage* mid = m_Images[kMid];
    const GxNcImagePattern* cell = mid ? mid->GetPattern(m_PatternIndex) : nullptr;
    // At 0 and at 1 the mid image is left out, so a full timer shows just back and face.
    if (cell && progress > 0.0 && progress < 1.0) {
        const GxVector3 world = GetWorldPos();
        const GxVector3 at(world.x + static_cast<float>(m_ClientLeft - cell->m_CrammedOffsetLeft),
                           world.y + static_cast<float>(m_ClientTop - cell->m_CrammedOffsetTop), world.z);
        const GxMatrix placed = GxUIWidgetMatrixAt(*this, at);
        // The cut runs from the left edge over the full height, in whole units: a width of 65 at
        // progress 0.5 gives 32.
        const GxRect clip{m_ClientLeft, m_ClientTop,
                          m_ClientLeft + GxTruncateToS32(static_cast<double>(m_ClientWidth) * progress),
                          m_ClientTop + m_ClientHeight};
        const GxActorVisualParam& visual = GetVisual();
        GxNcDrawImagePatternClipped(mid, clip, m_PatternIndex, placed,
                                    static_cast<float>(GetAlpha()) / 255.0f, visual.m_Color0, visual.m_Color1,
                                    static_cast<uint32_t>(visual.m_BlendMode));
    }

    // Drawn last to lie over back and mid; until the value allows a click it is the na image.
    DrawFace(FaceImage(ready, m_ImageIndex, kNa), alpha, matrix);
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUITimerButtonIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_AutoEnableMode", self.m_AutoEnableMode);
    sync.Value("m_AutoCountUpValue", self.m_AutoCountUpValue);
    return sync.Ok();
}

bool GxTaskUITimerButtonIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIButtonIs>(*this, writer);
}

bool GxTaskUITimerButtonIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIButtonIs>(*this, reader);
}
