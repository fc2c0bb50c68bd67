// The pictures layers let go of (GxLayerLoadImage's, from image files), kept
// by file name within a budget of texture memory so that a screen shown again
// finds its background undecoded. A kept picture is given out again only
// while its file holds the bytes it was made from; the least recently let go
// leave first. Empty with no capacity, the default: the player sets one.
#pragma once

#include <cstdint>
#include <memory>

class GxTextureFlex;

// Takes a picture a layer lets go of (null is fine): one GxLayerLoadImage
// made and some frame drew is kept for the next load of its file; anything
// else is freed. A picture replaced before it was ever drawn would otherwise
// hold a whole picture's memory for a screen nobody saw; so would the default
// background (FILE_CG_BG_DEFAULT), which a jump puts up until the script's own
// replaces it, and which is never kept.
void GxLayerKeepImage(std::unique_ptr<GxTextureFlex> texture);
// Called as a layer draws a picture (any texture is fine): GxLayerLoadImage's
// pictures remember it, in the store as well.
void GxLayerMarkImageDrawn(GxTextureFlex* texture);
// The bytes of texture memory the kept pictures may hold; those past it are freed.
void GxLayerSetImageStoreCapacity(uint64_t bytes);
// Frees every kept picture (before the device goes).
void GxLayerReleaseKeptImages();
uint64_t GxLayerGetKeptImageBytes();
