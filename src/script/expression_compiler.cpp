// The expression compiler: a recursive-descent parser with one phase per
// precedence level, from the loosest (Phase_LogicalOp) to the tightest
// (Phase_Term), emitting reverse Polish opcode lists.
//
// The levels are the language's own and differ from C: && and || share one
// level; the bitwise operators bind looser than the comparisons; ":" (text
// join) shares the level of + and -. Every two-operand level associates from
// left to right; assignments take a whole expression on their right side and
// so associate from right to left.
#include <bit>
#include <initializer_list>
#include <span>

#include "script/kiv.h"
#include "script/script_lines.h"

namespace {

using K = GxKivTokenKind;
using O = GxKivOpcode;

struct OperatorCode {
    K token;
    O opcode;
};

// The operators of one two-operand level and the phase that compiles their
// operands.
struct BinaryLevel {
    std::span<const OperatorCode> operators;
    bool (GxKivScript::*next)(GxKivOpcodeList&, GxKivRunPos, GxKivRunPos&, uint32_t) const;
};

constexpr OperatorCode kLogicalOperators[] = {{K::LogicalAnd, O::LogicalAnd}, {K::LogicalOr, O::LogicalOr}};
constexpr OperatorCode kBitOperators[] = {{K::BitAnd, O::BitAnd}, {K::BitOr, O::BitOr}, {K::BitXor, O::BitXor}};
constexpr OperatorCode kEqualityOperators[] = {{K::Equal, O::Equal}, {K::NotEqual, O::NotEqual}};
constexpr OperatorCode kOrderingOperators[] = {
    {K::Greater, O::Greater}, {K::GreaterEqual, O::GreaterEqual}, {K::Less, O::Less}, {K::LessEqual, O::LessEqual}};
constexpr OperatorCode kShiftOperators[] = {{K::ShiftLeft, O::ShiftLeft}, {K::ShiftRight, O::ShiftRight}};
constexpr OperatorCode kAddOperators[] = {{K::Add, O::Add}, {K::Sub, O::Sub}, {K::Concat, O::Concat}};
constexpr OperatorCode kMulOperators[] = {{K::Mul, O::Mul}, {K::Div, O::Div}, {K::Mod, O::Mod}};

const BinaryLevel kLogicalLevel{kLogicalOperators, &GxKivScript::Phase_BitOp};
const BinaryLevel kBitLevel{kBitOperators, &GxKivScript::Phase_CompEqNeOp};
const BinaryLevel kEqualityLevel{kEqualityOperators, &GxKivScript::Phase_CompLeGeOp};
const BinaryLevel kOrderingLevel{kOrderingOperators, &GxKivScript::Phase_BitShiftOp};
const BinaryLevel kShiftLevel{kShiftOperators, &GxKivScript::Phase_AddOp};
const BinaryLevel kAddLevel{kAddOperators, &GxKivScript::Phase_MulOp};
const BinaryLevel kMulLevel{kMulOperators, &GxKivScript::Phase_SingleOp};

const OperatorCode* FindOperator(const BinaryLevel& level, int32_t kind) {
    for (const OperatorCode& code : level.operators) {
        if (static_cast<int32_t>(code.token) == kind) return &code;
    }
    return nullptr;
}

bool CompileBinaryLevel(const GxKivScript& script, const BinaryLevel& level, GxKivOpcodeList& list,
                        GxKivRunPos start, GxKivRunPos& out, uint32_t flags) {
    out = start;
    if (!(script.*level.next)(list, out, out, flags)) return false;
    for (;;) {
        const OperatorCode* code = FindOperator(level, script.GetToken(out).GetKind());
        if (!code) return true;
        if (!script.Phase_IsTermRight(out) || !script.Phase_IsTermLeft(out)) return false;
        if (!script.Phase_Skip(static_cast<int32_t>(code->token), out)) return false;
        if (!(script.*level.next)(list, out, out, flags)) return false;
        GxKivPushOpcode(list, code->opcode);
    }
}

bool IsKindIn(int32_t kind, std::initializer_list<K> kinds) {
    for (K candidate : kinds) {
        if (static_cast<int32_t>(candidate) == kind) return true;
    }
    return false;
}

bool IsExpressionEnd(int32_t kind) {
    return IsKindIn(kind, {K::ScriptEnd, K::Semicolon, K::Comma, K::BlockClose, K::BracketClose, K::ParenClose});
}

bool IsListClose(int32_t kind) { return IsKindIn(kind, {K::ParenClose, K::BracketClose}); }

bool IsAssignment(int32_t kind) {
    return kind >= static_cast<int32_t>(K::Assign) && kind <= static_cast<int32_t>(K::BitXorAssign);
}

bool IsUnaryOperator(int32_t kind) { return IsKindIn(kind, {K::UnaryPlus, K::UnaryMinus, K::BitNot, K::LogicalNot}); }

void PushInt(GxKivOpcodeList& list, int64_t value) { list.emplace_back().SetInt(value); }

void PushStr(GxKivOpcodeList& list, GxWStringView text) { list.emplace_back().SetStr(text); }

}  // namespace

void GxKivPushOpcode(GxKivOpcodeList& list, GxKivOpcode opcode) {
    list.emplace_back().SetOpcode(static_cast<int32_t>(opcode));
}

int32_t GxKivGetOpcodeLength(int32_t opcode) {
    switch (static_cast<O>(opcode)) {
        case O::PushInt:
        case O::PushFloat:
        case O::PushStr:
        case O::PushVar:
        case O::PushVarArray:
        case O::ElementNum: return 2;
        case O::CallBuiltin:
        case O::PostIncrement:
        case O::PostDecrement: return 3;
        default:
            return opcode >= static_cast<int32_t>(O::Assign) && opcode <= static_cast<int32_t>(O::BitXorAssign) ? 3 : 1;
    }
}

bool GxKivScript::ReportCompileError(GxWStringView message, const GxKivToken* token,
                                     const GxKivRunPos& position) const {
    if (m_Kiv) {
        m_Kiv->Error(m_ScriptName, position.m_Line, u"%s[%s]", message,
                     token ? token->GetDescription() : GxWString(u"トークン無し"));
    }
    return false;
}

bool GxKivScript::Phase_Skip(int32_t kind, GxKivRunPos& position) const {
    const GxKivToken& token = GetToken(position);
    if (token.GetKind() == kind) {
        position.NextTokenInLine(*this);
        return true;
    }
    GxWString message = u"Phase_Skip 次に来るべき記号";
    message += GxKivGetTokenKindName(kind);
    message += u" がありません";
    return ReportCompileError(message, &token, position);
}

bool GxKivScript::Phase_IsTermRight(GxKivRunPos position) const {
    position.NextTokenInLine(*this);
    const GxKivToken& token = GetToken(position);
    if (IsKindIn(token.GetKind(), {K::BuiltinName, K::UnknownText, K::IntLiteral, K::FloatLiteral, K::StrLiteral,
                                   K::NullLiteral, K::VarName, K::ArrayVarName, K::ArrayConstructor, K::ParenOpen,
                                   K::UnaryPlus, K::UnaryMinus, K::BitNot, K::LogicalNot, K::PreIncrement,
                                   K::PreDecrement})) {
        return true;
    }
    return ReportCompileError(u"Phase_IsTermRight 右側に項が存在しないか不正な式です", &token, position);
}

bool GxKivScript::Phase_IsTermLeft(GxKivRunPos position) const {
    position.PrevToken(*this);
    const GxKivToken& token = GetToken(position);
    if (IsKindIn(token.GetKind(), {K::IntLiteral, K::FloatLiteral, K::StrLiteral, K::NullLiteral, K::VarName,
                                   K::BracketClose, K::ParenClose, K::PostIncrement, K::PostDecrement})) {
        return true;
    }
    return ReportCompileError(u"Phase_IsTermLeft 左側に項が存在しないか不正な式です", &token, position);
}

bool GxKivScript::Phase_IsTermBoth(GxKivRunPos position) const {
    return Phase_IsTermRight(position) && Phase_IsTermLeft(position);
}

bool GxKivScript::Phase_Expr(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const {
    out = start;
    if (!Phase_LogicalOp(list, out, out, flags)) return false;
    const GxKivToken& token = GetToken(out);
    if (IsExpressionEnd(token.GetKind())) return true;
    return ReportCompileError(u"Phase_Expr 式に間違いがあります", &token, out);
}

bool GxKivScript::Phase_Element(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                uint32_t flags) const {
    out = start;
    if (IsListClose(GetToken(out).GetKind())) {
        GxKivPushOpcode(list, O::ElementNum);
        PushInt(list, 0);
        return true;
    }
    // An empty element compiles to a Null and an empty expression, so every
    // element pushes exactly one value.
    if (GetToken(out).IsKind(K::Comma)) GxKivPushOpcode(list, O::PushNull);
    int64_t count = 0;
    for (;;) {
        if (!Phase_Expr(list, out, out, flags)) return false;
        const GxKivToken& token = GetToken(out);
        if (token.IsKind(K::Comma)) {
            if (!Phase_Skip(static_cast<int32_t>(K::Comma), out)) return false;
            const int32_t next = GetToken(out).GetKind();
            if (next == static_cast<int32_t>(K::Comma) || IsListClose(next)) GxKivPushOpcode(list, O::PushNull);
            ++count;
            continue;
        }
        if (IsListClose(token.GetKind())) {
            ++count;
            GxKivPushOpcode(list, O::ElementNum);
            PushInt(list, count);
            return true;
        }
        return ReportCompileError(u"Phase_Element 式に予期しない記号を見つけました。式が間違っています", &token, out);
    }
}

bool GxKivScript::Phase_LogicalOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                  uint32_t flags) const {
    return CompileBinaryLevel(*this, kLogicalLevel, list, start, out, flags);
}

bool GxKivScript::Phase_BitOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const {
    return CompileBinaryLevel(*this, kBitLevel, list, start, out, flags);
}

bool GxKivScript::Phase_CompEqNeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileBinaryLevel(*this, kEqualityLevel, list, start, out, flags);
}

bool GxKivScript::Phase_CompLeGeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileBinaryLevel(*this, kOrderingLevel, list, start, out, flags);
}

bool GxKivScript::Phase_BitShiftOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileBinaryLevel(*this, kShiftLevel, list, start, out, flags);
}

bool GxKivScript::Phase_AddOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const {
    return CompileBinaryLevel(*this, kAddLevel, list, start, out, flags);
}

bool GxKivScript::Phase_MulOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const {
    return CompileBinaryLevel(*this, kMulLevel, list, start, out, flags);
}

bool GxKivScript::Phase_SingleOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                 uint32_t flags) const {
    out = start;
    const GxKivToken& token = GetToken(out);
    O opcode;
    switch (static_cast<K>(token.GetKind())) {
        case K::UnaryPlus: opcode = O::UnaryPlus; break;
        case K::UnaryMinus: opcode = O::UnaryMinus; break;
        case K::BitNot: opcode = O::BitNot; break;
        case K::LogicalNot: opcode = O::LogicalNot; break;
        default: return Phase_Term(list, out, out, flags);
    }
    if (!Phase_IsTermRight(out)) return false;
    if (!Phase_Skip(token.GetKind(), out)) return false;
    if (!Phase_Term(list, out, out, flags)) return false;
    GxKivPushOpcode(list, opcode);
    return true;
}

namespace {

// The part after a variable or an element: an assignment, a postfix ++ or --,
// or a plain read. The target follows the instruction: opcode, target, name.
bool CompileVariableUse(const GxKivScript& script, GxKivOpcodeList& list, GxKivRunPos& out, uint32_t flags,
                        const GxKivToken& variable, O target, O read) {
    const GxKivToken& next = script.GetToken(out);
    const int32_t kind = next.GetKind();
    const bool postfix = IsKindIn(kind, {K::PostIncrement, K::PostDecrement});
    if (IsAssignment(kind) || postfix) {
        if (flags & kGxKivCompileNoAlteration) {
            return script.ReportCompileError(u"Phase_Term この式で変数の内容を変えることはできません", &next, out);
        }
        if (postfix) {
            GxKivPushOpcode(list, kind == static_cast<int32_t>(K::PostIncrement) ? O::PostIncrement
                                                                                  : O::PostDecrement);
            if (!script.Phase_Skip(kind, out)) return false;
        } else if (!script.Phase_AssignOp(list, out, out, flags)) {
            return false;
        }
        GxKivPushOpcode(list, target);
    } else {
        GxKivPushOpcode(list, read);
    }
    PushStr(list, variable.GetStr());
    return true;
}

}  // namespace

bool GxKivScript::Phase_Term(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out, uint32_t flags) const {
    out = start;
    const GxKivToken& token = GetToken(out);
    const int32_t kind = token.GetKind();
    switch (static_cast<K>(kind)) {
        case K::BuiltinName:
            if (flags & kGxKivCompileNoBuiltins) {
                return ReportCompileError(u"Phase_Term この式に組み込み関数を使用することはできません", &token, out);
            }
            out.NextTokenInLine(*this);
            if (GetToken(out).IsKind(K::ParenOpen)) {
                out.NextTokenInLine(*this);
                if (!Phase_Element(list, out, out, flags)) return false;
            } else {
                GxKivPushOpcode(list, O::ElementNum);
                PushInt(list, 0);
            }
            GxKivPushOpcode(list, O::CallBuiltin);
            PushInt(list, token.m_Int);
            PushStr(list, token.GetStr());
            if (GetToken(out).IsKind(K::ParenClose)) out.NextTokenInLine(*this);
            return true;
        case K::IntLiteral:
            GxKivPushOpcode(list, O::PushInt);
            PushInt(list, token.m_Int);
            out.NextTokenInLine(*this);
            return true;
        case K::FloatLiteral:
            GxKivPushOpcode(list, O::PushFloat);
            list.emplace_back().SetFloat(std::bit_cast<double>(token.m_Int));
            out.NextTokenInLine(*this);
            return true;
        case K::StrLiteral:
            GxKivPushOpcode(list, O::PushStr);
            PushStr(list, token.GetStr());
            out.NextTokenInLine(*this);
            return true;
        case K::NullLiteral:
            GxKivPushOpcode(list, O::PushNull);
            out.NextTokenInLine(*this);
            return true;
        case K::VarName:
            if (flags & kGxKivCompileNoVariables) {
                return ReportCompileError(u"Phase_Term この式に変数を使用することはできません", &token, out);
            }
            out.NextTokenInLine(*this);
            return CompileVariableUse(*this, list, out, flags, token, O::AlterVar, O::PushVar);
        case K::ArrayVarName:
            if (flags & kGxKivCompileNoVariables) {
                return ReportCompileError(u"Phase_Term この式に変数を使用することはできません", &token, out);
            }
            out.NextTokenInLine(*this);
            // One term only: a compound index needs parentheses.
            if (!Phase_Skip(static_cast<int32_t>(K::BracketOpen), out)) return false;
            if (!Phase_Term(list, out, out, flags)) return false;
            if (!Phase_Skip(static_cast<int32_t>(K::BracketClose), out)) return false;
            return CompileVariableUse(*this, list, out, flags, token, O::AlterVarArray, O::PushVarArray);
        case K::ArrayConstructor:
            out.NextTokenInLine(*this);
            if (!Phase_Skip(static_cast<int32_t>(K::ParenOpen), out)) return false;
            if (!Phase_Element(list, out, out, flags)) return false;
            GxKivPushOpcode(list, O::ArrayInit);
            return Phase_Skip(static_cast<int32_t>(K::ParenClose), out);
        case K::Breakpoint:
            if (m_Kiv) m_Kiv->SetBreakpointFlag();
            out.NextTokenInLine(*this);
            return true;
        case K::ScriptEnd:
        case K::Semicolon:
        case K::Comma:
        case K::BlockClose:
        case K::BracketClose:
        case K::ParenClose:
            // An empty term: an empty argument or an empty statement.
            return true;
        case K::BracketOpen: {
            GxKivRunPos before = out;
            before.PrevToken(*this);
            if (!GetToken(before).IsKind(K::ArrayVarName)) {
                return ReportCompileError(u"Phase_Term []演算子の前に配列変数名がありません", &token, out);
            }
            out.NextTokenInLine(*this);
            if (!Phase_Expr(list, out, out, flags)) return false;
            GxKivPushOpcode(list, O::ArrayIndex);
            return Phase_Skip(static_cast<int32_t>(K::BracketClose), out);
        }
        case K::ParenOpen:
            out.NextTokenInLine(*this);
            if (!Phase_Expr(list, out, out, flags)) return false;
            return Phase_Skip(static_cast<int32_t>(K::ParenClose), out);
        default:
            if (IsUnaryOperator(kind)) return Phase_SingleOp(list, out, out, flags);
            return ReportCompileError(u"Phase_Term 式として認識できないトークンです", &token, out);
    }
}

bool GxKivScript::Phase_AssignOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                 uint32_t flags) const {
    out = start;
    const GxKivToken& token = GetToken(out);
    const int32_t kind = token.GetKind();
    if (!IsAssignment(kind)) return ReportCompileError(u"Phase_AssignOp 代入式が不正です", &token, out);
    if (!Phase_IsTermBoth(out)) return false;
    if (!Phase_Skip(kind, out)) return false;
    if (!Phase_Expr(list, out, out, flags)) return false;
    // The assignment operators and their opcodes run in the same order.
    GxKivPushOpcode(list, static_cast<O>(static_cast<int32_t>(O::Assign) + (kind - static_cast<int32_t>(K::Assign))));
    return true;
}
