// Model snapshots: posing static, animated and blended, the skeleton walk,
// skin palettes, bounds, lights, the effect's transforms and debug lines.
#include "model3d/pme_snapshot.h"

#include <algorithm>

#include "graphics/draw.h"
#include "graphics/light.h"
#include "graphics/shader_effect.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_renderable.h"

namespace {

// Pi / 180. Part rotations are held in degrees and the matrix and quaternion calls get radians, so
// a 90 degree angle is passed on as about 1.5708.
constexpr float kDegrees = 0.017453292f;

// Widens a rest value for the track getters, which take and return four components; V3 drops the
// fourth again.
GxVector4 V4(const GxVector3& v, float w = 0.0f) {
    return GxVector4(v.x, v.y, v.z, w);
}
GxVector3 V3(const GxVector4& v) {
    return GxVector3(v.x, v.y, v.z);
}

// A null colour means opaque white.
uint32_t LineColor(const GxFColor* color) {
    return color ? color->ToARGB() : 0xFFFFFFFFu;
}

}  // namespace

// ---------------------------------------------------------------------------
// Part snapshots

void GxPmePartsSnapShot::Reset() {
    // Assigning a fresh snapshot would free the palette's storage, so it is moved out first and
    // put back afterwards. A model posed again each frame then reuses its memory.
    std::vector<GxMatrix> palette = std::move(m_BonePalette);
    // The packets keep their values too: a null colour or emissive at the
    // next submission keeps the last one given.
    std::vector<GxPmeRenderPacket> packets = std::move(m_Packets);
    *this = GxPmePartsSnapShot();
    // The matrices go but the capacity stays. An empty palette also has a meaning: SetBones takes
    // it as an unskinned part until UpdateSkinPalette fills it again.
    palette.clear();
    m_BonePalette = std::move(palette);
    m_Packets = std::move(packets);
}

// Takes the part's own values without any animation. It starts with Reset, so m_World and
// m_InvWorld are lost and have to be set after this call, as PoseStill does.
void GxPmePartsSnapShot::BindPart(const GxPmePartsBase& part) {
    Reset();
    m_Part = &part;
    m_Kind = part.GetKind();
    m_Visible = part.m_Visible;
    m_RenderOrder = part.m_RenderOrder;
    if (m_Kind == GXPARTS_LIGHT) {
        const auto& light = static_cast<const GxPmePartsLight&>(part);
        m_Color = light.m_Color;
        m_TargetPos = light.m_TargetPos;
        // Lights and cameras share these fields, so their meaning follows m_Kind: here a cone
        // angle, intensity and far attenuation start, for a camera the field of view, focus
        // distance and zoom.
        m_ConeOrFov = light.m_ConeAngle;
        m_IntensityOrFocus = light.m_Intensity;
        m_FarStartOrZoom = light.m_FarAttenuationStart;
        m_FarEnd = light.m_FarAttenuationEnd;
    } else if (m_Kind == GXPARTS_CAMERA) {
        const auto& camera = static_cast<const GxPmePartsCamera&>(part);
        m_TargetPos = camera.m_TargetPos;
        m_UpVector = camera.m_UpVector;
        // Roll sits in x and yaw in z, with y unused. Animate passes its rest value in the same
        // layout.
        m_RollYaw = GxVector3(camera.m_Roll, 0.0f, camera.m_Yaw);
        m_ConeOrFov = camera.m_FovY;
        m_IntensityOrFocus = camera.m_FocusDist;
        m_FarStartOrZoom = camera.m_Zoom;
    }
}

// Samples one frame of the part's animation node, handing each track getter the part's rest value
// beside the frame. This fills local values only; the world matrix comes later from PoseNode. A
// part with no node for this animation is bound unanimated.
void GxPmePartsSnapShot::Animate(const GxPmePartsBase& part, int32_t anime, int32_t frame) {
    const GxPmeAnimeNodeBase* node = part.GetAnimeNode(anime);
    if (!node) {
        BindPart(part);
        return;
    }
    Reset();
    m_Part = &part;
    m_Kind = part.GetKind();
    m_Time = frame;
    const GxPmeAffineParam& rest = part.m_PoseLocalDefault;
    // Visibility goes through an integer track: the rest flag is passed as 1 or 0, and any nonzero
    // result means visible.
    m_Visible = node->GetTrack0Int(part.m_Visible ? 1 : 0, frame, true) != 0;
    m_RenderOrder = part.m_RenderOrder;
    m_Translation = V3(node->GetTracks1to3(V4(rest.m_Trans), frame, true));
    m_Rotation = V3(node->GetTracks4to6(V4(rest.m_Rot), frame, true));
    m_Scale = V3(node->GetTracks7to9(V4(rest.m_Scale), frame, true));
    // PoseNode reads this matrix and not the angles, so code that changes m_Rotation must rebuild
    // it too.
    m_RotationMatrix.SetRotationXYZ(m_Rotation.x * kDegrees, m_Rotation.y * kDegrees,
                                    m_Rotation.z * kDegrees);
    if (m_Kind == GXPARTS_LIGHT) {
        const auto& light = static_cast<const GxPmePartsLight&>(part);
        const GxVector4 c = node->GetTracks10to12W1(
            GxVector4(light.m_Color.r, light.m_Color.g, light.m_Color.b, light.m_Color.a), frame, true);
        m_Color = GxFColor(c.x, c.y, c.z, c.w);
        m_TargetPos = V3(node->GetTracks13to15(V4(light.m_TargetPos), frame, true));
        m_ConeOrFov = node->GetTrack17Float(light.m_ConeAngle, frame, true);
        m_IntensityOrFocus = node->GetTrack18Float(light.m_Intensity, frame, true);
        // The attenuation range is not animated; it is copied from the part, as in BindPart.
        m_FarStartOrZoom = light.m_FarAttenuationStart;
        m_FarEnd = light.m_FarAttenuationEnd;
    } else if (m_Kind == GXPARTS_CAMERA) {
        const auto& camera = static_cast<const GxPmePartsCamera&>(part);
        m_TargetPos = V3(node->GetTracks13to15(V4(camera.m_TargetPos), frame, true));
        m_UpVector = V3(node->GetTracks7to9(V4(camera.m_UpVector), frame, true));
        m_RollYaw =
            V3(node->GetTracks10to12(GxVector4(camera.m_Roll, 0.0f, camera.m_Yaw, 0.0f), frame, true));
        m_ConeOrFov = node->GetTrack17Float(camera.m_FovY, frame, true);
        m_IntensityOrFocus = node->GetTrack18Float(camera.m_FocusDist, frame, true);
        m_FarStartOrZoom = node->GetTrack19Float(camera.m_Zoom, frame, true);
    } else {
        // Track 18 depends on the kind of part: a float intensity for lights, a float focus
        // distance for cameras, and for the rest an integer material override whose rest value is
        // -1.
        m_MaterialOverride = node->GetTrack18Int(-1, frame, true);
    }
}

// Mixes two sampled animations: weight 0 gives A and weight 1 gives B. Both nodes must exist; if
// either is missing the part is bound unanimated rather than posed from the other one. With x
// translations of 2 and 6 and weight 0.25, the result is 0.75 * 2 + 0.25 * 6 = 3.
void GxPmePartsSnapShot::AnimateBlended(const GxPmePartsBase& part, int32_t animeA, int32_t frameA,
                                        int32_t animeB, int32_t frameB, float weight) {
    if (!part.GetAnimeNode(animeA) || !part.GetAnimeNode(animeB)) {
        BindPart(part);
        return;
    }
    GxPmePartsSnapShot b;
    b.Animate(part, animeB, frameB);
    // Light, camera and material values come from A alone.
    Animate(part, animeA, frameA);
    // A flag cannot be mixed, so it switches over halfway; a weight of exactly 0.5 already takes
    // B's.
    if (weight >= 0.5f) m_Visible = b.m_Visible;
    const float a = 1.0f - weight;
    m_Translation = GxVector3(a * m_Translation.x + weight * b.m_Translation.x,
                              a * m_Translation.y + weight * b.m_Translation.y,
                              a * m_Translation.z + weight * b.m_Translation.z);
    m_Scale = GxVector3(a * m_Scale.x + weight * b.m_Scale.x, a * m_Scale.y + weight * b.m_Scale.y,
                        a * m_Scale.z + weight * b.m_Scale.z);
    // Rotations are blended as quaternions, since mixing the three angles one by one can swing
    // through unrelated orientations. Only m_RotationMatrix receives the blend; m_Rotation still
    // holds A's angles afterwards.
    GxQuat qa;
    GxQuat qb;
    qa.SetRotationXYZ(m_Rotation.x * kDegrees, m_Rotation.y * kDegrees, m_Rotation.z * kDegrees);
    qb.SetRotationXYZ(b.m_Rotation.x * kDegrees, b.m_Rotation.y * kDegrees, b.m_Rotation.z * kDegrees);
    GxQuat q;
    GxQuatSlerp(q, qa, qb, weight).Normalize(1.0f);
    m_RotationMatrix.SetRotationQuaternion(q);
}

// Builds one matrix per entry of the mesh's local bone table, in table order, because the palette
// is indexed by local bone and not by part. It reads the bones' world matrices, so the parts it
// names must be posed first.
void GxPmePartsSnapShot::UpdateSkinPalette(const GxPmeMeshBase& mesh, const GxPmeModelSnapShot& model) {
    m_BonePalette.resize(mesh.m_LocalBoneTable.size());
    for (size_t b = 0; b < m_BonePalette.size(); ++b) {
        const GxPmeLocalBoneTable& entry = mesh.m_LocalBoneTable[b];
        const GxPmePartsSnapShot* bone = model.GetPartSnapshot(entry.m_PartsIndex);
        // An entry naming no part of the model moves nothing.
        if (!bone) {
            m_BonePalette[b] = GxMatrix();
            continue;
        }
        // The bind matrix applies first and the bone's current world matrix second, which carries
        // the mesh from its bind pose to the posed bone.
        entry.m_BindMatrix.Multiply(m_BonePalette[b], bone->m_World);
    }
}

// Sets the part's world sphere, box and centre. A rigid mesh is placed by m_World, a skinned one
// by up to four master bones, so the palette has to be current before this runs. Parts that are
// not meshes keep what they had.
void GxPmePartsSnapShot::ComputeBounds(const GxPmeModelSnapShot&) {
    if (!m_Part || !m_Part->IsMesh()) return;
    const auto& mesh = static_cast<const GxPmeMeshBase&>(*m_Part);
    const GxSphere local{mesh.m_BoundSphere_Pos, mesh.m_BoundSphere_Radius};
    // Any one of these makes the mesh rigid: no bone table, no skin data in the vertices, or a
    // master bone list that is empty because its first entry is -1.
    const bool rigid = mesh.m_LocalBoneTable.empty() || !(mesh.m_VertexLayerFlags & GXVERTEX_SKIN) ||
                       mesh.m_MasterLocalBoneIndics[0] == -1;
    if (rigid) {
        m_Sphere = local;
        m_Sphere.Transform(m_World);
        // The rigid centre is the part's origin in the world, whereas the skinned path below
        // averages the mesh's local centre over its bones.
        m_World.GetTranslation(m_WorldCenter);
        m_Box.min = mesh.m_AABBMin;
        m_Box.max = mesh.m_AABBMax;
        m_Box.Transform(m_World);
        return;
    }
    GxVector3 sum;
    int32_t used = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t bone = mesh.m_MasterLocalBoneIndics[k];
        // -1 ends the list, while other indices outside the palette are skipped and the search
        // goes on. With two palette entries, the list 0, 99, 1, -1 uses bones 0 and 1, so the
        // centre is divided by 2.
        if (bone == -1) break;
        if (bone < 0 || static_cast<size_t>(bone) >= m_BonePalette.size()) continue;
        const GxMatrix& palette = m_BonePalette[static_cast<size_t>(bone)];
        GxVector3 centre;
        mesh.m_LocalCenter.TransformPoint(centre, palette);
        sum = GxVector3(sum.x + centre.x, sum.y + centre.y, sum.z + centre.z);
        GxSphere sphere = local;
        sphere.Transform(palette);
        // The first usable bone replaces the old sphere and later ones widen it; merging from the
        // start would drag in the bounds of the previous pose.
        if (used++ == 0) {
            m_Sphere = sphere;
        } else {
            m_Sphere.Merge(sphere);
        }
    }
    // With no usable bone the earlier bounds stay, and the division by the count below is avoided.
    if (used == 0) return;
    const float n = static_cast<float>(used);
    m_WorldCenter = GxVector3(sum.x / n, sum.y / n, sum.z / n);
    // The box is taken from the merged sphere, not from the mesh's own box, so it is usually
    // looser than a rigid part's.
    m_Box.SetFromSphere(m_Sphere);
}

// Writes scene parameters 0 to 3: world, inverse world, view-projection and their product with
// world. The results are kept apart and combined at the end, so a failed write does not stop the
// ones after it.
bool GxPmePartsSnapShot::SetTransforms(GxShaderEffect& effect, const GxMatrix& viewProj) const {
    GxMatrix worldViewProj;
    m_World.Multiply(worldViewProj, viewProj);
    const bool a = effect.SetMatrix(effect.GetSceneParameter(0), m_World);
    const bool b = effect.SetMatrix(effect.GetSceneParameter(1), m_InvWorld);
    const bool c = effect.SetMatrix(effect.GetSceneParameter(2), viewProj);
    const bool d = effect.SetMatrix(effect.GetSceneParameter(3), worldViewProj);
    return a && b && c && d;
}

// A part without a palette sends its world matrix as the single bone, so an effect that takes
// bones can still place a rigid part. A palette longer than kGxPmeMaxShaderBones is cut to that
// length, and the bones past it are not sent.
bool GxPmePartsSnapShot::SetBones(GxShaderEffect& effect) const {
    const GxGpuEffectHandle bones = effect.GetSceneParameter(4);
    if (m_BonePalette.empty()) return effect.SetMatrixArray(bones, &m_World, 1);
    const auto count = static_cast<uint32_t>(std::min<size_t>(m_BonePalette.size(), kGxPmeMaxShaderBones));
    return effect.SetMatrixArray(bones, m_BonePalette.data(), count);
}

// ---------------------------------------------------------------------------
// Model snapshots: life

void GxPmeModelSnapShot::Clear() {
    // Unlike Detach, this also asks the vectors to give their memory back, which ends the reuse of
    // palettes and packets held in the parts.
    m_Parts.clear();
    m_Parts.shrink_to_fit();
    m_PoseStack.clear();
    m_PoseStack.shrink_to_fit();
    m_Materials.clear();
    m_Materials.shrink_to_fit();
    m_UsedMaterials = 0;
    m_UsedParts = 0;
    m_FirstMeshPart = -1;
    m_Model = nullptr;
    m_Changed = true;
    m_Scale = 1.0f;
}

// Lets go of the model but keeps the allocated part snapshots for the next setup. Their m_Part
// pointers stay set until ResetParts; the loops here stop at m_UsedParts, now 0, and so do not
// reach them.
void GxPmeModelSnapShot::Detach() {
    m_UsedParts = 0;
    m_UsedMaterials = 0;
    m_FirstMeshPart = -1;
    m_Model = nullptr;
    m_Changed = true;
}

// Marks the snapshots as unbound without freeing them, so their palettes and packets survive for
// the next model.
void GxPmeModelSnapShot::ResetParts() {
    for (GxPmePartsSnapShot& part : m_Parts) {
        part.m_Kind = 0;
        part.m_Part = nullptr;
    }
    m_UsedParts = 0;
    m_FirstMeshPart = -1;
    m_Changed = true;
}

// Storage only grows: with 10 snapshots allocated, a model of 6 parts reuses them, while one of 12
// drops them and allocates 12. Growing destroys the old snapshots with their packets, so pointers
// into m_Parts do not outlive it.
void GxPmeModelSnapShot::AllocPartSnapshots(const GxPmePartsSet& parts) {
    const auto needed = static_cast<size_t>(parts.GetPartsCount());
    if (m_Parts.size() >= needed) {
        ResetParts();
        return;
    }
    m_Parts.clear();
    m_Parts.shrink_to_fit();
    m_Parts.resize(needed);
}

// Gives the later mesh passes their starting index, or -1 when there is no mesh, which makes them
// do nothing. It searches up to m_UsedParts, so that count must be set first.
void GxPmeModelSnapShot::FindFirstMeshPart() {
    m_FirstMeshPart = -1;
    for (int32_t i = 0; i < m_UsedParts; ++i) {
        const GxPmePartsBase* part = Parts()->GetParts(i);
        if (part && part->IsMesh()) {
            m_FirstMeshPart = i;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Setting up and posing

bool GxPmeModelSnapShot::BeginSetup(const GxPmeModelBase* model, const GxMatrix* world) {
    // The model and world are replaced even when the model has no parts and false is returned; the
    // callers then stop before posing. A null world gives a default matrix.
    m_Model = model;
    m_World = world ? *world : GxMatrix();
    if (!Parts()) return false;
    AllocPartSnapshots(*Parts());
    return true;
}

// Complete in one call, with no Update needed. The order matters: palettes read the bones' world
// matrices, and skinned bounds read the palettes.
void GxPmeModelSnapShot::SetupStatic(const GxPmeModelBase* model, const GxMatrix* world) {
    if (!BeginSetup(model, world)) return;
    PoseStatic(m_World);
    UpdateSkinPalettes();
    ComputeBounds();
}

// Only samples the animation. World matrices, palettes and bounds of the moving parts follow in
// Update, so call that before drawing or reading bounds. A model without part animations is fully
// set up by SetupStatic instead.
void GxPmeModelSnapShot::SetupAnimated(const GxPmeModelBase* model, const GxMatrix* world, int32_t anime,
                                       int32_t frame) {
    if (!model || model->GetPartsAnimeCount() == 0) {
        SetupStatic(model, world);
        return;
    }
    if (!BeginSetup(model, world)) return;
    PoseAnimated(m_World, anime, frame);
}

void GxPmeModelSnapShot::SetupBlended(const GxPmeModelBase* model, const GxMatrix* world, int32_t animeA,
                                      int32_t frameA, int32_t animeB, int32_t frameB, float weight) {
    if (!model || model->GetPartsAnimeCount() == 0) {
        SetupStatic(model, world);
        return;
    }
    if (!BeginSetup(model, world)) return;
    PoseBlended(m_World, animeA, frameA, animeB, frameB, weight);
}

// The second step after SetupAnimated or SetupBlended, turning the sampled local values into world
// matrices. Models without part animations return early, because SetupStatic has already placed
// them and the hierarchy walk would overwrite that.
void GxPmeModelSnapShot::Update() {
    if (!m_Model || !Parts() || m_Model->GetPartsAnimeCount() == 0) return;
    PoseHierarchy(m_World);
    UpdateSkinPalettes();
    ComputeBounds();
}

void GxPmeModelSnapShot::PoseStill(int32_t index, const GxPmePartsBase& part, const GxMatrix& world) {
    GxPmePartsSnapShot& s = m_Parts[static_cast<size_t>(index)];
    // Binding resets the whole snapshot, so the matrices must be written after it.
    s.BindPart(part);
    s.m_World = world;
    s.m_InvWorld = world;
    s.m_InvWorld.Invert();
}

// The loop shared by the three ways of posing. Parts flagged m_IsStaticPose are placed at the
// given world matrix; the callback handles the others.
template <typename Animate>
void GxPmeModelSnapShot::PoseParts(const GxMatrix& world, const Animate& animate) {
    if (!Parts()) return;
    // Capped by the allocated snapshots, so the indexing below stays in range even if the model
    // has more parts than were allocated.
    m_UsedParts = std::min(Parts()->GetPartsCount(), GetAllocatedPartCount());
    FindFirstMeshPart();
    for (int32_t i = 0; i < m_UsedParts; ++i) {
        const GxPmePartsBase& part = *Parts()->GetParts(i);
        if (part.m_IsStaticPose) {
            PoseStill(i, part, world);
        } else {
            animate(i, part);
        }
    }
}

// Places each part by its stored first-frame matrix and then the model's world matrix. No parent
// is applied, so that stored matrix has to be relative to the model, not to the parent node.
void GxPmeModelSnapShot::PoseStatic(const GxMatrix& world) {
    PoseParts(world, [&](int32_t i, const GxPmePartsBase& part) {
        GxMatrix placed;
        part.m_PoseFirstFrame.m_Matrix.Multiply(placed, world);
        PoseStill(i, part, placed);
    });
}

// The world matrix reaches only the static-pose parts here; animated parts get theirs when
// PoseHierarchy walks the skeleton.
void GxPmeModelSnapShot::PoseAnimated(const GxMatrix& world, int32_t anime, int32_t frame) {
    PoseParts(world, [&](int32_t i, const GxPmePartsBase& part) {
        m_Parts[static_cast<size_t>(i)].Animate(part, anime, frame);
    });
}

void GxPmeModelSnapShot::PoseBlended(const GxMatrix& world, int32_t animeA, int32_t frameA, int32_t animeB,
                                     int32_t frameB, float weight) {
    PoseParts(world, [&](int32_t i, const GxPmePartsBase& part) {
        m_Parts[static_cast<size_t>(i)].AnimateBlended(part, animeA, frameA, animeB, frameB, weight);
    });
}

void GxPmeModelSnapShot::PoseHierarchy(const GxMatrix& world) {
    if (Parts()) PoseNode(Parts()->GetRootNode(), world);
}

// Walks the skeleton depth first with its own stack instead of recursion, so depth costs no call
// stack and the vector's memory is reused between calls. A null root does nothing.
void GxPmeModelSnapShot::PoseNode(const GxPmeSkeletonNode* node, const GxMatrix& parent) {
    m_PoseStack.clear();
    if (node) m_PoseStack.push_back({node, parent});
    while (!m_PoseStack.empty()) {
        // Copied before the pop, since popping destroys the entry and the pushes below may move
        // the storage.
        const PoseStep step = m_PoseStack.back();
        m_PoseStack.pop_back();
        // A node whose index names no used part adds no transform: its children continue from the
        // parent's matrix.
        GxMatrix matrix = step.parent;
        const int32_t index = step.node->m_Index;
        if (index >= 0 && index < m_UsedParts) {
            GxPmePartsSnapShot& s = m_Parts[static_cast<size_t>(index)];
            const GxPmePartsBase& p = *Parts()->GetParts(index);
            // Scale comes first, then the sampled rotation, the fixed pre-rotation about X, the
            // translation and last the parent. Without rotation or scale, a translation of (1, 0,
            // 0) under a parent at (0, 0, 5) lands at (1, 0, 5).
            GxMatrix local;
            local.SetScaling(s.m_Scale);
            local.MultiplySelf(s.m_RotationMatrix);
            local.RotateX(p.m_PosePreRotation.m_Rot.x * kDegrees);
            local.Translate(s.m_Translation);
            local.Multiply(matrix, step.parent);
            // The geometry offset goes into this part's world matrix only. Children are given the
            // matrix without it, so the offset does not add up along the chain.
            p.m_PoseGeometryOffset.m_Matrix.Multiply(s.m_World, matrix);
            s.m_InvWorld = s.m_World;
            s.m_InvWorld.Invert();
        }
        // The sibling continues under the same parent; the first child under this node.
        if (const GxPmeSkeletonNode* next = step.node->GetNextSiblingNode())
            m_PoseStack.push_back({next, step.parent});
        // Pushed last and so taken first: a node's whole subtree is posed before its sibling. For
        // a root with children A and B, where A has child C, the order is root, A, C, B.
        if (const GxPmeSkeletonNode* child = step.node->GetFirstChildNode())
            m_PoseStack.push_back({child, matrix});
    }
}

// A pass of its own after posing, because a mesh may come before its bones in the part list. Where
// it returns early, freshly reset parts keep an empty palette and SetBones sends their world
// matrix.
void GxPmeModelSnapShot::UpdateSkinPalettes() {
    if (!m_Model || m_FirstMeshPart < 0 || !m_Model->UsesSkin()) return;
    for (int32_t i = m_FirstMeshPart; i < m_UsedParts; ++i) {
        const GxPmePartsBase* part = Parts()->GetParts(i);
        if (!part || !part->IsMesh()) continue;
        m_Parts[static_cast<size_t>(i)].UpdateSkinPalette(static_cast<const GxPmeMeshBase&>(*part), *this);
    }
}

// Updates each mesh part's bounds and joins their boxes into the model's. Without a mesh it
// returns before touching the old model bounds, so readers check m_FirstMeshPart first, as the
// debug drawing does.
void GxPmeModelSnapShot::ComputeBounds() {
    if (!m_Model || m_FirstMeshPart < 0) return;
    m_ModelBox = GxAABB{};
    bool first = true;
    for (int32_t i = m_FirstMeshPart; i < m_UsedParts; ++i) {
        GxPmePartsSnapShot& s = m_Parts[static_cast<size_t>(i)];
        if (!s.m_Part || !s.m_Part->IsMesh()) continue;
        s.ComputeBounds(*this);
        // The first mesh's box replaces the starting box instead of merging with it, so the
        // starting value cannot widen the result.
        if (first) {
            m_ModelBox = s.m_Box;
            first = false;
        } else {
            m_ModelBox.Merge(s.m_Box);
        }
    }
    // Made from two opposite corners of the joined box, not by merging the parts' spheres.
    m_ModelSphere.SetFromSegment(m_ModelBox.min, m_ModelBox.max);
}

// ---------------------------------------------------------------------------
// Lights and debug lines

void GxPmeModelSnapShot::SubmitPartLight(GxLightTable& table, int32_t index) const {
    // Does not look at visibility; SubmitLights filters on that, so a direct call also submits a
    // hidden light.
    const GxPmePartsSnapShot* s = GetPartSnapshot(index);
    if (!s || s->m_Kind != GXPARTS_LIGHT || !s->m_Part) return;
    const auto& light = static_cast<const GxPmePartsLight&>(*s->m_Part);
    GxVector3 position;
    s->m_World.GetTranslation(position);
    GxVector3 scale;
    s->m_World.GetScale(scale);
    // Only the X scale counts: a far end of 10 on a part scaled by 2 in X gives a radius of 20.
    const float radius = s->m_FarEnd * scale.x;
    // Type 1 is added as a point light and type 3 as a spot light; other types add nothing.
    if (light.m_LightType == 1) {
        table.AddPointLight(position, radius, s->m_Color, s->m_IntensityOrFocus);
    } else if (light.m_LightType == 3) {
        // A target at the light's own position leaves the direction zero.
        GxVector3 direction(s->m_TargetPos.x - position.x, s->m_TargetPos.y - position.y,
                            s->m_TargetPos.z - position.z);
        direction.Normalize(1.0f);
        table.AddSpotLight(position, direction, radius, s->m_ConeOrFov, s->m_Color, s->m_IntensityOrFocus);
    }
}

// Positions and radii come from m_World, so animated models need Update before this.
void GxPmeModelSnapShot::SubmitLights(GxLightTable& table) const {
    for (int32_t i = 0; i < m_UsedParts; ++i) {
        if (m_Parts[static_cast<size_t>(i)].m_Visible) SubmitPartLight(table, i);
    }
}

void GxPmeModelSnapShot::DebugDrawPartBox(int32_t part, const GxFColor* color) const {
    const GxPmePartsSnapShot* s = GetPartSnapshot(part);
    // Kind 0, which ResetParts leaves on unbound snapshots, falls outside this range and draws
    // nothing.
    if (s && s->m_Kind >= 1 && s->m_Kind <= 4)
        GxGraphics::DrawBoxWire(s->m_Box.min, s->m_Box.max, LineColor(color));
}

void GxPmeModelSnapShot::DebugDrawPartSphere(int32_t part, const GxFColor* color) const {
    const GxPmePartsSnapShot* s = GetPartSnapshot(part);
    if (s && s->m_Kind >= 1 && s->m_Kind <= 4)
        GxGraphics::DrawSphereWire(s->m_Sphere.centre, s->m_Sphere.radius, LineColor(color));
}

void GxPmeModelSnapShot::DebugDrawBoxes(const GxFColor* color) const {
    // The max keeps the index from going negative when there is no mesh; the test on
    // m_FirstMeshPart then ends the loop before its first pass.
    for (int32_t i = std::max(m_FirstMeshPart, 0); m_FirstMeshPart >= 0 && i < m_UsedParts; ++i) {
        if (m_Parts[static_cast<size_t>(i)].m_Visible) DebugDrawPartBox(i, color);
    }
}

void GxPmeModelSnapShot::DebugDrawSpheres(const GxFColor* color) const {
    for (int32_t i = std::max(m_FirstMeshPart, 0); m_FirstMeshPart >= 0 && i < m_UsedParts; ++i) {
        if (m_Parts[static_cast<size_t>(i)].m_Visible) DebugDrawPartSphere(i, color);
    }
}

void GxPmeModelSnapShot::DebugDrawModelBox(const GxFColor* color) const {
    // The model box is computed only when there is a mesh, so without one there is nothing current
    // to draw.
    if (m_FirstMeshPart >= 0) GxGraphics::DrawBoxWire(m_ModelBox.min, m_ModelBox.max, LineColor(color));
}

void GxPmeModelSnapShot::DebugDrawModelSphere(const GxFColor* color) const {
    if (m_FirstMeshPart >= 0)
        GxGraphics::DrawSphereWire(m_ModelSphere.centre, m_ModelSphere.radius, LineColor(color));
}

// Draws a line for each bone whether or not it is visible, unlike the box and sphere loops.
void GxPmeModelSnapShot::DebugDrawBones() const {
    for (int32_t i = 0; i < m_UsedParts; ++i) {
        const GxPmePartsSnapShot& s = m_Parts[static_cast<size_t>(i)];
        if (s.m_Kind != GXPARTS_BONE || !s.m_Part) continue;
        const auto& bone = static_cast<const GxPmePartsBone&>(*s.m_Part);
        GxVector3 origin;
        s.m_World.GetTranslation(origin);
        // The first matrix row is the bone's X axis in the world. It is not normalised here, so it
        // still carries the bone's scale.
        const GxVector3 axis(s.m_World.m11, s.m_World.m12, s.m_World.m13);
        // A tenth of the bone's size is passed as the length: size 5 gives 0.5.
        GxGraphics::DrawDirection3D(origin, axis, 0.1f * bone.m_Size);
    }
}
