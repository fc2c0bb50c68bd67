/*
 * Holds the text settings of a panel and keeps the font size in step with the font slot. The size
 * is looked up in the configuration when the panel is built and again whenever SetTextFontIndex
 * runs, which is also how a module record sets the slot.
 */
#include "ui/ui_font_panel.h"

#include "core/db_engine_tables.h"
#include "core/system_config.h"
#include "ui/ui_state_internal.h"
#include "ui/ui_text_settings.h"

GxUIFontPanelFx::GxUIFontPanelFx(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                                 int32_t localIndex)
    : GxTaskUIPanelFx(parent, taskName, localName, localIndex) {
    const GxSystemConfig& config = GxUIConfig();
    m_TextFontSize = GxUIFontSize(config, m_TextFontIndex, m_TextFontSize);
    m_EdgeColor = config.m_SystemEdgeColor;
}

GxUIFontPanelFx::~GxUIFontPanelFx() = default;

void GxUIFontPanelFx::SetTextFontIndex(int32_t index) {
    m_TextFontIndex = index;
    m_TextFontSize = GxUIFontSize(GxUIConfig(), index, m_TextFontSize);
}

void GxUIFontPanelFx::ApplyModuleData(const DBUIModuleRecord& record) {
    GxTaskUIPanelFx::ApplyModuleData(record);
    // Uses the setter so that the size follows the record's slot; assigning the index alone would
    // leave the old size.
    SetTextFontIndex(record.FontIndex);
}

template <typename Sync, typename Self>
bool GxUIFontPanelFx::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_TextFontIndex", self.m_TextFontIndex);
    // Stored beside the slot, so a loaded panel gets its saved size back without a new lookup.
    sync.Value("m_TextFontSize", self.m_TextFontSize);
    sync.Value("m_TextColor", self.m_TextColor);
    sync.Value("m_EdgeColor", self.m_EdgeColor);
    sync.Value("m_UseEdge", self.m_UseEdge);
    return sync.Ok();
}

bool GxUIFontPanelFx::SaveState(GxContentWriterBase& writer) {
    return GxUISaveAfter<GxTaskUIPanelFx>(*this, writer);
}

bool GxUIFontPanelFx::LoadState(GxContentReaderBase& reader) {
    return GxUILoadAfter<GxTaskUIPanelFx>(*this, reader);
}
