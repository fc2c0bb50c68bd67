/*
 * Binds the animation library's texture link to the graphics layer's texture factory and holds the
 * link in use. The pointer is null until a link is installed, and null stands for the factory's
 * link.
 */
#include "anim2d/nc_texture_link.h"

#include <atomic>

#include "graphics/texture.h"
#include "graphics/texture_factory.h"

namespace {

// The shared textures of the graphics layer's texture factory.
class GraphicsTextureLink : public GxNcTextureLink {
public:
    GxTexture* CreateFromFile(const GxWString& path, GxGpuFormat format) override {
        // An image file at its own size, one mip level.
        return GxGetTextureFactory().Create(path, GXTEX_FILE, 0, 0, 1, format, 1, false);
    }
    void Release(GxTexture* texture) override { GxGetTextureFactory().Release(texture); }
    GxVector2 TexelToUV(GxTexture* texture, float x, float y) override {
        return {texture->ToU(x), texture->ToV(y)};
    }
    GxGpuTexture* GetGpuTexture(GxTexture* texture) override { return texture->GetD3DTexture(); }
};

GraphicsTextureLink g_GraphicsLink;
std::atomic<GxNcTextureLink*> g_Link{nullptr};

}  // namespace

GxNcTextureLink* GxNcGetTextureLink() {
    GxNcTextureLink* link = g_Link.load();
    return link ? link : &g_GraphicsLink;
}

GxNcTextureLink* GxNcSetTextureLink(GxNcTextureLink* link) {
    // Returns the stored pointer, null when the default was in use; handing that back restores the
    // earlier state.
    return g_Link.exchange(link);
}
