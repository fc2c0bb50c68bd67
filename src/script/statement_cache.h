// Compiled statements kept for their next run, so that a statement compiles
// once instead of every time it runs:
//   GxKivCompiledStatement - one statement's opcode list, where the statement
//                            ends and whether compiling it met a breakpoint
//   GxKivStatementCache    - the compiled statements of a program, by script
//                            and token position, and where a step from a
//                            place leads
//
// The stack machine runs a compiled list where the statement keeps it. When
// the list calls a built-in, the running exec-stack element borrows it first
// (GxKivExecStackElement::BorrowOpcodes): the two swap lists, so the element
// holds the list as its own opcode list from then on (a game saved by the
// built-in stores it as always), and the statement keeps the element's spare
// list until the element gives the compiled one back. Nothing is copied, so
// running a cached statement allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "script/opcode_list.h"
#include "script/token.h"

class GxKivExecStackElement;
class GxKivScript;

// What the stack machine found for one instruction of a compiled list (a
// variable by name, a built-in's delegate), kept for the statement's next
// run together with what it depends on: the stamp and the places it was
// found from. It is used only while all of them are the same.
//
// The site also holds the instruction that starts at its item, checked once
// when the list is kept, so that the machine reads a code and a length
// instead of checking the item every time it runs.
struct GxKivResolvedSite {
    static constexpr uint8_t kUnchecked = 0xff;

    void Keep(uint64_t stamp, const void* from, const void* fromAlso, void* found) {
        m_Stamp = stamp;
        m_From = from;
        m_FromAlso = fromAlso;
        m_Found = found;
    }

    uint64_t m_Stamp = 0;  // 0: nothing kept
    const void* m_From = nullptr;
    const void* m_FromAlso = nullptr;
    void* m_Found = nullptr;
    // The opcode of the instruction at this item and its length, which the
    // list has room for; kUnchecked where the item starts no sound
    // instruction (an operand, an unknown code, a list cut short), which the
    // machine then checks and reports as always.
    uint8_t m_Code = kUnchecked;
    uint8_t m_Length = 1;
    // Where this instruction and the next ones run as one (see
    // GxKivFusedCode), that code and the items all of them take; else
    // kUnfused.
    uint8_t m_Fused = kUnfused;
    uint8_t m_FusedLength = 0;

    static constexpr uint8_t kUnfused = 0;
};

// Instructions a kept list runs as one, so that a loop's common shapes cost
// one dispatch instead of two or three. Numbered past the language's opcodes;
// they exist only in sites, never in a list. Each does exactly what its
// instructions do one after another, and only in the common case it is sure
// of (variables the sites have found, Int operands); otherwise it runs its
// first instruction alone and the machine goes on from the next one.
enum class GxKivFusedCode : uint8_t {
    // PUSH_VAR x, PUSH_VAR y: both values pushed.
    VarVar = 64,
    // PUSH_VAR x, PUSH_VAR y, then an arithmetic or comparison operator that
    // has an Int rule: the result of x and y pushed when both are Ints.
    VarVarOperator = 65,
    // PUSH_INT k, then such an operator: applied to the top value and k in
    // place when the top value is an Int.
    ConstOperator = 66,
    // ELEMENTNUM n, CALL_BUILTIN: the call with n arguments, the count never
    // pushed and popped.
    CountedCall = 67,
    // A constant pushed, then ELEMENTNUM n (at least 1) and CALL_BUILTIN: for a
    // built-in that reads its arguments in place, the call with the constant
    // as its last argument read from the list, never copied onto the stack.
    ConstantArgumentCall = 68,
    // ConstOperator and VarVarOperator followed by ASSIGN to a plain
    // variable: the result also stored when the assignment's site has found
    // the variable (else the assignment runs alone next).
    ConstOperatorAssign = 69,
    VarVarOperatorAssign = 70,
};

// The operators the machine computes on two Ints without the value type's
// general rules (the rest, division among them, go through it): the result
// of x and y, the integers wrapping and a comparison giving 1 or 0. False
// for any other operator.
constexpr bool GxKivIntRule(uint8_t opcode, int64_t x, int64_t y, int64_t& result) {
    const auto ux = static_cast<uint64_t>(x);
    const auto uy = static_cast<uint64_t>(y);
    switch (static_cast<GxKivOpcode>(opcode)) {
        case GxKivOpcode::Add:
            result = static_cast<int64_t>(ux + uy);
            return true;
        case GxKivOpcode::Sub:
            result = static_cast<int64_t>(ux - uy);
            return true;
        case GxKivOpcode::Mul:
            result = static_cast<int64_t>(ux * uy);
            return true;
        case GxKivOpcode::BitAnd:
            result = x & y;
            return true;
        case GxKivOpcode::BitOr:
            result = x | y;
            return true;
        case GxKivOpcode::BitXor:
            result = x ^ y;
            return true;
        case GxKivOpcode::Equal:
            result = x == y;
            return true;
        case GxKivOpcode::NotEqual:
            result = x != y;
            return true;
        case GxKivOpcode::Greater:
            result = x > y;
            return true;
        case GxKivOpcode::GreaterEqual:
            result = x >= y;
            return true;
        case GxKivOpcode::Less:
            result = x < y;
            return true;
        case GxKivOpcode::LessEqual:
            result = x <= y;
            return true;
        default:
            return false;
    }
}

// One site per item of the list, each with the instruction it starts and the
// fused instruction it starts, if any.
void GxKivMakeSites(const GxKivOpcodeList& list, std::vector<GxKivResolvedSite>& sites);

class GxKivCompiledStatement {
public:
    // The compiled list can be lent: it is there and no element holds it.
    bool CanLend() const { return m_Compiled && !m_Borrower; }

    // While borrowed, the borrowing element's own list; otherwise the
    // compiled list when m_Compiled, else empty.
    GxKivOpcodeList m_List;
    GxKivRunPos m_End;              // the statement's terminator
    bool m_SetsBreakpoint = false;  // compiling it raised the breakpoint flag
    bool m_Compiled = false;
    // One per item of the compiled list, made with it.
    std::vector<GxKivResolvedSite> m_Sites;
    // The element running the compiled list, which gives it back.
    GxKivExecStackElement* m_Borrower = nullptr;
    // Where the statement starts (the place the cache keeps it under).
    GxKivRunPos m_Start;
    // For a step that starts at this place: the statement it reaches after
    // passing over label declarations, command starts and stray script ends,
    // and whether that statement warns of variables no table has. Valid
    // under the cache's generation it was kept in and while the script's
    // lines keep the stamp they had then (GxKivStatementCache::StepFrom).
    GxKivCompiledStatement* m_StepTo = nullptr;
    uint64_t m_StepGeneration = 0;
    uint64_t m_StepLines = 0;
    bool m_StepWarns = true;
};

class GxKivStatementCache {
public:
    GxKivStatementCache() = default;
    ~GxKivStatementCache() { Clear(); }
    GxKivStatementCache(const GxKivStatementCache&) = delete;
    GxKivStatementCache& operator=(const GxKivStatementCache&) = delete;

    // The entry of the statement that starts at the place, made empty on the
    // first ask; null for a place outside the script's tokens.
    GxKivCompiledStatement* Find(const GxKivScript& script, const GxKivRunPos& start);
    // The same without making an entry: null where none is.
    GxKivCompiledStatement* Peek(const GxKivScript& script, const GxKivRunPos& start);
    // The statement a step from the place was seen to reach (see
    // GxKivCompiledStatement::m_StepTo) and whether it warns; null when no
    // step from there is kept under the script's lines' stamp `lines`. A
    // loop's few places are found again in a small memo by line that holds
    // the target itself: one look instead of the place's entry and then its
    // target, which a step waits on.
    GxKivCompiledStatement* StepFrom(const GxKivScript& script, const GxKivRunPos& at, uint64_t lines,
                                     bool& warns) {
        const StepMemo& memo = MemoOf(at);
        if (memo.m_Script == &script && memo.m_At == at && memo.m_Generation == m_Generation &&
            memo.m_Lines == lines) {
            warns = memo.m_Warns;
            return memo.m_To;
        }
        return StepFromEntry(script, at, lines, warns);
    }
    // Drops every entry; an element running a borrowed list keeps it as its own.
    void Clear();

    // Kept once both places were found under the lines' stamp `lines`.
    void KeepStep(GxKivCompiledStatement& from, GxKivCompiledStatement& to, uint64_t lines, bool warns) {
        from.m_StepTo = &to;
        from.m_StepGeneration = m_Generation;
        from.m_StepLines = lines;
        from.m_StepWarns = warns;
        // The memo may hold the step from there as it was.
        MemoOf(from.m_Start) = StepMemo{};
    }

private:
    struct StepMemo {
        const GxKivScript* m_Script = nullptr;
        GxKivRunPos m_At;
        uint64_t m_Generation = 0;  // never the cache's: an empty memo finds nothing
        uint64_t m_Lines = 0;
        GxKivCompiledStatement* m_To = nullptr;
        bool m_Warns = true;
    };
    static constexpr size_t kStepMemoSize = 8;

    StepMemo& MemoOf(const GxKivRunPos& at) {
        return m_StepMemo[static_cast<uint32_t>(at.m_Line) % kStepMemoSize];
    }
    // StepFrom through the place's entry, kept in the memo when a step is found.
    GxKivCompiledStatement* StepFromEntry(const GxKivScript& script, const GxKivRunPos& at, uint64_t lines,
                                          bool& warns);

    using LineEntries = std::vector<std::unique_ptr<GxKivCompiledStatement>>;
    using ScriptEntries = std::vector<LineEntries>;

    // The entries of the place's line, sized for its tokens (a line whose
    // token count changed has lost its entries); null for a place outside
    // the script's tokens.
    LineEntries* FindLine(const GxKivScript& script, const GxKivRunPos& start);
    void DropLine(LineEntries& line);

    std::unordered_map<const GxKivScript*, ScriptEntries> m_Scripts;
    // The script asked for last: statements of one script follow each other.
    const GxKivScript* m_LastScript = nullptr;
    ScriptEntries* m_LastEntries = nullptr;
    // Changes whenever entries are dropped, which ends every kept step.
    uint64_t m_Generation = 1;
    StepMemo m_StepMemo[kStepMemoSize];
};
