/*
 * Sizes a help balloon to its text, places it beside a point and draws it as image tiles with
 * glyphs on top. SetText measures the text and sets the width and height that PlaceAt and Draw
 * rely on, so it has to run before PlaceAt. Measuring and drawing share WalkRows, which makes the
 * drawn rows match the measured ones as long as font, wrap width and break character stay the same
 * in between. The image is found separately by LoadImage from the stored names; without it only
 * the text is drawn.
 */
#include "ui/ui_tip_help.h"

#include <algorithm>
#include <limits>

#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set.h"
#include "core/db_engine_tables.h"
#include "core/fonts.h"
#include "core/system_config.h"
#include "graphics/gdi_font_map.h"
#include "ui/message_draw.h"
#include "ui/message_layout.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

namespace {

constexpr GxUIImageMessages kTipMessages = {u"GxTaskUITipHelpIs/ImageSet wasn't Loaded:%s [%s]\n",
                                            u"GxTaskUITipHelpIs/Image not found:%s [%s]\n"};

// Sizes are summed in 64 bits and limited here, so a very long text saturates instead of wrapping
// to a negative size.
int32_t ClampToS32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Walks the balloon's text as it is laid out: `visit(character, x, row)` for
// each character that is not a row break, at the pen before it advances.
// Returns the row breaks, less one when the text ends with one.
template <typename Visit>
int32_t WalkRows(const GxWString& text, int32_t size, int32_t newLineWidth, int64_t* widest, Visit&& visit) {
    const GxWChar lineBreak = GxUIConfig().m_LineBreakChar;
    int64_t x = 0;
    int32_t rows = 0;
    bool endsWithBreak = false;
    for (const GxWChar c : text) {
        if (c == lineBreak || c == u'\n') {
            ++rows;
            x = 0;
            endsWithBreak = true;
            continue;
        }
        visit(c, x, rows);
        x += GxMessageCharAdvance(c, size);
        endsWithBreak = false;
        // Wraps as soon as one more full cell would reach the limit. At size 15 and width 320, 20
        // full-width characters leave x at 300 (315 < 320); the 21st makes it 315 (330 >= 320) and
        // ends the row. x is reset before the widest row is updated, so that row counts as 315,
        // not 330.
        if (x + size >= newLineWidth) {
            ++rows;
            x = 0;
            endsWithBreak = true;
        }
        *widest = std::max<int64_t>(*widest, size + x);
    }
    // A break at the very end opens a row with nothing in it, so it is not counted: "あ|" gives 0,
    // like "あ".
    return endsWithBreak ? rows - 1 : rows;
}

// Whole tiles, at least two.
int32_t TiledSize(int64_t length) {
    // Rounds down: a length of 91 gives 90 / 16 = 5 tiles, 80 pixels. The minimum of two leaves
    // one tile for each border.
    const int64_t tiles = std::max<int64_t>(2, (length - 1) / GxTaskUITipHelpIs::kTile);
    return ClampToS32(tiles * GxTaskUITipHelpIs::kTile);
}

}  // namespace

GxTaskUITipHelpIs::GxTaskUITipHelpIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                     int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
    const GxSystemConfig& config = GxUIConfig();
    m_TextFontSize = config.m_FontSize[m_TextFontIndex];
    m_EdgeColor = config.m_SystemEdgeColor;
    m_ModalFlag = true;
    m_EventBlockFlag = false;
}

GxTaskUITipHelpIs::~GxTaskUITipHelpIs() = default;

void GxTaskUITipHelpIs::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIBase::ApplyModuleData(record);
    SetTextFontIndex(record.FontIndex);
    // Only the names are stored here; the image itself comes with LoadImage.
    m_ImageSetName = GxUIConfig().m_DirUIGis + record.ImageSetName + u".gis";
    m_ImageName = record.ImageName;
}

bool GxTaskUITipHelpIs::SetImagePath(const GxWString& path) {
    // A path such as "uigis/tips/tip" becomes the set "uigis/tips.gis" and the image "tip". A
    // wrong path is not noticed until LoadImage.
    GxUISplitImagePath(path, &m_ImageSetName, &m_ImageName);
    return true;
}

bool GxTaskUITipHelpIs::LoadImage() {
    // Cleared first, so a failed lookup does not leave the previous image in use.
    m_Image = nullptr;
    if (m_ImageName.empty()) return true;
    m_Image = GxUIFindImage(*this, m_ImageSetName, m_ImageName, kTipMessages, m_ImageName);
    return m_Image != nullptr;
}

int32_t GxTaskUITipHelpIs::GetPatternCount() const {
    return GxUIPatternCount(m_Image);
}

void GxTaskUITipHelpIs::SetTextFontIndex(int32_t index) {
    // The balloon keeps its size until SetText measures the text again with the new font.
    m_TextFontIndex = index;
    m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_TextFontSize);
}

int32_t GxTaskUITipHelpIs::MeasureLines(int32_t* widest) {
    GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex);
    int64_t wide = 0;
    const int32_t rows =
        WalkRows(m_Text, m_TextFontSize, m_NewLineWidth, &wide, [&](GxWChar c, int64_t, int32_t) {
            // Fetched now, so the glyph is cached before the balloon is drawn.
            GxGDIFontMapGlyph glyph;
            // Without a font map the rows still come out the same, since the advance depends only
            // on the character and the font size.
            if (map) map->GetGlyph(&glyph, c);
        });
    *widest = ClampToS32(wide);
    return rows;
}

void GxTaskUITipHelpIs::SetText(const GxWString& text) {
    m_Text = text;
    int32_t widest = 0;
    const int64_t rows = MeasureLines(&widest);
    const int64_t padding = 2 * int64_t{m_Padding};
    m_Width = TiledSize(int64_t{widest} + m_TextFontSize + padding);
    // rows leaves out the first row, so + 2 stands for that row and a spare one. One break at size
    // 15 with padding 8 gives 15 * 3 + 16 = 61, which becomes 48.
    m_Height = TiledSize(int64_t{m_TextFontSize} * (rows + 2) + padding);
    if (text.empty()) Hide();
}

void GxTaskUITipHelpIs::PlaceAt(const GxVector2& point) {
    GxVector3 pos = GetPos();
    pos.x = point.x - kPlaceOffset;
    pos.y = point.y + kPlaceOffset;
    // Set before GetWorldPos is read, so the screen test below sees the new position.
    SetPos(pos);
    const GxVector3 world = GetWorldPos();
    const float width = static_cast<float>(m_Width);
    const float height = static_cast<float>(m_Height);
    // Where it would leave the screen it goes to the point's other side.
    if (world.x + width > kScreenWidth) pos.x = pos.x - width + 2 * kPlaceOffset;
    // Mirrors the balloon about the point: for y = 700 and height 48, 724 + 48 passes 720, so y
    // becomes 724 - 48 - 48 = 628 and the bottom edge ends 24 above the point.
    if (world.y + height > kScreenHeight) pos.y = pos.y - height - 2 * kPlaceOffset;
    // The upper limit is applied last and wins when the balloon is wider than the screen: width
    // 1400 ends at 1280 - 1400 = -120. std::clamp would be undefined there, its low bound being
    // above its high one.
    pos.x = std::min(std::max(pos.x, 0.0f), kScreenWidth - width);
    pos.y = std::min(std::max(pos.y, 0.0f), kScreenHeight - height);
    SetPos(pos);
}

int32_t GxTaskUITipHelpIs::OnMouseMove(const GxVector2& /*pos*/, uint32_t /*keys*/) {
    if (IsInputAllowed() && m_AutoHide && IsVisible()) Hide();
    return 0;
}

int32_t GxTaskUITipHelpIs::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsActiveInScene()) return 0;
    GxUIDrawScope scope;
    const GxVector3 world = GetWorldPos();
    const GxActorVisualParam& visual = GetVisual();
    const auto blend = static_cast<uint32_t>(GetBlendMode());
    if (m_Image) {
        // Corner, edge and middle tiles of the cell, repeated along the balloon.
        const int32_t columns = m_Width / kTile;
        const int32_t rows = m_Height / kTile;
        auto source = [](int32_t index, int32_t count) {
            // The first tile comes from 0, the last from 48 and those between from 16, so the cell
            // has to be 64 pixels each way.
            return index == 0 ? 0 : index == count - 1 ? 3 * kTile : kTile;
        };
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < columns; ++column) {
                const GxVector3 at(world.x + static_cast<float>(column * kTile),
                                   world.y + static_cast<float>(row * kTile), world.z);
                const int32_t sx = source(column, columns);
                const int32_t sy = source(row, rows);
                GxNcDrawImagePatternClipped(m_Image, GxRect{sx, sy, sx + kTile, sy + kTile}, m_PatternIndex,
                                            GxUIWidgetMatrixAt(*this, at),
                                            static_cast<float>(GetAlpha()) / 255.0f, visual.m_Color0,
                                            visual.m_Color1, blend);
            }
        }
    }
    GxGDIFontMap* map = GxGetFontMap(m_TextFontIndex);
    // The background is already drawn at this point, so a missing font map costs only the text.
    if (!map) return 0;
    const GxVector2 scale(visual.m_Scale.x, visual.m_Scale.y);
    const uint32_t text = GxScaleColorAlpha(m_TextColor, GetAlpha());
    const uint32_t edge = GxScaleColorAlpha(m_EdgeColor, GetAlpha());
    int64_t widest = 0;
    WalkRows(m_Text, m_TextFontSize, m_NewLineWidth, &widest, [&](GxWChar c, int64_t x, int32_t row) {
        GxGDIFontMapGlyph glyph;
        // A character without a glyph is skipped, but WalkRows still advances the pen, which
        // leaves a gap of its width.
        if (!map->GetGlyph(&glyph, c)) return;
        const float gx = world.x + static_cast<float>(m_Padding + x) * scale.x;
        // Rows are exactly one font size apart; padding and pen are scaled, the balloon's own
        // position is not.
        const float gy = world.y + static_cast<float>(m_Padding + int64_t{m_TextFontSize} * row) * scale.y;
        // The outline goes first so that the character covers its inner part.
        if (m_UseEdge) GxDrawGlyphOutline(glyph, gx, gy, 1.0f, scale, edge, blend);
        GxDrawGlyph(glyph, gx, gy, scale, text, blend);
    });
    return 0;
}

template <typename Sync, typename Self>
bool GxTaskUITipHelpIs::SyncFields(Sync& sync, Self& self) {
    // The strings are the keys of the saved state, so renaming one stops older saves from
    // matching. The image pointer is left out and found again from the two names.
    sync.Value("m_ImageName", self.m_ImageName);
    sync.Value("m_ImageSetName", self.m_ImageSetName);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    sync.Value("m_TextFontIndex", self.m_TextFontIndex);
    sync.Value("m_TextFontSize", self.m_TextFontSize);
    sync.Value("m_TextColor", self.m_TextColor);
    sync.Value("m_EdgeColor", self.m_EdgeColor);
    sync.Value("m_UseEdge", self.m_UseEdge);
    sync.Value("m_NewLineWidth", self.m_NewLineWidth);
    sync.Value("m_AutoHide", self.m_AutoHide);
    sync.Value("m_Padding", self.m_Padding);
    return sync.Ok();
}

bool GxTaskUITipHelpIs::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIBase>(*this, writer);
}

bool GxTaskUITipHelpIs::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIBase>(*this, reader, [this] {
        // The loaded names may mean another image, so the old pointer is dropped; the background
        // is missing until LoadImage runs again.
        ReleaseImage();
        ResetHoverState();
    });
}
