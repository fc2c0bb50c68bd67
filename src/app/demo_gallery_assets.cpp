// The demo's picture gallery: its background, the image set of its buttons
// and the locked entry's plate ("ui_extra"), and the thumbnails of its
// entries ("th_cgmode"). The viewer shows the event pictures themselves.
#include <utility>

#include "app/demo_assets.h"

namespace {

// Entries are 160x90, an eighth of the screen on each side.
constexpr uint32_t kThumbWidth = 160;
constexpr uint32_t kThumbHeight = 90;

// Every eighth pixel of a full-screen picture.
GxDemoPicture Thumbnail(const GxDemoPicture& picture) {
    GxDemoPicture p(kThumbWidth, kThumbHeight);
    for (uint32_t y = 0; y < kThumbHeight; ++y) {
        for (uint32_t x = 0; x < kThumbWidth; ++x)
            p.Fill(static_cast<int32_t>(x), static_cast<int32_t>(y), 1, 1, picture.At(x * 8, y * 8));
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
    p.Text((static_cast<int32_t>(kThumbWidth) - GxDemoPicture::TextWidth(height, "?")) / 2, 20, height, "?",
           0x8090A8);
    return p;
}

GxDemoImageSet ExtraSet() {
    GxDemoImageSet set;
    GxDemoButton(set, "btn_back", 160, 48, "Back");
    GxDemoButton(set, "btn_prev", 48, 40, "<");
    GxDemoButton(set, "btn_next", 48, 40, ">");
    GxDemoButton(set, "btn_page1", 48, 40, "1");
    // Under the thumbnail, which covers it: its frame shows while loading.
    GxDemoButton(set, "btn_cgcell", static_cast<int32_t>(kThumbWidth), static_cast<int32_t>(kThumbHeight),
                 "");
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
