// The layer: loading content, sub-layer visibility, shake and the update.
#include "core/task_layer.h"

#include <algorithm>
#include <limits>

#include "foundation/log.h"
#include "foundation/string_util.h"
#include "platform/sys/crt_random.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// Whole milliseconds of an elapsed time in microseconds, within 0..INT32_MAX.
int64_t ElapsedMs(int64_t elapsed) {
    return std::clamp<int64_t>(elapsed / 1000, 0, std::numeric_limits<int32_t>::max());
}

// A time left lowered by ms without leaving the 32-bit range.
int32_t CountDown(int32_t left, int64_t ms) {
    return static_cast<int32_t>(std::max<int64_t>(int64_t{left} - ms, std::numeric_limits<int32_t>::min()));
}

// One shake offset: amplitude × d² × sign(d), truncated, for d uniform in -1..1.
float ShakeOffset(float amplitude) {
    const float d = (static_cast<float>(GxSysRand()) / 32767.0f - 0.5f) * 2.0f;
    const float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    return static_cast<float>(GxTruncateToS32(amplitude * d * d * sign));
}

}  // namespace

GxTaskLayer::GxTaskLayer(GxTaskBase* parent, const GxWChar* taskName, const GxWChar* localName,
                         int32_t localIndex)
    : GxTaskActor(parent, taskName, localName, localIndex) {
    AddKindFlags(kGxTaskKindLayer);
    SetTaskType(kGxTaskTypeLayer);
}

GxTaskLayer::~GxTaskLayer() = default;

// ---- loading ----

GxLayerContent& GxTaskLayer::BeginLoad() {
    FlushActions();
    m_IndexPos = 1 - m_IndexPos;
    return GetCurrentContent();
}

void GxTaskLayer::FinishLoad(int32_t fadeTime) {
    if (fadeTime >= 1) {
        m_Transit.m_TransitTimeLeft = fadeTime;
        m_Transit.m_TransitTimeTotal = fadeTime;
        m_Transit.m_Transit = true;
    } else {
        m_Transit.m_Transit = false;
        m_Transit.m_TransitTimeLeft = 0;
        m_Transit.m_TransitTimeTotal = 0;
        GetOtherContent().Clear();
    }
}

bool GxTaskLayer::LoadNcAnimation(const GxWString& fileName, const GxWString& imageSetName,
                                  GxWString& motionGroupName, const GxWString& motionName, int32_t startFrame,
                                  int32_t fadeTime) {
    // Copies: the caller may pass names of the content that is about to be cleared.
    const GxWString file = fileName;
    const GxWString imageSet = imageSetName;
    const GxWString motion = motionName;
    GxWString group = motionGroupName;
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxLayerContent& content = BeginLoad();
    // Requested before the old content goes, so a project still in use is not loaded again.
    GxNcProjectEx* project = service.CreateProject(file, imageSet);
    content.Clear();
    if (!project) return false;
    const bool found = group.empty() ? service.GetFirstMotionGroupName(project, &group)
                                     : service.HasMotionGroup(project, group);
    if (!found) {
        service.ReleaseProject(project);
        return false;
    }
    motionGroupName = group;
    content.m_ContentType = kGxLayerContentNcAnimation;
    content.SetProject(project);
    content.m_FrameCount = startFrame;
    content.m_MotionGroupName = group;
    content.m_MotionName = motion;
    content.m_ContentFileName = file;
    content.m_ImageName = imageSet;
    content.m_Width = 0;
    content.m_Height = 0;
    content.m_PatternIndex = 0;
    FinishLoad(fadeTime);
    return true;
}

bool GxTaskLayer::LoadImagePattern(const GxWString& imageSetName, const GxWString& imageName,
                                   int32_t patternIndex, int32_t fadeTime) {
    const GxWString setName = imageSetName;
    const GxWString image = GxStringToLower(imageName);
    GxLayerContent& content = BeginLoad();
    GxNcCrammedImageSet* set = GxGetAnim2DService().CreateImageSet(setName, true);
    content.Clear();
    if (!set) return false;
    content.m_ContentType = kGxLayerContentImagePattern;
    content.SetImageSet(set);
    content.m_FrameCount = 0;
    content.m_ContentFileName = setName;
    content.m_ImageName = image;
    content.m_PatternIndex = patternIndex;
    const bool found = content.BindOriginImage();
    FinishLoad(fadeTime);
    return found;
}

bool GxTaskLayer::LoadSolidColor(uint32_t argb, int32_t fadeTime) {
    GxLayerContent& content = BeginLoad();
    content.Clear();
    content.m_ContentType = kGxLayerContentSolidColor;
    content.m_SolidColor.SetARGB(argb);
    content.m_Width = kScreenWidth;
    content.m_Height = kScreenHeight;
    FinishLoad(fadeTime);
    return true;
}

void GxTaskLayer::Unload(int32_t fadeTime) {
    BeginLoad().Clear();
    FinishLoad(fadeTime);
}

// ---- sub-layers ----

bool GxTaskLayer::SetSubLayerVisible(int32_t index, bool visible) {
    GxSubLayerContent* subLayer = GetCurrentContent().GetSubLayer(index);
    if (!subLayer) {
        GxPrintError(
            u"GxTaskLayer:サブレイヤーにアクセスできません。インデックスを超えている可能性がありますindex:%"
            u"d\n",
            index);
        return false;
    }
    subLayer->m_Visible = visible;
    if (GxSubLayerContent* other = GetOtherContent().GetSubLayer(index)) other->m_Visible = visible;
    return true;
}

bool GxTaskLayer::ShowSubLayer(int32_t index) {
    return SetSubLayerVisible(index, true);
}

bool GxTaskLayer::HideSubLayer(int32_t index) {
    return SetSubLayerVisible(index, false);
}

bool GxTaskLayer::IsSubLayerVisible(int32_t index) const {
    const GxSubLayerContent* subLayer = GetCurrentContent().GetSubLayer(index);
    return subLayer && subLayer->m_Visible;
}

// ---- state ----

void GxTaskLayer::Clear() {
    StopShake();
    m_MovieAutoDisappearTime = 0;
    m_LocalTransitMode = 1;
    m_Placeholder = false;
    m_Contents[0].Clear();
    m_Contents[1].Clear();
}

bool GxTaskLayer::HasContent() const {
    const GxLayerContent& content = GetCurrentContent();
    switch (content.m_ContentType) {
        case kGxLayerContentNcAnimation:
            return content.GetProject() != nullptr;
        case kGxLayerContentImagePattern:
            return content.GetImageSet() != nullptr;
        default:
            return false;
    }
}

int32_t GxTaskLayer::GetContentWidth() const {
    return 0;
}

int32_t GxTaskLayer::GetContentHeight() const {
    return 0;
}

void GxTaskLayer::StartShake(const GxVector3& amplitude, int32_t milliseconds) {
    m_Shake = true;
    m_ShakeAmplitude = amplitude;
    m_ShakeTimeLeft = milliseconds;
    m_ShakeTimeTotal = milliseconds;
}

void GxTaskLayer::StopShake() {
    m_Shake = false;
    m_ShakeAmplitude = GxVector3();
    m_ShakeTimeLeft = 0;
    m_ShakeTimeTotal = 0;
    GetVisual().m_ShakeOffsetPos.x = 0.0f;
    GetVisual().m_ShakeOffsetPos.y = 0.0f;
}

bool GxTaskLayer::EndTransit() {
    if (!m_Transit.m_Transit) return false;
    m_Transit.m_TransitTimeLeft = 0;
    m_Transit.m_Transit = false;
    GetOtherContent().Clear();
    return true;
}

void GxTaskLayer::CenterOnScreen() {
    const float x = static_cast<float>(kScreenWidth - GetContentWidth()) * 0.5f;
    const float y = static_cast<float>(kScreenHeight - GetContentHeight()) * 0.5f;
    SetPos(GxVector3(static_cast<float>(GxTruncateToS32(x)), static_cast<float>(GxTruncateToS32(y)), 0.0f));
}

// ---- update ----

void GxTaskLayer::UpdateWorldMatrix(GxLayerContent& content) {
    const GxVector3 world = GetWorldPos();
    const GxVector3 rot = GetRot();
    const GxVector3 radians(rot.x * kDegToRad, rot.y * kDegToRad, rot.z * kDegToRad);
    GxNcProjectEx* project = content.GetProject();
    if (content.m_ContentType != kGxLayerContentNcAnimation || !project) {
        content.m_MatWorld.SetTransform(world, radians, GetScale(), GetCenterPos());
        return;
    }
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxNcMotion* motion = service.FindMotion(project, content.m_MotionGroupName, content.m_MotionName);
    if (!motion) return;
    // An animation's origin is the middle of the screen.
    const GxVector3 origin(world.x + kScreenWidth / 2, world.y + kScreenHeight / 2, world.z);
    content.m_MatWorld.SetTransform(origin, radians, GetScale(), GetCenterPos());
    // A motion without frames has nothing to show.
    const int32_t frames = service.GetMotionFrameCount(motion);
    if (frames <= 0) return;
    GxNcMotionSnapShotEx* snapshot = content.GetSnapShot().Get();
    if (!snapshot) return;
    service.UpdateSnapShot(snapshot, project, motion, GxLayerMotionFrame(content.m_FrameCount, frames),
                           GxVector4(), content.m_MatWorld, GxFColor(1.0f, 1.0f, 1.0f, 1.0f), 4);
}

void GxTaskLayer::UpdateShake(int64_t elapsed) {
    const float x = ShakeOffset(m_ShakeAmplitude.x);
    const float y = ShakeOffset(m_ShakeAmplitude.y);
    GetVisual().m_ShakeOffsetPos.x = x;
    GetVisual().m_ShakeOffsetPos.y = y;
    if (m_ShakeTimeTotal < 0) return;
    m_ShakeTimeLeft = CountDown(m_ShakeTimeLeft, ElapsedMs(elapsed));
    if (m_ShakeTimeLeft <= 0) StopShake();
}

int32_t GxTaskLayer::Update(int32_t step, int64_t elapsed) {
    GxTaskActor::Update(step, elapsed);
    if (m_Transit.m_Transit) UpdateWorldMatrix(GetOtherContent());
    UpdateWorldMatrix(GetCurrentContent());
    if (m_Shake) UpdateShake(elapsed);
    // Frame counts wrap instead of overflowing.
    for (GxLayerContent& content : m_Contents) {
        content.m_FrameCount = static_cast<int32_t>(static_cast<uint32_t>(content.m_FrameCount) + 1u);
    }
    if (m_Transit.m_Transit) {
        m_Transit.m_TransitTimeLeft = CountDown(m_Transit.m_TransitTimeLeft, ElapsedMs(elapsed));
        if (m_Transit.m_TransitTimeLeft <= 0) {
            m_Transit.m_TransitTimeLeft = 0;
            m_Transit.m_Transit = false;
            GetOtherContent().Clear();
        }
    }
    CountUpdate();
    return 0;
}

int32_t GxLayerMotionFrame(int32_t frameCount, int32_t motionFrames) {
    if (motionFrames <= 0) return 0;
    const int32_t frame = frameCount % motionFrames;
    return frame < 0 ? frame + motionFrames : frame;
}
