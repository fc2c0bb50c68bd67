/*
 * Builds and tears down a widget that adds only its own type number.
 */
#include "ui/ui_null.h"

GxTaskUINull::GxTaskUINull(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                           int32_t localIndex)
    : GxTaskUIBase(parent, taskName, localName, localIndex) {
    SetTaskType(kUIType);
}

GxTaskUINull::~GxTaskUINull() = default;
