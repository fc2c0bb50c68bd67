// SeqCGModeView: the picture viewer of a gallery entry. The gallery makes it
// current with the entry's row as the start value; it shows the entry's
// pictures that were seen in play, one after another, full screen: a click or
// one of six keys goes on to the next seen picture, a picture larger than the
// screen can be dragged, a picture's pan (the "start|end" codes of the
// viewer's copy of the gallery table) plays half a second after it appears,
// and after the last picture or on the right button the gallery comes back.
// Mouse and keys are turned into UI events of the invisible widget
// "null_eventcaller", so the UI manager's modal and lock rules apply.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"
#include "foundation/math_vector.h"
#include "scenes/front_scene.h"

class GxTaskUINull;

// The mouse cursors the viewer shows (core.h's GxSetMouseCursor kinds).
enum GxViewerCursor : int32_t {
    kGxCursorArrow = 1,
    kGxCursorMove = 3,
    kGxCursorNorthSouth = 4,
    kGxCursorWestEast = 5,
    kGxCursorNoEntry = 6,
};

class SeqCGModeView : public GxSeqFrontBase {
public:
    static constexpr int32_t kPictureCells = 32;
    // The wait before a pan and its speed: 30 ms plus 8 ms a pixel.
    static constexpr int32_t kPanDelayMs = 500;
    static constexpr int32_t kAdvanceFadeMs = 500;
    static constexpr float kPassZ = 13000.0f;
    static constexpr int32_t kPassDrawParam = 2;

    explicit SeqCGModeView(GxTaskBase* parent);
    ~SeqCGModeView() override;

    // The entry of the start value, its first seen picture shown at once.
    void OnSequenceEnter(int32_t workIndex) override;
    // The front scene's leave (the picture cleared); the pan and fade ended,
    // the drag forgotten and the arrow cursor back.
    void OnSequenceLeave(int32_t workIndex) override;

    // Besides the screen clear and the transition, an entry of the layers'
    // render list, so the scene's 2D pass keeps its place among the layers'
    // draws (the picture itself is drawn by its layer).
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseLeftUp(const GxVector2& pos, uint32_t keys) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Enter, Space and the four arrows are taken (1) even while input is not
    // allowed; while it is they go to "null_eventcaller" as kind 13.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // Kind 2: back to the gallery at any picture.
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // Kind 4: a release that was no drag finishes a running fade or pan, else advances.
    int32_t OnUIClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // Kind 13: always advances.
    int32_t OnUIKeyEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // The next picture after index that was seen, or -1.
    int32_t FindNextPicture(int32_t index) const;
    // Picture k of the entry, cross-faded in over fadeMs, placed and panned by its codes.
    void ShowPicture(int32_t entryID, int32_t index, int32_t fadeMs);
    // A pan code's left edge (first letter L, M or R) for a picture width,
    // and top edge (second letter T, M or B) for a height; 0 otherwise.
    static int32_t AlignX(const GxWString& code, int32_t width);
    static int32_t AlignY(const GxWString& code, int32_t height);

    int32_t GetEntryID() const { return m_EntryID; }
    int32_t GetPictureIndex() const { return m_PictureIndex; }
    const GxVector2& GetPictureSize() const { return m_PictureSize; }
    const GxVector3& GetStartPos() const { return m_StartPos; }
    const GxVector3& GetEndPos() const { return m_EndPos; }
    const GxUIDragState& GetDragState() const { return m_DragState; }

private:
    bool IsInputAllowed() const;
    bool IsAnimating() const;
    // The picture's queued actions run to their end and its cross-fade ended.
    void FinishAnimation();
    void ResetPicture();
    void Drag(const GxVector2& mouse);
    void Advance();
    void BackToGallery();

    GxTaskUINull* m_EventCaller = nullptr;
    int32_t m_EntryID = 0;
    int32_t m_PictureIndex = -1;
    GxVector2 m_PictureSize;
    GxVector3 m_StartPos;
    GxVector3 m_EndPos;
    GxVector3 m_CurrentPos;  // the start position at a load; the drag's base
    GxUIDragState m_DragState;
};
