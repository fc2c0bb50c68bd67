// World matrices and submissions of the run-time entities.
#include <cmath>

#include "anim2d/nc_project.h"
#include "anim2d/nc_render_packet.h"
#include "anim2d/nc_snapshot.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_sprite_direction.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/master/vos_voxel_array.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "graphics/camera.h"
#include "model3d/pme_model.h"
#include "model3d/pme_scene_renderer.h"
#include "model3d/pme_snapshot.h"

namespace {

// Edge of a half-block in world units; footprint cells and block positions are both multiplied by
// it.
constexpr float kHalfBlock = 10.0f;
// The Nc packet's blend mode: 0 takes each layer's own, 1 draws without blending.
constexpr uint32_t kSpriteBlendLayers = 0;
constexpr uint32_t kSpriteBlendOff = 1;

const DBVosStageNcProjRow* NcRow(int32_t id) {
    return id != 0 ? VosGetGameTables().m_StageNcProj.GetRecord(id) : nullptr;
}

}  // namespace

// A motion whose end time is 1 or less has a single picture to show, so it counts as still, as
// does a null one.
bool VosMotionAnimates(const GxNcMotion* motion) {
    return motion != nullptr && motion->m_EndTime > 1;
}

VosStageView VosStageView::FromCamera(const GxCamera& camera) {
    VosStageView view;
    view.m_Eye = camera.GetEye();
    view.m_Yaw = camera.m_User[0];
    view.m_Pitch = camera.m_User[1];
    return view;
}

// Scales, turns, stretches and only then moves. Moving earlier would let the stretch scale the
// height of the position too.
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

GxVector3 VosWalkerSpritePosition(const GxVector3& position, const GxVector3& eye) {
    GxVector3 toward;
    position.Sub(toward, eye);
    toward.Normalize();
    // The vector points from the eye to the walker, so the negative factor brings the sprite up to
    // 4 units nearer to the camera. The height is then replaced by a fixed drop of 2: for a walker
    // at (0, 0, 100) and the eye at the origin the result is (0, -2, 96).
    toward.ScaleSelf(-4.0f);
    toward.y = -2.0f;
    GxVector3 placed;
    position.Add(placed, toward);
    return placed;
}

void VosUserStageObject::UpdateWorldMatrix(const VosStageView& /*view*/) {
    CheckMaster(u"VosUserStageObject::UpdateWorldMatrix");
    // The unturned size is wanted here, because the offsets below already allow for the angle.
    // Without a footprint size and centre are zero and the model simply turns about its corner.
    const GxPoint2 size = m_pFootprint != nullptr ? m_pFootprint->m_Count : GxPoint2(0, 0);
    const GxVector3 centre = m_pFootprint != nullptr ? m_pFootprint->m_VoxelCenter : GxVector3();
    const float w = static_cast<float>(size.x) * kHalfBlock;
    const float h = static_cast<float>(size.y) * kHalfBlock;
    // Block 0 lies at -400 and block 40 at 0. m_Pos is worked out anew from the block position on
    // every call, so a change made to it directly does not last.
    m_Pos = GxVector3(static_cast<float>(m_BlockPos.x) * kHalfBlock - 400.0f, 0.2f,
                      static_cast<float>(m_BlockPos.y) * kHalfBlock - 400.0f);
    m_Rot = GxVector3(0.0f, static_cast<float>(m_Angle), 0.0f);
    GxVector3 offset;
    // Turning about the corner swings the footprint off its half-blocks, and the offset brings it
    // back. A 4 x 2 footprint is 40 x 20 units; at 90 degrees it covers z from -40 to 0, so w = 40
    // is added to z.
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
    // The order matters: the model is shifted by its voxel centre while still unturned, then
    // turned, then put back by the offset, and last moved to its place on the stage.
    m_WorldMatrix.SetTranslation(GxVector3(kHalfBlock * centre.x, 0.0f, kHalfBlock * centre.z));
    m_WorldMatrix.RotateY(static_cast<float>(m_Angle) * kVosDegreesToRadians);
    m_WorldMatrix.Translate(offset);
    m_WorldMatrix.Translate(m_Pos);
    const GxPoint2 turned = GetFootprintSize();
    m_DrawPos = m_Pos;
    // m_Pos is the corner, while depth and drawing need the middle. Half the turned size is added:
    // 2 x 4 cells give 10 in x and 20 in z.
    m_DrawPos.x += static_cast<float>(turned.x) * kHalfBlock * 0.5f;
    m_DrawPos.z += static_cast<float>(turned.y) * kHalfBlock * 0.5f;
}

void VosUserStageDecorate::UpdateWorldMatrix(const VosStageView& view) {
    // Without a master there are no visual flags to go by, so the matrix and draw position stay as
    // they last were.
    if (m_pMaster == nullptr) return;
    const uint32_t flags = m_pMaster->m_VisualOptionFlags;
    // The height is negative from the start, so the Y mirror flag makes it positive again: a scale
    // of 1 gives -0.1, mirrored 0.1.
    GxVector3 scale(m_Scale.x * 0.1f, -m_Scale.y * 0.1f, m_Scale.z * 0.1f);
    if ((flags & kVosVisualMirrorX) != 0) scale.x = -scale.x;
    if ((flags & kVosVisualMirrorY) != 0) scale.y = -scale.y;
    // Tested before the full billboard, so this flag wins when both are set.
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
    // The camera's yaw counts as well as the enemy's angle, so the picture chosen can change while
    // the enemy stands still. Without a row view type 0 is used.
    const VosSpriteDirection direction = VosSpriteDirectionByCount(row != nullptr ? row->ActorViewType : 0,
                                                                   static_cast<float>(m_Angle), view.m_Yaw);
    // Order picks the motion name by this index, so the matrix must be updated before the enemy is
    // submitted.
    m_DirMotionOffset = direction.m_Index;
    const GxVector3 scale(m_Scale.x * direction.m_Sign * 0.1f, -m_Scale.y * 0.1f, m_Scale.z * 0.1f);
    // Only the drawn matrix gets the shift towards the eye. m_DrawPos stays at the true position,
    // so sorting by distance is not affected.
    m_WorldMatrix = VosCameraFacingMatrix(scale, view, true, VosWalkerSpritePosition(m_Pos, view.m_Eye));
    m_DrawPos = m_Pos;
}

// ---------------------------------------------------------------------------
// Submissions. The renderer keeps pointers to the entity's packets until the
// view clears its buckets, which it does every frame before entities change.

bool VosUserStageEntityBase::SubmitSprite(GxPmeSceneRenderer& renderer, const VosStageView& view,
                                          const GxWString& motionName, int32_t frameCount,
                                          const GxFColor& colour, int32_t bucket, bool blend) {
    GxNcMotionSnapShotEx& instance = NcInstance();
    const DBVosStageNcProjRow* row = NcRow(m_NcProjectID);
    const VosStagePools* pools = VosGetStagePools();
    // FindReadyProject gives nothing until the project can be used, so the sprite appears by
    // itself on a later frame; the lookup is repeated on every call.
    GxNcProjectEx* project =
        row != nullptr && pools != nullptr ? pools->m_NcProjects.FindReadyProject(row->GNCName) : nullptr;
    GxNcMotion* motion = project != nullptr ? project->FindMotion(row->MotionGroup, motionName) : nullptr;
    if (motion == nullptr) {
        // Otherwise the instance would go on holding the motion of an earlier frame.
        instance.Clear();
        m_pCurrentMotion = nullptr;
        return false;
    }
    const int32_t frame = VosEnemyMotionFrame(frameCount, motion->m_EndTime);
    instance.Update(project, motion, frame, GxVector4(), nullptr, 1.0f, colour, 4, nullptr);
    m_pCurrentMotion = motion;
    // One packet per entity, made once and filled again on each call. A second submission before
    // the buckets are cleared would overwrite the one already queued.
    if (m_pNcPacket == nullptr) m_pNcPacket = std::make_unique<GxNcRenderPacket>();
    GxVector3 toEye;
    // The sorting distance is taken from m_DrawPos, so UpdateWorldMatrix has to run first in the
    // frame.
    m_DrawPos.Sub(toEye, view.m_Eye);
    m_pNcPacket->Init3D(&instance, GxVector4(), toEye.Length(), blend ? kSpriteBlendLayers : kSpriteBlendOff,
                        1);
    m_pNcPacket->m_WorldMatrix = m_WorldMatrix;
    m_pNcPacket->m_Color = colour;
    // A missing bucket only skips the submission; the motion has been updated and the result is
    // still true.
    if (GxPmeSortedPacketList* list = renderer.GetBucket(bucket))
        list->Add(m_pNcPacket.get(), GXSORT_DESCENDING);
    return true;
}

void VosUserStageObject::Order(GxPmeSceneRenderer& renderer, const VosStageView& /*view*/,
                               const GxFColor& tint, int32_t drawArgument) {
    CheckMaster(u"VosUserStageObject::Order");
    if (m_ModelID == 0) return;
    const VosStagePools* pools = VosGetStagePools();
    const GxWString* file = GetStateModelFile();
    const GxPmeModelBase* model = nullptr;
    float fade = 0.0f;
    if (pools != nullptr && file != nullptr) {
        model = pools->m_Models.FindReadyModel(*file);
        // Asked only once a ready model of the same name was found, so the entry is there to be
        // dereferenced.
        if (model != nullptr) fade = pools->m_Models.FindModel(*file)->GetFadeRatio();
    }
    // Also called with a null model, so that the snapshot lets go of the previous state's model
    // while the new one is not ready.
    OrderModel(renderer, model, fade, tint, drawArgument);
}

void VosUserStageObject::OrderModel(GxPmeSceneRenderer& renderer, const GxPmeModelBase* model,
                                    float fadeRatio, const GxFColor& tint, int32_t drawArgument) {
    GxPmeModelSnapShot& snapshot = ModelSnapshot();
    if (model == nullptr) {
        snapshot.Detach();
        m_pCurrentModel = nullptr;
        return;
    }
    // Read once and used for pose and materials alike, which keeps the two in step.
    const int32_t frame = GetModelFrame();
    snapshot.SetupAnimated(model, &m_WorldMatrix, 0, frame);
    snapshot.Update();
    snapshot.SetMaterialsAnimatedOf(model, 0, frame);
    snapshot.SelectTechniqueAll(0);
    snapshot.SubmitAll(renderer, false, VosModelIntensity(fadeRatio), &tint, nullptr, false,
                       kGxPmeDefaultBucketType, drawArgument, 0);
    m_pCurrentModel = model;
}

void VosUserStageDecorate::Order(GxPmeSceneRenderer& renderer, const VosStageView& view,
                                 const GxFColor& /*tint*/, int32_t /*drawArgument*/) {
    if (m_pMaster == nullptr) return;
    const DBVosStageNcProjRow* row = NcRow(m_NcProjectID);
    const uint32_t flags = m_pMaster->m_VisualOptionFlags;
    // The master's offset lets decorations with the same motion run out of step: count 10 and
    // offset 5 show frame 15. The unsigned sum wraps instead of overflowing.
    const auto frame = static_cast<int32_t>(static_cast<uint32_t>(m_FrameCount) +
                                            static_cast<uint32_t>(m_pMaster->m_FrameOffset));
    // Static so that a reference can be passed without a copy. The name itself is not looked up:
    // without a row SubmitSprite finds no project and clears the instance.
    static const GxWString kNone;
    // The colour is the master's own; the stage tint is not applied to decorations.
    SubmitSprite(renderer, view, row != nullptr ? row->Motion[0] : kNone, frame, m_pMaster->m_Color,
                 VosDecorationBucket(flags), (flags & kVosVisualNoBlend) == 0);
}

void VosUserStageEnemy::Order(GxPmeSceneRenderer& renderer, const VosStageView& view, const GxFColor& tint,
                              int32_t /*drawArgument*/) {
    CheckMaster(u"VosUserStageEnemy::Order");
    const DBVosStageNcProjRow* row = NcRow(m_NcProjectID);
    static const GxWString kNone;
    // The direction index from UpdateWorldMatrix selects the motion. Unlike decorations, enemies
    // take the tint, use one fixed bucket and keep blending on.
    SubmitSprite(renderer, view, row != nullptr ? VosEnemyMotionName(*row, m_DirMotionOffset) : kNone,
                 m_FrameCount, tint, kVosSpriteBucket, true);
}
