// SeqRPMode: the replay list. It lists the rows of the replay table a page at
// a time; an entry is enabled once its script label was passed in play.
// Entering resets the game in progress (the music goes on) and sets the game
// data's replay flag; a chosen entry plays from its label in the main novel
// scene, which comes back here when the script stops while the flag is set.
// "btn_back" clears the flag and goes to the title. The screen's shape is the
// gallery's (GxSeqExtrasPagesBase).
// Main thread only.
#pragma once

#include <cstdint>

#include "scenes/gallery/extras_pages.h"

class SeqRPMode : public GxSeqExtrasPagesBase {
public:
    explicit SeqRPMode(GxTaskBase* parent);
    ~SeqRPMode() override;

protected:
    // Every row's page; per row with a label, its thumbnail checked and the
    // label tested against the passed replay labels.
    void CollectEntries() override;
    // Rows without a label are listed too (never enabled).
    bool IsOnPage(int32_t row, int32_t page) const override;
    bool IsEntrySeen(int32_t row) const override;
    GxWString GetThumbnailName(int32_t row) const override;
    // The play state reset, the music and its record kept; the replay flag set.
    void OnEntered() override;
    GxWString GetBackgroundName() const override;
    GxWString GetMusicName() const override;
    int32_t GetMusicLoopPos() const override;
    void OnBack() override;
    // The novel scene's fade lifted over 200 ms, the script started at the
    // row's label (a missing label is reported) and the novel scene made
    // current with start value 1 either way.
    void OnEntryChosen(int32_t row) override;
};
