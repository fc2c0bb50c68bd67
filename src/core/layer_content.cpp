// Layer contents: clearing, sub-layers, saving and loading, and remaking the
// resources of a loaded content.
#include "core/layer_content.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/core.h"
#include "core/file_name_lookups.h"
#include "core/layer_image_store.h"
#include "core/movie_channels.h"
#include "core/state_sync_internal.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_sync.h"
#include "foundation/digest.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/lru_store.h"
#include "foundation/object_base.h"
#include "foundation/string_util.h"
#include "graphics/texture.h"
#include "graphics/texture_flex.h"
#include "graphics/texture_movie.h"

namespace {

// A size read from a file or a call, as the device takes it (negative: 0).
uint32_t Size(int32_t value) {
    // The test comes before the cast: -1 cast directly would become 4294967295.
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

// A layer picture that knows the file it was made from, so that a kept one
// is given out again only while the file is unchanged.
class LayerImage final : public GxTextureFlex {
public:
    // Sum and length of the file's bytes, compared before a kept picture is given out again. Both
    // stay 0 when the store had no capacity at the time of loading, so such a picture does not
    // match a file with content later.
    uint32_t m_FileCrc = 0;
    size_t m_FileSize = 0;
    // Not set back anywhere, so a picture that came out of the store still counts as drawn when it
    // is let go again.
    bool m_Drawn = false;    // some frame drew it
    bool m_Keepable = true;  // not the default background
};

// Pictures whose layers let go of them, by lower-cased file name.
struct ImageStore {
    // Guards kept. Files are read and removed pictures freed outside the lock, so slow work does
    // not hold up other threads.
    GxMutex mutex;
    GxLruStore<GxWString, std::unique_ptr<LayerImage>> kept;
};

ImageStore& Store() {
    // Never destroyed: emptied by the core before the device goes.
    static auto* store = new ImageStore();
    return *store;
}

// The kept picture of the file when the file still has the bytes it was made
// from, else null; the file's sum in any case (when the store keeps anything).
std::unique_ptr<LayerImage> TakeKeptImage(const GxWString& file, uint32_t* crc, size_t* size) {
    ImageStore& store = Store();
    std::optional<std::unique_ptr<LayerImage>> kept;
    {
        GxMutexScopedLock lock(store.mutex);
        // With nothing kept the sum has no use, so the file is not read here and crc and size keep
        // the caller's values.
        if (store.kept.GetCapacity() == 0) return nullptr;
        // The picture leaves the store with its ownership, so two layers cannot be given the same
        // one. It comes back through GxLayerKeepImage.
        kept = store.kept.Take(GxStringToLower(file));
    }
    GxBinBuffer buffer;
    // The whole file is read even on a hit; what a hit saves is the decoding. If the read fails,
    // the picture taken above is freed too.
    if (!GxLoadFile(buffer, file, true, true)) return nullptr;
    *crc = GxCrc32(buffer.GetData(), buffer.GetSize());
    *size = buffer.GetSize();
    if (kept && (*kept)->m_FileCrc == *crc && (*kept)->m_FileSize == *size) return std::move(*kept);
    return nullptr;  // a changed file's picture goes here
}

}  // namespace

// Picks the file, asks the store and decodes only on a miss. The result is not null even when the
// picture could not be made; LoadContent asks HasTexture to find out.
std::unique_ptr<GxTextureFlex> GxLayerLoadImage(GxCore* core, const GxWString& fileName, bool* placeholder) {
    static const GxSystemConfig kDefaults;
    const GxCore* owner = core ? core : GxCore::GetInstance();
    const GxSystemConfig& config = owner ? owner->GetSystemConfigOrDefaults() : kDefaults;
    *placeholder = !GxFileExists(fileName);
    // From here on the placeholder counts as the file: it is summed and looked up under its own
    // name, not under the missing one.
    const GxWString file = *placeholder ? config.m_FileCgError : fileName;
    uint32_t crc = 0;
    size_t size = 0;
    if (std::unique_ptr<LayerImage> kept = TakeKeptImage(file, &crc, &size)) return kept;
    auto texture = std::make_unique<LayerImage>();
    texture->CreateFromFile(file, GxGpuFormat::Unknown, 0);
    texture->m_FileCrc = crc;
    texture->m_FileSize = size;
    // The default background stands only until the story puts up its own, at
    // most for a frame or two after each jump (whether a frame draws it at all
    // depends on the frame's timing): kept, it would hold a whole screen's
    // picture in the store for a screen hardly seen. Decoded at each jump instead.
    texture->m_Keepable = GxStringToLower(file) != GxStringToLower(config.m_FileCgBgDefault);
    return texture;
}

// The parameter owns the picture until the checks have passed, so the early return frees it. A
// null pointer, or a texture that is not a LayerImage, fails the cast and leaves the same way.
void GxLayerKeepImage(std::unique_ptr<GxTextureFlex> texture) {
    auto* image = dynamic_cast<LayerImage*>(texture.get());
    if (!image || !image->HasTexture() || !image->m_Drawn || !image->m_Keepable) return;
    texture.release();
    std::unique_ptr<LayerImage> owned(image);
    // Key and size are read before the move below empties owned. The lower-casing must match
    // TakeKeptImage, or the picture would not be found again.
    const GxWString key = GxStringToLower(owned->GetName());
    const uint64_t bytes = owned->GetMemorySize();
    std::vector<std::unique_ptr<LayerImage>> gone;  // freed after the lock
    ImageStore& store = Store();
    GxMutexScopedLock lock(store.mutex);
    gone = store.kept.Put(key, std::move(owned), bytes);
}

void GxLayerMarkImageDrawn(GxTextureFlex* texture) {
    if (auto* image = dynamic_cast<LayerImage*>(texture)) image->m_Drawn = true;
}

void GxLayerSetImageStoreCapacity(uint64_t bytes) {
    // Declared before the lock and so destroyed after it, as locals go in reverse order: the
    // textures are freed with the mutex already released.
    std::vector<std::unique_ptr<LayerImage>> gone;
    ImageStore& store = Store();
    GxMutexScopedLock lock(store.mutex);
    gone = store.kept.SetCapacity(bytes);
}

void GxLayerReleaseKeptImages() {
    std::vector<std::unique_ptr<LayerImage>> gone;
    ImageStore& store = Store();
    GxMutexScopedLock lock(store.mutex);
    gone = store.kept.TakeAll();
}

uint64_t GxLayerGetKeptImageBytes() {
    ImageStore& store = Store();
    GxMutexScopedLock lock(store.mutex);
    return store.kept.GetBytes();
}

std::unique_ptr<GxTextureMovie> GxLayerCreateMovieTexture(const GxWString& fileName, int32_t width,
                                                          int32_t height, bool* created) {
    // The texture is returned even when creating it failed, so callers must look at created and
    // not at the pointer.
    auto texture = std::make_unique<GxTextureMovie>();
    *created = texture->Create(fileName, Size(width), Size(height), GxGpuFormat::Unknown, 0, false);
    return texture;
}

GxMovieChannelsBase* GxLayerMovieChannels(const GxLayerContent& content) {
    return content.m_ContentType == kGxLayerContentMovie ? GxGetMovieChannels(content.m_MyChannel) : nullptr;
}

// ---- GxSubLayerContent ----

GxSubLayerContent::~GxSubLayerContent() {
    Clear();
}

void GxSubLayerContent::Clear() {
    m_Texture.reset();
    m_Visible = false;
    m_Alpha = 255;
    m_ContentFileName.clear();
    m_Width = 0;
    m_Height = 0;
    m_OffsetPos = GxVector2();
}

bool GxSubLayerContent::Load(const GxWString& fileName) {
    Clear();
    if (fileName.empty()) return false;
    m_ContentFileName = fileName;
    return Reload();
}

// Leaves visibility, alpha and offset alone, so a loaded record keeps them. The size comes from
// the new picture and replaces the one read from the record.
bool GxSubLayerContent::Reload() {
    m_Texture = std::make_unique<GxTextureFlex>();
    const bool made = m_Texture->CreateFromFile(m_ContentFileName, GxGpuFormat::A4R4G4B4, 0);
    m_Width = static_cast<int32_t>(m_Texture->GetImageWidth());
    m_Height = static_cast<int32_t>(m_Texture->GetImageHeight());
    return made;
}

// One list of fields serves both directions: SaveState passes a writer and a const object,
// LoadState a reader and a plain one. A field left out here is neither saved nor restored. The
// texture is absent because Reload makes it from the file name.
template <typename Sync, typename Self>
bool GxSubLayerContent::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_Alpha", self.m_Alpha);
    sync.Value("m_ContentFileName", self.m_ContentFileName);
    sync.Value("m_Width", self.m_Width);
    sync.Value("m_Height", self.m_Height);
    sync.Value("m_OffsetPos", self.m_OffsetPos);
    return sync.Ok();
}

bool GxSubLayerContent::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxSubLayerContent::LoadState(GxContentReaderBase& reader) {
    Clear();
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

// ---- GxLayerContent ----

GxLayerContent::GxLayerContent() = default;

GxLayerContent::~GxLayerContent() {
    Clear();
}

// Clear must give the resources back first, since the kind and channel it needs are wiped here.
// m_OriginImage is only dropped, as it belongs to the image set.
void GxLayerContent::ResetFields() {
    m_ContentType = kGxLayerContentNone;
    m_ContentFileName.clear();
    m_MultiContentFileName.clear();
    m_ImageName.clear();
    m_PatternIndex = 0;
    m_MotionGroupName.clear();
    m_MotionName.clear();
    m_MatWorld.SetIdentity();
    m_SolidColor = GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_Alpha = 255;
    m_FrameCount = 0;
    m_MyChannel = 0;
    m_Width = 0;
    m_Height = 0;
    m_LoopCount = 0;
    m_LoopStartPos = 0.0;
    m_MovieCurrentTime = 0.0;
    m_MovieAutoDisappear = true;
    m_OriginImage = nullptr;
}

// The old picture is offered to the store first; a plain assignment would free it every time.
void GxLayerContent::SetTextureFlex(std::unique_ptr<GxTextureFlex> texture) {
    GxLayerKeepImage(std::move(m_TextureFlex));
    m_TextureFlex = std::move(texture);
}

void GxLayerContent::SetTexture(std::unique_ptr<GxTexture> texture) {
    m_Texture = std::move(texture);
}

// The movie channel is found through m_ContentType and m_MyChannel, so ResetFields has to come
// after it. Released pointers are set to null, so a second call, such as the destructor's after an
// explicit Clear, releases nothing twice.
void GxLayerContent::Clear() {
    // A movie stops playing into its texture before the texture goes.
    if (GxMovieChannelsBase* channels = GxLayerMovieChannels(*this)) {
        channels->Stop(m_MyChannel);
        channels->Close(m_MyChannel);
    }
    GxLayerKeepImage(std::move(m_TextureFlex));
    m_Texture.reset();
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    if (m_Project) service.ReleaseProject(m_Project);
    m_Project = nullptr;
    if (m_ImageSet) service.ReleaseImageSet(m_ImageSet);
    m_ImageSet = nullptr;
    m_SnapShot.Clear();
    ResetFields();
    for (auto& subLayer : m_pSubLayerList) subLayer->Clear();
}

// The old sub-layers are deleted even when the count stays the same, so pointers from GetSubLayer
// do not outlive this call.
void GxLayerContent::SetSubLayerCount(int32_t n) {
    m_pSubLayerList.clear();
    for (int32_t i = 0; i < n; ++i) m_pSubLayerList.push_back(std::make_unique<GxSubLayerContent>());
}

GxSubLayerContent* GxLayerContent::GetSubLayer(int32_t index) const {
    if (index < 0 || index >= GetSubLayerCount()) return nullptr;
    return m_pSubLayerList[static_cast<size_t>(index)].get();
}

// Needs m_ImageSet, m_ImageName and m_PatternIndex set first. The result speaks only for the
// image: a found image with an index past its patterns gives true and a size of 0 x 0.
bool GxLayerContent::BindOriginImage() {
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    m_OriginImage = m_ImageSet ? service.FindImage(m_ImageSet, m_ImageName) : nullptr;
    // A pattern index outside the image's patterns has no size (and draws nothing).
    GxAnim2DPattern pattern;
    if (m_OriginImage && service.GetPattern(m_OriginImage, m_PatternIndex, &pattern)) {
        m_Width = pattern.m_Width;
        m_Height = pattern.m_Height;
    } else {
        m_Width = 0;
        m_Height = 0;
    }
    return m_OriginImage != nullptr;
}

// Expects a content fresh from LoadState, whose Clear left m_Project and m_ImageSet null, because
// both are overwritten here without a release. A sub-layer that fails to reload does not change
// the result.
bool GxLayerContent::LoadContent(GxCore* core) {
    for (auto& subLayer : m_pSubLayerList) {
        if (!subLayer->m_ContentFileName.empty()) subLayer->Reload();
    }
    GxAnim2DServiceBase& service = GxGetAnim2DService();
    switch (m_ContentType) {
        case kGxLayerContentNcAnimation:
            m_Project = service.CreateProject(m_ContentFileName, m_ImageName);
            return m_Project != nullptr;
        case kGxLayerContentImagePattern:
            m_ImageSet = service.CreateImageSet(m_ContentFileName, true);
            BindOriginImage();
            return m_ImageSet != nullptr;
        case kGxLayerContentImage: {
            // Resolved on a copy, so m_ContentFileName keeps its name and the next save writes
            // that one.
            GxWString file = m_ContentFileName;
            GxResolveImageFileName(file);
            bool placeholder = false;
            SetTextureFlex(GxLayerLoadImage(core, file, &placeholder));
            // A placeholder picture counts as success too, as long as it has a texture.
            return m_TextureFlex->HasTexture();
        }
        case kGxLayerContentMovie:
            return LoadMovie(core);
        case kGxLayerContentBlankTexture: {
            m_Texture = std::make_unique<GxTexture>();
            return m_Texture->CreateTexture(u"", Size(m_Width), Size(m_Height), GxGpuFormat::A8R8G8B8, 1);
        }
        case kGxLayerContentTexture: {
            m_Texture = std::make_unique<GxTexture>();
            if (m_ContentFileName.empty()) {
                // No single file name means a picture blended from several. The list is tested
                // because front on an empty vector is undefined.
                if (m_MultiContentFileName.empty()) return false;
                return m_Texture->CreateFromFileMultiBlend(m_MultiContentFileName.front(),
                                                           m_MultiContentFileName, GxGpuFormat::Unknown, 1);
            }
            return m_Texture->CreateFromFile(m_ContentFileName, GxGpuFormat::Unknown, 1, 0, false);
        }
        default:
            return true;
    }
}

// The texture comes first because the channel plays into it. Loop start and position are set
// before Play: with m_LoopStartPos 3.0 and m_MovieCurrentTime 12.5, the movie resumes at 12.5 and
// a later loop restarts at 3.0.
bool GxLayerContent::LoadMovie(GxCore* core) {
    bool created = false;
    std::unique_ptr<GxTextureMovie> texture =
        GxLayerCreateMovieTexture(m_ContentFileName, m_Width, m_Height, &created);
    // Taken before the move empties texture. The object stays at its address, now owned by
    // m_Texture, and the channel is given this plain pointer.
    GxTextureMovie* movie = texture.get();
    m_Texture = std::move(texture);
    GxCore* owner = core ? core : GxCore::GetInstance();
    if (owner->GetSystemConfigOrDefaults().m_NoMovie) return true;
    GxMovieChannelsBase* channels = GxLayerMovieChannels(*this);
    if (!channels) return false;
    const bool opened = channels->Open(m_MyChannel, m_ContentFileName, movie);
    channels->SetLoopStart(m_MyChannel, m_LoopStartPos);
    channels->Seek(m_MyChannel, m_MovieCurrentTime);
    const GxUserConfigBase* user = owner->GetUserConfig();
    channels->Play(m_MyChannel, m_LoopCount, user ? user->GetMovieAttenuation() : 0);
    return opened && created;
}

// Works like the sub-layer's list. Projects, image sets and textures are not in it; LoadContent
// makes them again from the names and numbers saved here.
template <typename Sync, typename Self>
bool GxLayerContent::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ContentType", self.m_ContentType);
    sync.Value("m_Alpha", self.m_Alpha);
    sync.Value("m_ContentFileName", self.m_ContentFileName);
    sync.List("m_MultiContentFileName", "", self.m_MultiContentFileName,
              [&](auto& name) { sync.Value("", name); });
    sync.Value("m_Width", self.m_Width);
    sync.Value("m_Height", self.m_Height);
    sync.Value("m_ImageName", self.m_ImageName);
    sync.Value("m_PatternIndex", self.m_PatternIndex);
    sync.Value("m_FrameCount", self.m_FrameCount);
    sync.Value("m_MotionGroupName", self.m_MotionGroupName);
    sync.Value("m_MotionName", self.m_MotionName);
    sync.Value("m_MatWorld", self.m_MatWorld);
    sync.Value("m_SolidColor", self.m_SolidColor);
    sync.Value("m_MyChannel", self.m_MyChannel);
    sync.Value("m_LoopCount", self.m_LoopCount);
    sync.Value("m_LoopStartPos", self.m_LoopStartPos);
    sync.Value("m_MovieCurrentTime", self.m_MovieCurrentTime);
    sync.Value("m_MovieAutoDisappear", self.m_MovieAutoDisappear);
    sync.List("m_pSubLayerList", "GxSubLayerContent", self.m_pSubLayerList, [&](auto& subLayer) {
        // An entry needs an object before its fields can be read into it. The branch is decided at
        // compile time because entries are const when saving, and the assignment would not
        // compile.
        if constexpr (!Sync::kWriting) subLayer = std::make_unique<GxSubLayerContent>();
        GxSyncStateRecord(sync, *subLayer);
    });
    return sync.Ok();
}

bool GxLayerContent::SaveState(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxLayerContent::LoadState(GxContentReaderBase& reader) {
    // Runs while the old kind and channel are still in place, so a playing movie is stopped before
    // the loaded values overwrite them.
    Clear();
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
