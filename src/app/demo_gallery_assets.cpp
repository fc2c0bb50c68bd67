// The demo's picture gallery: its background, the image set of its buttons
// and the locked entry's plate ("ui_extra"), and the thumbnails of its
// entries ("th_cgmode"). The viewer shows the event pictures themselves.
#include <utility>

#include "app/demo_assets.h"

namespace {

// Entries are 160x90, an eighth of the screen on each side.
constexpr int32_t kThumbWidth = 160;
constexpr int32_t kThumbHeight = 90;

// Every eighth pixel of a full-screen picture.
GxDemoPicture Thumbnail(const GxDemoPicture& picture) {
    GxDemoPicture p(kThumbWidth, kThumbHeight);
    for (int32_t y = 0; y < kThumbHeight; ++y) {
        for (int32_t x = 0; x < kThumbWidth; ++x)
            p.Fill(x, y, 1, 1, picture.At(static_cast<uint32_t>(x) * 8, static_cast<uint32_t>(y) * 8));
    }
    return p;
}

// The heading, and a "%" after the share of pictures seen, which the scene
// draws at (1100, 54).
GxDemoPicture GalleryBackground() {
    GxDemoPicture p = GxDemoScreenBackground("Gallery");
    p.Text(1172, 54, 32, "%", 0xFFFFFF);
    return p;
}

// An entry not seen yet: a dark plate with a question mark.
GxDemoPicture LockedPlate() {
    GxDemoPicture p = GxDemoPlate(kThumbWidth, kThumbHeight, 0xFF20283C, 2);
    const uint32_t height = 48;
    p.Text((kThumbWidth - GxDemoPicture::TextWidth(height, "?")) / 2, 20, height, "?", 0x8090A8);
    return p;
}

GxDemoImageSet ExtraSet() {
    struct Button {
        const char* name;
        int32_t w, h;
        const char* label;
    };
    // The entry cell lies under the thumbnail, which covers it.
    const Button buttons[] = {{"btn_back", 160, 48, "Back"},
                              {"btn_prev", 48, 40, "<"},
                              {"btn_next", 48, 40, ">"},
                              {"btn_page1", 48, 40, "1"},
                              {"btn_cgcell", kThumbWidth, kThumbHeight, ""}};
    GxDemoImageSet set;
    for (const Button& b : buttons) GxDemoButton(set, b.name, b.w, b.h, b.label);
    set.Add("tip_cgplate.png", LockedPlate());
    return set;
}

}  // namespace

GxDemoScreenAssets GxDemoMakeGalleryAssets(const GxDemoPicture& lake) {
    GxDemoScreenAssets assets;
    assets.m_Pictures.push_back({"cg/ui", "bg_cgmode.png", GalleryBackground()});
    assets.m_ImageSets.emplace_back("ui_extra", ExtraSet());
    GxDemoImageSet thumbnails;
    thumbnails.Add("th_ev_lake.png", Thumbnail(lake));
    assets.m_ImageSets.emplace_back("th_cgmode", std::move(thumbnails));
    return assets;
}
