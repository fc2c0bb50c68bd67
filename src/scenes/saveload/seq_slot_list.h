// GxSeqSlotList: what the save and load scenes share. Both show the save
// slots a page of eight plates at a time (slot 8p + i + 1 on plate i of page
// p), each with its thumbnail, its caption (the save time and slot) and the
// saved title; the pages are chosen by the layout's page buttons, the current
// page and the newest slot written are user settings, so they survive scenes
// and restarts. While the scene is shown, user notices wait and skip and auto
// mode of the novel scene are off. The right button and BackSpace press
// "btn_back"; the arrows and Return choose a plate.
//   by file: seq_slot_list.cpp (tree, entering, leaving, pages, buttons),
//   seq_slot_list_draw.cpp (the plates and the newest page's marker)
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/seq_transit.h"
#include "foundation/math_vector.h"
#include "scenes/savedata/game_data_file.h"

class GxTaskLayer;
class GxTaskUIBase;
class GxTexture;
class GxUserConfigBase;

class GxSeqSlotList : public GxSeqTransitBase {
public:
    static constexpr int32_t kPlateCount = 8;
    static constexpr int32_t kPageButtonCount = 21;
    static constexpr int32_t kLastSlot = 165;
    static constexpr int32_t kLastManualSlot = 160;
    static constexpr float kDrawZ = 13000.0f;

    // Builds "$ROOT:<name>", "$UI:<name>" with its layout group's widgets and
    // "$BGLAYER:<name>". The load scene enables only plates with a file.
    GxSeqSlotList(GxTaskBase* parent, const GxWChar* taskName, bool loadScene);
    ~GxSeqSlotList() override;

    // Background, image set, voices faded out, pages counted, the page
    // checked and refreshed, skip and auto mode stopped, user notices held.
    void OnSequenceEnter(int32_t workIndex) override;
    // Notices free again, the background and the image set let go.
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The transition scene's entries, then the plates in render list 5.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // 0 clears, 1 the transition, 2 the plates.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Presses "btn_back" when it may take input; never consumed.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // The keyboard: the arrows move a focus over the plates (two columns of
    // four; the load page passes over empty slots), Return presses the
    // focused plate, BackSpace presses "btn_back".
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // The current page's thumbnails, headers, plates and markers read anew.
    virtual void RefreshPage();

    int32_t GetPageCount() const { return m_PageCount; }
    int32_t GetSelectedSlot() const { return m_SelectedSlot; }
    const GxGameDataHeader& GetHeader(int32_t plate) const { return m_Headers[plate]; }
    GxTexture* GetThumbnail(int32_t plate) const { return m_Thumbnails[plate].get(); }
    // The widget of the local name in "$UI:<name>", or null.
    GxTaskUIBase* FindWidget(const GxWChar* localName, int32_t index) const;
    // Where plate i (0-7) has its top-left corner.
    static GxPoint2 PlateOrigin(int32_t plate);
    // The caption of a plate: the save time and the slot's caption, or "no data".
    static GxWString PlateCaption(const GxGameDataHeader& header, int32_t slot);

protected:
    // The three page buttons: the page changed and refreshed. False for any other widget.
    bool HandlePageButton(const GxWString& name, int32_t index);
    // Back to the sequence current before this one, with the start mode.
    void GoBack(int32_t startMode);
    GxUserConfigBase* UserConfig() const;
    int32_t CurrentPage() const;
    // The slot of plate i on the current page.
    int32_t PlateSlot(int32_t plate) const { return CurrentPage() * kPlateCount + plate + 1; }

    int32_t m_SelectedSlot = -1;

private:
    void CountPages();
    void StopNovelModes();
    void DrawPlate(int32_t plate);
    void DrawNewestPageMarker();

    bool m_LoadScene;
    int32_t m_PageCount = 0;
    std::array<std::unique_ptr<GxTexture>, kPlateCount> m_Thumbnails;
    std::array<GxGameDataHeader, kPlateCount> m_Headers;
    GxTaskFolder* m_UI = nullptr;
    GxTaskLayer* m_BGLayer = nullptr;
};
