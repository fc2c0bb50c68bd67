/*
 * Keeps compiled statements by script, line and token position, and prepares their opcode lists
 * for quick running. Find, Peek and StepFromEntry share one lookup, which also notices a line
 * whose token count changed and drops its entries. Dropping entries raises a generation number,
 * and a kept step counts only under the generation it was stored in, so no step leads to a dropped
 * statement. Separately, GxKivMakeSites checks a list item by item and then marks the runs of
 * instructions the machine may take as one; that second pass relies on the codes and lengths set
 * by the first.
 */
#include "script/statement_cache.h"

#include "script/exec_stack.h"
#include "script/script_lines.h"

GxKivStatementCache::LineEntries* GxKivStatementCache::FindLine(const GxKivScript& script,
                                                                const GxKivRunPos& start) {
    const int32_t lineCount = script.GetLineCount();
    if (start.m_Line < 0 || start.m_Line >= lineCount || start.m_Pos < 0) return nullptr;
    // A statement may start at the end of its line (an empty expression).
    const int32_t tokenCount = script.GetTokenCount(start.m_Line);
    if (start.m_Pos > tokenCount) return nullptr;

    // One map lookup serves a run of asks for the same script. The kept pointer holds while other
    // scripts are added, since an unordered_map does not move its values when it grows.
    if (m_LastScript != &script) {
        m_LastEntries = &m_Scripts[&script];
        m_LastScript = &script;
    }
    ScriptEntries& lines = *m_LastEntries;
    // Growing moves the line vectors but not the statements, which sit behind unique_ptr, so
    // statement pointers given out earlier still hold.
    if (lines.size() < static_cast<size_t>(lineCount)) lines.resize(static_cast<size_t>(lineCount));
    LineEntries& positions = lines[static_cast<size_t>(start.m_Line)];
    // A line whose token count changed is another line: its old entries go.
    if (positions.size() != static_cast<size_t>(tokenCount) + 1) {
        DropLine(positions);
        // Three tokens give four slots, 0 to 3, the last for a statement that starts at the line's
        // end.
        positions.resize(static_cast<size_t>(tokenCount) + 1);
    }
    return &positions;
}

GxKivCompiledStatement* GxKivStatementCache::Find(const GxKivScript& script, const GxKivRunPos& start) {
    LineEntries* positions = FindLine(script, start);
    if (!positions) return nullptr;
    std::unique_ptr<GxKivCompiledStatement>& entry = (*positions)[static_cast<size_t>(start.m_Pos)];
    if (!entry) {
        entry = std::make_unique<GxKivCompiledStatement>();
        entry->m_Start = start;
    }
    return entry.get();
}

GxKivCompiledStatement* GxKivStatementCache::Peek(const GxKivScript& script, const GxKivRunPos& start) {
    // This may still size the line, or drop its entries if its token count changed; it just makes
    // no statement.
    LineEntries* positions = FindLine(script, start);
    return positions ? (*positions)[static_cast<size_t>(start.m_Pos)].get() : nullptr;
}

GxKivCompiledStatement* GxKivStatementCache::StepFromEntry(const GxKivScript& script, const GxKivRunPos& at,
                                                           uint64_t lines, bool& warns) {
    const GxKivCompiledStatement* from = Peek(script, at);
    // m_StepTo may point to a statement since destroyed, so the generation must match before it is
    // returned.
    if (!from || !from->m_StepTo || from->m_StepGeneration != m_Generation || from->m_StepLines != lines)
        return nullptr;
    MemoOf(at) = {&script, at, m_Generation, lines, from->m_StepTo, from->m_StepWarns};
    warns = from->m_StepWarns;
    return from->m_StepTo;
}

void GxKivStatementCache::DropLine(LineEntries& line) {
    // A line sized for the first time has nothing to drop; leaving here spares the steps kept
    // elsewhere.
    if (line.empty()) return;
    ++m_Generation;
    for (std::unique_ptr<GxKivCompiledStatement>& entry : line) {
        // The borrower must let go before clear() destroys the statement it would give the list
        // back to.
        if (entry && entry->m_Borrower) entry->m_Borrower->DetachOpcodes();
    }
    line.clear();
}

void GxKivStatementCache::Clear() {
    for (auto& [script, lines] : m_Scripts) {
        for (LineEntries& line : lines) DropLine(line);
    }
    m_Scripts.clear();
    ++m_Generation;
    // The kept pointer led into the map just emptied, and a later script at the same address would
    // otherwise match.
    m_LastScript = nullptr;
    m_LastEntries = nullptr;
}

namespace {

using O = GxKivOpcode;
using F = GxKivFusedCode;

constexpr uint8_t Code(O opcode) {
    return static_cast<uint8_t>(opcode);
}

// The code of the checked instruction at pc; kUnchecked past the list.
uint8_t CodeAt(const std::vector<GxKivResolvedSite>& sites, size_t pc) {
    return pc < sites.size() ? sites[pc].m_Code : GxKivResolvedSite::kUnchecked;
}

bool HasIntRule(uint8_t opcode) {
    int64_t result = 0;
    // Only the return value matters, so zeros will do.
    return GxKivIntRule(opcode, 0, 0, result);
}

// A push of a constant of its own type (a damaged list may hold another).
bool IsConstantPush(uint8_t code, const GxKivVariable& operand) {
    return (code == Code(O::PushInt) && operand.IsType(GxKivValueType::Int)) ||
           (code == Code(O::PushFloat) && operand.IsType(GxKivValueType::Float)) ||
           (code == Code(O::PushStr) && operand.IsType(GxKivValueType::Str));
}

// A call's argument count (ELEMENTNUM with an Int), then CALL_BUILTIN.
bool IsCountedCall(const GxKivOpcodeList& list, const std::vector<GxKivResolvedSite>& sites, size_t pc) {
    return CodeAt(sites, pc) == Code(O::ElementNum) && list[pc + 1].IsType(GxKivValueType::Int) &&
           CodeAt(sites, pc + 2) == Code(O::CallBuiltin);
}

// ASSIGN to a variable named by a text (not to an array element).
bool IsPlainAssign(const GxKivOpcodeList& list, const std::vector<GxKivResolvedSite>& sites, size_t pc) {
    return CodeAt(sites, pc) == Code(O::Assign) && list[pc + 1].IsType(GxKivValueType::Opcode) &&
           list[pc + 1].GetOpcode() == static_cast<int32_t>(O::AlterVar) &&
           list[pc + 2].IsType(GxKivValueType::Str);
}

void Fuse(GxKivResolvedSite& site, F code, size_t length) {
    site.m_Fused = static_cast<uint8_t>(code);
    site.m_FusedLength = static_cast<uint8_t>(length);
}

// Marks the fused instructions over the checked ones. Their operands are
// checked here as the machine's fast path takes them: names as texts, the
// constant as an Int.
void FuseSites(const GxKivOpcodeList& list, std::vector<GxKivResolvedSite>& sites) {
    // Sites inside a longer run are marked too, because the machine may run just the first
    // instruction and go on from the next.
    for (size_t pc = 0; pc < sites.size(); ++pc) {
        GxKivResolvedSite& site = sites[pc];
        const size_t next = pc + site.m_Length;
        if (site.m_Code == Code(O::PushVar)) {
            if (CodeAt(sites, next) != Code(O::PushVar)) continue;
            if (!list[pc + 1].IsType(GxKivValueType::Str) || !list[next + 1].IsType(GxKivValueType::Str))
                continue;
            if (HasIntRule(CodeAt(sites, next + 2))) {
                if (IsPlainAssign(list, sites, next + 3)) {
                    // With pc 0, the pushes take items 0 to 3, the operator item 4 and ASSIGN
                    // items 5 to 7: eight in all.
                    Fuse(site, F::VarVarOperatorAssign, 8);
                } else {
                    Fuse(site, F::VarVarOperator, 5);
                }
            } else {
                Fuse(site, F::VarVar, 4);
            }
        } else if (IsConstantPush(site.m_Code, list[pc + 1]) && IsCountedCall(list, sites, next) &&
                   list[next + 1].PeekInt() >= 1) {
            // With a count of 0 the constant is no argument of the call, so the push stays plain;
            // ELEMENTNUM can still fuse as a CountedCall at its own item.
            Fuse(site, F::ConstantArgumentCall, 7);
        } else if (site.m_Code == Code(O::PushInt) && list[pc + 1].IsType(GxKivValueType::Int) &&
                   HasIntRule(CodeAt(sites, next))) {
            if (IsPlainAssign(list, sites, next + 1)) {
                Fuse(site, F::ConstOperatorAssign, 6);
            } else {
                Fuse(site, F::ConstOperator, 3);
            }
        } else if (IsCountedCall(list, sites, pc)) {
            Fuse(site, F::CountedCall, 5);
        }
    }
}

}  // namespace

void GxKivMakeSites(const GxKivOpcodeList& list, std::vector<GxKivResolvedSite>& sites) {
    sites.assign(list.size(), GxKivResolvedSite());
    const size_t count = list.size();
    for (size_t pc = 0; pc < count; ++pc) {
        const GxKivVariable& item = list[pc];
        if (!item.IsType(GxKivValueType::Opcode)) continue;
        // The machine's own checks, made once: a known code whose operands
        // the list holds.
        const auto code = static_cast<uint32_t>(item.PeekInt());
        // Read as unsigned, -1 becomes 4294967295, so this one bound also turns away negative
        // codes.
        if (code > static_cast<uint32_t>(GxKivOpcode::BitXorAssign)) continue;
        const int8_t length = gx_kiv_detail::kOpcodeLengths[code];
        // A three-item instruction at item 5 of a seven-item list has only two left and stays
        // unchecked.
        if (static_cast<size_t>(length) > count - pc) continue;
        sites[pc].m_Code = static_cast<uint8_t>(code);
        sites[pc].m_Length = static_cast<uint8_t>(length);
    }
    // Runs last because it looks ahead to the codes of later items.
    FuseSites(list, sites);
}
