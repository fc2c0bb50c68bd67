// World matrices of the run-time entities.
#include <cmath>

#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_sprite_direction.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "graphics/camera.h"

namespace {

constexpr float kHalfBlock = 10.0f;

}  // namespace

VosStageView VosStageView::FromCamera(const GxCamera& camera) {
    VosStageView view;
    view.m_Eye = camera.GetEye();
    view.m_Yaw = camera.m_User[0];
    view.m_Pitch = camera.m_User[1];
    return view;
}

GxMatrix VosCameraFacingMatrix(const GxVector3& scale, const VosStageView& view, bool stretch,
                               const GxVector3& position) {
    GxMatrix world;
    world.SetScaling(scale);
    world.RotateY(view.m_Yaw * kVosDegreesToRadians);
    if (stretch) {
        // The sprite stands against the camera's tilt; a camera looking
        // straight down or up has nothing to stand against.
        const float sine = std::sin((view.m_Pitch + 90.0f) * kVosDegreesToRadians);
        if (std::fabs(sine) >= kVosMinStretchSine) world.ScaleSelfXYZ(1.0f, 1.0f / sine, 1.0f);
    }
    world.Translate(position);
    return world;
}

void VosUserStageObject::UpdateWorldMatrix(const VosStageView& /*view*/) {
    CheckMaster(u"VosUserStageObject::UpdateWorldMatrix");
    const GxPoint2 size = m_pFootprint != nullptr ? m_pFootprint->m_Count : GxPoint2(0, 0);
    const GxVector3 centre = m_pFootprint != nullptr ? m_pFootprint->m_VoxelCenter : GxVector3();
    const float w = static_cast<float>(size.x) * kHalfBlock;
    const float h = static_cast<float>(size.y) * kHalfBlock;
    m_Pos = GxVector3(static_cast<float>(m_BlockPos.x) * kHalfBlock - 400.0f, 0.2f,
                      static_cast<float>(m_BlockPos.y) * kHalfBlock - 400.0f);
    m_Rot = GxVector3(0.0f, static_cast<float>(m_Angle), 0.0f);
    GxVector3 offset;
    switch (m_Angle) {
        case 90:
            offset = GxVector3(0.0f, 0.0f, w);
            break;
        case 180:
            offset = GxVector3(w, 0.0f, h);
            break;
        case 270:
            offset = GxVector3(h, 0.0f, 0.0f);
            break;
        default:
            break;
    }
    m_WorldMatrix.SetTranslation(GxVector3(kHalfBlock * centre.x, 0.0f, kHalfBlock * centre.z));
    m_WorldMatrix.RotateY(static_cast<float>(m_Angle) * kVosDegreesToRadians);
    m_WorldMatrix.Translate(offset);
    m_WorldMatrix.Translate(m_Pos);
    const GxPoint2 turned = GetFootprintSize();
    m_DrawPos = m_Pos;
    m_DrawPos.x += static_cast<float>(turned.x) * kHalfBlock * 0.5f;
    m_DrawPos.z += static_cast<float>(turned.y) * kHalfBlock * 0.5f;
}

void VosUserStageDecorate::UpdateWorldMatrix(const VosStageView& view) {
    if (m_pMaster == nullptr) return;
    const uint32_t flags = m_pMaster->m_VisualOptionFlags;
    GxVector3 scale(m_Scale.x * 0.1f, -m_Scale.y * 0.1f, m_Scale.z * 0.1f);
    if ((flags & kVosVisualMirrorX) != 0) scale.x = -scale.x;
    if ((flags & kVosVisualMirrorY) != 0) scale.y = -scale.y;
    if ((flags & kVosVisualTurnY) != 0) {
        m_WorldMatrix = VosCameraFacingMatrix(scale, view, false, m_Pos);
    } else if ((flags & kVosVisualBillboard) != 0) {
        m_WorldMatrix = VosCameraFacingMatrix(scale, view, true, m_Pos);
    } else {
        GxMatrix rotation;
        rotation.SetRotationXYZ(m_Rot.x * kVosDegreesToRadians, m_Rot.y * kVosDegreesToRadians,
                                m_Rot.z * kVosDegreesToRadians);
        m_WorldMatrix.SetScaling(scale);
        m_WorldMatrix.MultiplySelf(rotation);
        m_WorldMatrix.Translate(m_Pos);
    }
    m_DrawPos = m_Pos;
}

void VosUserStageEnemy::UpdateWorldMatrix(const VosStageView& view) {
    CheckMaster(u"VosUserStageEnemy::UpdateWorldMatrix");
    const DBVosStageNcProjRow* row =
        m_NcProjectID != 0 ? VosGetGameTables().m_StageNcProj.GetRecord(m_NcProjectID) : nullptr;
    const VosSpriteDirection direction = VosSpriteDirectionByCount(row != nullptr ? row->ActorViewType : 0,
                                                                   static_cast<float>(m_Angle), view.m_Yaw);
    m_DirMotionOffset = direction.m_Index;
    const GxVector3 scale(m_Scale.x * direction.m_Sign * 0.1f, -m_Scale.y * 0.1f, m_Scale.z * 0.1f);
    // 4 units towards the camera and 2 down.
    GxVector3 toward;
    m_Pos.Sub(toward, view.m_Eye);
    toward.Normalize();
    toward.ScaleSelf(-4.0f);
    toward.y = -2.0f;
    GxVector3 placed;
    m_Pos.Add(placed, toward);
    m_WorldMatrix = VosCameraFacingMatrix(scale, view, true, placed);
    m_DrawPos = m_Pos;
}
