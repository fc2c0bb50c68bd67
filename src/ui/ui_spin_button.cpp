// The spin button: clear, value field, down and up, left to right.
#include <cmath>

#include "core/fonts.h"
#include "foundation/format.h"
#include "graphics/draw.h"
#include "graphics/font_data.h"
#include "ui/ui_value_widgets.h"

namespace {

// LoadImage and ChooseSlots reach a part's other looks as its off slot + 1 (on), + 2 (over) and +
// 3 (na), so each group of four must keep this order and stay in step with the slot constants.
constexpr const GxWChar* kSpinSuffixes[] = {
    u"_down_off.png",   u"_down_on.png",  u"_down_over.png", u"_down_na.png",   u"_up_off.png",
    u"_up_on.png",      u"_up_over.png",  u"_up_na.png",     u"_clear_off.png", u"_clear_on.png",
    u"_clear_over.png", u"_clear_na.png", u"_back.png",      u"_backna.png"};
constexpr GxUIImageMessages kSpinMessages = {u"GxTaskUISpinButtonIs/ImageSet wasn't Loaded:%s [%s]\n",
                                             u"GxTaskUISpinButtonIs/Image not found:%s [%s]\n"};

// An image that is null or has no first pattern measures 0 by 0, so its part takes no room in the
// row.
void PatternSize(const GxNcOriginImage* image, float* width, float* height) {
    const GxNcImagePattern* first = image ? image->GetPattern(0) : nullptr;
    *width = first ? static_cast<float>(first->m_Width) : 0.0f;
    *height = first ? static_cast<float>(first->m_Height) : 0.0f;
}

}  // namespace

GxTaskUISpinButtonIs::GxTaskUISpinButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                           const GxWChar* localName, int32_t localIndex)
    : GxUIImageSetWidgetIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUISpinButtonIs::~GxTaskUISpinButtonIs() = default;

bool GxTaskUISpinButtonIs::LoadImage() {
    // The clear and back images may be absent; the button still loads and those parts measure 0 by
    // 0.
    constexpr int32_t kRequired[] = {kDownOff, kUpOff};
    if (!FindSlots(kSpinSuffixes, m_Images, kRequired, kSpinMessages)) return false;
    for (int32_t off : {kDownOff, kUpOff, kClearOff}) {
        auto& on = m_Images[static_cast<size_t>(off + 1)];
        auto& over = m_Images[static_cast<size_t>(off + 2)];
        auto& na = m_Images[static_cast<size_t>(off + 3)];
        // A missing pressed look borrows the hover one. A missing hover look is not filled in, so
        // both can stay null.
        if (!on) on = over;
        if (!na) na = m_Images[static_cast<size_t>(off)];
    }
    if (!m_Images[kBackNa]) m_Images[kBackNa] = m_Images[kBack];

    PatternSize(m_Images[kDownOff], &m_DownWidth, &m_DownHeight);
    PatternSize(m_Images[kUpOff], &m_UpWidth, &m_UpHeight);
    PatternSize(m_Images[kClearOff], &m_ClearWidth, &m_ClearHeight);
    PatternSize(m_Images[kBack], &m_BackWidth, &m_BackHeight);
    const bool backHasCells = GxUIPatternCount(m_Images[kBack]) > 0;
    // Sizes that are not 0 are kept. With back 100, arrows 16 each and clear 20, the width becomes
    // 152.
    if (m_Width == 0 && backHasCells)
        m_Width = static_cast<int32_t>(m_BackWidth + m_DownWidth + m_UpWidth + m_ClearWidth);
    if (m_Height == 0) m_Height = static_cast<int32_t>(m_BackHeight);
    if (m_ClientWidth == 0) m_ClientWidth = static_cast<int32_t>(m_BackWidth) - 2 * m_ClientLeft;
    // Reads m_Height, so it must follow the line that derives it: height 24 with client top 3
    // gives 18.
    if (m_ClientHeight == 0) m_ClientHeight = m_Height - 2 * m_ClientTop;
    return true;
}

// The holds store update counts, so they are dropped together with the counter; an old start frame
// would no longer fit the restarted count.
void GxTaskUISpinButtonIs::ResetHoverState() {
    ResetUpdateCount();
    m_HoverCount = 0;
    m_EventState = 0;
    m_Down = Hold();
    m_Up = Hold();
    m_Clear = Hold();
}

// The parts stand side by side with their tops at world.y, unscaled. A part number matching no
// branch gets the clear rectangle. With clear 20, back 100 and down 16, the up arrow starts 136
// right of world.x.
GxFRect GxTaskUISpinButtonIs::PartRect(const GxVector3& world, int32_t part) const {
    float x = 0.0f;
    float w = m_ClearWidth;
    float h = m_ClearHeight;
    if (part == kFieldPart) {
        x = m_ClearWidth;
        w = m_BackWidth;
        h = m_BackHeight;
    } else if (part == kDownPart) {
        x = m_ClearWidth + m_BackWidth;
        w = m_DownWidth;
        h = m_DownHeight;
    } else if (part == kUpPart) {
        x = m_ClearWidth + m_BackWidth + m_DownWidth;
        w = m_UpWidth;
        h = m_UpHeight;
    }
    return GxFRect{world.x + x, world.y, world.x + x + w, world.y + h};
}

bool GxTaskUISpinButtonIs::Over(const GxVector3& world, const GxVector2& cursor, int32_t part) const {
    const GxFRect r = PartRect(world, part);
    // Right and bottom edges are excluded, so a cursor on the border between two parts hits just
    // the right-hand one, and a part of width 0 is never hit.
    return r.left <= cursor.x && cursor.x < r.right && r.top <= cursor.y && cursor.y < r.bottom;
}

// Steps when the updates since the press are a multiple of kRepeatInterval. A difference of 0
// counts, so a step can come at once. The first kFastAfter steps use m_Change; after that
// kFastStep replaces it.
void GxTaskUISpinButtonIs::Repeat(Hold& hold, double sign) {
    if ((GetUpdateCount() - hold.m_StartFrame) % kRepeatInterval != 0) return;
    const double step = hold.m_Repeats < kFastAfter ? m_Change : kFastStep;
    SetValue(m_Value + sign * step);
    ++hold.m_Repeats;
}

int32_t GxTaskUISpinButtonIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    const bool allowed = IsInputAllowed();
    const double before = m_Value;
    // One branch runs per update, down before up before clear. A pending clear therefore waits
    // while an arrow is held, and everything waits while input is not allowed.
    if (m_Down.m_Held && allowed) {
        Repeat(m_Down, -1.0);
    } else if (m_Up.m_Held && allowed) {
        Repeat(m_Up, 1.0);
    } else if (m_Clear.m_Held && allowed) {
        // Clear acts once per press, unlike the arrows, so its flag is consumed here.
        m_Clear.m_Held = false;
        SetValue(kClearValue);
    }
    // `before` is read after the base update, so just a change made by the branches above raises
    // the event, and a step that leaves the value as it was raises none.
    if (m_Value != before) {
        m_EventState = kUIEventValueChange;
        if (CanRaiseEvents(kUIEventValueChange)) RaiseEvent(kUIEventValueChange);
    }
    if (m_Clear.m_Flash != 0) --m_Clear.m_Flash;
    CountUpdate();
    return 0;
}

int32_t GxTaskUISpinButtonIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsInputAllowed()) return 0;
    const GxVector3 world = GetWorldPos();
    if (Over(world, pos, kDownPart) || Over(world, pos, kUpPart)) {
        Hold& hold = Over(world, pos, kDownPart) ? m_Down : m_Up;
        // Restarting the frame and the repeat count makes each press begin again at the slow step.
        hold.m_StartFrame = GetUpdateCount();
        hold.m_Held = true;
        hold.m_Repeats = 0;
    } else if (Over(world, pos, kClearPart)) {
        m_Clear.m_Held = true;
        m_Clear.m_Flash = kClearFlash;
    } else {
        // A press on the value field or outside the row is left unhandled.
        return 0;
    }
    m_EventState = kUIEventLButtonDown;
    if (CanRaiseEvents(kUIEventLButtonDown)) RaiseMouseEvent(kUIEventLButtonDown, pos, world);
    return m_EventBlockFlag ? 1 : 0;
}

// Releases both arrows wherever the cursor is. m_Clear is left alone, so a click shorter than one
// update still clears and its flash runs out in Update.
int32_t GxTaskUISpinButtonIs::OnMouseLeftUp(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    m_Down = Hold();
    m_Up = Hold();
    return 0;
}

// Returns the slots as field, down, up, clear, the same order as `parts` in Draw; the two must
// change together.
std::array<int32_t, 4> GxTaskUISpinButtonIs::ChooseSlots() const {
    if (!IsEnabled()) return {kBackNa, kDownNa, kUpNa, kClearNa};
    const bool allowed = IsInputAllowed();
    const GxVector3 world = GetWorldPos();
    const GxVector2 cursor = ReadCursor();
    auto arrow = [&](bool atEnd, const Hold& hold, int32_t part, int32_t off) {
        // An arrow at its limit looks disabled even while held. Next, a held arrow looks pressed
        // even if the cursor has left it.
        if (atEnd) return off + 3;
        if (!allowed) return off;
        if (hold.m_Held) return off + 1;
        return Over(world, cursor, part) ? off + 2 : off;
    };
    int32_t clear = kClearOff;
    if (allowed)
        clear = m_Clear.m_Flash != 0 ? kClearOn : (Over(world, cursor, kClearPart) ? kClearOver : kClearOff);
    return {kBack, arrow(m_Min >= m_Value, m_Down, kDownPart, kDownOff),
            arrow(m_Value >= m_Max, m_Up, kUpPart, kUpOff), clear};
}

int32_t GxTaskUISpinButtonIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    // Both alphas run to 255, so 255 and 128 give about 0.5.
    const float alpha = static_cast<float>(m_ImageAlpha) * static_cast<float>(GetAlpha()) / 255.0f / 255.0f;
    const std::array<int32_t, 4> slots = ChooseSlots();
    const int32_t parts[4] = {kFieldPart, kDownPart, kUpPart, kClearPart};
    for (size_t i = 0; i < slots.size(); ++i) {
        const GxFRect r = PartRect(world, parts[i]);
        GxMatrix at;
        at.SetTransform(GxVector3(r.left, r.top, world.z), GxVector3(), GxVector3(1.0f, 1.0f, 1.0f),
                        GxVector3());
        GxUIDrawCell(*this, m_Images[static_cast<size_t>(slots[i])], 0, alpha, at);
    }
    GxFontData* font = GxGetBitmapFont(0);
    if (!font) return 0;
    const GxWString text = GxFormatString(u"%.0f", m_Value);
    // Every character counts as wide as a '0', a minus sign too. With a field of 100 and three
    // characters of 12, the text starts 32 into the field.
    const float textWidth = static_cast<float>(font->GetCharAdvance(u'0')) * static_cast<float>(text.size());
    GxSpritePlacement placement;
    placement.x = std::trunc(world.x + m_ClearWidth + (m_BackWidth - textWidth) / 2.0f);
    placement.y = std::trunc(world.y + (m_BackHeight - static_cast<float>(font->GetHeight())) / 2.0f);
    const uint32_t color = GetVisual().GetColorARGBScaled(255.0f) & m_TextColorMask;
    GxGraphics::DrawString(text.c_str(), font, placement, color, 0, static_cast<uint32_t>(GetBlendMode()));
    return 0;
}
