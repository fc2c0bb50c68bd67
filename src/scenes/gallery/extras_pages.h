// GxSeqExtrasPagesBase: what the picture gallery (SeqCGMode) and the replay
// list (SeqRPMode) share: entries of a 320-row table shown as thumbnails, 25
// entry buttons a page, the page radio buttons "btn_pageselect" (local index =
// page number) with "btn_prev" and "btn_next" wrapping around, the wheel as
// those two buttons and the right button as "btn_back", the background and the
// screen's music, and the overlay drawn over the widgets: the percentage of
// entries seen and, per shown entry button, its thumbnail (or the plate of an
// entry not yet seen) and the text under it.
//   GxExtrasEntryDraw    - what the overlay draws for one entry button
//   GxExtrasPagesNames   - the names that tell the two screens apart
//   GxSeqExtrasPagesBase - the screen; the derived scenes collect their entries
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/math_vector.h"
#include "scenes/front_scene.h"

class GxNcCrammedImageSet;
struct GxNcOriginImage;

struct GxExtrasEntryDraw {
    const GxNcOriginImage* m_Image = nullptr;  // null when the cell is missing
    GxVector3 m_Pos;                           // the entry button's top-left corner
    float m_Brightness = 0.0f;                 // added to each colour channel (hover)
    GxWString m_Text;                          // drawn under the button, right-aligned; may be empty
    GxVector3 m_TextPos;
};

struct GxExtrasPagesNames {
    const GxWChar* m_ClassName;      // "SeqCGMode"
    const GxWChar* m_ThumbnailSet;   // "th_cgmode.gis"
    const GxWChar* m_EntryButton;    // "btn_cgselect"
    const GxWChar* m_Plate;          // "tip_cgplate.png" of "ui_extra.gis"
    const GxWChar* m_MissingFormat;  // the report of a missing thumbnail (name, row)
    float m_OverlayZ;                // the overlay's place in the widgets' render list
};

class GxSeqExtrasPagesBase : public GxSeqFrontBase {
public:
    static constexpr int32_t kRowCount = 320;
    static constexpr int32_t kEntryButtonCount = 25;
    static constexpr int32_t kOverlayDrawParam = 2;

    GxSeqExtrasPagesBase(GxTaskBase* parent, const GxExtrasPagesNames& names);
    ~GxSeqExtrasPagesBase() override;

    // Background, image sets, the entries counted, the page of the checked
    // page button shown, the derived scene's own step, then the music.
    void OnSequenceEnter(int32_t workIndex) override;
    // The front scene's leave; both image sets released.
    void OnSequenceLeave(int32_t workIndex) override;
    // The transition scene's lists, then the overlay in the widgets' list.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // 0 and 1 as the transition scene; 2 the overlay.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // One notch up presses "btn_prev", one down "btn_next"; never consumed.
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    // Presses "btn_back"; never consumed.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Back, page buttons, entry buttons; 1 when taken.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // Shows page p: the entry buttons get the rows of the page, in row order.
    void ShowPage(int32_t page);
    int32_t GetCurrentPage() const { return m_CurrentPage; }
    int32_t GetPageCount() const { return m_PageCount; }
    const std::vector<int32_t>& GetPageEntries() const { return m_PageEntries; }
    int32_t GetTotalCount() const { return m_TotalCount; }
    int32_t GetSeenCount() const { return m_SeenCount; }
    // Seen x 100 / total, 0 when there is nothing to see.
    int32_t GetPercentage() const;
    // What the overlay draws for each shown entry button, in button order.
    std::vector<GxExtrasEntryDraw> GetEntryDraws() const;

protected:
    // The rows counted anew (the page count, the totals, the seen masks and
    // the missing thumbnails reported); called on every entry.
    virtual void CollectEntries() = 0;
    // Whether the row belongs on page p.
    virtual bool IsOnPage(int32_t row, int32_t page) const = 0;
    // The entry's button is enabled and its thumbnail drawn.
    virtual bool IsEntrySeen(int32_t row) const = 0;
    virtual GxWString GetThumbnailName(int32_t row) const = 0;
    // The text under the entry; empty for none.
    virtual GxWString GetEntryText(int32_t /*row*/) const { return GxWString(); }
    // After the page is shown, before the music.
    virtual void OnEntered() {}
    // The configuration's background file and music of the screen.
    virtual GxWString GetBackgroundName() const = 0;
    virtual GxWString GetMusicName() const = 0;
    virtual int32_t GetMusicLoopPos() const = 0;
    // "btn_back" was pressed, before the change to the title.
    virtual void OnBack() {}
    // The entry button of the row was pressed.
    virtual void OnEntryChosen(int32_t row) = 0;

    // A row reported as missing when the thumbnail set has no such cell.
    void CheckThumbnail(int32_t row, const GxWString& thumbnail) const;
    void NotePageOf(int32_t group) { m_PageCount = m_PageCount > group ? m_PageCount : group; }
    void ResetCounts();

    std::vector<uint32_t> m_SeenMask;  // per row: bit k = item k of the row was seen
    int32_t m_TotalCount = 0;
    int32_t m_SeenCount = 0;

private:
    // The local index of the first checked page button, 0 when none is checked.
    int32_t CheckedPage() const;
    // Selects the page button of the page; false when there is none.
    bool CheckPageButton(int32_t page);
    void DrawOverlay() const;

    GxExtrasPagesNames m_Names;
    std::vector<int32_t> m_PageEntries;
    GxNcCrammedImageSet* m_ThumbnailSet = nullptr;
    GxNcCrammedImageSet* m_ExtraSet = nullptr;
    int32_t m_CurrentPage = 0;
    int32_t m_PageCount = 0;
};

// The screen's music: the named file of the music folder fading in over 50 ms
// (a piece already playing goes on), or the music faded out over a second
// when no name is configured.
void GxPlayExtrasMusic(const GxWString& name, int32_t loopPos);
