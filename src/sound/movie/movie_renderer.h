// GxMovieRenderer: the end of every movie graph. It takes 24-bit RGB frames
// (bottom-up rows of blue, green, red) and copies each into the back buffer of
// a GxTextureMovie, which then swaps so that drawing shows the new frame.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/texture_movie.h"
#include "platform/media/media_types.h"

class GxMovieRenderer : public GxSysMediaVideoSink {
public:
    // Without a texture the renderer makes (and owns) one when its format is set.
    GxMovieRenderer(GxTextureMovie* texture, bool dynamic);
    ~GxMovieRenderer() override;
    GxMovieRenderer(const GxMovieRenderer&) = delete;
    GxMovieRenderer& operator=(const GxMovieRenderer&) = delete;

    // kInvalidArg unless the format is a video-info one; kFail unless the type
    // is 24-bit RGB video.
    GxSysMediaResult CheckMediaType(const GxSysMediaType& type) override;
    // Takes the size (a negative height counts by its magnitude; rows are
    // bottom-up either way); an owned texture is made here.
    GxSysMediaResult SetMediaType(const GxSysMediaType& type) override;
    // On the media thread, under the texture's frame lock.
    GxSysMediaResult DoRenderSample(const GxSysMediaSample* sample) override;

    void GetVideoSize(int32_t* width, int32_t* height, int32_t* pitch) const;
    GxTextureMovie* GetTexture() const { return m_Texture; }

private:
    GxTextureMovie* m_Texture;
    std::unique_ptr<GxTextureMovie> m_OwnedTexture;
    bool m_OwnsTexture;
    bool m_Dynamic;
    int32_t m_VideoWidth = 0;
    int32_t m_VideoHeight = 0;
    int32_t m_RowPitch = 0;
};
