/*
 * Copies tokens, guards access to their optional jump positions and turns a token into the text
 * for error messages.
 */
#include "script/token.h"

#include <bit>

#include "foundation/format.h"

void GxKivToken::Assign(const GxKivToken& source) {
    if (this == &source) return;
    m_TokenTypeAndScope = source.m_TokenTypeAndScope;
    m_Int = source.m_Int;
    // Each copy gets its own array, so a later SetJumpPos on one token does not move the other's
    // jumps.
    m_Jumps =
        source.m_Jumps ? std::make_unique<std::array<GxKivRunPos, kJumpCount>>(*source.m_Jumps) : nullptr;
    m_Str = source.m_Str;
}

void GxKivToken::SetJumpPos(int index, const GxKivRunPos& pos) {
    if (index < 0 || index >= kJumpCount) return;
    if (!m_Jumps) m_Jumps = std::make_unique<std::array<GxKivRunPos, kJumpCount>>();
    (*m_Jumps)[static_cast<size_t>(index)] = pos;
}

GxKivRunPos GxKivToken::GetJumpPos(int index) const {
    if (!m_Jumps || index < 0 || index >= kJumpCount) return GxKivRunPos();
    return (*m_Jumps)[static_cast<size_t>(index)];
}

GxWString GxKivToken::GetDescription() const {
    GxWString text;
    switch (static_cast<GxKivTokenKind>(GetKind())) {
        case GxKivTokenKind::IntLiteral:
            text = GxFormatString(u"整数値[%I64d]", m_Int);
            break;
        case GxKivTokenKind::FloatLiteral:
            text = GxFormatString(u"小数値[%f]", std::bit_cast<double>(m_Int));
            break;
        default:
            text = GxKivGetTokenKindName(GetKind());
            break;
    }
    // Empty text gets no suffix, just like no text.
    if (m_Str && !m_Str->empty()) {
        text += u" String:";
        text += *m_Str;
    }
    return text;
}
