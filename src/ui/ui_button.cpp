// The plain button and the text button.
#include "ui/ui_button.h"

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

namespace {

// Turns mouse and keyboard input into the image a button shows; the derived text button draws a
// text over that face. Between steps the input handlers leave marks (event state, press flash,
// hover, key focus). UpdateButton turns them into m_ImageIndex and then clears the event state,
// and Draw shows that slot. Images are found by the stored set and image names, so the names must
// be set before LoadImage. GetNextWake reads the same marks to decide whether coming steps can be
// skipped.
constexpr const GxWChar* kButtonSuffixes[] = {u"_off.png", u"_on.png", u"_over.png", u"_na.png"};
constexpr GxUIImageMessages kButtonMessages = {u"GxTaskUIButtonIs/ImageSet wasn't Loaded:%s [%s]\n",
                                               u"GxTaskUIButtonIs/Image not found:%s [%s]\n"};

}  // namespace

// ---- GxTaskUIButtonIs ----

GxTaskUIButtonIs::GxTaskUIButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                   int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex, true) {}

GxTaskUIButtonIs::GxTaskUIButtonIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                   int32_t localIndex, bool pushSound)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    // A derived constructor runs after this one and replaces the type with its own kUIType: a text
    // button is 18 here and ends as 21.
    SetTaskType(kUIType);
    if (pushSound) AddKindFlags(kGxTaskKindPushSound);
}

GxTaskUIButtonIs::~GxTaskUIButtonIs() = default;

const GxNcOriginImage* GxTaskUIButtonIs::GetImage(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? m_Images[static_cast<size_t>(slot)] : nullptr;
}

void GxTaskUIButtonIs::ResetHoverState() {
    m_HoverCount = 0;
    m_KeyFocus = false;
    m_EventState = 0;
    m_ImageIndex = 0;
    m_PressFlash = 0;
}

void GxTaskUIButtonIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    m_ImageSetName = GxUIConfig().m_DirUIGis + record.ImageSetName + u".gis";
    m_ImageName = record.ImageName;
}

bool GxTaskUIButtonIs::SetImagePath(const GxWString& path) {
    GxUISplitImagePath(path, &m_ImageSetName, &m_ImageName);
    return true;
}

bool GxTaskUIButtonIs::FindSlots(std::span<const GxWChar* const> suffixes,
                                 const GxUIImageMessages& messages) {
    if (!GxUIFindImages(*this, m_ImageSetName, m_ImageName, suffixes, m_Images, messages)) return false;
    // A suffix's position is its slot number, so off must come first. Other empty slots are left
    // for the caller to fill; without off, the slots already found are cleared so that no partial
    // set remains.
    if (!m_Images[kOff]) {
        GxUIReportMissingImage(*this, messages, m_ImageName + suffixes[kOff]);
        ReleaseImage();
        return false;
    }
    return true;
}

bool GxTaskUIButtonIs::LoadImage() {
    return LoadPlainImages(kButtonMessages);
}

bool GxTaskUIButtonIs::LoadPlainImages(const GxUIImageMessages& messages) {
    if (!FindSlots(kButtonSuffixes, messages)) return false;
    // Over has no substitute, so on can stay null too; FaceImage then falls back to off.
    if (!m_Images[kOn]) m_Images[kOn] = m_Images[kOver];
    if (!m_Images[kNa]) m_Images[kNa] = m_Images[kOff];
    GxUIApplyImageSize(*this, m_Images[kOff]);
    return true;
}

void GxTaskUIButtonIs::ReleaseImage() {
    m_Images.fill(nullptr);
}

int32_t GxTaskUIButtonIs::ChooseImageIndex(bool allowed) const {
    // Tested before `allowed`, so a running flash goes on showing the on image when the scene bars
    // input.
    if (m_EventState == kUIEventLButtonDown || m_PressFlash > 0) return kOn;
    if (!allowed) return kOff;
    return IsPointed() ? kOver : kOff;
}

void GxTaskUIButtonIs::SetKeyFocus(bool focus) {
    m_KeyFocus = focus;
    m_KeyFocusCursor = ReadCursor();
}

// Compares the images after fallback, not the slots: without an over image both calls yield off,
// so the result is false.
bool GxTaskUIButtonIs::ShowsKeyFocus() const {
    return FaceImage(true, kOver, kNa) != FaceImage(true, kOff, kNa);
}

bool GxTaskUIButtonIs::TakesKeyInput() const {
    return IsVisibleInTree() && IsEnabledInTree() && IsInputAllowed();
}

int32_t GxTaskUIButtonIs::PressByKey() {
    // A refused press returns 0 before any state changes. Past this point the flash runs whatever
    // the receiver answers.
    if (!TakesKeyInput() || !CanRaiseEvents(kUIEventLButtonDown)) return 0;
    m_EventState = kUIEventLButtonDown;
    m_PressFlash = kPressFlashSteps;
    return RaiseEvent(kUIEventLButtonDown);
}

void GxTaskUIButtonIs::DropKeyFocusIfPointerMoved(const GxVector2& cursor) {
    if (m_HoverMovesKeyFocus) return;
    if (m_KeyFocus && (cursor.x != m_KeyFocusCursor.x || cursor.y != m_KeyFocusCursor.y)) m_KeyFocus = false;
}

// The order matters. Focus and hover are settled before the image is chosen, and the event state
// is cleared after it, or a press since the last step would go unseen. The flash is also counted
// down after the choice: set to 15, it gives the on image for 15 steps, the last one with
// m_PressFlash at 1.
void GxTaskUIButtonIs::UpdateButton(int64_t elapsed) {
    const GxVector2 cursor = ReadCursor();
    DropKeyFocusIfPointerMoved(cursor);
    const GxVector3 world = GetWorldPos();
    LeaveInUpdate(cursor, world, HitTestClient(world, cursor.x, cursor.y));
    m_ImageIndex = ChooseImageIndex(IsInputAllowed());
    UpdateAutoHelp(elapsed, cursor);
    m_EventState = 0;
    if (m_PressFlash > 0) --m_PressFlash;
}

int64_t GxTaskUIButtonIs::ButtonWake(int64_t frameUs) const {
    if (m_EventState != 0 || m_PressFlash > 0) return kGxTaskWakeEveryFrame;
    // After the last flash step m_PressFlash is 0 but m_ImageIndex is still kOn, so this mismatch
    // asks for one more step, which puts back the over or off image.
    if (ChooseImageIndex(IsInputAllowed()) != m_ImageIndex) return kGxTaskWakeEveryFrame;
    return WidgetWake(frameUs);
}

int64_t GxTaskUIButtonIs::GetNextWake(int64_t frameUs) const {
    // A derived class may do work of its own in each step, so it is kept awake unless it overrides
    // this method.
    return IsExactly<GxTaskUIButtonIs>() ? ButtonWake(frameUs) : kGxTaskWakeEveryFrame;
}

// The flash needs no catching up, since ButtonWake does not allow sleep while it is running.
void GxTaskUIButtonIs::OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) {
    WidgetStepsSlept(us);
}

int32_t GxTaskUIButtonIs::Update(int32_t step, int64_t elapsed) {
    GxTaskUIBase::Update(step, elapsed);
    UpdateButton(elapsed);
    return 0;
}

int32_t GxTaskUIButtonIs::OnMouseMove(const GxVector2& pos, uint32_t /*keys*/) {
    const GxVector3 world = GetWorldPos();
    const bool wasOver = m_HoverCount != 0;
    const int32_t taken = EnterOnMove(pos, world, HitTestClient(world, pos.x, pos.y));
    // Only the change from not hovered to hovered moves the focus, so a pointer resting on a
    // button does not take it back from the keys. wasOver must be read before EnterOnMove, which
    // can change m_HoverCount.
    if (m_HoverMovesKeyFocus && !wasOver && m_HoverCount != 0 && !m_KeyFocus && TakesKeyInput()) {
        for (GxTaskBase* sibling = GetParent() ? GetParent()->GetFirstChild() : nullptr; sibling;
             sibling = sibling->GetNextSibling()) {
            auto* button = dynamic_cast<GxTaskUIButtonIs*>(sibling);
            if (button && button->m_HoverMovesKeyFocus) button->m_KeyFocus = false;
        }
        SetKeyFocus(true);
    }
    return taken;
}

int32_t GxTaskUIButtonIs::OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) {
    const GxVector3 world = GetWorldPos();
    return PressOnDown(
        kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y),
        [this] { m_PressFlash = kPressFlashSteps; }, true, keys, doubleClick);
}

float GxTaskUIButtonIs::FamilyAlpha() const {
    return static_cast<float>(m_ImageAlpha) * static_cast<float>(GetAlpha()) / 255.0f / 255.0f;
}

const GxNcOriginImage* GxTaskUIButtonIs::FaceImage(bool enabled, int32_t slot, int32_t disabledSlot) const {
    const GxNcOriginImage* image = GetImage(enabled ? slot : disabledSlot);
    return image ? image : m_Images[kOff];
}

void GxTaskUIButtonIs::DrawFace(const GxNcOriginImage* image, float alpha, const GxMatrix& matrix) {
    GxUIDrawCell(*this, image, m_PatternIndex, alpha, matrix);
}

int32_t GxTaskUIButtonIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    DrawFace(FaceImage(IsEnabled(), m_ImageIndex, kNa), FamilyAlpha(), GxUIWidgetMatrix(*this));
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUIButtonIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ImageName", self.m_ImageName);
    sync.Value("m_ImageSetName", self.m_ImageSetName);
    sync.Value("m_ImageIndex", self.m_ImageIndex);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    return sync.Ok();
}

bool GxTaskUIButtonIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIBase>(*this, writer);
}

bool GxTaskUIButtonIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIBase>(*this, reader, [this] {
        // The loaded names may not match the pointers held, so LoadImage has to run again before
        // there is a face to draw.
        ReleaseImage();
        ResetHoverState();
    });
}

// ---- GxTaskUITextButtonIs ----

GxTaskUITextButtonIs::GxTaskUITextButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                           const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUITextButtonIs::~GxTaskUITextButtonIs() = default;

void GxTaskUITextButtonIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIButtonIs::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
}

int32_t GxTaskUITextButtonIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    // Uses the actor's alpha alone; m_ImageAlpha, part of FamilyAlpha, does not affect this face.
    DrawFace(FaceImage(IsEnabled(), m_ImageIndex, kNa), static_cast<float>(GetAlpha()) / 255.0f,
             GxUIWidgetMatrix(*this));

    m_TextStyle.Draw(*this, m_Text, GetTextBox(), m_TextStyle.GetAlign());
    return 0;
}

bool GxTaskUITextButtonIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIButtonIs>(*this, writer);
}

bool GxTaskUITextButtonIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIButtonIs>(*this, reader);
}
