// Drawing 3D scenes in two phases: snapshots submit one packet per lump into
// buckets, then the owner draws the buckets it wants, in order.
//   GxPmeRenderPacket     - one lump of one posed part with its drawing factors
//   GxPmeSortedPacketList - a bucket: a packet list that draws through the
//                           scene renderer that owns it
//   GxPmeSceneLightParam  - what the packets of the bucket being drawn have
//                           already set on the shared effect parameters
//   GxPmeSceneRenderer    - two sets of 17 buckets, frustum culling and the
//                           light state
// Buckets group packets by material render order: with the default bucket
// type, orders 0-3 fill buckets 5-8, and only bucket 8 (translucent) is kept
// back to front. The packets belong to the part snapshots and are reused from
// frame to frame, so a steady scene allocates nothing.
#pragma once

#include <cstdint>

#include "foundation/geometry.h"
#include "foundation/math_vector.h"
#include "graphics/light.h"
#include "graphics/sorted_renderer.h"

class GxPmeModelSnapShot;
class GxPmePartsSnapShot;
class GxPmeMaterialState;
class GxPmeSceneRenderer;

// Renderer kinds: packets draw only for a scene renderer.
inline constexpr int32_t kGxPmeRendererKindPacketList = 1;
inline constexpr int32_t kGxPmeRendererKindScene = 2;
inline constexpr int32_t kGxPmeBucketCount = 17;
inline constexpr int32_t kGxPmeBucketSets = 2;
// The bucket type owners pass: render orders 0 to 3 fill buckets 5 to 8.
inline constexpr int32_t kGxPmeDefaultBucketType = -1;

class GxPmeRenderPacket : public GxRenderPacketBase {
public:
    GxPmeRenderPacket() { m_AutoDelete = true; }
    // Through a plain packet list (kind 1) nothing is drawn.
    void Draw(int32_t position, GxSortedRenderer* renderer) override;
    // Sets the shader state the light state does not already hold and draws the lump.
    virtual void DrawInScene(int32_t position, GxPmeSceneRenderer& renderer);

    const GxPmeModelSnapShot* m_Snapshot = nullptr;
    int32_t m_PartIndex = -1;
    int32_t m_LumpIndex = -1;
    float m_Alpha = 1.0f;
    GxFColor m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    GxFColor m_Emissive{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_Flat = false;
    int32_t m_PacketValue = 0;
    bool m_LocalLightsOff = false;
};

class GxPmeSortedPacketList : public GxSortedRenderer {
public:
    int32_t GetRendererKind() const { return kGxPmeRendererKindPacketList; }
    // Each packet whose mask shares a bit with `mask` (0: every packet), in
    // list order, with its position counted over all packets.
    virtual void RenderWith(uint32_t mask, GxPmeSceneRenderer& renderer);
    GxSortedElement* First() { return GetList().GetFirst(); }
    GxSortedElement* Next(const GxSortedElement& element) { return GetList().GetNext(element); }
    int32_t GetCount() { return GetList().GetCount(); }
};

class GxPmeSceneLightParam {
public:
    // Nothing set: the state at the start of a bucket.
    void Reset();

    const GxPmeMaterialState* m_LastMaterialState = nullptr;
    const GxPmePartsSnapShot* m_LastPartSnapshot = nullptr;
    bool m_CameraSet = false;
    bool m_FogSet = false;
    bool m_HemisphereLightSet = false;
    bool m_DirectionalLightSet = false;
    int32_t m_PointLightsSet = 0;
    int32_t m_SpotLightsSet = 0;
    GxSphere m_LightSphere{{3.4028235e38f, 3.4028235e38f, 3.4028235e38f}, 0.0f};
};

class GxPmeSceneRenderer : public GxSortedRendererBase {
public:
    GxPmeSceneRenderer() = default;
    ~GxPmeSceneRenderer() override;
    GxPmeSceneRenderer(const GxPmeSceneRenderer&) = delete;
    GxPmeSceneRenderer& operator=(const GxPmeSceneRenderer&) = delete;

    int32_t GetRendererKind() const { return m_RendererKind; }

    // Resets the light state, then draws the bucket (0-16) of the current set;
    // any other number draws nothing.
    void RenderBucket(int32_t bucket, uint32_t mask);
    // Empties the buckets of the current set.
    void ClearCurrent();
    // Empties both sets.
    void ClearAll();
    // A bucket past 16 has no list: the packet is dropped with a slight error.
    bool AddPacket(int32_t bucket, GxPmeRenderPacket* packet, int32_t mode);

    // Null outside 0-16.
    GxPmeSortedPacketList* GetBucket(int32_t bucket) { return GetBucketOf(m_CurrentSet, bucket); }
    GxPmeSortedPacketList* GetBucketOf(int32_t set, int32_t bucket);
    int32_t GetCurrentSet() const { return m_CurrentSet; }
    // Changes which set submission, drawing and clearing use.
    void SetCurrentSet(int32_t set) { m_CurrentSet = set == 1 ? 1 : 0; }
    bool IsFrustumCulling() const { return m_FrustumCulling; }
    void SetFrustumCulling(bool on) { m_FrustumCulling = on; }
    GxPmeSceneLightParam& GetLightState() { return m_LightState; }

private:
    int32_t m_RendererKind = kGxPmeRendererKindScene;
    int32_t m_CurrentSet = 0;
    GxPmeSortedPacketList m_Buckets[kGxPmeBucketSets][kGxPmeBucketCount];
    bool m_FrustumCulling = true;
    GxPmeSceneLightParam m_LightState;
};

// The bucket a lump goes to from the submitter's bucket type and its
// material's render order (-1 counts as 1).
int32_t GxPmeBucketFor(int32_t bucketType, int32_t renderOrder);
