// The layer: loading content, sub-layer visibility, shake and the update.
#include "core/task_layer.h"

#include <algorithm>
#include <limits>

#include "core/core.h"
#include "core/movie_channels.h"
#include "core/system_config.h"
#include "foundation/log.h"
#include "foundation/string_util.h"
#include "graphics/texture.h"
#include "graphics/texture_flex.h"
#include "graphics/texture_movie.h"
#include "platform/sys/crt_random.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// Whole milliseconds of an elapsed time in microseconds, within 0..INT32_MAX.
int64_t ElapsedMs(int64_t elapsed) {
    // An elapsed time below zero counts as 0, so a timer is never lengthened by it. The division
    // truncates: 16667 µs gives 16 ms.
    return std::clamp<int64_t>(elapsed / 1000, 0, std::numeric_limits<int32_t>::max());
}

// A time left lowered by ms without leaving the 32-bit range.
int32_t CountDown(int32_t left, int64_t ms) {
    // The subtraction runs in 64 bits because a very low time left minus a long elapsed time would
    // overflow int32_t. The result may fall below zero (5 left minus 16 gives -11), so callers
    // test for <= 0 rather than == 0.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{left} - ms, std::numeric_limits<int32_t>::min()));
}

// One shake offset: amplitude × d² × sign(d), truncated, for d uniform in -1..1.
float ShakeOffset(float amplitude) {
    // A draw of 0 gives d = -1 and a draw of 32767 gives d = 1.
    const float d = (static_cast<float>(GxSysRand()) / 32767.0f - 0.5f) * 2.0f;
    const float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    // Squaring d makes small offsets more frequent than large ones, and the sign factor restores
    // the direction lost by squaring. With amplitude 10, d = 0.5 gives 2.5, cut to 2, and d = -0.5
    // gives -2.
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
    // The queued actions are completed before the index flips, so their last effects happen while
    // the old content is still the current one.
    FlushActions();
    // Flips the index between 0 and 1. The slot that becomes current still holds what it had
    // before, so the caller has to clear it before filling it. During a running cross-fade that is
    // the content that was fading out, and the one that was fading in becomes the old content.
    m_IndexPos = 1 - m_IndexPos;
    return GetCurrentContent();
}

GxLayerContent& GxTaskLayer::BeginClearedLoad() {
    GxLayerContent& content = BeginLoad();
    content.Clear();
    return content;
}

// Must run after the new content is filled. Both branches overwrite the state of an earlier
// cross-fade, so a load in the middle of a fade restarts the timing from the full fadeTime or ends
// the fade.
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
    // The swap has already happened here: a failure leaves the current content empty and the
    // previous one in the other slot.
    if (!project) return false;
    // An empty group name is replaced by the project's first group, while a given one is just
    // checked for existence. The motion name is not checked here; UpdateWorldMatrix skips the
    // snapshot when it cannot find the motion.
    const bool found = group.empty() ? service.GetFirstMotionGroupName(project, &group)
                                     : service.HasMotionGroup(project, group);
    if (!found) {
        // The project has not been handed to the content yet, so clearing the content would not
        // release it.
        service.ReleaseProject(project);
        return false;
    }
    // Written back on success alone, so a caller's name is untouched when the load fails.
    motionGroupName = group;
    content.m_ContentType = kGxLayerContentNcAnimation;
    content.SetProject(project);
    // Update builds the snapshot before it raises the count, so the first Update after the load
    // shows startFrame itself, wrapped to the motion's length.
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
    // Requested before the clear for the same reason as the project in LoadNcAnimation: a set the
    // content still holds stays in use.
    GxNcCrammedImageSet* set = GxGetAnim2DService().CreateImageSet(setName, true);
    content.Clear();
    if (!set) return false;
    content.m_ContentType = kGxLayerContentImagePattern;
    content.SetImageSet(set);
    content.m_FrameCount = 0;
    content.m_ContentFileName = setName;
    content.m_ImageName = image;
    content.m_PatternIndex = patternIndex;
    // An image that is not in the set does not undo the load: the content keeps the set and the
    // fade still starts. The missing image shows in the return value.
    const bool found = content.BindOriginImage();
    FinishLoad(fadeTime);
    return found;
}

bool GxTaskLayer::LoadImage(const GxWString& fileName, int32_t fadeTime) {
    const GxWString file = fileName;
    GxLayerContent& content = BeginClearedLoad();
    // Without a fade the old picture goes whatever the load gives: it goes
    // first, so the new picture's pixels reuse its memory instead of fresh pages.
    if (fadeTime < 1) GetOtherContent().Clear();
    content.SetTextureFlex(GxLayerLoadImage(GxCore::GetInstance(), file, &m_Placeholder));
    // The picture object is used without a null test, so GxLayerLoadImage has to return one even
    // when no picture could be made. HasTexture then tells the two cases apart.
    const bool made = content.GetTextureFlex()->HasTexture();
    content.m_ContentType = kGxLayerContentImage;
    content.m_ContentFileName = file;
    content.m_Width = static_cast<int32_t>(content.GetTextureFlex()->GetImageWidth());
    content.m_Height = static_cast<int32_t>(content.GetTextureFlex()->GetImageHeight());
    FinishLoad(fadeTime);
    return made;
}

bool GxTaskLayer::LoadSolidColor(uint32_t argb, int32_t fadeTime) {
    GxLayerContent& content = BeginClearedLoad();
    content.m_ContentType = kGxLayerContentSolidColor;
    content.m_SolidColor.SetARGB(argb);
    content.m_Width = kScreenWidth;
    content.m_Height = kScreenHeight;
    FinishLoad(fadeTime);
    return true;
}

bool GxTaskLayer::LoadMovie(const GxWString& fileName, int32_t width, int32_t height, int32_t loopCount,
                            double loopStartPos, int32_t volume, bool playAndDisappear, int32_t fadeTime) {
    const GxWString file = fileName;
    GxLayerContent& content = BeginClearedLoad();
    content.m_ContentType = kGxLayerContentMovie;
    bool created = false;
    std::unique_ptr<GxTextureMovie> texture = GxLayerCreateMovieTexture(file, width, height, &created);
    // The raw pointer is taken before the move, which leaves the unique_ptr null. The content owns
    // the texture from then on, and the channel is given this pointer to it.
    GxTextureMovie* movie = texture.get();
    content.SetTexture(std::move(texture));
    // The channel follows the slot (slot 0 uses channel 1, slot 1 uses channel 2), so an old movie
    // fading out and a new one starting do not share a channel.
    content.m_MyChannel = static_cast<uint32_t>(m_IndexPos + 1);
    content.m_ContentFileName = file;
    content.m_Width = width;
    content.m_Height = height;
    // The channel counts the loops after the first play.
    const int32_t furtherLoops = loopCount > INT32_MIN ? loopCount - 1 : loopCount;
    content.m_LoopCount = furtherLoops;
    content.m_LoopStartPos = loopStartPos;
    content.m_MovieAutoDisappear = playAndDisappear;
    bool result = created;
    GxMovieChannelsBase* channels = GxLayerMovieChannels(content);
    // Without playAndDisappear the movie is just prepared: the settings stored above wait for
    // PlayMovie to open the channel. In that case, or when the configuration turns movies off, the
    // result tells whether the texture was created.
    if (playAndDisappear && channels && !GxCore::GetInstance()->GetSystemConfigOrDefaults().m_NoMovie) {
        result = channels->Open(content.m_MyChannel, file, movie);
        channels->SetLoopStart(content.m_MyChannel, loopStartPos);
        channels->Play(content.m_MyChannel, furtherLoops, volume);
    }
    FinishLoad(fadeTime);
    return result;
}

bool GxTaskLayer::CreateBlankTexture(int32_t width, int32_t height, int32_t fadeTime) {
    GxLayerContent& content = BeginClearedLoad();
    content.m_ContentType = kGxLayerContentBlankTexture;
    auto texture = std::make_unique<GxTexture>();
    // A negative size becomes 0 before the cast, since -1 as uint32_t would ask for 4294967295
    // pixels. m_Width and m_Height below keep the values as passed.
    const bool made =
        texture->CreateTexture(u"", width > 0 ? static_cast<uint32_t>(width) : 0,
                               height > 0 ? static_cast<uint32_t>(height) : 0, GxGpuFormat::A8R8G8B8, 1);
    content.SetTexture(std::move(texture));
    content.m_Width = width;
    content.m_Height = height;
    FinishLoad(fadeTime);
    return made;
}

bool GxTaskLayer::LoadTexture(const GxWString& fileName, int32_t fadeTime) {
    const GxWString file = fileName;
    GxLayerContent& content = BeginClearedLoad();
    content.m_ContentType = kGxLayerContentTexture;
    auto texture = std::make_unique<GxTexture>();
    const bool made = texture->CreateFromFile(file, GxGpuFormat::Unknown, 1, 0, false);
    content.m_ContentFileName = file;
    // The sizes are read before SetTexture, because the move leaves the local pointer null.
    content.m_Width = static_cast<int32_t>(texture->GetImageWidth());
    content.m_Height = static_cast<int32_t>(texture->GetImageHeight());
    content.SetTexture(std::move(texture));
    FinishLoad(fadeTime);
    return made;
}

bool GxTaskLayer::LoadTextureFiles(const std::vector<GxWString>& fileNames, int32_t fadeTime) {
    // A copy, since the caller may pass the m_MultiContentFileName of the content that is about to
    // be cleared.
    const std::vector<GxWString> files = fileNames;
    GxLayerContent& content = BeginClearedLoad();
    content.m_ContentType = kGxLayerContentTexture;
    content.SetTexture(std::make_unique<GxTexture>());
    content.m_FrameCount = 0;
    // The files.front() call below needs at least one name. An empty list returns after the swap
    // but before FinishLoad, so the current content is then a texture object with no file loaded
    // into it.
    if (files.empty()) {
        GxPrintError(u"GxTaskLayer:読み込むファイルが指定されていません\n");
        return false;
    }
    content.m_MultiContentFileName = files;
    // LoadTexture uses the same content type, so the empty single name beside the filled list is
    // what marks a content made from several files.
    content.m_ContentFileName.clear();
    GxTexture* texture = content.GetTexture();
    const bool made = texture->CreateFromFileMultiBlend(files.front(), files, GxGpuFormat::Unknown, 1);
    content.m_Width = static_cast<int32_t>(texture->GetImageWidth());
    content.m_Height = static_cast<int32_t>(texture->GetImageHeight());
    FinishLoad(fadeTime);
    return made;
}

void GxTaskLayer::Unload(int32_t fadeTime) {
    // The cleared slot becomes the current content and stays empty, so a fade runs from the old
    // picture to nothing.
    BeginClearedLoad();
    FinishLoad(fadeTime);
}

// ---- sub-layers ----

bool GxTaskLayer::LoadSubLayer(const GxWString& fileName, int32_t index) {
    // Sub-layers belong to a content, not to the layer, so the same index means another sub-layer
    // after a load has swapped the contents.
    GxSubLayerContent* subLayer = GetCurrentContent().GetSubLayer(index);
    if (!subLayer) {
        GxPrintError(
            u"GxTaskLayer:サブレイヤーに読み込めません。インデックスを超えている可能性があります:%s "
            u"index:%d\n",
            fileName, index);
        return false;
    }
    return subLayer->Load(fileName);
}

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
    // The old content is changed too, so during a cross-fade the sub-layer appears or disappears
    // in both pictures. An index missing there is not an error.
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
    // m_IndexPos keeps its value, as two empty contents are interchangeable.
    m_Contents[0].Clear();
    m_Contents[1].Clear();
}

// Tests that the resource object exists, not that its load succeeded: LoadTexture, for example,
// stores its texture object even when reading the file failed. A solid colour falls to the default
// case and gives false.
bool GxTaskLayer::HasContent() const {
    const GxLayerContent& content = GetCurrentContent();
    switch (content.m_ContentType) {
        case kGxLayerContentNcAnimation:
            return content.GetProject() != nullptr;
        case kGxLayerContentImagePattern:
            return content.GetImageSet() != nullptr;
        case kGxLayerContentImage:
            return content.GetTextureFlex() != nullptr;
        case kGxLayerContentMovie:
        case kGxLayerContentBlankTexture:
        case kGxLayerContentTexture:
            return content.GetTexture() != nullptr;
        default:
            return false;
    }
}

// The picture's size, not that of the power-of-two texture holding it.
void GxTaskLayer::GetContentSize(int32_t* width, int32_t* height) const {
    const GxLayerContent& content = GetCurrentContent();
    *width = 0;
    *height = 0;
    // Blank textures, solid colours, animations and image patterns leave both outputs at 0,
    // whatever m_Width and m_Height of the content hold.
    switch (content.m_ContentType) {
        case kGxLayerContentImage:
            if (GxTextureFlex* flex = content.GetTextureFlex()) {
                *width = static_cast<int32_t>(flex->GetImageWidth());
                *height = static_cast<int32_t>(flex->GetImageHeight());
            }
            break;
        case kGxLayerContentMovie:
        case kGxLayerContentTexture:
            if (GxTexture* texture = content.GetTexture()) {
                *width = static_cast<int32_t>(texture->GetImageWidth());
                *height = static_cast<int32_t>(texture->GetImageHeight());
            }
            break;
        default:
            break;
    }
}

int32_t GxTaskLayer::GetContentWidth() const {
    int32_t width = 0;
    int32_t height = 0;
    GetContentSize(&width, &height);
    return width;
}

int32_t GxTaskLayer::GetContentHeight() const {
    int32_t width = 0;
    int32_t height = 0;
    GetContentSize(&width, &height);
    return height;
}

void GxTaskLayer::StopMovie() {
    // Acts on the current content's channel, so a movie still fading out in the other content
    // plays on.
    if (GxMovieChannelsBase* channels = GxLayerMovieChannels(GetCurrentContent())) {
        channels->Stop(GetCurrentContent().m_MyChannel);
    }
}

bool GxTaskLayer::PlayMovie(int32_t volume) {
    GxLayerContent& content = GetCurrentContent();
    if (content.m_ContentType != kGxLayerContentMovie || !content.GetTexture()) return false;
    // Movies turned off by the configuration count as success, so a caller does not take this for
    // a failed start.
    if (GxCore::GetInstance()->GetSystemConfigOrDefaults().m_NoMovie) return true;
    GxMovieChannelsBase* channels = GxLayerMovieChannels(content);
    if (!channels) return false;
    // The channel is opened again from the stored file name at each call. The downcast relies on a
    // movie content holding a GxTextureMovie, as LoadMovie gives it. m_LoopCount was already
    // lowered by one there and must not be lowered again.
    const bool opened = channels->Open(content.m_MyChannel, content.m_ContentFileName,
                                       static_cast<GxTextureMovie*>(content.GetTexture()));
    channels->SetLoopStart(content.m_MyChannel, content.m_LoopStartPos);
    channels->Play(content.m_MyChannel, content.m_LoopCount, volume);
    return opened;
}

GxMoviePlayerBase* GxTaskLayer::GetMoviePlayer() {
    const GxLayerContent& content = GetCurrentContent();
    GxMovieChannelsBase* channels = GxLayerMovieChannels(content);
    return channels ? channels->GetPlayer(content.m_MyChannel) : nullptr;
}

bool GxTaskLayer::IsMoviePlaying() {
    const GxLayerContent& content = GetCurrentContent();
    GxMovieChannelsBase* channels = GxLayerMovieChannels(content);
    return channels && channels->IsPlaying(content.m_MyChannel);
}

double GxTaskLayer::GetMoviePosition() {
    const GxLayerContent& content = GetCurrentContent();
    GxMovieChannelsBase* channels = GxLayerMovieChannels(content);
    // 0.0 also stands for a content without channels, so it cannot be told from a movie at its
    // start; IsMoviePlaying helps to separate the two.
    return channels ? channels->GetPosition(content.m_MyChannel) : 0.0;
}

// Replaces a running shake instead of adding to it. The total keeps the sign that UpdateShake
// tests for an endless shake; a time of 0 ends in the next Update, with the offset back at zero.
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
    // Without this reset the picture would stay displaced by the last random offset.
    GetVisual().m_ShakeOffsetPos.x = 0.0f;
    GetVisual().m_ShakeOffsetPos.y = 0.0f;
}

bool GxTaskLayer::EndTransit() {
    if (!m_Transit.m_Transit) return false;
    m_Transit.m_TransitTimeLeft = 0;
    m_Transit.m_Transit = false;
    // The old content is still held while a fade runs, so ending the fade early has to clear it
    // here, as Update does when the time runs out.
    GetOtherContent().Clear();
    return true;
}

void GxTaskLayer::CenterOnScreen() {
    // A picture 801 wide gives 239.5, which is cut to 239 below so that it sits on whole pixels. A
    // picture larger than the screen gets a negative position, and a content whose size reads 0 x
    // 0 puts the layer at 640, 360.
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
    // Pictures and colours take the layer's world position as it is and need nothing but the
    // matrix.
    if (content.m_ContentType != kGxLayerContentNcAnimation || !project) {
        content.m_MatWorld.SetTransform(world, radians, GetScale(), GetCenterPos());
        return;
    }
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    GxNcMotion* motion = service.FindMotion(project, content.m_MotionGroupName, content.m_MotionName);
    // An unknown motion leaves the matrix and the snapshot as they were.
    if (!motion) return;
    // An animation's origin is the middle of the screen.
    const GxVector3 origin(world.x + kScreenWidth / 2, world.y + kScreenHeight / 2, world.z);
    // Set before the snapshot is updated, because the snapshot is computed from this matrix. A
    // layer at 0, 0 puts the animation's origin at 640, 360.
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
    // A negative total marks a shake without an end: its time is not counted, and it runs until
    // StopShake.
    if (m_ShakeTimeTotal < 0) return;
    m_ShakeTimeLeft = CountDown(m_ShakeTimeLeft, ElapsedMs(elapsed));
    // StopShake also zeroes the offset set a few lines above, so the Update that ends the shake
    // leaves the picture in its place.
    if (m_ShakeTimeLeft <= 0) StopShake();
}

int32_t GxTaskLayer::Update(int32_t step, int64_t elapsed) {
    // The actor's update comes first, so the matrices built below use the position, rotation and
    // scale it leaves behind.
    GxTaskActor::Update(step, elapsed);
    // A movie that has ended takes itself away.
    const GxLayerContent& current = GetCurrentContent();
    // Waits for a running cross-fade, so a short movie is not unloaded while it is still fading
    // in. Unload swaps the contents, after which the reference taken above names the old one; the
    // code below therefore asks for the current content again. The new content has no movie, so
    // the unload does not repeat.
    if (current.m_ContentType == kGxLayerContentMovie && !m_Transit.m_Transit &&
        current.m_MovieAutoDisappear && !IsMoviePlaying()) {
        Unload(m_MovieAutoDisappearTime);
    }
    // The old content needs a matrix just while it fades out. An unload started above with a fade
    // time is already included here.
    if (m_Transit.m_Transit) UpdateWorldMatrix(GetOtherContent());
    UpdateWorldMatrix(GetCurrentContent());
    if (m_Shake) UpdateShake(elapsed);
    // Frame counts wrap instead of overflowing.
    for (GxLayerContent& content : m_Contents) {
        // Both contents advance, after the matrices and snapshots are made. INT32_MAX is followed
        // by INT32_MIN, and GxLayerMotionFrame accepts negative counts.
        content.m_FrameCount = static_cast<int32_t>(static_cast<uint32_t>(content.m_FrameCount) + 1u);
    }
    if (m_Transit.m_Transit) {
        // A fade of 40 ms with updates of 16 ms goes to 24, 8 and -8, so the third Update ends it
        // and clears the old content.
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

int64_t GxTaskLayer::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class may do work in its own Update that this class cannot know of, so it is woken
    // every frame unless it overrides this method. LayerWake is protected so that such an override
    // can build on it.
    return IsExactly<GxTaskLayer>() ? LayerWake() : kGxTaskWakeEveryFrame;
}

int64_t GxTaskLayer::LayerWake() const {
    if (m_Transit.m_Transit || m_Shake) return kGxTaskWakeEveryFrame;
    for (const GxLayerContent& content : m_Contents) {
        const int32_t type = content.m_ContentType;
        // The content type decides, not whether something plays: a stopped movie or a motion with
        // a single frame still keeps the layer awake. Both slots are checked, since either may
        // hold such a content.
        if (type == kGxLayerContentNcAnimation || type == kGxLayerContentMovie) return kGxTaskWakeEveryFrame;
    }
    return ActorWake();
}

void GxTaskLayer::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    for (GxLayerContent& content : m_Contents) {
        // Adds the missed updates at once, with the same wrapping as in Update, so the count ends
        // where single steps would have brought it. Fade and shake times need no catching up,
        // because LayerWake asks for every frame while either runs.
        content.m_FrameCount =
            static_cast<int32_t>(static_cast<uint32_t>(content.m_FrameCount) + static_cast<uint32_t>(steps));
    }
    CountSleptUpdates(steps);
}

int32_t GxLayerMotionFrame(int32_t frameCount, int32_t motionFrames) {
    if (motionFrames <= 0) return 0;
    // The remainder takes the sign of frameCount, so a negative one is shifted up by a full
    // motion. For 60 frames, 125 gives 5, -1 gives 59 and -60 gives 0.
    const int32_t frame = frameCount % motionFrames;
    return frame < 0 ? frame + motionFrames : frame;
}
