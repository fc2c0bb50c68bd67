/*
 * Draws a pulsing icon above the hovered dungeon entity, and notices while encounters are switched
 * off. Update advances a frame counter and SubmitDraw queues the task. Draw then rebuilds the plan
 * from that counter, the scene's hover and the camera before it issues device calls. Building the
 * plan draws nothing itself, so placement can be examined apart from rendering.
 */
#include "game/dungeon/view/vos_task_dungeon_overlay.h"

#include <cmath>

#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/view/vos_task_dungeon_view.h"
#include "graphics/gdi_font_map.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

namespace {

// Indexed by an entity's m_ActionIconType, so the order of the names matters; the null at 0 means
// no icon.
constexpr const char16_t* kIconNames[8] = {nullptr,         u"icon_normalevent", u"icon_storyevent",
                                           u"icon_operate", u"icon_battle",      u"icon_door",
                                           u"icon_item",    u"icon_move"};
constexpr float kIconRise = 15.0f;
constexpr uint32_t kOutlineColor = 0x80000000;

}  // namespace

const char16_t* VosEntityIconName(int32_t kind) {
    return kind >= 0 && kind < 8 ? kIconNames[kind] : nullptr;
}

// Maps a sine of 0 to 0.5 and a sine of 1 to 1.0, so the icon never vanishes at the low point of
// its pulse.
float VosOverlayPulse(int32_t frame) {
    return 0.5f * VosPulseSine(frame) + 0.5f;
}

void VosBuildOverlayPlan(VosOverlayPlan& plan, int32_t frame, const VosUserStageEntityBase* hovered,
                         const GxMatrix& m, bool encountOff) {
    // The plan is reused between frames. Position and scale keep their old values, so they mean
    // something only while m_Icon is not null.
    plan.m_Icon = nullptr;
    plan.m_Texts.clear();
    if (hovered != nullptr) {
        const float d = VosOverlayPulse(frame);
        const GxVector3 p(hovered->m_Pos.x, hovered->m_Pos.y + kIconRise, hovered->m_Pos.z);
        // The point is a row vector multiplied by the matrix, and w is the divisor for the
        // perspective; the test below also keeps out a division by zero.
        const float w = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
        if (w > 0.0f) {  // behind the eye nothing is placed
            const float x = (p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41) / w;
            const float y = (p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42) / w;
            plan.m_Icon = VosEntityIconName(hovered->m_ActionIconType);
            // The corner offset shrinks with the scale to keep the icon centred: at d = 0.5 it is
            // 12 pixels, at d = 1 it is 24.
            plan.m_IconPos = GxVector2(x - VosOverlayPlan::kIconHalf * d, y - VosOverlayPlan::kIconHalf * d);
            plan.m_IconScale = d;
        }
    }
    // The name notice needs a hovered entity but not a visible one, so it also appears when the
    // point lies behind the eye.
    if (encountOff) {
        plan.m_Texts.push_back({u"自动遇敌关闭中", GxVector2(1050, 540), 0});
        if (hovered != nullptr) plan.m_Texts.push_back({u"OBJ:" + hovered->m_Name, GxVector2(0, 24), 1});
    }
}

VosTaskDungeonOverlay::VosTaskDungeonOverlay(GxTaskBase* parent, VosDungeonScene* scene,
                                             VosUserDungeon* dungeon)
    : GxTaskBase(parent, u"VosTaskDungeonOverlay", nullptr, 0), m_pScene(scene), m_pDungeon(dungeon) {}

int32_t VosTaskDungeonOverlay::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // Adding as unsigned lets the counter wrap, where a signed overflow would be undefined.
    m_Frame = static_cast<int32_t>(static_cast<uint32_t>(m_Frame) + 1u);
    return 0;
}

int64_t VosTaskDungeonOverlay::GetNextWake(int64_t /*frameUs*/) const {
    // Without a hovered entity nothing in the plan depends on the frame counter, so there is no
    // animation to wake for.
    const bool hovered = m_pScene != nullptr && m_pScene->GetHover().entity != nullptr;
    return hovered ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

int32_t VosTaskDungeonOverlay::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, 5, kDrawZ);
    return 0;
}

int32_t VosTaskDungeonOverlay::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    const VosUserStageEntityBase* hovered = m_pScene != nullptr ? m_pScene->GetHover().entity : nullptr;
    VosBuildOverlayPlan(m_Plan, m_Frame, hovered, GxGraphics::GetCamera().GetWorldToScreenMatrix(),
                        m_pDungeon != nullptr && m_pDungeon->m_IsEncountOff);
    if (!GxGraphics::BeginScene()) return 0;
    GxGraphics::ResetRenderState();
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Linear);
    GxGraphics::SetBlendMode(0, 2);
    if (m_Plan.m_Icon != nullptr)
        GxIconPoolDraw(m_Plan.m_Icon, GxVector3(m_Plan.m_IconPos.x, m_Plan.m_IconPos.y, 0.0f),
                       GxVector2(m_Plan.m_IconScale, m_Plan.m_IconScale), 0, 0xFFFFFFFF);
    for (const VosDungeonOverlayText& text : m_Plan.m_Texts) {
        if (GxGDIFontMap* map = GxGetFontMap(text.m_FontSlot)) {
            // The outline goes down first so that the white text lies on top of it.
            GxDrawFontMapOutline(map, text.m_Text.c_str(), text.m_Pos.x, text.m_Pos.y, 1.0f, GxVector2(1, 1),
                                 kOutlineColor, 0, 2, u'\n');
            GxDrawFontMapText(map, text.m_Text.c_str(), text.m_Pos.x, text.m_Pos.y, GxVector2(1, 1),
                              0xFFFFFFFF, 0, 2, u'\n');
        }
    }
    GxGraphics::EndScene();
    return 0;
}
