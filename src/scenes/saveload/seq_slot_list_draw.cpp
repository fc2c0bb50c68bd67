/*
 * Paints the slot plates in two stages. SubmitDraw queues the scene under draw parameter 2, and
 * Draw, given that number, paints the plates and then the marker of the newest save; other
 * parameters go to the base class. The plates come from the headers and thumbnails held in the
 * members, so these must match the current page before a frame is drawn.
 */
#include "anim2d/nc_draw.h"
#include "anim2d/nc_image_set.h"
#include "core/core.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "graphics/draw.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"
#include "graphics/texture.h"
#include "scenes/saveload/seq_slot_list.h"

namespace {

// The top byte is the alpha: kShadow is black at 0x60 of 0xFF, about 38 percent, kOutline at about
// half.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kShadow = 0x60000000;
constexpr uint32_t kOutline = 0x80000000;
// The thumbnails are an eighth of the 1280x720 screen.
constexpr float kThumbnailWidth = 1280.0f / 8.0f;
constexpr float kThumbnailHeight = 720.0f / 8.0f;

void DrawThumbnail(GxTexture* texture, float x, float y, uint32_t colour) {
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    GxGraphics::DrawTexture(texture, at, GxFRect{0.0f, 0.0f, kThumbnailWidth, kThumbnailHeight}, GxVector2(),
                            colour, 0, 0);
}

}  // namespace

int32_t GxSeqSlotList::SubmitDraw(int32_t step, int64_t elapsed) {
    GxSeqTransitBase::SubmitDraw(step, elapsed);
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(5))
        list->AddTask(kDrawZ, this, 2, 3);
    return 0;
}

int32_t GxSeqSlotList::Draw(int32_t drawParam, int32_t listIndex) {
    if (drawParam != 2) return GxSeqTransitBase::Draw(drawParam, listIndex);
    // EndScene is skipped as well, since it pairs with a BeginScene that succeeded.
    if (!GxGraphics::BeginScene()) return 0;
    GxGraphics::ResetRenderState();
    for (int32_t i = 0; i < kPlateCount; ++i) {
        // The last page is not full: on page 20 plate 4 is slot 20 * 8 + 4 + 1 = 165, so plates 5
        // to 7 are left out.
        if (PlateSlot(i) <= kLastSlot) DrawPlate(i);
    }
    DrawNewestPageMarker();
    GxGraphics::EndScene();
    return 0;
}

void GxSeqSlotList::DrawPlate(int32_t plate) {
    const int32_t slot = PlateSlot(plate);
    const GxPoint2 origin = PlateOrigin(plate);
    const auto x = static_cast<float>(origin.x);
    const auto y = static_cast<float>(origin.y);
    const GxGameDataHeader& header = m_Headers[plate];
    // A plate without a picture still gets its texts below. The shadow goes first, 4 pixels right
    // and down, so that the picture covers all but its edge.
    if (GxTexture* thumbnail = m_Thumbnails[plate].get(); thumbnail && thumbnail->HasTexture()) {
        DrawThumbnail(thumbnail, x + 4.0f, y + 4.0f, kShadow);
        DrawThumbnail(thumbnail, x, y, header.m_Valid ? kWhite : kGrey);
    }
    GxRect covered;
    if (GxGDIFontMap* map = GxGetFontMap(1)) {
        const GxWString caption = PlateCaption(header, slot);
        GxDrawFontMapTextBox(&covered, map, caption.c_str(),
                             GxRect{origin.x + 182, origin.y + 4, origin.x + 556, origin.y + 54}, kWhite, 0,
                             kOutline, 0, u'\n');
        GxDrawFontMapTextBox(&covered, map, header.m_GameDataTitle.c_str(),
                             GxRect{origin.x + 182, origin.y + 34, origin.x + 556, origin.y + 78}, kWhite, 0,
                             kOutline, 0, u'\n');
    }
    // The modules may draw more of their own on the plate.
    GetTaskManage()->GetCore()->NotifySaveSlot(slot, header.m_Valid ? 1 : 0, origin.x + 182,
                                               covered.bottom + 2);
}

void GxSeqSlotList::DrawNewestPageMarker() {
    const GxUserConfigBase* user = UserConfig();
    const int32_t newest = user ? user->m_LastGameDataFileNum : -1;
    if (newest <= 0) return;
    // Slots count from 1 and pages from 0, hence the minus 1: slot 8 gives button 0, slot 9 gives
    // button 1.
    const GxTaskUIBase* button = FindWidget(u"btn_pageselect", (newest - 1) / kPlateCount);
    GxNcCrammedImageSet* set = GxNcImageSetPool::Find(
        GetTaskManage()->GetCore()->GetSystemConfigOrDefaults().m_DirUIGis + u"ui_saveload.gis");
    // A layout without that button, or an image set not in the pool, just means no marker.
    if (!button || !set) return;
    GxMatrix matrix;
    matrix.SetTranslation(button->GetPos());
    GxNcDrawImagePattern(set->FindOriginImage(u"tip_pagenew.png"), 0, 1.0f, matrix,
                         GxFColor(1.0f, 1.0f, 1.0f, 1.0f), GxFColor(0.0f, 0.0f, 0.0f, 0.0f), 2);
}
