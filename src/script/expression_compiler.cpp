// The expression compiler: one phase per precedence level, from the loosest
// (Phase_LogicalOp) to the tightest (Phase_Term), emitting reverse Polish
// opcode lists. A statement is compiled on its first run (later runs reuse
// the list, statement_cache.h) and on every run when the cache is off, so the
// two-operand levels share one precedence-climbing loop and the checks that
// run for every token stay inline.
//
// The levels are the language's own and differ from C: && and || share one
// level; the bitwise operators bind looser than the comparisons; ":" (text
// join) shares the level of + and -. Every two-operand level associates from
// left to right; assignments take a whole expression on their right side and
// so associate from right to left.
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "script/kiv.h"
#include "script/script_lines.h"

namespace {

using K = GxKivTokenKind;
using O = GxKivOpcode;

// A set of token kinds as a bit mask: the compiler tests sets for every token.
class KindSet {
public:
    constexpr KindSet(std::initializer_list<K> kinds) {
        for (K kind : kinds) {
            const auto bit = static_cast<uint32_t>(kind);
            m_Bits[bit / 64] |= uint64_t{1} << (bit % 64);
        }
    }
    constexpr bool Has(int32_t kind) const {
        const auto bit = static_cast<uint32_t>(kind);  // a negative kind becomes large and fails the test
        return bit < 128 && (m_Bits[bit >> 6] >> (bit & 63) & 1) != 0;
    }

private:
    uint64_t m_Bits[2] = {0, 0};
};

constexpr KindSet kExpressionEnds{K::ScriptEnd,  K::Semicolon,    K::Comma,
                                  K::BlockClose, K::BracketClose, K::ParenClose};
constexpr KindSet kListCloses{K::ParenClose, K::BracketClose};
constexpr KindSet kUnaryOperators{K::UnaryPlus, K::UnaryMinus, K::BitNot, K::LogicalNot};
constexpr KindSet kPostfixOperators{K::PostIncrement, K::PostDecrement};
// What may stand right of an operator: the start of a term.
constexpr KindSet kTermStarts{K::BuiltinName,      K::UnknownText, K::IntLiteral,   K::FloatLiteral,
                              K::StrLiteral,       K::NullLiteral, K::VarName,      K::ArrayVarName,
                              K::ArrayConstructor, K::ParenOpen,   K::UnaryPlus,    K::UnaryMinus,
                              K::BitNot,           K::LogicalNot,  K::PreIncrement, K::PreDecrement};
// What may stand left of an operator: the end of a term.
constexpr KindSet kTermEnds{K::IntLiteral,   K::FloatLiteral, K::StrLiteral,    K::NullLiteral,  K::VarName,
                            K::BracketClose, K::ParenClose,   K::PostIncrement, K::PostDecrement};

// From the loosest to the tightest binding; Unary is tighter than every
// two-operand level.
enum class Level : uint8_t { None, Logical, Bit, Equality, Ordering, Shift, Add, Mul, Unary };

struct OperatorInfo {
    Level level = Level::None;
    O opcode = O::None;
};

constexpr int32_t kTokenKindCount = 80;

// The two-operand operators by token kind: their level and their opcode.
constexpr std::array<OperatorInfo, kTokenKindCount> kOperators = [] {
    std::array<OperatorInfo, kTokenKindCount> table{};
    auto set = [&table](K kind, Level level, O opcode) {
        table[static_cast<size_t>(kind)] = {level, opcode};
    };
    set(K::LogicalAnd, Level::Logical, O::LogicalAnd);
    set(K::LogicalOr, Level::Logical, O::LogicalOr);
    set(K::BitAnd, Level::Bit, O::BitAnd);
    set(K::BitOr, Level::Bit, O::BitOr);
    set(K::BitXor, Level::Bit, O::BitXor);
    set(K::Equal, Level::Equality, O::Equal);
    set(K::NotEqual, Level::Equality, O::NotEqual);
    set(K::Greater, Level::Ordering, O::Greater);
    set(K::GreaterEqual, Level::Ordering, O::GreaterEqual);
    set(K::Less, Level::Ordering, O::Less);
    set(K::LessEqual, Level::Ordering, O::LessEqual);
    set(K::ShiftLeft, Level::Shift, O::ShiftLeft);
    set(K::ShiftRight, Level::Shift, O::ShiftRight);
    set(K::Add, Level::Add, O::Add);
    set(K::Sub, Level::Add, O::Sub);
    set(K::Concat, Level::Add, O::Concat);
    set(K::Mul, Level::Mul, O::Mul);
    set(K::Div, Level::Mul, O::Div);
    set(K::Mod, Level::Mul, O::Mod);
    return table;
}();

// Terms nest through parentheses, unary operators, indexes, call arguments
// and the right sides of assignments, and each level costs the compiler a
// few frames of the call stack. No real script comes near this bound; a
// damaged line that does is a compile error instead of a stack overflow.
constexpr int32_t kMaxTermNesting = 256;

// Counts the terms being compiled on this thread, one per level.
class TermNesting {
public:
    TermNesting() { ++t_Depth; }
    ~TermNesting() { --t_Depth; }
    TermNesting(const TermNesting&) = delete;
    TermNesting& operator=(const TermNesting&) = delete;
    bool TooDeep() const { return t_Depth > kMaxTermNesting; }

private:
    static thread_local int32_t t_Depth;
};

thread_local int32_t TermNesting::t_Depth = 0;

// Steps over the token at the position. The compiler steps only over tokens
// it has read as real tokens of the line (never the script-end token that
// stands past its end), so the next index is at most the line's token count.
void StepOver(GxKivRunPos& at) {
    ++at.m_Pos;
}

// The operator checks and the step over an expected token run for every
// operator and bracket: they stay inline, their reports out of line.
[[gnu::noinline]] bool ReportMissingKind(const GxKivScript& script, int32_t kind, const GxKivToken& token,
                                         const GxKivRunPos& position) {
    GxWString message = u"Phase_Skip 次に来るべき記号";
    message += GxKivGetTokenKindName(kind);
    message += u" がありません";
    return script.ReportCompileError(message, &token, position);
}

[[gnu::always_inline]] inline bool SkipKind(const GxKivScript& script, int32_t kind, GxKivRunPos& position) {
    const GxKivToken& token = script.GetToken(position);
    if (token.GetKind() == kind) {
        StepOver(position);
        return true;
    }
    return ReportMissingKind(script, kind, token, position);
}

[[gnu::always_inline]] inline bool CheckTermRight(const GxKivScript& script, const GxKivRunPos& position) {
    // Inside the line only: past its end reads as the script end.
    const GxKivToken& token = position.m_Pos < INT32_MAX
                                  ? script.GetToken(position.m_Line, position.m_Pos + 1)
                                  : GxKivScript::GetScriptEndToken();
    if (kTermStarts.Has(token.GetKind())) return true;
    return script.ReportCompileError(u"Phase_IsTermRight 右側に項が存在しないか不正な式です", &token,
                                     position);
}

[[gnu::always_inline]] inline bool CheckTermLeft(const GxKivScript& script, const GxKivRunPos& position) {
    // Before the line's first token reads as the script end.
    const GxKivToken& token = position.m_Pos > 0 ? script.GetToken(position.m_Line, position.m_Pos - 1)
                                                 : GxKivScript::GetScriptEndToken();
    if (kTermEnds.Has(token.GetKind())) return true;
    return script.ReportCompileError(u"Phase_IsTermLeft 左側に項が存在しないか不正な式です", &token,
                                     position);
}

[[gnu::always_inline]] inline bool CompileTerm(const GxKivScript& script, GxKivOpcodeList& list,
                                               GxKivRunPos start, GxKivRunPos& out, uint32_t flags);

// Compiles the operators of the given level and every tighter one by
// precedence climbing: an operand, then each operator of at least that level
// with its right operand compiled at the next tighter level, so that equal
// levels associate from left to right. This emits exactly what one phase per
// level calling the next would, without descending through every level for
// every operand.
bool CompileOperators(const GxKivScript& script, Level loosest, GxKivOpcodeList& list, GxKivRunPos start,
                      GxKivRunPos& out, uint32_t flags) {
    out = start;
    // Phase_SingleOp passes anything but a unary operator on to Phase_Term:
    // the operand goes there directly.
    const bool unary = kUnaryOperators.Has(script.GetToken(out).GetKind());
    if (!(unary ? script.Phase_SingleOp(list, out, out, flags)
                : CompileTerm(script, list, out, out, flags))) {
        return false;
    }
    for (;;) {
        const int32_t kind = script.GetToken(out).GetKind();
        if (kind < 0 || kind >= kTokenKindCount) return true;
        const OperatorInfo& info = kOperators[static_cast<size_t>(kind)];
        if (info.level == Level::None || info.level < loosest) return true;
        if (!CheckTermRight(script, out) || !CheckTermLeft(script, out)) return false;
        StepOver(out);  // the operator just read
        const Level tighter = static_cast<Level>(static_cast<uint8_t>(info.level) + 1);
        if (!CompileOperators(script, tighter, list, out, out, flags)) return false;
        GxKivPushOpcode(list, info.opcode);
    }
}

bool IsExpressionEnd(int32_t kind) {
    return kExpressionEnds.Has(kind);
}

bool IsListClose(int32_t kind) {
    return kListCloses.Has(kind);
}

bool IsAssignment(int32_t kind) {
    return kind >= static_cast<int32_t>(K::Assign) && kind <= static_cast<int32_t>(K::BitXorAssign);
}

bool IsUnaryOperator(int32_t kind) {
    return kUnaryOperators.Has(kind);
}

void PushInt(GxKivOpcodeList& list, int64_t value) {
    list.emplace_back().SetInt(value);
}

void PushStr(const GxKivScript& script, GxKivOpcodeList& list, GxWStringView text) {
    if (script.m_Kiv) {
        script.m_Kiv->AppendOpcodeText(list, text);
    } else {
        list.emplace_back().SetStr(text);
    }
}

}  // namespace

void GxKivPushOpcode(GxKivOpcodeList& list, GxKivOpcode opcode) {
    list.emplace_back().SetOpcode(static_cast<int32_t>(opcode));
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
    return SkipKind(*this, kind, position);
}

bool GxKivScript::Phase_IsTermRight(GxKivRunPos position) const {
    return CheckTermRight(*this, position);
}

bool GxKivScript::Phase_IsTermLeft(GxKivRunPos position) const {
    return CheckTermLeft(*this, position);
}

bool GxKivScript::Phase_IsTermBoth(GxKivRunPos position) const {
    return Phase_IsTermRight(position) && Phase_IsTermLeft(position);
}

bool GxKivScript::Phase_Expr(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                             uint32_t flags) const {
    out = start;
    if (!CompileOperators(*this, Level::Logical, list, out, out, flags)) return false;  // Phase_LogicalOp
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
            if (next == static_cast<int32_t>(K::Comma) || IsListClose(next))
                GxKivPushOpcode(list, O::PushNull);
            ++count;
            continue;
        }
        if (IsListClose(token.GetKind())) {
            ++count;
            GxKivPushOpcode(list, O::ElementNum);
            PushInt(list, count);
            return true;
        }
        return ReportCompileError(u"Phase_Element 式に予期しない記号を見つけました。式が間違っています",
                                  &token, out);
    }
}

bool GxKivScript::Phase_LogicalOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                  uint32_t flags) const {
    return CompileOperators(*this, Level::Logical, list, start, out, flags);
}

bool GxKivScript::Phase_BitOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                              uint32_t flags) const {
    return CompileOperators(*this, Level::Bit, list, start, out, flags);
}

bool GxKivScript::Phase_CompEqNeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileOperators(*this, Level::Equality, list, start, out, flags);
}

bool GxKivScript::Phase_CompLeGeOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileOperators(*this, Level::Ordering, list, start, out, flags);
}

bool GxKivScript::Phase_BitShiftOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                   uint32_t flags) const {
    return CompileOperators(*this, Level::Shift, list, start, out, flags);
}

bool GxKivScript::Phase_AddOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                              uint32_t flags) const {
    return CompileOperators(*this, Level::Add, list, start, out, flags);
}

bool GxKivScript::Phase_MulOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                              uint32_t flags) const {
    return CompileOperators(*this, Level::Mul, list, start, out, flags);
}

bool GxKivScript::Phase_SingleOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                 uint32_t flags) const {
    out = start;
    const GxKivToken& token = GetToken(out);
    O opcode;
    switch (static_cast<K>(token.GetKind())) {
        case K::UnaryPlus:
            opcode = O::UnaryPlus;
            break;
        case K::UnaryMinus:
            opcode = O::UnaryMinus;
            break;
        case K::BitNot:
            opcode = O::BitNot;
            break;
        case K::LogicalNot:
            opcode = O::LogicalNot;
            break;
        default:
            return Phase_Term(list, out, out, flags);
    }
    if (!CheckTermRight(*this, out)) return false;
    StepOver(out);  // the operator just read
    if (!Phase_Term(list, out, out, flags)) return false;
    GxKivPushOpcode(list, opcode);
    return true;
}

namespace {

// The part after a variable or an element: an assignment, a postfix ++ or --,
// or a plain read. The target follows the instruction: opcode, target, name.
[[gnu::always_inline]] inline bool CompileVariableUse(const GxKivScript& script, GxKivOpcodeList& list,
                                                      GxKivRunPos& out, uint32_t flags,
                                                      const GxKivToken& variable, O target, O read) {
    const GxKivToken& next = script.GetToken(out);
    const int32_t kind = next.GetKind();
    const bool postfix = kPostfixOperators.Has(kind);
    if (IsAssignment(kind) || postfix) {
        if (flags & kGxKivCompileNoAlteration) {
            return script.ReportCompileError(u"Phase_Term この式で変数の内容を変えることはできません", &next,
                                             out);
        }
        if (postfix) {
            GxKivPushOpcode(
                list, kind == static_cast<int32_t>(K::PostIncrement) ? O::PostIncrement : O::PostDecrement);
            StepOver(out);  // the operator just read
        } else if (!script.Phase_AssignOp(list, out, out, flags)) {
            return false;
        }
        GxKivPushOpcode(list, target);
    } else {
        GxKivPushOpcode(list, read);
    }
    PushStr(script, list, variable.GetStrView());
    return true;
}

// The body of Phase_Term, inline so that the operand loop runs it without a
// call for every operand.
[[gnu::always_inline]] inline bool CompileTerm(const GxKivScript& script, GxKivOpcodeList& list,
                                               GxKivRunPos start, GxKivRunPos& out, uint32_t flags) {
    out = start;
    const GxKivToken& token = script.GetToken(out);
    const TermNesting nesting;
    if (nesting.TooDeep()) {
        return script.ReportCompileError(u"Phase_Term 式の入れ子が深すぎます", &token, out);
    }
    const int32_t kind = token.GetKind();
    switch (static_cast<K>(kind)) {
        case K::BuiltinName:
            if (flags & kGxKivCompileNoBuiltins) {
                return script.ReportCompileError(u"Phase_Term この式に組み込み関数を使用することはできません",
                                                 &token, out);
            }
            StepOver(out);
            if (script.GetToken(out).IsKind(K::ParenOpen)) {
                StepOver(out);
                if (!script.Phase_Element(list, out, out, flags)) return false;
            } else {
                GxKivPushOpcode(list, O::ElementNum);
                PushInt(list, 0);
            }
            GxKivPushOpcode(list, O::CallBuiltin);
            PushInt(list, token.m_Int);
            PushStr(script, list, token.GetStrView());
            if (script.GetToken(out).IsKind(K::ParenClose)) StepOver(out);
            return true;
        case K::IntLiteral:
            GxKivPushOpcode(list, O::PushInt);
            PushInt(list, token.m_Int);
            StepOver(out);
            return true;
        case K::FloatLiteral:
            GxKivPushOpcode(list, O::PushFloat);
            list.emplace_back().SetFloat(std::bit_cast<double>(token.m_Int));
            StepOver(out);
            return true;
        case K::StrLiteral:
            GxKivPushOpcode(list, O::PushStr);
            PushStr(script, list, token.GetStrView());
            StepOver(out);
            return true;
        case K::NullLiteral:
            GxKivPushOpcode(list, O::PushNull);
            StepOver(out);
            return true;
        case K::VarName:
            if (flags & kGxKivCompileNoVariables) {
                return script.ReportCompileError(u"Phase_Term この式に変数を使用することはできません", &token,
                                                 out);
            }
            StepOver(out);
            return CompileVariableUse(script, list, out, flags, token, O::AlterVar, O::PushVar);
        case K::ArrayVarName:
            if (flags & kGxKivCompileNoVariables) {
                return script.ReportCompileError(u"Phase_Term この式に変数を使用することはできません", &token,
                                                 out);
            }
            StepOver(out);
            // One term only: a compound index needs parentheses.
            if (!script.Phase_Skip(static_cast<int32_t>(K::BracketOpen), out)) return false;
            if (!script.Phase_Term(list, out, out, flags)) return false;
            if (!script.Phase_Skip(static_cast<int32_t>(K::BracketClose), out)) return false;
            return CompileVariableUse(script, list, out, flags, token, O::AlterVarArray, O::PushVarArray);
        case K::ArrayConstructor:
            StepOver(out);
            if (!script.Phase_Skip(static_cast<int32_t>(K::ParenOpen), out)) return false;
            if (!script.Phase_Element(list, out, out, flags)) return false;
            GxKivPushOpcode(list, O::ArrayInit);
            return script.Phase_Skip(static_cast<int32_t>(K::ParenClose), out);
        case K::Breakpoint:
            if (script.m_Kiv) script.m_Kiv->SetBreakpointFlag();
            StepOver(out);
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
            before.PrevToken(script);
            if (!script.GetToken(before).IsKind(K::ArrayVarName)) {
                return script.ReportCompileError(u"Phase_Term []演算子の前に配列変数名がありません", &token,
                                                 out);
            }
            StepOver(out);
            if (!script.Phase_Expr(list, out, out, flags)) return false;
            GxKivPushOpcode(list, O::ArrayIndex);
            return script.Phase_Skip(static_cast<int32_t>(K::BracketClose), out);
        }
        case K::ParenOpen:
            StepOver(out);
            if (!script.Phase_Expr(list, out, out, flags)) return false;
            return script.Phase_Skip(static_cast<int32_t>(K::ParenClose), out);
        default:
            if (IsUnaryOperator(kind)) return script.Phase_SingleOp(list, out, out, flags);
            return script.ReportCompileError(u"Phase_Term 式として認識できないトークンです", &token, out);
    }
}

}  // namespace

bool GxKivScript::Phase_Term(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                             uint32_t flags) const {
    return CompileTerm(*this, list, start, out, flags);
}

bool GxKivScript::Phase_AssignOp(GxKivOpcodeList& list, GxKivRunPos start, GxKivRunPos& out,
                                 uint32_t flags) const {
    out = start;
    const GxKivToken& token = GetToken(out);
    const int32_t kind = token.GetKind();
    if (!IsAssignment(kind)) return ReportCompileError(u"Phase_AssignOp 代入式が不正です", &token, out);
    if (!CheckTermRight(*this, out) || !CheckTermLeft(*this, out)) return false;  // Phase_IsTermBoth
    StepOver(out);                                                                // the operator just read
    if (!Phase_Expr(list, out, out, flags)) return false;
    // The assignment operators and their opcodes run in the same order.
    GxKivPushOpcode(
        list, static_cast<O>(static_cast<int32_t>(O::Assign) + (kind - static_cast<int32_t>(K::Assign))));
    return true;
}
