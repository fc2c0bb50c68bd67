// What a layer shows, and the image planes drawn over it:
//   GxLayerContent     - one picture of a layer (an animation, an image-set
//                        pattern, a solid colour ...) with the resource it holds
//   GxSubLayerContent  - an extra image plane of a content, hidden until shown
//   kGxLayerContent... - the content kinds (m_ContentType)
// A layer holds two contents so that a new picture can cross-fade over the old
// one (task_layer.h). Each content owns its resources and gives them back in
// Clear; saving stores names and numbers, and LoadContent makes the resources
// again after a load.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/anim2d_service.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxCore;
class GxTexture;
class GxTextureFlex;
class GxTextureMovie;

constexpr int32_t kGxLayerContentNone = 0;
constexpr int32_t kGxLayerContentNcAnimation = 1;   // a motion of an animation project
constexpr int32_t kGxLayerContentImagePattern = 2;  // one pattern of an image of an image set
constexpr int32_t kGxLayerContentImage = 3;         // an image file
constexpr int32_t kGxLayerContentSolidColor = 5;    // a colour over the whole screen
constexpr int32_t kGxLayerContentMovie = 6;
constexpr int32_t kGxLayerContentBlankTexture = 7;
constexpr int32_t kGxLayerContentTexture = 8;  // one file, or several blended into one

class GxSubLayerContent {
public:
    GxSubLayerContent() = default;
    virtual ~GxSubLayerContent();
    GxSubLayerContent(const GxSubLayerContent&) = delete;
    GxSubLayerContent& operator=(const GxSubLayerContent&) = delete;

    // Frees the picture; hidden, alpha 255, no file, size and offset 0.
    void Clear();
    // Clear, then the picture of the file (16-bit A4R4G4B4, no colour key) and
    // its size; stays hidden. False for an empty name or a picture that cannot
    // be made.
    bool Load(const GxWString& fileName);
    // Makes the picture of m_ContentFileName again (after a load of the record).
    bool Reload();
    GxTextureFlex* GetTexture() const { return m_Texture.get(); }

    virtual bool SaveState(GxContentWriterBase& writer) const;
    // Clears the record, then reads it; the picture is made again by
    // GxLayerContent::LoadContent.
    virtual bool LoadState(GxContentReaderBase& reader);

    bool m_Visible = false;
    int32_t m_Alpha = 255;  // kept and saved; the drawing does not use it
    GxWString m_ContentFileName;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    GxVector2 m_OffsetPos;  // from the layer's drawing position

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    std::unique_ptr<GxTextureFlex> m_Texture;
};

class GxLayerContent {
public:
    GxLayerContent();
    virtual ~GxLayerContent();
    GxLayerContent(const GxLayerContent&) = delete;
    GxLayerContent& operator=(const GxLayerContent&) = delete;

    // Gives every resource back and every field its default; the sub-layers
    // stay, each cleared.
    void Clear();
    // Deletes every sub-layer and makes n empty ones (none for n <= 0).
    void SetSubLayerCount(int32_t n);
    // The sub-layer, or null outside 0..count-1.
    GxSubLayerContent* GetSubLayer(int32_t index) const;
    int32_t GetSubLayerCount() const { return static_cast<int32_t>(m_pSubLayerList.size()); }
    // Remakes the resources of a content whose fields a load read (a movie
    // also resumes where it was); true when the content has what its kind
    // needs (always for kinds without a resource, and for movies while they
    // are switched off).
    bool LoadContent(GxCore* core);

    virtual bool SaveState(GxContentWriterBase& writer) const;
    // Clears the content, then reads it.
    virtual bool LoadState(GxContentReaderBase& reader);

    // Resources (owned references).
    GxNcProjectEx* GetProject() const { return m_Project; }
    GxNcCrammedImageSet* GetImageSet() const { return m_ImageSet; }
    const GxNcOriginImage* GetOriginImage() const { return m_OriginImage; }
    GxAnim2DSnapShotHolder& GetSnapShot() { return m_SnapShot; }
    GxTextureFlex* GetTextureFlex() const { return m_TextureFlex.get(); }
    // Kinds 6, 7 and 8 (a movie texture for kind 6).
    GxTexture* GetTexture() const { return m_Texture.get(); }
    // Takes over a reference of the project (kind 1) or image set (kind 2), or
    // a picture (kinds 3, 6, 7, 8).
    void SetProject(GxNcProjectEx* project) { m_Project = project; }
    void SetImageSet(GxNcCrammedImageSet* set) { m_ImageSet = set; }
    void SetTextureFlex(std::unique_ptr<GxTextureFlex> texture);
    void SetTexture(std::unique_ptr<GxTexture> texture);
    // Finds the image m_ImageName in the image set and takes the size of
    // pattern m_PatternIndex (0 x 0 without one); true when the image exists.
    bool BindOriginImage();

    int32_t m_ContentType = kGxLayerContentNone;
    GxWString m_ContentFileName;
    std::vector<GxWString> m_MultiContentFileName;
    GxWString m_ImageName;  // kind 1: the image-set folder; kind 2: the image
    int32_t m_PatternIndex = 0;
    GxWString m_MotionGroupName;
    GxWString m_MotionName;
    GxMatrix m_MatWorld;
    GxFColor m_SolidColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_Alpha = 255;     // kept and saved
    int32_t m_FrameCount = 0;  // frames played
    uint32_t m_MyChannel = 0;  // kind 6: 1 for the first content, 2 for the second
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_LoopCount = 0;          // kind 6: loops still to play
    double m_LoopStartPos = 0.0;      // kind 6: where a loop restarts
    double m_MovieCurrentTime = 0.0;  // kind 6: where a loaded movie resumes
    bool m_MovieAutoDisappear = true;
    std::vector<std::unique_ptr<GxSubLayerContent>> m_pSubLayerList;

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    // Every field but the sub-layers back to its default.
    void ResetFields();
    // Kind 6 after a load: the texture, then the movie resumed in its channel.
    bool LoadMovie(GxCore* core);

    GxNcProjectEx* m_Project = nullptr;
    GxNcCrammedImageSet* m_ImageSet = nullptr;
    const GxNcOriginImage* m_OriginImage = nullptr;  // lives as long as the image set
    GxAnim2DSnapShotHolder m_SnapShot;
    std::unique_ptr<GxTextureFlex> m_TextureFlex;
    std::unique_ptr<GxTexture> m_Texture;
};

// The movie channels of a movie content, or null (another kind, a channel
// outside 0..3, no channels installed).
class GxMovieChannelsBase;
GxMovieChannelsBase* GxLayerMovieChannels(const GxLayerContent& content);
// The image file, or the configuration's placeholder image when the file does
// not exist, as a flex texture; *placeholder tells which.
std::unique_ptr<GxTextureFlex> GxLayerLoadImage(GxCore* core, const GxWString& fileName, bool* placeholder);
// A movie texture of the size, named after the file; *created tells whether
// the device made it.
std::unique_ptr<GxTextureMovie> GxLayerCreateMovieTexture(const GxWString& fileName, int32_t width,
                                                          int32_t height, bool* created);
