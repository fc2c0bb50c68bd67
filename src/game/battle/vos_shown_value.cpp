/*
 * Keeps one flag that each scope raises, then puts back to the value it found.
 */
#include "game/battle/vos_shown_value.h"

namespace {

bool g_Active = false;

}  // namespace

VosShownValueScope::VosShownValueScope() : m_Previous(g_Active) {
    g_Active = true;
}

VosShownValueScope::~VosShownValueScope() {
    g_Active = m_Previous;
}

bool VosShownValueScope::IsActive() {
    return g_Active;
}
