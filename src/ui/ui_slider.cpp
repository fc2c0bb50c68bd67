// The horizontal and vertical sliders.
#include <cmath>

#include "ui/ui_value_widgets.h"

namespace {

// The suffixes stand in the order of the m_Images slots; FindSlots gets no other mapping, so the
// two must change together.
constexpr const GxWChar* kSliderSuffixes[] = {u"_off.png", u"_on.png",   u"_over.png",
                                              u"_na.png",  u"_back.png", u"_backna.png"};
constexpr GxUIImageMessages kHSliderMessages = {u"GxTaskUIHSliderIs/ImageSet wasn't Loaded:%s [%s]\n",
                                                u"GxTaskUIHSliderIs/Image not found:%s [%s]\n"};
constexpr GxUIImageMessages kVSliderMessages = {u"GxTaskUIVSliderIs/ImageSet wasn't Loaded:%s [%s]\n",
                                                u"GxTaskUIVSliderIs/Image not found:%s [%s]\n"};

}  // namespace

GxUISliderIs::GxUISliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex, bool vertical, const GxUIImageMessages& messages)
    : GxUIImageSetWidgetIs(parent, taskName, localName, localIndex),
      m_Vertical(vertical),
      m_Messages(messages) {
    m_Max = 100.0;
    m_Min = 0.0;
}

GxUISliderIs::~GxUISliderIs() = default;

GxTaskUIHSliderIs::GxTaskUIHSliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                     int32_t localIndex)
    : GxUISliderIs(parent, taskName, localName, localIndex, false, kHSliderMessages) {
    SetTaskType(kUIType);
}

GxTaskUIHSliderIs::~GxTaskUIHSliderIs() = default;

GxTaskUIVSliderIs::GxTaskUIVSliderIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                     int32_t localIndex)
    : GxUISliderIs(parent, taskName, localName, localIndex, true, kVSliderMessages) {
    SetTaskType(kUIType);
}

GxTaskUIVSliderIs::~GxTaskUIVSliderIs() = default;

// ---- value and place ----

double GxUISliderIs::ValueToPos(double value) const {
    // Maps the range linearly onto the track: with 0 to 100 on a track of 200, the value 25 lands
    // at 50. An empty range or track gives 0 instead of a division by zero, and a value outside
    // the range stops at the nearer end.
    const double length = TrackLength();
    if (m_Max == m_Min || length <= 0.0) return 0.0;
    const double pos = (value - m_Min) / (m_Max - m_Min) * length;
    return pos < 0.0 ? 0.0 : (pos > length ? length : pos);
}

double GxUISliderIs::PosToValue(double pos) const {
    const double length = TrackLength();
    // A place before the track reads as the minimum and one past its end as the maximum, so a
    // press on the overhanging half of the knob's reach still gives an end value.
    if (m_Max == m_Min || pos < 0.0 || length <= 0.0) return m_Min;
    if (pos > length) return m_Max;
    return m_Min + (m_Max - m_Min) * pos / length;
}

// A signed difference, so m_Min is not added and nothing is clamped: -20 on a track of 200 with
// the range 0 to 100 gives -10. The caller adds it to a value and clamps the sum.
double GxUISliderIs::DeltaPosToValue(double delta) const {
    const double length = TrackLength();
    if (m_Max == m_Min || length <= 0.0) return 0.0;
    return delta * (m_Max - m_Min) / length;
}

// Moves the knob at once, without a glide. It raises no event and leaves m_Linked alone; only
// ReportChange does those.
void GxUISliderIs::SetValue(double value) {
    m_Value = Clamp(value);
    m_KnobTarget = static_cast<float>(ValueToPos(m_Value));
    m_KnobShown = m_KnobTarget;
}

void GxUISliderIs::SetMax(double max) {
    m_Max = max;
    // Setting the value again fits it to the new range and moves the knob, whose place depends on
    // both limits even when the value stays.
    SetValue(m_Value);
}

void GxUISliderIs::SetMin(double min) {
    m_Min = min;
    SetValue(m_Value);
}

// ---- images ----

bool GxUISliderIs::LoadImage() {
    constexpr int32_t kRequired[] = {kOff};
    if (!FindSlots(kSliderSuffixes, m_Images, kRequired, m_Messages)) return false;
    // Only the off image is required. The on image may still be null after this when there is no
    // over image either, and Draw then falls back to the off image.
    if (!m_Images[kOn]) m_Images[kOn] = m_Images[kOver];
    if (!m_Images[kNa]) m_Images[kNa] = m_Images[kOff];
    if (!m_Images[kBackNa]) m_Images[kBackNa] = m_Images[kBack];

    const GxNcImagePattern* back = m_Images[kBack] ? m_Images[kBack]->GetPattern(0) : nullptr;
    if (back && m_Width == 0) m_Width = back->m_Width;
    if (back && m_Height == 0) m_Height = back->m_Height;
    const GxNcImagePattern* knob = m_Images[kOff]->GetPattern(0);
    m_KnobWidth = knob ? knob->m_Width : 0;
    m_KnobHeight = knob ? knob->m_Height : 0;
    // A client size of 0 is derived. Along the track, a margin is taken off both ends, or half a
    // knob when there is no margin: width 200 and knob 20 give 190 with left 0, but 180 with left
    // 10. The knob size must be read before this.
    if (m_Vertical) {
        if (m_ClientWidth == 0) m_ClientWidth = m_Width - 2 * m_ClientLeft;
        if (m_ClientHeight == 0)
            m_ClientHeight = m_ClientTop != 0 ? m_Height - 2 * m_ClientTop : m_Height - m_KnobHeight / 2;
    } else {
        if (m_ClientWidth == 0)
            m_ClientWidth = m_ClientLeft != 0 ? m_Width - 2 * m_ClientLeft : m_Width - m_KnobWidth / 2;
        if (m_ClientHeight == 0) m_ClientHeight = m_Height - 2 * m_ClientTop;
    }
    // The client size may just have changed, so the knob is placed again from the unchanged value.
    m_KnobTarget = static_cast<float>(ValueToPos(m_Value));
    m_KnobShown = m_KnobTarget;
    return true;
}

// ---- hit tests ----

bool GxUISliderIs::HitTestClient(const GxVector3& pos, float x, float y) const {
    if (x < 0.0f || x >= kScreenWidth || y < 0.0f || y >= kScreenHeight) return false;
    const float left = pos.x + static_cast<float>(m_ClientLeft);
    const float top = pos.y + static_cast<float>(m_ClientTop);
    const float right = left + static_cast<float>(m_ClientWidth);
    const float bottom = top + static_cast<float>(m_ClientHeight);
    // The area reaches half a knob past both ends of the track, because the knob's centre can
    // stand on either end. With left 100, width 200 and a knob of 20, x counts from 90 to just
    // under 310.
    if (m_Vertical) {
        const float half = static_cast<float>(m_KnobHeight / 2);
        return left <= x && x < right && top - half <= y && y < bottom + half;
    }
    const float half = static_cast<float>(m_KnobWidth / 2);
    return left - half <= x && x < right + half && top <= y && y < bottom;
}

bool GxUISliderIs::HitTestKnob(const GxVector3& pos, float x, float y) const {
    if (!HitTestClient(pos, x, y)) return false;
    const float start =
        m_Vertical ? pos.y + static_cast<float>(m_ClientTop) : pos.x + static_cast<float>(m_ClientLeft);
    // Tests where the knob is heading, not where it is drawn, so during a glide a press counts at
    // the destination.
    const float centre = start + m_KnobTarget;
    const float half = static_cast<float>((m_Vertical ? m_KnobHeight : m_KnobWidth) / 2);
    const float at = Along(m_Vertical, x, y);
    return centre - half <= at && at <= centre + half;
}

// ---- the step and the mouse ----

void GxUISliderIs::ResetHoverState() {
    GxTaskUIBase::ResetHoverState();
    // Ends a drag and a glide under way: the knob jumps to its target and the value reached so far
    // stays.
    m_DragState.Reset();
    m_ValueAtPress = m_Value;
    m_GlideCount = 0;
    m_KnobShown = m_KnobTarget;
}

int32_t GxUISliderIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    const GxVector2 cursor = ReadCursor();
    const GxVector3 world = GetWorldPos();
    if (!IsDragging()) LeaveInUpdate(cursor, world, HitTestClient(world, cursor.x, cursor.y));
    if (m_GlideCount != 0) {
        GxVector4 shown;
        // The fraction starts at 1 and falls by one step per update, and each result is the start
        // of the next. The first update after the count reaches 0 puts the knob exactly on its
        // target.
        GxEaseVector4(&shown, GxVector4(m_KnobTarget, 0.0f, 0.0f, 0.0f),
                      static_cast<float>(m_GlideCount) / static_cast<float>(kGlideSteps),
                      GxVector4(m_KnobShown, 0.0f, 0.0f, 0.0f), -20.0f);
        m_KnobShown = shown.x;
        --m_GlideCount;
    } else {
        m_KnobShown = m_KnobTarget;
    }
    // Refused input wins over a drag, and a drag over the hover.
    if (!IsInputAllowed()) {
        m_ImageIndex = kOff;
    } else if (IsDragging()) {
        m_ImageIndex = kOn;
    } else {
        m_ImageIndex = m_HoverCount != 0 ? kOver : kOff;
    }
    UpdateAutoHelp(elapsed, cursor);
    CountUpdate();
    return 0;
}

int64_t GxUISliderIs::SliderWake(int64_t frameUs) const {
    if (IsDragging() || m_GlideCount != 0 || m_KnobShown != m_KnobTarget) return kGxTaskWakeEveryFrame;
    // Repeats the image choice of Update, without the drag case that has already returned. A
    // difference means an update is still needed to change the picture, so both choices must stay
    // alike.
    const int32_t image = !IsInputAllowed() ? kOff : m_HoverCount != 0 ? kOver : kOff;
    if (image != m_ImageIndex) return kGxTaskWakeEveryFrame;
    return WidgetWake(frameUs);
}

void GxUISliderIs::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t us) {
    CountSleptUpdates(steps);
    WidgetStepsSlept(us);
}

void GxUISliderIs::StartDrag(const GxVector2& cursor) {
    m_DragState.m_Pressed = 1;
    m_DragState.m_PressX = m_DragState.m_CurrentX = cursor.x;
    m_DragState.m_PressY = m_DragState.m_CurrentY = cursor.y;
    m_DragState.m_PressFrame = GetUpdateCount();
    m_ValueAtPress = m_Value;
}

void GxUISliderIs::ReportChange(const GxVector2& cursor, const GxVector3& world) {
    m_EventState = kUIEventValueChange;
    if (CanRaiseEvents(kUIEventValueChange)) RaiseMouseEvent(kUIEventValueChange, cursor, world);
    // The linked widget gets the rounded value even when the event is not reported.
    if (m_Linked) m_Linked->SetValueInt(GetValueRounded());
}

int32_t GxUISliderIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    const GxVector3 world = GetWorldPos();
    if (!IsInputAllowed() || !HitTestClient(world, pos.x, pos.y)) return 0;
    // Grabbing the knob changes no value and reports nothing; a press elsewhere on the track falls
    // through and moves the value there.
    if (HitTestKnob(world, pos.x, pos.y)) {
        StartDrag(pos);
        return m_EventBlockFlag ? 1 : 0;
    }
    const float start =
        m_Vertical ? world.y + static_cast<float>(m_ClientTop) : world.x + static_cast<float>(m_ClientLeft);
    m_Value = Clamp(PosToValue(Along(m_Vertical, pos.x, pos.y) - start));
    // The target drops to a whole pixel, 33.7 to 33, while m_Value keeps its full precision.
    // m_KnobShown stays behind, which gives the glide its distance.
    m_KnobTarget = std::trunc(static_cast<float>(ValueToPos(m_Value)));
    m_GlideCount = kGlideSteps;
    // Must follow the new value, since StartDrag stores it as the base for the moves to come.
    StartDrag(pos);
    ReportChange(pos, world);
    return m_EventBlockFlag ? 1 : 0;
}

int32_t GxUISliderIs::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    const bool hit = HitTestClient(world, pos.x, pos.y);
    if (IsDragging()) {
        m_DragState.m_CurrentX = pos.x;
        m_DragState.m_CurrentY = pos.y;
        const float press = m_Vertical ? m_DragState.m_PressY : m_DragState.m_PressX;
        // Counts from the press, not from the last move, so rounding and clamping do not add up.
        // With 0 to 100 on a track of 200, pressed at 40, a move of 30 gives 55.
        m_Value = Clamp(DeltaPosToValue(Along(m_Vertical, pos.x, pos.y) - press) + m_ValueAtPress);
        m_KnobTarget = static_cast<float>(ValueToPos(m_Value));
        m_KnobShown = m_KnobTarget;
        // Stops the glide of a track press, so the knob stays with the cursor.
        m_GlideCount = 0;
        ReportChange(pos, world);
    } else {
        EnterOnMove(pos, world, hit);
    }
    // A drag goes on outside the bounds, but such a move is not consumed.
    return m_MouseMoveBlockFlag && hit ? 1 : 0;
}

int32_t GxUISliderIs::OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    // There is no hit test, so a release anywhere ends the drag, and the 0 lets others see it too.
    m_DragState.m_Pressed = 0;
    return 0;
}

int32_t GxUISliderIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const float alpha = static_cast<float>(GetAlpha()) / 255.0f;
    const GxVector3 world = GetWorldPos();
    GxVector3 knobAt;
    if (m_Vertical) {
        // Centred across the track; along it, the knob's centre sits at m_KnobShown and its corner
        // is cut to a whole pixel.
        knobAt = GxVector3(world.x + static_cast<float>(m_ClientWidth / 2 + m_ClientLeft - m_KnobWidth / 2),
                           world.y + std::trunc(static_cast<float>(m_ClientTop) + m_KnobShown -
                                                static_cast<float>(m_KnobHeight / 2)),
                           world.z);
    } else {
        knobAt = GxVector3(world.x + std::trunc(static_cast<float>(m_ClientLeft) + m_KnobShown -
                                                static_cast<float>(m_KnobWidth / 2)),
                           world.y + static_cast<float>(m_ClientHeight / 2 + m_ClientTop - m_KnobHeight / 2),
                           world.z);
    }
    // A disabled slider or one without a positive range shows the unavailable images, whatever
    // m_ImageIndex says.
    const bool live = IsEnabled() && m_Max > m_Min;
    const GxNcOriginImage* knob = live ? m_Images[static_cast<size_t>(m_ImageIndex)] : m_Images[kNa];
    if (live && !knob) knob = m_Images[kOff];
    const GxNcOriginImage* track = live ? m_Images[kBack] : m_Images[kBackNa];
    // The track goes first so that the knob lies over it.
    GxUIDrawCell(*this, track, m_PatternIndex, alpha, GxUIWidgetMatrix(*this));
    GxUIDrawCell(*this, knob, m_PatternIndex, alpha, GxUIWidgetMatrixAt(*this, knobAt, GxVector3()));
    return 0;
}
