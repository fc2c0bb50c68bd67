/*
 * Turns a motion and a frame number into quads ready to draw, one per layer, with positions,
 * texture coordinates, colours and blend mode. UpdateWithin runs fixed stages: it evaluates the
 * tracks of all layers, walks the layer tree to combine matrices from parent to child, builds the
 * quads, and then reports the sound and event keys. A layer that shows another motion owns a
 * nested snapshot, which BuildGeometry updates through the same stages. That recursion is bounded
 * by a depth that drops by one per level and by a layer budget shared across the whole update.
 */
#include "anim2d/nc_snapshot.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <utility>

#include "anim2d/nc_image_set.h"
#include "anim2d/nc_key_eval.h"
#include "anim2d/nc_texture_link.h"
#include "foundation/log.h"

namespace {

// Rotation keys hold degrees while SetTransform is given radians: 90 becomes about 1.5708.
constexpr float kDegreesToRadians = 0.017453292f;

// The quad's default texture coordinates.
const std::array<GxVector2, kGxNcVertexCount> kDefaultTexCoords = {
    GxVector2{0.0f, 0.0f}, GxVector2{0.0f, 1.0f}, GxVector2{1.0f, 1.0f}, GxVector2{1.0f, 0.0f},
    GxVector2{0.5f, 0.5f}};

// The order is top left, bottom left, bottom right, top right, centre. The default texture
// coordinates and the fans of the 3D draw rely on the same order.
void SetQuad(std::array<GxVector4, kGxNcVertexCount>& p, float left, float top, float right, float bottom,
             float centreX, float centreY) {
    p[0] = GxVector4(left, top, 0, 0);
    p[1] = GxVector4(left, bottom, 0, 0);
    p[2] = GxVector4(right, bottom, 0, 0);
    p[3] = GxVector4(right, top, 0, 0);
    p[4] = GxVector4(centreX, centreY, 0, 0);
}

// A plain cast would not keep a large frame large; here 3000000000 becomes 2147483647.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The key whose time is exactly the frame, or null.
template <typename Key>
const Key* FindKeyAt(const std::vector<Key>& keys, int32_t frame) {
    // The search below gets at least one key and a frame that is not before the first one.
    if (keys.empty() || frame < keys.front().m_Time) return nullptr;
    int32_t i = GxNcFindKeyIndex(frame, keys.data(), static_cast<int32_t>(keys.size()), 0);
    const Key& key = keys[static_cast<size_t>(i)];
    // Only an exact hit counts: with keys at 0 and 10, frame 7 gives null.
    return key.m_Time == frame ? &key : nullptr;
}

}  // namespace

// ---- GxNcLayerSnapShotEx ----

GxNcLayerSnapShotEx::GxNcLayerSnapShotEx() {
    // Every track starts from the shared default key and the colours start white, so the snapshot
    // has defined values before EvaluateTracks first runs.
    const GxNcDefaultKeys& d = GxNcGetDefaultKeys();
    m_ImageKey = d.image;
    m_PositionKey = d.position;
    m_ScaleKey = d.scale;
    m_RotationKey = d.rotation;
    m_PivotKey = d.pivot;
    m_StepScaleKey = d.stepScale;
    m_AlphaKey = d.alpha;
    m_VisibleKey = d.visible;
    m_VertexOffsetKey = d.vertexOffset;
    m_VertexColorKey = d.vertexColor;
    m_Colors.fill(GxFColor(1, 1, 1, 1));
}

// Defaulted here, where GxNcMotionSnapShotEx is a complete type, which the unique_ptr needs to
// delete the nested snapshot.
GxNcLayerSnapShotEx::~GxNcLayerSnapShotEx() = default;
GxNcLayerSnapShotEx::GxNcLayerSnapShotEx(GxNcLayerSnapShotEx&&) noexcept = default;
GxNcLayerSnapShotEx& GxNcLayerSnapShotEx::operator=(GxNcLayerSnapShotEx&&) noexcept = default;

// The nested snapshot is copied in depth, so two copies never share one, while the layer pointer
// still refers to the same motion data. A member added to the class must be added to this list
// too, or copies lose it.
GxNcLayerSnapShotEx::GxNcLayerSnapShotEx(const GxNcLayerSnapShotEx& other)
    : m_Frame(other.m_Frame),
      m_LoopLength(other.m_LoopLength),
      m_Layer(other.m_Layer),
      m_NestedSnapShot(
          other.m_NestedSnapShot ? std::make_unique<GxNcMotionSnapShotEx>(*other.m_NestedSnapShot) : nullptr),
      m_ImageKey(other.m_ImageKey),
      m_PositionKey(other.m_PositionKey),
      m_ScaleKey(other.m_ScaleKey),
      m_RotationKey(other.m_RotationKey),
      m_PivotKey(other.m_PivotKey),
      m_StepScaleKey(other.m_StepScaleKey),
      m_AlphaKey(other.m_AlphaKey),
      m_VisibleKey(other.m_VisibleKey),
      m_VertexOffsetKey(other.m_VertexOffsetKey),
      m_VertexColorKey(other.m_VertexColorKey),
      m_BlendMode(other.m_BlendMode),
      m_LocalMatrix(other.m_LocalMatrix),
      m_CombinedMatrix(other.m_CombinedMatrix),
      m_Positions(other.m_Positions),
      m_TexCoords(other.m_TexCoords),
      m_Colors(other.m_Colors) {}

// The full copy is made first and then moved in, so a failed allocation leaves the target as it
// was.
GxNcLayerSnapShotEx& GxNcLayerSnapShotEx::operator=(const GxNcLayerSnapShotEx& other) {
    if (this != &other) *this = GxNcLayerSnapShotEx(other);
    return *this;
}

void GxNcLayerSnapShotEx::EvaluateTracks(const GxNcLayer* layer, int32_t frame, int32_t loopLength,
                                         uint32_t loopMode) {
    // BuildGeometry later reads the stored frame and layer to work out the frame of a nested
    // motion.
    m_Frame = frame;
    m_LoopLength = loopLength;
    m_Layer = layer;
    layer->EvaluateImageKey(m_ImageKey, frame, loopLength, loopMode);
    layer->EvaluatePositionKey(m_PositionKey, frame, loopLength, loopMode);
    layer->EvaluateScaleKey(m_ScaleKey, frame, loopLength, loopMode);
    layer->EvaluateRotationKey(m_RotationKey, frame, loopLength, loopMode);
    layer->EvaluatePivotKey(m_PivotKey, frame, loopLength, loopMode);
    layer->EvaluateStepScaleKey(m_StepScaleKey, frame, loopLength, loopMode);
    layer->EvaluateAlphaKey(m_AlphaKey, frame, loopLength, loopMode);
    layer->EvaluateVisibleKey(m_VisibleKey, frame, loopLength, loopMode);
    layer->EvaluateVertexOffsetKey(m_VertexOffsetKey, frame, loopLength, loopMode);
    layer->EvaluateVertexColorKey(m_VertexColorKey, frame, loopLength, loopMode);
}

// Null means the key has no image set or the set gave no pattern; BuildGeometry then falls back to
// a placeholder or a plain quad.
const GxNcImagePattern* GxNcLayerSnapShotEx::GetPattern() const {
    return m_ImageKey.m_OriginImage ? m_ImageKey.m_OriginImage->GetPattern(m_ImageKey.m_PatternIndex)
                                    : nullptr;
}

// Needs the evaluated tracks and the combined matrix of this layer. The quad is first laid out in
// the layer's own space, from a pattern, a placeholder or the key's size, and moved by the matrix
// at the end.
void GxNcLayerSnapShotEx::BuildGeometry(GxNcProjectEx* project, const GxVector4& position, int32_t depth,
                                        GxNcCallbackBase* callback, const GxFColor& colour,
                                        int32_t& nestedBudget) {
    for (int i = 0; i < kGxNcVertexCount; ++i) {
        const GxVector4& c = m_VertexColorKey.m_Value[i];
        // The alpha track scales only the alpha: vertex alpha 1, track 0.5 and caller's alpha 0.5
        // give 0.25.
        m_Colors[i] =
            GxFColor(c.x * colour.r, c.y * colour.g, c.z * colour.b, c.w * m_AlphaKey.m_Value * colour.a);
    }

    // Stays false unless a nested motion is updated in this call, which decides whether the nested
    // snapshot survives.
    bool nestedUpdated = false;
    if (const GxNcImagePattern* pattern = GetPattern()) {
        auto w = static_cast<float>(pattern->m_CrammedWidth);
        auto h = static_cast<float>(pattern->m_CrammedHeight);
        auto ox = static_cast<float>(pattern->m_CrammedOffsetLeft);
        auto oy = static_cast<float>(pattern->m_CrammedOffsetTop);
        // The quad covers just the packed part of the pattern: offset 2 and width 10 give x from 2
        // to 12 with the centre at 7.
        SetQuad(m_Positions, ox, oy, ox + w, oy + h, ox + w * 0.5f, oy + h * 0.5f);
        GxTexture* ownTexture = m_ImageKey.m_OriginImage->m_Texture;
        GxNcTextureLink* link = GxNcGetTextureLink();
        if (pattern->m_CrammedImage && pattern->m_CrammedImage->m_Texture) {
            const GxFRect& uv = pattern->m_CrammedRawUV;
            m_TexCoords = {GxVector2{uv.left, uv.top}, GxVector2{uv.left, uv.bottom},
                           GxVector2{uv.right, uv.bottom}, GxVector2{uv.right, uv.top},
                           GxVector2{(uv.left + uv.right) / 2, (uv.top + uv.bottom) / 2}};
        } else if (ownTexture) {
            // The coordinates are taken before the vertex offsets and the centre are applied;
            // later, the image would slide inside its quad. With the pattern's left at 32, a
            // vertex at x 2 reads texel 34.
            for (int i = 0; i < kGxNcVertexCount; ++i) {
                m_TexCoords[i] =
                    link->TexelToUV(ownTexture, static_cast<float>(pattern->m_Left) + m_Positions[i].x,
                                    static_cast<float>(pattern->m_Top) + m_Positions[i].y);
            }
        } else {
            m_TexCoords = kDefaultTexCoords;
        }
        // Subtracting the centre puts that point on the layer's origin, about which the matrix
        // works: x from 0 to 8 with centre 4 becomes -4 to 4.
        for (int i = 0; i < kGxNcVertexCount; ++i) {
            m_Positions[i].x += m_VertexOffsetKey.m_Value[i].x - pattern->m_CenterPosX;
            m_Positions[i].y += m_VertexOffsetKey.m_Value[i].y - pattern->m_CenterPosY;
        }
    } else if (!m_ImageKey.m_ImageSetName.empty()) {
        // An image that did not resolve shows as a 64 by 64 square.
        SetQuad(m_Positions, -32, -32, 32, 32, 0, 0);
        m_TexCoords = kDefaultTexCoords;
    } else {
        // Converting before halving keeps the half of an odd size: width 5 gives 2.5.
        float hw = static_cast<float>(m_ImageKey.m_Width) / 2;
        float hh = static_cast<float>(m_ImageKey.m_Height) / 2;
        SetQuad(m_Positions, -hw, -hh, hw, hh, 0, 0);
        m_TexCoords = kDefaultTexCoords;
        GxNcMotion* nested = nullptr;
        // At depth 0 no motion is looked up, which ends the recursion even for a motion that
        // contains itself.
        if (!m_ImageKey.m_MotionGroupName.empty() && depth > 0 && project) {
            nested = project->FindMotion(m_ImageKey.m_MotionGroupName, m_ImageKey.m_MotionName);
        }
        // A motion that does not fit the remaining budget is left out whole, not cut short.
        // cmp_greater compares the unsigned size with the signed budget by value.
        if (nested && std::cmp_greater(nested->m_Layers.size(), nestedBudget)) nested = nullptr;
        if (nested) {
            // Charged before descending, so deeper levels and later layers see what is left: a
            // budget of 10 less 4 layers leaves 6.
            nestedBudget -= static_cast<int32_t>(nested->m_Layers.size());
            if (!m_NestedSnapShot) m_NestedSnapShot = std::make_unique<GxNcMotionSnapShotEx>();
            // 64 bits keep the sums below from overflowing. Example: frame 25 in a layer of loop
            // mode 2 with last time 20 becomes 5; offset 3 and key time 0 make it 8; a looping key
            // with nested end time 6 gives 2.
            int64_t f = m_Frame;
            if (m_Layer && m_Layer->m_LoopMode == 2) f %= std::max(1, m_Layer->m_LastTime);
            f = f + m_ImageKey.m_OffsetFrame - m_ImageKey.m_Time;
            // This comes before the wrap because the remainder of a negative number would stay
            // negative.
            if (f < 0) f = 0;
            if (m_ImageKey.m_LoopMode != 0) f %= std::max(1, nested->m_EndTime);
            // The nested motion hangs under this layer's combined matrix and is tinted by the
            // first vertex's colour alone. The position is passed on unchanged, since each level
            // adds it after its matrix.
            m_NestedSnapShot->UpdateWithin(project, nested, ClampToInt32(f), position, &m_CombinedMatrix,
                                           m_Colors[0], depth - 1, callback, nestedBudget);
            nestedUpdated = true;
        }
    }
    // A nested snapshot kept from an earlier frame would otherwise still be drawn in place of this
    // layer's image.
    if (!nestedUpdated) m_NestedSnapShot.reset();

    // The position is added after the matrix, so the layer's scale and rotation do not affect it.
    for (GxVector4& p : m_Positions) {
        GxVector3 moved;
        GxVector3(p.x, p.y, p.z).TransformPoint(moved, m_CombinedMatrix);
        p = GxVector4(moved.x + position.x, moved.y + position.y, moved.z + position.z, p.w);
    }
}

// ---- GxNcMotionSnapShotEx ----

GxNcMotionSnapShotEx::GxNcMotionSnapShotEx() {
    ResetBounds();
}

GxNcMotionSnapShotEx::~GxNcMotionSnapShotEx() = default;

// The minimum starts above the maximum, which marks an empty box: the first finite point merged in
// replaces both ends.
void GxNcMotionSnapShotEx::ResetBounds() {
    m_BoundsMin = GxVector3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_BoundsMax = GxVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void GxNcMotionSnapShotEx::Clear() {
    m_Frame = 0;
    m_LoopLength = 0;
    // This also frees the nested snapshots, which a plain update would reuse.
    m_LayerSnapShots.clear();
    m_Motion = nullptr;
    ResetBounds();
    m_Position.x = m_Position.y = m_Position.z = 0.0f;
}

// The opacity argument is ignored; fading has to come in through the alpha of the colour. Each
// call starts with a full nested budget, and the outer motion's own layers are not charged to it.
void GxNcMotionSnapShotEx::Update(GxNcProjectEx* project, GxNcMotion* motion, int32_t frame,
                                  const GxVector4& position, const GxMatrix* parentMatrix, float /*opacity*/,
                                  const GxFColor& colour, int32_t depth, GxNcCallbackBase* callback) {
    int32_t nestedBudget = kGxNcNestedLayerBudget;
    UpdateWithin(project, motion, frame, position, parentMatrix, colour, depth, callback, nestedBudget);
}

void GxNcMotionSnapShotEx::UpdateWithin(GxNcProjectEx* project, GxNcMotion* motion, int32_t frame,
                                        const GxVector4& position, const GxMatrix* parentMatrix,
                                        const GxFColor& colour, int32_t depth, GxNcCallbackBase* callback,
                                        int32_t& nestedBudget) {
    // A null motion leaves the previous contents in place.
    if (!motion) return;
    m_Motion = motion;
    m_Frame = frame;
    m_Position = position;
    m_LoopLength = std::max(1, motion->m_EndTime);
    size_t layerCount = motion->m_Layers.size();
    // The list only grows, which keeps nested snapshots for reuse; readers must limit themselves
    // to the motion's layer count.
    if (m_LayerSnapShots.size() < layerCount) m_LayerSnapShots.resize(layerCount);

    // All tracks are evaluated before the tree walk, since a parent may have a higher index than
    // its child.
    for (size_t i = 0; i < layerCount; ++i) {
        const GxNcLayer* layer = motion->m_Layers[i].get();
        m_LayerSnapShots[i].EvaluateTracks(layer, frame, m_LoopLength, layer->m_LoopMode);
    }
    GxMatrix identity;
    // Blend mode 1 is what root layers with mode 0 inherit. A nested motion starts from 1 again,
    // not from the mode of the layer showing it.
    CreateCombinedParam_Sub(1, motion->GetTreeRoot(), parentMatrix ? *parentMatrix : identity);
    for (size_t i = 0; i < layerCount; ++i) {
        m_LayerSnapShots[i].BuildGeometry(project, m_Position, depth, callback, colour, nestedBudget);
    }
    // Reported last, so the callback sees finished quads. Nested motions have reported during
    // BuildGeometry, before this one and with a lower depth.
    ReportKeys(frame, depth, callback);
}

// Reports a motion's keys without evaluating its layers. ReportKeys reads m_Motion, so the motion
// is swapped in for the call; the layer snapshots still belong to the last update.
void GxNcMotionSnapShotEx::FireCallbacks(GxNcMotion* motion, int32_t frame, GxNcCallbackBase* callback) {
    if (!motion || !callback) return;
    GxNcMotion* saved = m_Motion;
    m_Motion = motion;
    ReportKeys(frame, 0, callback);
    m_Motion = saved;
}

// Keys fire only on their exact frame: a step from 4 to 6 does not report a key at 5, and updating
// twice at 5 reports it twice.
void GxNcMotionSnapShotEx::ReportKeys(int32_t frame, int32_t depth, GxNcCallbackBase* callback) {
    if (!callback) return;
    if (const GxNcSoundKey* key = FindKeyAt(m_Motion->m_SoundKeys, frame))
        callback->OnSound(this, depth, 0, *key);
    for (int32_t track = 0; track < 4; ++track) {
        const auto& keys = m_Motion->m_EventKeys[static_cast<size_t>(track)];
        if (const GxNcEventKey* key = FindKeyAt(keys, frame)) callback->OnEvent(this, depth, track, *key);
    }
}

// Siblings are handled by the loop and children by recursion, after their parent's matrix and
// blend mode are final.
void GxNcMotionSnapShotEx::CreateCombinedParam_Sub(uint32_t parentBlend, const GxNcLayerNode* node,
                                                   const GxMatrix& parentMatrix) {
    for (; node; node = node->NextSibling()) {
        if (node->m_LayerIndex < 0 || static_cast<size_t>(node->m_LayerIndex) >= m_LayerSnapShots.size()) {
            GxPrintError(u"GxNcMotionSnapShotEx::CreateCombinedParam_Sub/Layer:%s Tree is not prepared\n",
                         node->m_LayerName);
            // Ends this sibling chain; its remaining layers and their children keep the matrices
            // they had.
            return;
        }
        GxNcLayerSnapShotEx& s = m_LayerSnapShots[static_cast<size_t>(node->m_LayerIndex)];
        const GxVector4& p = s.m_PositionKey.m_Value;
        const GxVector4& r = s.m_RotationKey.m_Value;
        const GxVector4& scale = s.m_ScaleKey.m_Value;
        const GxVector2& step = s.m_StepScaleKey.m_Value;
        const GxVector4& pivot = s.m_PivotKey.m_Value;
        s.m_LocalMatrix.SetTransform(
            GxVector3(p.x, p.y, p.z),
            GxVector3(r.x * kDegreesToRadians, r.y * kDegreesToRadians, r.z * kDegreesToRadians),
            GxVector3(step.x * scale.x, step.y * scale.y, scale.z), GxVector3(pivot.x, pivot.y, pivot.z));
        s.m_LocalMatrix.Multiply(s.m_CombinedMatrix, parentMatrix);
        uint32_t blend = s.m_Layer ? s.m_Layer->m_BlendMode : 1;
        // Mode 0 inherits: under a parent with mode 2 it becomes 2, and the children receive that
        // resolved value.
        s.m_BlendMode = blend == 0 ? parentBlend : blend;
        if (const GxNcLayerNode* child = node->FirstChild()) {
            CreateCombinedParam_Sub(s.m_BlendMode, child, s.m_CombinedMatrix);
        }
    }
}

// Swapping with an empty vector releases the storage as well, whereas clear() would keep the
// capacity.
void GxNcLayerSnapShotVectorFree(std::vector<GxNcLayerSnapShotEx>& layers) {
    std::vector<GxNcLayerSnapShotEx>().swap(layers);
}
