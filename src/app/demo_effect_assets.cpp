/*
 * Builds one motion of a 2D effect project through chained calls. The constructor adds the motion
 * to its group, Picture appends a layer, and Scale, Alpha and Move then set keys on the layer
 * added last, so a Picture must come before them. The layer tree is linked only when the builder
 * is destroyed, so let it go out of scope before using the project's tree. The builder holds a
 * reference into the project, which must outlive it.
 */
#include "app/demo_effect_assets.h"

#include <memory>
#include <vector>

namespace {

// Group names are matched, motion names are not: asking twice for the same motion adds a second
// one. If several groups share the name, the last is used.
GxNcMotion& NewMotion(GxNcProject& project, const char16_t* groupName, const char16_t* motionName,
                      int32_t frames) {
    GxNcMotionGroup* group = nullptr;
    for (const auto& existing : project.m_MotionGroups) {
        if (existing->m_MotionGroupName == groupName) group = existing.get();
    }
    if (group == nullptr) {
        group = project.m_MotionGroups.emplace_back(std::make_unique<GxNcMotionGroup>()).get();
        group->m_MotionGroupName = groupName;
    }
    GxNcMotion& motion = *group->m_Motions.emplace_back(std::make_unique<GxNcMotion>());
    motion.m_MotionName = motionName;
    motion.m_TotalDuration = motion.m_PlayTime = motion.m_EndTime = frames;
    return motion;
}

template <typename KeyList, typename Key, typename Make>
void SetKeys(KeyList& list, std::initializer_list<Key> keys, Make make) {
    // A repeated call replaces the layer's earlier keys, and an empty list leaves none. Keys keep
    // the order given; nothing sorts them by time.
    list.clear();
    for (const Key& key : keys) {
        auto& made = list.emplace_back();
        made.m_Time = key.time;
        made.m_InterMode = 1;  // eased linearly to the next key
        made.m_Value = make(key);
    }
}

}  // namespace

GxDemoEffectMotion::GxDemoEffectMotion(GxNcProject& project, const char16_t* group, const char16_t* motion,
                                       int32_t frames)
    : m_Motion(NewMotion(project, group, motion, frames)) {}

void GxDemoLinkLayers(GxNcMotion& motion) {
    // Layers A, B, C give root A, then B after A and C after B. With no layers, no root is set.
    GxNcLayerNode* previous = nullptr;
    for (const auto& layer : motion.m_Layers) {
        auto* node = new GxNcLayerNode();
        node->m_LayerName = layer->m_LayerName;
        if (previous) {
            motion.m_LayerTree.AddNext(previous, node);
        } else {
            motion.m_LayerTree.SetRoot(node);
        }
        previous = node;
    }
    motion.ResolveLayerTree();
}

GxDemoEffectMotion::~GxDemoEffectMotion() {
    GxDemoLinkLayers(m_Motion);
}

GxDemoEffectMotion& GxDemoEffectMotion::Picture(const char16_t* name, const char16_t* imageSet,
                                                const char16_t* image, int32_t width, int32_t height,
                                                uint32_t blendMode) {
    auto layer = std::make_unique<GxNcLayer>();
    layer->m_LayerName = name;
    layer->m_BlendMode = blendMode;
    GxNcImageKey picture;
    picture.m_ImageSetName = imageSet;
    picture.m_ImageFileName = image;
    layer->ImageKeys.push_back(picture);
    // The picture's quad starts at the layer's point: moved back by half its
    // size, the point is its middle, and scaling grows it from there.
    GxNcVertexKey centre;
    // A 65 x 32 picture gets (-32.5, -16): casting before the division keeps the half pixel of an
    // odd size.
    centre.m_Value.fill(
        GxVector4(-static_cast<float>(width) / 2.0f, -static_cast<float>(height) / 2.0f, 0.0f, 0.0f));
    layer->VertexOffsetKeys.push_back(centre);
    m_Motion.m_Layers.push_back(std::move(layer));
    return *this;
}

GxDemoEffectMotion& GxDemoEffectMotion::Scale(std::initializer_list<Key> keys) {
    SetKeys(m_Motion.m_Layers.back()->ScaleKeys, keys,
            [](const Key& k) { return GxVector4(k.x, k.y, 1.0f, 1.0f); });
    return *this;
}

GxDemoEffectMotion& GxDemoEffectMotion::Alpha(std::initializer_list<AlphaKey> keys) {
    SetKeys(m_Motion.m_Layers.back()->AlphaKeys, keys, [](const AlphaKey& k) { return k.alpha; });
    return *this;
}

GxDemoEffectMotion& GxDemoEffectMotion::Move(std::initializer_list<Key> keys) {
    SetKeys(m_Motion.m_Layers.back()->PositionKeys, keys,
            [](const Key& k) { return GxVector4(k.x, k.y, 0.0f, 0.0f); });
    return *this;
}
