/*
 * Runs a paged thumbnail screen: on entry it loads the pictures, lets the derived scene count its
 * rows, and shows the page whose radio button is checked. ShowPage() stores a table row as the
 * value of each entry button, and both the overlay and the press handler read the row back from
 * there. The wheel and the right button only raise presses on the screen's own buttons, so every
 * page change and exit goes through OnUIButtonEvent(). The image sets are held from enter to
 * leave, and the overlay looks its pictures up in them on each draw.
 */
#include "scenes/gallery/extras_pages.h"

#include <bit>
#include <cmath>

#include "core/anim2d_service.h"
#include "core/core.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "graphics/draw.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"
#include "ui/ui_image_widget.h"

namespace {

constexpr GxWChar kExtraSet[] = u"ui_extra.gis";
constexpr GxWChar kPageButton[] = u"btn_pageselect";
constexpr GxWChar kPercentFormat[] = u"%3d";
constexpr float kPercentX = 1100.0f;
constexpr float kPercentY = 54.0f;
// The entry text is right-aligned at this many pixels a character.
constexpr int32_t kEntryTextAdvance = 8;
constexpr int32_t kWheelNotch = 120;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTextBlend = 2;
constexpr int32_t kMusicFadeIn = 50;
constexpr int32_t kMusicFadeOut = 1000;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

GxWString ImageSetPath(const GxWChar* name) {
    return Config().m_DirUIGis + name;
}

void DrawNumberText(const GxWString& text, int32_t font, float x, float y) {
    GxSpritePlacement placement;
    placement.x = x;
    placement.y = y;
    GxGraphics::DrawString(text.c_str(), GxGetBitmapFont(font), placement, kWhite, 0, kTextBlend);
}

}  // namespace

void GxPlayExtrasMusic(const GxWString& name, int32_t loopPos) {
    if (name.empty()) {
        GxStopBGM(kMusicFadeOut);
        return;
    }
    GxPlayBGM(Config().m_DirBgm + name, 0, 0, kMusicFadeIn, static_cast<uint32_t>(loopPos), true);
}

GxSeqExtrasPagesBase::GxSeqExtrasPagesBase(GxTaskBase* parent, const GxExtrasPagesNames& names)
    : GxSeqFrontBase(parent, names.m_ClassName), m_SeenMask(kRowCount, 0u), m_Names(names) {}

GxSeqExtrasPagesBase::~GxSeqExtrasPagesBase() = default;

void GxSeqExtrasPagesBase::OnSequenceEnter(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceEnter(workIndex);
    LoadBackground(GetBackgroundName());
    // Both sets have to be loaded before CollectEntries(), where derived scenes can call
    // CheckThumbnail(), which searches the thumbnail set. The counters are cleared before it too,
    // so that entering again does not add to the old totals.
    m_ExtraSet = GxNcImageSetPool::Add(ImageSetPath(kExtraSet));
    m_ThumbnailSet = GxNcImageSetPool::Add(ImageSetPath(m_Names.m_ThumbnailSet));
    ResetCounts();
    CollectEntries();
    m_CurrentPage = CheckedPage();
    ShowPage(m_CurrentPage);
    OnEntered();
    GxPlayExtrasMusic(GetMusicName(), GetMusicLoopPos());
}

void GxSeqExtrasPagesBase::OnSequenceLeave(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceLeave(workIndex);
    // The pool releases by path, so the path must be built exactly as it was for Add(). A set that
    // was not obtained is not released, and the cleared pointers keep a second leave from
    // releasing twice.
    if (m_ExtraSet) GxNcImageSetPool::Release(ImageSetPath(kExtraSet));
    if (m_ThumbnailSet) GxNcImageSetPool::Release(ImageSetPath(m_Names.m_ThumbnailSet));
    m_ExtraSet = nullptr;
    m_ThumbnailSet = nullptr;
}

void GxSeqExtrasPagesBase::ResetCounts() {
    m_PageCount = 0;
    m_TotalCount = 0;
    m_SeenCount = 0;
    m_SeenMask.assign(kRowCount, 0u);
}

void GxSeqExtrasPagesBase::CheckThumbnail(int32_t row, const GxWString& thumbnail) const {
    if (GxGetAnim2DService().FindImage(m_ThumbnailSet, thumbnail)) return;
    GxPrintError(m_Names.m_MissingFormat, thumbnail, row);
}

int32_t GxSeqExtrasPagesBase::CheckedPage() const {
    for (GxTaskBase* child = GetUIFolder()->GetFirstChild(); child; child = child->GetNextSibling()) {
        const auto* radio = dynamic_cast<const GxTaskUIRadioButtonIs*>(child);
        // The page number is the button's local index, not its position among the children, so the
        // layout may list the buttons in any order.
        if (radio && radio->GetTaskLocalName() == kPageButton && radio->GetValueBool())
            return radio->GetTaskLocalIndex();
    }
    return 0;
}

bool GxSeqExtrasPagesBase::CheckPageButton(int32_t page) {
    auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(FindWidget(kPageButton, page));
    if (!radio) return false;
    radio->SelectInGroup();
    return true;
}

void GxSeqExtrasPagesBase::ShowPage(int32_t page) {
    m_PageEntries.clear();
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (IsOnPage(row, page)) m_PageEntries.push_back(row);
    }
    const auto entries = static_cast<int32_t>(m_PageEntries.size());
    // All buttons are visited, not just the filled ones, so that those left over from a fuller
    // page get hidden. If a page had 30 rows, the first 25 would get buttons and the other 5 would
    // remain only in m_PageEntries.
    for (int32_t i = 0; i < kEntryButtonCount; ++i) {
        GxTaskUIBase* button = FindWidget(m_Names.m_EntryButton, i);
        if (!button) continue;
        if (i < entries) {
            const int32_t row = m_PageEntries[static_cast<size_t>(i)];
            button->Show();
            button->SetValueInt(row);
            // An unseen entry stays visible but cannot be pressed; the overlay draws the plate
            // over it.
            button->SetEnabled(IsEntrySeen(row));
        } else {
            button->Hide();
            // Zero is also a valid row, so the value alone does not mark a button as unused;
            // GetEntryDraws() goes by visibility instead.
            button->SetValueInt(0);
        }
    }
}

int32_t GxSeqExtrasPagesBase::GetPercentage() const {
    // The division rounds down: 2 of 3 gives 66, and 299 of 300 gives 99, so 100 appears only once
    // everything has been seen. The test for a positive total avoids dividing by zero.
    return m_TotalCount > 0 ? m_SeenCount * 100 / m_TotalCount : 0;
}

std::vector<GxExtrasEntryDraw> GxSeqExtrasPagesBase::GetEntryDraws() const {
    std::vector<GxExtrasEntryDraw> draws;
    GxAnim2DServiceBase& images = GxGetAnim2DService();
    const auto frame = static_cast<float>(GetUpdateCount());
    for (int32_t i = 0; i < kEntryButtonCount; ++i) {
        const GxTaskUIBase* button = FindWidget(m_Names.m_EntryButton, i);
        if (!button || !button->IsVisible()) continue;
        const int32_t row = button->GetValueInt();
        GxExtrasEntryDraw draw;
        draw.m_Pos = button->GetWorldPos();
        draw.m_Image = IsEntrySeen(row) ? images.FindImage(m_ThumbnailSet, GetThumbnailName(row))
                                        : images.FindImage(m_ExtraSet, m_Names.m_Plate);
        // The hovered entry pulses between 0 and 0.25. The absolute value makes each half wave a
        // full pulse, about 94 updates long (30 times pi), with its peak near update 47.
        if (button->GetHoverCount() > 0) draw.m_Brightness = std::fabs(std::sin(frame / 30.0f)) * 0.25f;
        draw.m_Text = GetEntryText(row);
        // For a button at x 100 with content 160 wide, a text of 5 characters takes 40 pixels and
        // starts at 100 + 160 - 40 = 220.
        const auto textWidth =
            static_cast<float>(kEntryTextAdvance * static_cast<int32_t>(draw.m_Text.size()));
        draw.m_TextPos =
            GxVector3(draw.m_Pos.x + static_cast<float>(button->GetContentWidth()) - textWidth,
                      draw.m_Pos.y + static_cast<float>(button->GetContentHeight()) + 1.0f, 0.0f);
        draws.push_back(draw);
    }
    return draws;
}

int32_t GxSeqExtrasPagesBase::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqFrontBase::SubmitDraw(step, elapsed);
    GxTaskManage* manager = GetTaskManage();
    // The overlay goes over the widgets (the list they and the layers draw in),
    // not into the screen clear's list, where the background would cover it.
    if (manager && manager->GetCore())
        manager->GetCore()
            ->GetRenderList(kGxLayerRenderList)
            ->AddTask(m_Names.m_OverlayZ, this, kOverlayDrawParam, kGxRenderAddAscending);
    return 0;
}

int32_t GxSeqExtrasPagesBase::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam == kOverlayDrawParam) {
        DrawOverlay();
        return 0;
    }
    return GxSeqFrontBase::Draw(drawParam, listIndex);
}

void GxSeqExtrasPagesBase::DrawOverlay() const {
    // Drawn from the render list on its own: it opens its device scene.
    GxUIDrawScope scope;
    // The number is padded to three places, so 7, 42 and 100 all end at the same x.
    DrawNumberText(GxFormatString(kPercentFormat, GetPercentage()), kGxFontNum22x32, kPercentX, kPercentY);
    for (const GxExtrasEntryDraw& draw : GetEntryDraws()) {
        // Added to the picture's colours with alpha 0; at brightness 0 the value is 0 and the
        // thumbnail keeps its own colours.
        const uint32_t additive =
            GxFColor(draw.m_Brightness, draw.m_Brightness, draw.m_Brightness, 0.0f).ToARGB();
        GxDrawImageFrame(draw.m_Image, draw.m_Pos, GxVector2(1.0f, 1.0f), 0, kWhite, additive);
        if (!draw.m_Text.empty())
            DrawNumberText(draw.m_Text, kGxFontNum8x16, draw.m_TextPos.x, draw.m_TextPos.y);
    }
}

int32_t GxSeqExtrasPagesBase::OnMouseWheel(const GxVector2& /*pos*/, int32_t delta, uint32_t /*keys*/) {
    // The division truncates toward zero, so a movement of less than 120 either way gives 0 and is
    // dropped, not saved up. A larger one, such as -240, still turns just one page.
    const int32_t notches = delta / kWheelNotch;
    if (notches >= 1) RaiseButtonIfAllowed(u"btn_prev");
    if (notches <= -1) RaiseButtonIfAllowed(u"btn_next");
    return 0;
}

int32_t GxSeqExtrasPagesBase::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    RaiseButtonIfAllowed(u"btn_back");
    return 0;
}

int32_t GxSeqExtrasPagesBase::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // The base class has first claim on the event; what it takes causes no sound and no action
    // here.
    if (GxSeqFrontBase::OnUIButtonEvent(sender, event)) return 1;
    if (!sender) return 0;
    PlayPushSound(sender);
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"btn_back") {
        OnBack();
        ChangeToScene(u"SeqTitle", 0);
    } else if (name == kPageButton) {
        // The page is read back from the radio group instead of the sender, so m_CurrentPage
        // follows what is actually checked.
        m_CurrentPage = CheckedPage();
        ShowPage(m_CurrentPage);
    } else if (name == u"btn_prev" || name == u"btn_next") {
        // With 4 pages, "btn_prev" on page 1 gives 0 and so 4, and "btn_next" on page 4 gives 5
        // and so 1. From page 0, when no button is checked, they lead to 4 and 1.
        int32_t page = m_CurrentPage + (name == u"btn_prev" ? -1 : 1);
        if (page < 1) page = m_PageCount;
        if (page > m_PageCount) page = 1;
        // The radio button is selected along with the page so that both agree. When the layout has
        // no button for that page the screen falls back to page 0, the same value CheckedPage()
        // gives when none is checked.
        m_CurrentPage = CheckPageButton(page) ? page : 0;
        ShowPage(m_CurrentPage);
    } else if (name == m_Names.m_EntryButton) {
        // The value is the table row that ShowPage() stored, not the button's index on the page.
        OnEntryChosen(sender->GetValueInt());
    } else {
        // The event is reported as not taken, though the push sound above has already been
        // requested for it.
        return 0;
    }
    return 1;
}
