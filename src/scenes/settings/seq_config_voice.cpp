// The voice page: a grid of character plates, three a row and three rows
// shown, scrolled by a slider, two buttons and the wheel; each plate has a
// face, a volume slider, a test button and a system-voice switch. The test
// sounds of the effect, the system voice and each character.
#include <algorithm>
#include <cmath>

#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/image_set_pool.h"
#include "core/ui_widget_base.h"
#include "foundation/math_matrix.h"
#include "foundation/string_util.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "scenes/settings/seq_config.h"
#include "scenes/settings/seq_config_internal.h"
#include "sound/sound_front.h"

namespace {

constexpr GxWChar kPlateTip[] = u"tip_voiceplate";
constexpr GxWChar kPlateTest[] = u"btn_test_voice";
constexpr int32_t kShownRows = 3;
// A slider left just past a half row still shows the row above it.
constexpr double kRowRounding = 0.4;
constexpr uint32_t kFaceBlendMode = 2;

void SetShown(GxTaskUIBase* widget, bool shown) {
    if (!widget) return;
    if (shown) {
        widget->Show();
    } else {
        widget->Hide();
    }
}

// A file of the test-sound folder, its extension completed when one exists.
GxWString TestSoundPath(const GxWString& name) {
    GxWString path = GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirTestSounds + name;
    GxResolveSoundFileName(path);
    return path;
}

}  // namespace

// Rebuilds the plate list from the voice volume table, then fits the scroll controls to it. A
// plate's place in m_VoicePlates is its place on the grid, while m_VoiceSlot keeps the table ID
// that the settings and test sounds are looked up by; the two differ as soon as a row is absent,
// hidden or ordered otherwise.
void SeqConfig::BuildVoicePlates() {
    m_VoicePlates.clear();
    GxNcCrammedImageSet* faces = GxNcImageSetPool::Find(GxConfigImageSetPath(kGxConfigFaceImageSet));
    const DBVoiceVolume& table = GxGetEngineTables().m_VoiceVolume;
    for (int32_t id = 0; id < table.GetRecordCapacity(); ++id) {
        const DBVoiceVolumeRecord* row = table.PeekRecord(id);
        if (!row || row->PanelVisible == 0) continue;
        SeqConfigVoicePlate plate;
        plate.m_Order = row->PanelOrder;
        plate.m_VoiceSlot = id;
        // The name is lowered before the lookup, so a row's "FACE_BEN.png" finds "face_ben.png".
        // Without the image set, or without a match in it, the plate stays in the list with a null
        // face.
        plate.m_FaceImage = faces ? faces->FindOriginImage(GxStringToLower(row->FacePanelFileName)) : nullptr;
        plate.m_HasTestVoice = !row->SoundTestFileName.empty();
        plate.m_HasSystemVoice = row->SystemVoiceExist != 0;
        // Before the first of a greater order, so equal orders keep the ID order.
        auto place = std::upper_bound(
            m_VoicePlates.begin(), m_VoicePlates.end(), plate.m_Order,
            [](int32_t order, const SeqConfigVoicePlate& other) { return order < other.m_Order; });
        m_VoicePlates.insert(place, plate);
    }

    // Rounds up to whole rows: ten plates make (10 + 2) / 3 = 4 rows, of which three show, so the
    // last top row is 4 - 3 = 1. Nine plates or fewer give 0 and hide the scroll controls.
    const auto rows = static_cast<int32_t>((m_VoicePlates.size() + kPlatesPerRow - 1) / kPlatesPerRow);
    const int32_t maxRow = std::max(0, rows - kShownRows);
    GxTaskFolder* page = PageFolder(Page::Voice);
    GxTaskUIBase* slider = Control(page, kGxConfigScrollSlider);
    if (slider) {
        slider->SetMax(maxRow);
        // m_MaxVoiceRow still holds the previous build's value here, so it must be stored after
        // this test. The grid returns to the top only when the range has grown; a rebuild with as
        // many rows keeps its place.
        if (m_MaxVoiceRow < maxRow) slider->SetValue(0.0);
    }
    m_MaxVoiceRow = maxRow;
    const bool scrolls = maxRow != 0;
    SetShown(slider, scrolls);
    SetShown(Control(page, kGxConfigScrollUp), scrolls);
    SetShown(Control(page, kGxConfigScrollDown), scrolls);
}

// Adds 0.4 and cuts the fraction: 1.5 becomes 1.9 and gives row 1, 1.7 becomes 2.1 and gives row
// 2. The result is held between 0 and m_MaxVoiceRow, and a page without a slider counts as row 0.
int32_t SeqConfig::GetCurrentVoiceRow() const {
    const GxTaskUIBase* slider = OptionalControl(PageFolder(Page::Voice), kGxConfigScrollSlider);
    const double value = slider ? slider->GetValue() : 0.0;
    const double row = std::trunc(value + kRowRounding);
    return std::max(0, std::min(m_MaxVoiceRow, row > 0.0 ? static_cast<int32_t>(row) : 0));
}

void SeqConfig::RefreshVoicePlates() {
    GxTaskFolder* page = PageFolder(Page::Voice);
    const GxTaskUIBase* slider = Control(page, kGxConfigScrollSlider);
    const double value = slider ? slider->GetValue() : 0.0;
    // The buttons follow the slider's raw value, not the rounded row. At 0.5 of a range of 1 the
    // grid still shows row 0, yet both buttons are enabled.
    if (GxTaskUIBase* up = Control(page, kGxConfigScrollUp)) up->SetEnabled(value != 0.0);
    if (GxTaskUIBase* down = Control(page, kGxConfigScrollDown)) down->SetEnabled(value < m_MaxVoiceRow);

    const GxUserConfigBase& config = Config();
    const int32_t first = GetCurrentVoiceRow() * kPlatesPerRow;
    for (int32_t i = 0; i < kShownPlates; ++i) {
        GxTaskUIBase* tip = Control(page, kPlateTip, i);
        GxTaskUIBase* volume = Control(page, kGxConfigPlateVolume, i);
        GxTaskUIBase* test = Control(page, kPlateTest, i);
        GxTaskUIBase* voiceSwitch = Control(page, kGxConfigPlateSwitch, i);
        const auto n = static_cast<size_t>(first + i);
        const bool shown = n < m_VoicePlates.size();
        // This must come before the switch is handled below: it shows all four widgets of a filled
        // position, and a switch hidden earlier would be shown again.
        for (GxTaskUIBase* widget : {tip, volume, test, voiceSwitch}) SetShown(widget, shown);
        if (!shown) continue;
        const SeqConfigVoicePlate& plate = m_VoicePlates[n];
        if (test) test->SetEnabled(plate.m_HasTestVoice);
        if (voiceSwitch) {
            voiceSwitch->SetEnabled(plate.m_HasSystemVoice);
            if (!plate.m_HasSystemVoice) voiceSwitch->Hide();
            // Values are read by slot, not by position, so the widgets, which stay in place while
            // the plates scroll, take on the settings of the character now under them.
            voiceSwitch->SetValueBool(config.m_SystemVoice_Activated[plate.m_VoiceSlot] != 0);
        }
        if (volume) volume->SetValueInt(config.m_Volume_Voice[plate.m_VoiceSlot]);
    }
}

void SeqConfig::ScrollVoiceGrid(int32_t direction) {
    if (GxTaskUIBase* slider = Control(PageFolder(Page::Voice), kGxConfigScrollSlider)) {
        const double value = slider->GetValue();
        // A step moves the raw value by one and stops at the ends, so going up from 0.6 gives 0.0,
        // not -0.4.
        if (direction < 0 && value > 0.0) slider->SetValue(std::max(0.0, value - 1.0));
        if (direction > 0 && slider->GetMax() > value)
            slider->SetValue(std::min(slider->GetMax(), value + 1.0));
    }
    RefreshVoicePlates();
}

// Returns true for each test button's name, even when no sound could be played, and false for
// other names. The index matters only for the plates' buttons.
bool SeqConfig::PlayTestSound(const GxWString& name, int32_t index) {
    if (name == u"btn_test_se") {
        GxPlayTestSE(TestSoundPath(u"test_se"));
    } else if (name == u"btn_test_systemvoice") {
        GxPlayTestSystemVoice(TestSoundPath(u"test_sysvoice"));
    } else if (name == kPlateTest) {
        const auto n = static_cast<size_t>(GetCurrentVoiceRow() * kPlatesPerRow + index);
        // The index is checked by itself because the sum can hide a negative one: on row 1, index
        // -1 gives 3 - 1 = 2, which is a valid plate but not one on show.
        if (index < 0 || n >= m_VoicePlates.size()) return true;
        const int32_t slot = m_VoicePlates[n].m_VoiceSlot;
        const DBVoiceVolumeRecord* row = GxGetEngineTables().m_VoiceVolume.GetRecord(slot);
        // Played at the character's own volume.
        if (row) GxPlayTestVoice(slot, TestSoundPath(row->SoundTestFileName));
    } else {
        return false;
    }
    return true;
}

void SeqConfig::DrawFaces() {
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    GxTaskFolder* page = PageFolder(Page::Voice);
    // Uses the same first plate as RefreshVoicePlates, so each face lands on the position whose
    // widgets show that character. The place comes from the position's tip widget; where that is
    // missing, no face is drawn.
    const int32_t first = GetCurrentVoiceRow() * kPlatesPerRow;
    for (int32_t i = 0; i < kShownPlates; ++i) {
        const auto n = static_cast<size_t>(first + i);
        if (n >= m_VoicePlates.size() || !m_VoicePlates[n].m_FaceImage) continue;
        const GxTaskUIBase* tip = OptionalControl(page, kPlateTip, i);
        if (!tip) continue;
        GxMatrix world;
        world.SetTranslation(tip->GetWorldPos());
        GxNcDrawImagePattern(m_VoicePlates[n].m_FaceImage, 0, 1.0f, world, GxFColor(1, 1, 1, 1),
                             GxFColor(0, 0, 0, 0), kFaceBlendMode);
    }
    GxGraphics::EndScene();
}
