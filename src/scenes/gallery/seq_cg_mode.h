// SeqCGMode: the picture gallery. It lists the entries of the gallery table
// (rows with pictures) a page at a time; an entry stays a plate with its
// button disabled until one of its pictures was seen in play, and shows how
// many of its pictures were seen under it. A chosen entry opens the picture
// viewer "SeqCGModeView" with the row as the start value; "btn_back" goes to
// the title. The screen's shape is GxSeqExtrasPagesBase.
// Main thread only.
#pragma once

#include <cstdint>

#include "scenes/gallery/extras_pages.h"

class SeqCGMode : public GxSeqExtrasPagesBase {
public:
    // The gallery's cells: a row holds at most this many pictures.
    static constexpr int32_t kPictureCells = 32;

    explicit SeqCGMode(GxTaskBase* parent);
    ~SeqCGMode() override;

    // Pictures of the row seen so far.
    int32_t GetShownCount(int32_t row) const;

protected:
    // Count filled where the table leaves it 0; then, per row with a first
    // picture, its page, its thumbnail checked, and its first Count cells
    // counted and tested (never more than the row's cells).
    void CollectEntries() override;
    bool IsOnPage(int32_t row, int32_t page) const override;
    bool IsEntrySeen(int32_t row) const override { return GetShownCount(row) > 0; }
    GxWString GetThumbnailName(int32_t row) const override;
    // "seen/Count" while the row's Count is above 0.
    GxWString GetEntryText(int32_t row) const override;
    GxWString GetBackgroundName() const override;
    GxWString GetMusicName() const override;
    int32_t GetMusicLoopPos() const override;
    void OnEntryChosen(int32_t row) override;
};
