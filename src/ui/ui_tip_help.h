// GxTaskUITipHelpIs: the help balloon, which shows a widget's description near
// the cursor. Its background is one image-set cell cut into 16 x 16 tiles
// (corners, edges and middle repeated to the balloon's size); its text breaks
// lines at "|", at a line feed and at m_NewLineWidth. The system overlay fills
// and places it when a widget's help time has run; it hides itself on the next
// cursor move. Main thread only.
#pragma once

#include <cstdint>

#include "core/ui_widget_base.h"

struct GxNcOriginImage;

class GxTaskUITipHelpIs : public GxTaskUIBase {
public:
    static constexpr int32_t kUIType = 45;
    static constexpr int32_t kTile = 16;
    // The balloon sits this far right of and below the point it is placed at.
    static constexpr int32_t kPlaceOffset = 24;

    GxTaskUITipHelpIs(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                      int32_t localIndex);
    ~GxTaskUITipHelpIs() override;

    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Changed only by its owner, input and its actions.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxTaskUITipHelpIs>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }
    void OnFramesSlept(int32_t /*frames*/, int32_t /*steps*/, int64_t us) override { WidgetStepsSlept(us); }
    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The base's, the module's font index, and its image set ("uigis/" + name + ".gis") and image.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    bool SetImagePath(const GxWString& path) override;
    // The image m_ImageName + ".png" of the pooled set; no image name is no error.
    bool LoadImage() override;
    void ReleaseImage() override { m_Image = nullptr; }
    // Takes the text and sizes the balloon to it in whole tiles (at least two
    // each way); an empty text hides the balloon. It does not show it.
    void SetText(const GxWString& text) override;
    // Hides an auto-hiding balloon when the owner scene lets it take input; the
    // move is never consumed.
    int32_t OnMouseMove(const GxVector2& pos, uint32_t keys) override;

    void SetTextFontIndex(int32_t index);
    int32_t GetTextFontIndex() const { return m_TextFontIndex; }
    int32_t GetTextFontSize() const { return m_TextFontSize; }
    void SetTextColor(uint32_t argb) { m_TextColor = argb; }
    void SetEdgeColor(uint32_t argb) { m_EdgeColor = argb; }
    void SetNewLineWidth(int32_t width) { m_NewLineWidth = width; }
    int32_t GetNewLineWidth() const { return m_NewLineWidth; }
    void SetPadding(int32_t padding) { m_Padding = padding; }
    int32_t GetPadding() const { return m_Padding; }
    void SetPatternIndex(int32_t index) { m_PatternIndex = index; }
    int32_t GetPatternIndex() const { return m_PatternIndex; }
    // Cells of the balloon image; 0 without one.
    int32_t GetPatternCount() const;
    void SetAutoHide(bool autoHide) { m_AutoHide = autoHide; }
    // Puts the balloon below and right of the point, or left of and above it
    // where it would leave the logical screen, and keeps it on the screen.
    void PlaceAt(const GxVector2& point);
    // The rows the text takes after the first (0 for a single row), and the
    // widest row's right end plus one font size.
    int32_t MeasureLines(int32_t* widest);

    const GxNcOriginImage* GetImage() const { return m_Image; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

private:
    GxWString m_ImageName;
    GxWString m_ImageSetName;
    GxNcOriginImage* m_Image = nullptr;
    int32_t m_PatternIndex = 0;
    int32_t m_TextFontIndex = 1;
    int32_t m_TextFontSize = 15;
    uint32_t m_TextColor = 0xFFFFFFFFu;
    uint32_t m_EdgeColor = 0x80000000u;
    bool m_UseEdge = true;
    int32_t m_NewLineWidth = 320;
    bool m_AutoHide = true;
    int32_t m_Padding = 8;
};
