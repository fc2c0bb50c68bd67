// GxUIFontPanelFx: the base of the free-texture panels that draw rows of text
// in a font slot (the list box, the text log): the slot with its configured
// size, the text and edge colours and the edge flag, kept after the panel's keys.
// Main thread only.
#pragma once

#include <cstdint>

#include "ui/ui_panel.h"

class GxUIFontPanelFx : public GxTaskUIPanelFx {
public:
    // Font slot 1 with its configured size, white text, the system edge colour.
    GxUIFontPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                    int32_t localIndex);
    ~GxUIFontPanelFx() override;

    bool SaveState(GxContentWriterBase& writer) override;
    bool LoadState(GxContentReaderBase& reader) override;
    // The panel's, then the module's font index.
    void ApplyModuleData(const DBUIModuleRecord& record) override;
    // As a panel: its text changes only when set.
    int64_t GetNextWake(int64_t frameUs) const override {
        return IsExactly<GxUIFontPanelFx>() ? WidgetWake(frameUs) : kGxTaskWakeEveryFrame;
    }

    // The slot (0-5) and its configured size; a slot outside them keeps the size.
    void SetTextFontIndex(int32_t index);
    int32_t GetTextFontIndex() const { return m_TextFontIndex; }
    int32_t GetTextFontSize() const { return m_TextFontSize; }
    void SetTextColor(uint32_t argb) { m_TextColor = argb; }
    uint32_t GetTextColor() const { return m_TextColor; }
    void SetEdgeColor(uint32_t argb) { m_EdgeColor = argb; }
    uint32_t GetEdgeColor() const { return m_EdgeColor; }

    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);

protected:
    int32_t m_TextFontIndex = 1;
    int32_t m_TextFontSize = 15;
    uint32_t m_TextColor = 0xFFFFFFFFu;
    uint32_t m_EdgeColor = 0x80000000u;
    bool m_UseEdge = true;
};
