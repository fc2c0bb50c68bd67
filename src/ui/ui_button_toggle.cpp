// The toggle and the radio button.
#include "core/db_engine_tables.h"
#include "ui/ui_button.h"
#include "ui/ui_state_internal.h"

namespace {

// A suffix is matched to its image slot by position, so this order has to agree with the slot
// numbers kOff to kOnNa.
constexpr const GxWChar* kToggleSuffixes[] = {u"_off.png", u"_on.png",     u"_over.png",
                                              u"_na.png",  u"_onover.png", u"_onna.png"};
constexpr GxUIImageMessages kToggleMessages = {u"GxTaskUI::LoadImage()/ImageSet wasn't Loaded:%s [%s]\n",
                                               u"GxTaskUI::LoadImage()/Image not found:%s [%s]\n"};

}  // namespace

// ---- GxTaskUIToggleButtonIs ----

GxTaskUIToggleButtonIs::GxTaskUIToggleButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                               const GxWChar* localName, int32_t localIndex)
    : GxTaskUIButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIToggleButtonIs::~GxTaskUIToggleButtonIs() = default;

bool GxTaskUIToggleButtonIs::LoadImage() {
    if (!FindSlots(kToggleSuffixes, kToggleMessages)) return false;
    if (!m_Images[kOn]) {
        m_Images[kOn] = m_Images[kOver];
        if (!m_Images[kOver]) m_Images[kOver] = m_Images[kOff];
    }
    // kNa is filled before kOnNa copies it: with neither _na nor _onna in the set, both end up as
    // the off image.
    if (!m_Images[kNa]) m_Images[kNa] = m_Images[kOff];
    if (!m_Images[kOnOver]) m_Images[kOnOver] = m_Images[kOn];
    if (!m_Images[kOnNa]) m_Images[kOnNa] = m_Images[kNa];
    GxUIApplyImageSize(*this, m_Images[kOff]);
    return true;
}

void GxTaskUIToggleButtonIs::Toggle() {
    SetValueBool(!GetValueBool());
}

int32_t GxTaskUIToggleButtonIs::OnMouseLeftDown(const GxVector2& pos, uint32_t /*keys*/,
                                                bool /*doubleClick*/) {
    const GxVector3 world = GetWorldPos();
    // The flip is handed over as a callback, so PressOnDown decides whether a click gets as far as
    // changing the value. With m_AutoToggleFlag off the callback leaves the value alone.
    return PressOnDown(kUIEventLButtonDown, pos, world, HitTestClient(world, pos.x, pos.y), [this] {
        if (m_AutoToggleFlag) Toggle();
    });
}

int32_t GxTaskUIToggleButtonIs::PressByKey() {
    // The key check comes before the flip, since a refused key would otherwise still change the
    // value. The flip in turn precedes the button's own handling, which therefore runs with the
    // new value.
    if (!TakesKeyInput()) return 0;
    if (m_AutoToggleFlag) Toggle();
    return GxTaskUIButtonIs::PressByKey();
}

// Focus shows in the on state only if the hover face differs from the resting one. For a set
// without _onover, LoadImage copies kOn into kOnOver, so the two compare equal and the answer is
// false.
bool GxTaskUIToggleButtonIs::ShowsKeyFocus() const {
    return GetValueBool() ? FaceImage(true, kOnOver, kOnNa) != FaceImage(true, kOn, kOnNa)
                          : GxTaskUIButtonIs::ShowsKeyFocus();
}

// Value and pointer select one of four faces: on and pointed gives kOnOver, on alone kOn, off and
// pointed kOver, off alone kOff. When input is not allowed the pointer is ignored.
int32_t GxTaskUIToggleButtonIs::ChooseImageIndex(bool allowed) const {
    const bool pointed = allowed && IsPointed();
    return GetValueBool() ? (pointed ? kOnOver : kOn) : (pointed ? kOver : kOff);
}

int32_t GxTaskUIToggleButtonIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    const bool on = GetValueBool();
    m_ImageIndex = ChooseImageIndex(IsInputAllowed());
    GxUIDrawScope scope;
    // IsInputAllowed above only takes away the hover face. The disabled face depends on IsEnabled
    // and still tells on from off through kOnNa and kNa.
    DrawFace(FaceImage(IsEnabled(), m_ImageIndex, on ? kOnNa : kNa), FamilyAlpha(), GxUIWidgetMatrix(*this));
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUIToggleButtonIs::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_AutoToggleFlag", self.m_AutoToggleFlag);
    return sync.Ok();
}

bool GxTaskUIToggleButtonIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIButtonIs>(*this, writer);
}

bool GxTaskUIToggleButtonIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIButtonIs>(*this, reader);
}

// ---- GxTaskUIRadioButtonIs ----

GxTaskUIRadioButtonIs::GxTaskUIRadioButtonIs(GxTaskFolder* parent, const GxWChar* taskName,
                                             const GxWChar* localName, int32_t localIndex)
    : GxTaskUIToggleButtonIs(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUIRadioButtonIs::~GxTaskUIRadioButtonIs() = default;

void GxTaskUIRadioButtonIs::SelectInGroup() {
    if (const GxTaskBase* parent = GetParent()) {
        for (GxTaskBase* task = parent->GetFirstChild(); task; task = task->GetNextSibling()) {
            // Only children of the radio type take part, so a plain toggle under the same parent
            // keeps its value even if its group id matches.
            if (task->GetTaskType() != kUIType) continue;
            auto* radio = dynamic_cast<GxTaskUIBase*>(task);
            if (radio && radio->GetGroupID() == m_GroupID) radio->SetValueBool(false);
        }
    }
    // This button is one of the children walked above and may have been cleared with the rest, so
    // it is switched on last. Without a parent this is the only step.
    SetValueBool(true);
}
