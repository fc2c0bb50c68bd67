#include "core/ui_widget_base.h"

GxTaskUIBase::GxTaskUIBase(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex)
    : GxTaskActor(parent, taskName, localName, localIndex) {
    AddKindFlags(kGxTaskKindUI);
}

GxTaskUIBase::~GxTaskUIBase() = default;
