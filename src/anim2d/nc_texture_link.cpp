#include "anim2d/nc_texture_link.h"

#include <atomic>

namespace {

std::atomic<GxNcTextureLink*> g_Link{nullptr};

}  // namespace

GxNcTextureLink* GxNcGetTextureLink() {
    return g_Link.load();
}

GxNcTextureLink* GxNcSetTextureLink(GxNcTextureLink* link) {
    return g_Link.exchange(link);
}
