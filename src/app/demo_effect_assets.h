// The pieces the demo's 2D effect projects are built from:
//   GxDemoEffectMotion - one motion of a project under construction: its
//                        picture layers, centred on the effect's point, and
//                        their keys, each eased linearly to the next
//   GxDemoLinkLayers   - a motion's layer tree: its layers one after another
//   GxDemoEffectTitle  - a word in large letters with a dark outline
//   GxDemoEffectGlow   - a soft disc of light, brightest in its middle
// A project written from them (GxNcProjectWriter) names its image sets by file
// ("efe_staging.gis"); the pictures live in those sets (GxDemoImageSet).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "anim2d/nc_project.h"
#include "app/demo_assets.h"

// Links the motion's layers into its tree, one after another in list order,
// and resolves the tree (the reader's and the drawing's view of the layers).
void GxDemoLinkLayers(GxNcMotion& motion);

class GxDemoEffectMotion {
public:
    struct Key {
        int32_t time;
        float x, y;  // a scale's or an offset's two values
    };
    struct AlphaKey {
        int32_t time;
        float alpha;
    };

    // A motion of `frames` frames in the project's group of that name (the
    // group is made when the project has none).
    GxDemoEffectMotion(GxNcProject& project, const char16_t* group, const char16_t* motion, int32_t frames);
    // Links the layers in the order they were added.
    ~GxDemoEffectMotion();
    GxDemoEffectMotion(const GxDemoEffectMotion&) = delete;
    GxDemoEffectMotion& operator=(const GxDemoEffectMotion&) = delete;

    // A layer showing the picture of `image` (width x height) from the image
    // set, its middle on the effect's point; blend mode 2 lays it over what
    // is under it, 3 adds it. The layers are drawn from the last added to the
    // first: the first is on top.
    GxDemoEffectMotion& Picture(const char16_t* layer, const char16_t* imageSet, const char16_t* image,
                                int32_t width, int32_t height, uint32_t blendMode);
    // The last layer's keys: its scale (x, y), its alpha and its offset from
    // the effect's point (x, y; y downwards).
    GxDemoEffectMotion& Scale(std::initializer_list<Key> keys);
    GxDemoEffectMotion& Alpha(std::initializer_list<AlphaKey> keys);
    GxDemoEffectMotion& Move(std::initializer_list<Key> keys);

private:
    GxNcMotion& m_Motion;
};

// The duels' effect pictures (demo_duel_effects.cpp), for other effects of a
// game: a clear rim keeps each picture's neighbours in its set out.
GxDemoPicture GxDemoEffectTitle(const char* text, int32_t height, uint32_t rgb);
GxDemoPicture GxDemoEffectGlow(int32_t size, uint32_t rgb, uint32_t alpha);
