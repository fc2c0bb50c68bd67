/*
 * Turns a name and a kind number into a shared texture. Create and CreateAsync hand FindOrAdd a
 * callback that runs only when the name is not listed yet, under the factory's lock, so two
 * threads asking for one name get one object. A listed name wins over the other arguments: the
 * kind, size and format asked for are then ignored. A callback that gives null leaves nothing
 * listed, so a later call tries again.
 */
#include "graphics/texture_factory.h"

#include "graphics/texture_movie.h"

std::unique_ptr<GxTexture> GxTextureFactory::Make(const GxWString& name, int32_t kind, uint32_t width,
                                                  uint32_t height, uint32_t mipLevels, GxGpuFormat format,
                                                  bool stretch) {
    std::unique_ptr<GxTexture> texture;
    bool made = false;
    switch (kind) {
        case GXTEX_FILE:
            texture = std::make_unique<GxTexture>();
            made = texture->CreateFromFile(name, format, mipLevels, 0, stretch);
            break;
        case GXTEX_EMPTY:
            texture = std::make_unique<GxTexture>();
            made = texture->CreateTexture(name, width, height, format, mipLevels);
            break;
        case GXTEX_RENDERTARGET:
            texture = std::make_unique<GxTexture>();
            made = texture->CreateRenderTarget(name, width, height, format);
            break;
        // The mip level count and stretch flag have no effect on a movie.
        case GXTEX_MOVIE: {
            auto movie = std::make_unique<GxTextureMovie>();
            made = movie->Create(name, width, height, format, 0, false);
            texture = std::move(movie);
            break;
        }
        case GXTEX_TEXT:
        case GXTEX_TEXTEX:
            // An unregistered kind has an empty maker, which would throw if called. A maker's
            // non-null result counts as made; no creation call follows here.
            if (m_Makers[kind]) {
                texture = m_Makers[kind](name, width, height, mipLevels, format);
                made = texture != nullptr;
            }
            break;
        default:
            break;
    }
    // A texture whose creation failed is destroyed here.
    return made ? std::move(texture) : nullptr;
}

GxTexture* GxTextureFactory::Create(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, GxGpuFormat format, int32_t, bool stretch) {
    return FindOrAdd(name, [&] { return Make(name, kind, width, height, mipLevels, format, stretch); });
}

GxTexture* GxTextureFactory::CreateAsync(const GxWString& name, int32_t kind, uint32_t width, uint32_t height,
                                         uint32_t mipLevels, GxGpuFormat format, int32_t spare,
                                         bool stretch) {
    if (kind != GXTEX_FILE) return Create(name, kind, width, height, mipLevels, format, spare, stretch);
    return FindOrAdd(name, [&] {
        auto texture = std::make_unique<GxTexture>();
        // Nothing is read yet, so a missing file still gives a listed, non-null texture; the
        // failure shows only once the job has run.
        texture->SetAsyncParams(name, format, mipLevels, 0, stretch);
        return texture;
    });
}

void GxTextureFactory::SetKindMaker(int32_t kind, KindMaker maker) {
    // Other kinds are ignored, which keeps the index at 5 or 6, inside the 8 slots. A new maker
    // affects later creations only.
    if (kind == GXTEX_TEXT || kind == GXTEX_TEXTEX) m_Makers[kind] = std::move(maker);
}

GxTextureFlex* GxTextureFlexFactory::Create(const GxWString& name, int32_t kind, uint32_t width,
                                            uint32_t height, GxGpuFormat format) {
    return FindOrAdd(name, [&]() -> std::unique_ptr<GxTextureFlex> {
        auto flex = std::make_unique<GxTextureFlex>();
        // The last argument is the colour key, 0 as for ordinary textures.
        const bool made = kind == GXTEX_FILE    ? flex->CreateFromFile(name, format, 0)
                          : kind == GXTEX_EMPTY ? flex->CreateTexture(name, width, height, format)
                                                : false;
        return made ? std::move(flex) : nullptr;
    });
}

GxTextureFlex* GxTextureFlexFactory::CreateAsync(const GxWString& name, int32_t kind, uint32_t width,
                                                 uint32_t height, GxGpuFormat format) {
    if (kind != GXTEX_FILE) return Create(name, kind, width, height, format);
    return FindOrAdd(name, [&] {
        auto flex = std::make_unique<GxTextureFlex>();
        flex->SetAsyncParams(name, format, 0);
        return flex;
    });
}

GxTextureFactory& GxGetTextureFactory() {
    // Built on the first call; whatever is still listed at program exit is deleted by the base
    // destructor's Clear.
    static GxTextureFactory factory;
    return factory;
}

GxTextureFlexFactory& GxGetTextureFlexFactory() {
    static GxTextureFlexFactory factory;
    return factory;
}
