// Expression evaluation: GxKiv::Eval_Token compiles an expression into the
// opcode list of the worker's innermost exec-stack element and
// GxKiv::Exec_Opcode runs that list on the worker's value stack.
//
// A built-in called by the list may jump, call or return, pushing or popping
// exec-stack elements. The run therefore holds its element only between
// built-in calls; after each call it looks again, and when the innermost
// element is no longer the one it was running, the run is over.
#include <optional>
#include <utility>

#include "foundation/format.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/script_entity.h"
#include "script/worker.h"

namespace {

using O = GxKivOpcode;

constexpr GxWStringView kNeedOneValue =
    u"Exec_IsValueLastOne 計算スタックに必要なパラメータが積まれていません";
constexpr GxWStringView kNeedTwoValues =
    u"Exec_IsValueLastTwo 計算スタックに必要なパラメータが積まれていません";

// Stands in for an array element that cannot be read.
const GxKivVariable& SharedNull() {
    static const GxKivVariable null;
    return null;
}

// The postfix instructions store an Int whatever the old value was; the
// integers wrap as all script integers do.
GxKivVariable SteppedInt(const GxKivVariable& old, bool increment) {
    GxKivVariable next;
    next.SetInt(static_cast<int64_t>(static_cast<uint64_t>(old.ToInt64()) + (increment ? 1u : ~0ull)));
    return next;
}

// An element index a store may use: a negative one names no element, and
// arrays do not grow to the element limit or past it.
bool IsStorableIndex(int32_t index) {
    return index >= 0 && index < GxKivVariable::kMaxArrayElements;
}

bool IsTarget(const GxKivVariable& item, O target) {
    return item.IsType(GxKivValueType::Opcode) && item.GetOpcode() == static_cast<int32_t>(target);
}

// The texts of the in-place operators, which name the instruction family.
struct AlterNames {
    GxWStringView badIndex;   // "$%s[%d]" with the name and the index
    GxWStringView badTarget;  // the target item is no OPC_ALTER_* opcode
};
constexpr AlterNames kPostfixNames{u"OPC_AFTER_* 変数の要素 $%s[%d] に代入できません",
                                   u"OPC_AFTER_* Opecodeが壊れています"};
constexpr AlterNames kAssignNames{u"OPC_ASSIGN 変数の要素 $%s[%d] に代入できません",
                                  u"OPC_ASSIGN Opecodeが壊れています"};
constexpr AlterNames kCompoundNames{u"OPC_ASSIGN_* 変数の要素 $%s[%d] に代入できません",
                                    u"OPC_ASSIGN_* Opecodeが壊れています"};

class StackMachineRun {
public:
    StackMachineRun(GxKiv& kiv, GxKivFunctionBinder* binder, GxKivWorker& worker, GxKivScriptEntity* entity,
                    bool warn)
        : m_Kiv(kiv),
          m_Binder(binder),
          m_Worker(worker),
          m_Entity(entity),
          m_Scope(entity ? static_cast<const void*>(entity) : static_cast<const void*>(&worker)),
          m_Script(entity ? entity->GetScript() : nullptr),
          m_Stack(worker.GetExecStack()),
          m_Values(worker.GetValueStack()),
          m_Warn(warn) {}

    // Runs the innermost element's opcode list from its opcode position.
    int32_t Run();
    // Runs a kept statement's list from its start where the statement keeps
    // it; the innermost element borrows it before a built-in runs and when
    // the run fails, so that it holds the list from then on.
    int32_t RunKept(GxKivCompiledStatement& statement) {
        GxKivExecStackElement* element = GxKivGetExecStackTop(&m_Stack);
        return element ? RunKeptOn(*element, statement) : 1;
    }
    // RunKept when the innermost element is known.
    // Inline: a kept step runs nothing else.
    [[gnu::always_inline]] inline int32_t RunKeptOn(GxKivExecStackElement& element,
                                                    GxKivCompiledStatement& statement);

private:
    enum class Outcome { Next, Failed, ElementLeft };

    // The loop over the instructions from pc; m_Element, m_Items and m_Sites are set.
    int32_t Loop(int32_t pc, int32_t count);
    // The element takes the kept list as its own (see RunKept).
    void TakeKeptList() {
        if (!m_Kept) return;
        m_Element->BorrowOpcodes(*m_Kept);
        m_Kept = nullptr;
    }
    void FindFrame() {
        // The machine expects a call frame below every element; without one
        // the element's own table holds what the run creates.
        m_Frame = GxKivFindCallFrame(m_Stack);
        if (!m_Frame) m_Frame = m_Element;
    }

    // Runs the instruction at pc, whose opcode and length the loop has read.
    // Inline in the loop: one call less for every instruction. A fused
    // instruction that runs only its first instruction sets that one's
    // length; one that ends in a call moves pc and the length onto the call,
    // where a failed call leaves the element as the call alone does.
    [[gnu::always_inline]] inline Outcome Execute(int32_t& pc, int32_t opcode, int32_t& length);
    // The fused instructions (GxKivFusedCode): true when they ran whole.
    bool PushVariables(int32_t pc);
    bool OperateOnVariables(int32_t pc);
    bool OperateWithConstant(int32_t pc);
    // The ASSIGN at pc, to a plain variable its site has found: false, and
    // nothing done, otherwise.
    bool AssignTop(int32_t pc) {
        GxKivVariableSet* variable = Kept(pc);
        if (!variable) return false;
        variable->m_Value = m_Values.back();
        return true;
    }
    // The checks a list not kept needs before its instruction at pc runs: an
    // Opcode item, a known code, room for the operands. Sets the code and
    // the length; false after reporting.
    // The instruction comes back by value (code kUnchecked when it failed),
    // so that the loop keeps its code and length in registers.
    struct Checked {
        int32_t code;
        int32_t length;
    };
    [[gnu::noinline]] Checked Check(int32_t pc, int32_t count);
    bool Fail(GxWStringView message, int32_t pc, bool atLine = true) {
        m_Kiv.ReportExecError(message, m_Script, pc, atLine ? &m_Stack : nullptr);
        return false;
    }
    void ReportBroken(GxWStringView message, int32_t pc) {
        m_Kiv.ReportExecError(message, m_Script, pc, &m_Stack);
    }

    bool Push(const GxKivVariable& value, int32_t pc) {
        // Only an Opcode value is refused; the common case stays here.
        if (value.IsType(GxKivValueType::Opcode)) return m_Kiv.Exec_PushStack(m_Values, value, m_Script, pc);
        m_Values.push_back(value);
        return true;
    }
    bool Pop(GxKivVariable& out, int32_t pc) {
        if (m_Values.empty()) return Fail(kNeedOneValue, pc, false);
        out = std::move(m_Values.back());
        m_Values.pop_back();
        return true;
    }
    // The two top values: a (left) below b (right). The operator writes its
    // result over a and then drops b.
    bool TopTwo(GxKivVariable*& a, GxKivVariable*& b, int32_t pc) {
        if (m_Values.size() < 2) return Fail(kNeedTwoValues, pc, false);
        b = &m_Values.back();
        a = b - 1;
        return true;
    }
    // Moves the top `count` values into an Array in source order.
    bool PopArray(GxKivVariable& array, int64_t count, int32_t pc);
    bool PopIndex(int32_t& index, int32_t pc);

    const GxKivVariable& Operand(int32_t pc, int32_t offset) const { return m_Items[pc + offset]; }
    // A name operand: the text of a Str item (a damaged list may hold another type).
    const GxWString& Name(int32_t pc, int32_t offset) {
        const GxKivVariable& item = Operand(pc, offset);
        return item.IsType(GxKivValueType::Str) ? item.GetText() : NameOfOther(item);
    }
    const GxWString& NameOfOther(const GxKivVariable& item);

    // The variable the name finds from the running frame. Under a compiled
    // statement the instruction at pc keeps it while no table's layout
    // changes and the frame and the entity (or the worker) are the same.
    GxKivVariableSet* Find(const GxWString& name, int32_t pc) {
        if (GxKivVariableSet* kept = Kept(pc)) return kept;
        return FindAndKeep(name, pc, Scope());
    }
    // The entity, or the worker without one: what the variables are found from besides the frame.
    const void* Scope() const { return m_Scope; }
    // The variable the instruction at pc keeps while it still holds; else null.
    GxKivVariableSet* Kept(int32_t pc) const {
        if (!m_Sites) return nullptr;
        const GxKivResolvedSite& site = m_Sites[pc];
        if (site.m_Stamp != GxKivVariableLayout() || site.m_From != m_Frame || site.m_FromAlso != Scope())
            return nullptr;
        return static_cast<GxKivVariableSet*>(site.m_Found);
    }
    [[gnu::noinline]] GxKivVariableSet* FindAndKeep(const GxWString& name, int32_t pc, const void* scope) {
        GxKivVariableSet* found = m_Frame->FindVariable(name, m_Entity, &m_Worker);
        if (m_Sites && found) m_Sites[pc].Keep(GxKivVariableLayout(), m_Frame, scope, found);
        return found;
    }
    // Creates a variable no table has in the frame's LOCAL table (null at an
    // index the table refuses), with a warning when the run warns.
    GxKivVariableSet* Create(const GxWString& name, int64_t index, const GxKivVariable* value, int32_t pc);
    GxKivVariableSet* FindOrCreateNull(const GxWString& name, int64_t index, int32_t pc) {
        GxKivVariableSet* found = Find(name, pc);
        return found ? found : Create(name, index, nullptr, pc);
    }

    Outcome CallBuiltin(int32_t pc);
    // The call at pc with its argument count, popped or a constant. A
    // constant last argument (at least one argument) may come from the list
    // instead of the stack.
    Outcome CallBuiltinWith(int32_t pc, int64_t argCount, const GxKivVariable* lastArgument = nullptr);
    // The delegate bound to the name, kept by the instruction at pc under a
    // compiled statement while the binder's bindings stay the same.
    GxKivDelegateBase* FindBuiltin(const GxWString& name, int32_t pc) {
        if (m_Sites) {
            const GxKivResolvedSite& site = m_Sites[pc];
            if (site.m_Stamp == m_Binder->GetStamp() && site.m_From == m_Binder) {
                return static_cast<GxKivDelegateBase*>(site.m_Found);
            }
        }
        GxKivDelegateBase* found = m_Binder->FindFunction(name);
        if (m_Sites && found) m_Sites[pc].Keep(m_Binder->GetStamp(), m_Binder, nullptr, found);
        return found;
    }
    bool PushVariableElement(int32_t pc);
    bool Postfix(int32_t pc, bool increment);
    bool Assign(int32_t pc);
    bool CompoundAssign(int32_t pc, O opcode);
    // A binary operator over the two top values: two Ints by the fast rules,
    // other values by `general(a, b)`, which leaves the result in a; b goes.
    template <typename General>
    bool OperateOnTopTwo(int32_t pc, O opcode, General general);
    bool Compare(int32_t pc, O opcode);
    bool Arithmetic(int32_t pc, O opcode);

    GxKiv& m_Kiv;
    GxKivFunctionBinder* m_Binder;
    GxKivWorker& m_Worker;
    GxKivScriptEntity* m_Entity;
    const void* m_Scope;
    const GxKivScript* m_Script;
    GxKivExecStack& m_Stack;
    std::vector<GxKivVariable>& m_Values;
    bool m_Warn;
    // Valid between built-in calls only: the running element and its list.
    // The loop keeps the instruction index to itself and writes it to the
    // element when the run stops and before a built-in runs, which may save
    // the game with the element in it.
    GxKivExecStackElement* m_Element = nullptr;
    const GxKivVariable* m_Items = nullptr;
    // The compiled statement's sites for m_Items; null for a list of its own.
    GxKivResolvedSite* m_Sites = nullptr;
    GxKivExecStackElement* m_Frame = nullptr;
    // The statement whose list m_Items is while no element holds it.
    GxKivCompiledStatement* m_Kept = nullptr;
    GxWString m_NameScratch;
};

int32_t StackMachineRun::Run() {
    m_Element = GxKivGetExecStackTop(&m_Stack);
    if (!m_Element || m_Element->m_OpcodeList.empty()) return 1;
    const int32_t count = static_cast<int32_t>(m_Element->m_OpcodeList.size());
    const int32_t pc = m_Element->m_OpcodePos;
    if (pc >= count) return 0;
    m_Items = m_Element->m_OpcodeList.data();
    m_Sites = m_Element->GetResolvedSites();
    FindFrame();
    return Loop(pc, count);
}

int32_t StackMachineRun::RunKeptOn(GxKivExecStackElement& element, GxKivCompiledStatement& statement) {
    m_Element = &element;
    if (statement.m_List.empty()) return 1;
    m_Kept = &statement;
    m_Items = statement.m_List.data();
    m_Sites = statement.m_Sites.size() == statement.m_List.size() ? statement.m_Sites.data() : nullptr;
    // The element is the innermost one, mostly the call frame itself.
    if (element.IsCallFrame()) {
        m_Frame = &element;
    } else {
        FindFrame();
    }
    return Loop(0, static_cast<int32_t>(statement.m_List.size()));
}

int32_t StackMachineRun::Loop(int32_t pc, int32_t count) {
    while (pc >= 0 && pc < count) {
        // A kept list's instructions were checked when it was kept, and its
        // sites name the fused instructions that start there.
        Checked instruction{GxKivResolvedSite::kUnchecked, 1};
        if (m_Sites) {
            const GxKivResolvedSite& site = m_Sites[pc];
            instruction = site.m_Fused != GxKivResolvedSite::kUnfused
                              ? Checked{site.m_Fused, site.m_FusedLength}
                              : Checked{site.m_Code, site.m_Length};
        }
        if (instruction.code == GxKivResolvedSite::kUnchecked) instruction = Check(pc, count);
        const Outcome outcome = instruction.code != GxKivResolvedSite::kUnchecked
                                    ? Execute(pc, instruction.code, instruction.length)
                                    : Outcome::Failed;
        switch (outcome) {
            case Outcome::Failed:
                TakeKeptList();
                m_Element->m_OpcodePos = pc;
                return 0;
            case Outcome::ElementLeft:
                return 1;
            case Outcome::Next:
                break;
        }
        pc += instruction.length;
    }
    // A kept list that ran through without a built-in stays with its
    // statement; the element's own list is empty and at its start.
    if (!m_Kept) m_Element->m_OpcodePos = pc;
    return 1;
}

StackMachineRun::Checked StackMachineRun::Check(int32_t pc, int32_t count) {
    constexpr Checked kFailed{GxKivResolvedSite::kUnchecked, 1};
    const GxKivVariable& item = m_Items[pc];
    if (!item.IsType(GxKivValueType::Opcode)) {
        Fail(u"Exec_Opcode Opcodeではないパラメータを演算しようとしました", pc);
        return kFailed;
    }
    // Read as unsigned, a negative code is out of range as well.
    const auto unsignedCode = static_cast<uint32_t>(item.PeekInt());
    int32_t length = 0;
    if (unsignedCode > static_cast<uint32_t>(O::BitXorAssign) ||
        (length = gx_kiv_detail::kOpcodeLengths[unsignedCode]) > count - pc) {
        // A list cut short inside an instruction is as broken as an unknown code.
        Fail(u"Exec_Opcode 不正な演算コードです", pc);
        return kFailed;
    }
    return {static_cast<int32_t>(unsignedCode), length};
}

StackMachineRun::Outcome StackMachineRun::Execute(int32_t& pc, int32_t opcode, int32_t& length) {
    using F = GxKivFusedCode;
    bool ok = true;
    if (opcode >= static_cast<int32_t>(F::VarVar)) {
        switch (static_cast<F>(opcode)) {
            case F::VarVar:
                if (PushVariables(pc)) return Outcome::Next;
                break;
            case F::VarVarOperator:
                if (OperateOnVariables(pc)) return Outcome::Next;
                break;
            case F::ConstOperator:
                if (OperateWithConstant(pc)) return Outcome::Next;
                break;
            case F::ConstOperatorAssign:
                if (OperateWithConstant(pc)) {
                    if (!AssignTop(pc + 3)) length = 3;
                    return Outcome::Next;
                }
                break;
            case F::VarVarOperatorAssign:
                if (OperateOnVariables(pc)) {
                    if (!AssignTop(pc + 5)) length = 5;
                    return Outcome::Next;
                }
                break;
            case F::CountedCall:
                if (m_Binder) {
                    const int64_t count = Operand(pc, 1).PeekInt();
                    pc += 2;
                    length = 3;
                    return CallBuiltinWith(pc, count);
                }
                break;
            case F::ConstantArgumentCall: {
                GxKivDelegateBase* delegate = m_Binder ? FindBuiltin(Name(pc + 4, 2), pc + 4) : nullptr;
                if (delegate && delegate->ReadsArgumentsInPlace()) {
                    const GxKivVariable& last = Operand(pc, 1);
                    const int64_t count = Operand(pc + 2, 1).PeekInt();
                    pc += 4;
                    length = 3;
                    return CallBuiltinWith(pc, count, &last);
                }
                break;
            }
        }
        // Not sure of its case: its first instruction (a push) runs alone.
        opcode = m_Sites[pc].m_Code;
        length = m_Sites[pc].m_Length;
    }
    switch (static_cast<O>(opcode)) {
        case O::None:
        case O::Separator:
        case O::Element:
        case O::ArrayIndex:
        case O::PreIncrement:
        case O::PreDecrement:
            break;
        case O::PushInt:
        case O::PushFloat:
        case O::PushStr:
        case O::ElementNum:
            ok = Push(Operand(pc, 1), pc);
            break;
        case O::PushNull:
            m_Values.emplace_back();
            break;
        case O::PushVar: {
            const GxKivVariableSet* variable = FindOrCreateNull(Name(pc, 1), -1, pc);
            ok = Push(variable ? variable->m_Value : SharedNull(), pc);
            break;
        }
        case O::PushVarArray:
            ok = PushVariableElement(pc);
            break;
        case O::AlterVar:
            ok = Fail(u"OPC_ALTER_VAR 単体でこのコードは実行できません", pc);
            break;
        case O::AlterVarArray:
            ok = Fail(u"OPC_ALTER_VARARY 単体でこのコードは実行できません", pc);
            break;
        case O::CallBuiltin:
            return CallBuiltin(pc);
        case O::ArrayInit: {
            GxKivVariable count;
            GxKivVariable array;
            ok = Pop(count, pc) && PopArray(array, count.ToInt64(), pc);
            if (ok) m_Values.push_back(std::move(array));
            break;
        }
        case O::Equal:
        case O::NotEqual:
        case O::Greater:
        case O::GreaterEqual:
        case O::Less:
        case O::LessEqual:
            ok = Compare(pc, static_cast<O>(opcode));
            break;
        case O::UnaryPlus:
        case O::UnaryMinus:
        case O::BitNot:
        case O::LogicalNot: {
            // Popped and pushed back in place.
            ok = !m_Values.empty() || Fail(kNeedOneValue, pc, false);
            if (!ok) break;
            GxKivVariable& value = m_Values.back();
            if (opcode == static_cast<int32_t>(O::UnaryMinus)) value.Negate();
            if (opcode == static_cast<int32_t>(O::BitNot)) value.BitNot();
            if (opcode == static_cast<int32_t>(O::LogicalNot)) value.LogicalNot();
            break;
        }
        case O::LogicalAnd:
        case O::LogicalOr: {
            // Both sides have run: the language does not short-circuit.
            GxKivVariable* a = nullptr;
            GxKivVariable* b = nullptr;
            ok = TopTwo(a, b, pc);
            if (!ok) break;
            const bool left = a->ToInt64() != 0;
            const bool right = b->ToInt64() != 0;
            const bool holds =
                opcode == static_cast<int32_t>(O::LogicalAnd) ? (left && right) : (left || right);
            a->SetInt(holds ? 1 : 0);
            m_Values.pop_back();
            break;
        }
        case O::PostIncrement:
        case O::PostDecrement:
            ok = Postfix(pc, opcode == static_cast<int32_t>(O::PostIncrement));
            break;
        case O::Assign:
            ok = Assign(pc);
            break;
        case O::AddAssign:
        case O::ConcatAssign:
        case O::SubAssign:
        case O::MulAssign:
        case O::DivAssign:
        case O::ModAssign:
        case O::BitAndAssign:
        case O::BitOrAssign:
        case O::BitXorAssign:
            ok = CompoundAssign(pc, static_cast<O>(opcode));
            break;
        default:
            ok = Arithmetic(pc, static_cast<O>(opcode));
            break;
    }
    return ok ? Outcome::Next : Outcome::Failed;
}

const GxWString& StackMachineRun::NameOfOther(const GxKivVariable& item) {
    m_NameScratch = item.ToStr();
    return m_NameScratch;
}

bool StackMachineRun::PopArray(GxKivVariable& array, int64_t count, int32_t pc) {
    // A count the stack cannot serve (or a negative one, which only a damaged
    // list holds) fails before anything is taken.
    return array.TakeArrayFrom(m_Values, count) || Fail(kNeedOneValue, pc, false);
}

bool StackMachineRun::PopIndex(int32_t& index, int32_t pc) {
    GxKivVariable value;
    if (!Pop(value, pc)) return false;
    index = value.ToInt();
    return true;
}

GxKivVariableSet* StackMachineRun::Create(const GxWString& name, int64_t index, const GxKivVariable* value,
                                          int32_t pc) {
    if (m_Warn) {
        m_Kiv.ReportExecWarning(GxFormatString(u"未定義の変数 $%s を使用しました", name), m_Script, pc,
                                &m_Stack);
    }
    return m_Frame->m_LocalTable.SetValue(name, index, value);
}

StackMachineRun::Outcome StackMachineRun::CallBuiltin(int32_t pc) {
    if (!m_Binder) {
        Fail(u"OPC_CALL_BUILTIN 組み込み関数ポインタが設定されていません", pc);
        return Outcome::Failed;
    }
    GxKivVariable count;
    if (!Pop(count, pc)) return Outcome::Failed;
    return CallBuiltinWith(pc, count.ToInt64());
}

StackMachineRun::Outcome StackMachineRun::CallBuiltinWith(int32_t pc, int64_t argCount,
                                                          const GxKivVariable* lastArgument) {
    struct Room {
        explicit Room(GxKiv& kiv) : m_Kiv(kiv), m_Room(kiv.EnterBuiltinCall()) {}
        ~Room() { m_Kiv.LeaveBuiltinCall(); }
        GxKiv& m_Kiv;
        GxKiv::BuiltinCallRoom& m_Room;
    };
    const GxWString& called = Name(pc, 2);
    GxKivDelegateBase* delegate = FindBuiltin(called, pc);
    // A built-in that reads its arguments in place finds them on the value
    // stack from argBase up; any other gets them moved into the room's array.
    const bool inPlace = delegate && delegate->ReadsArgumentsInPlace();
    // The arguments and the name's copy live in the interpreter's room for
    // this nesting level, as the call may destroy the list the name comes
    // from. A kept list the element does not borrow for the call (see below)
    // stays with its statement: the name is read where it lies, and a call
    // reading its arguments in place needs no room at all.
    std::optional<Room> room;
    const GxWString* name = &called;
    if (!inPlace || !m_Kept || pc == 0) {
        room.emplace(m_Kiv);
        // The name of the last call at this level is mostly this one's.
        GxWString& copy = room->m_Room.m_Name;
        if (copy != called) copy.assign(called);
        name = &copy;
    }
    // Only those read a last argument where it lies in the list.
    if (lastArgument && !inPlace) {
        m_Values.push_back(*lastArgument);
        lastArgument = nullptr;
    }
    const int64_t stackCount = lastArgument ? argCount - 1 : argCount;
    if (inPlace ? !GxKivVariable::CanTakeArrayFrom(m_Values, stackCount)
                : !PopArray(room->m_Room.m_Args, argCount, pc)) {
        if (inPlace) Fail(kNeedOneValue, pc, false);
        return Outcome::Failed;
    }
    const size_t argBase = inPlace ? m_Values.size() - static_cast<size_t>(stackCount) : m_Values.size();
    // The compiler writes the index as an Int; a damaged list converts.
    const GxKivVariable& indexItem = Operand(pc, 1);
    const auto index = static_cast<int32_t>(indexItem.IsType(GxKivValueType::Int) ? indexItem.PeekInt()
                                                                                  : indexItem.ToInt64());
    // The element borrows a kept list for the call, as a built-in may save
    // the game with the element in it, but not for one that reads its
    // arguments in place: those never save, and a jump then leaves the list
    // with its statement at once. The element's position stands on the call
    // either way, and a jump puts it back to 0, which tells the check below
    // (a call past the first instruction, as every call that gets its count is).
    if (!inPlace || pc == 0) TakeKeptList();
    const size_t depth = m_Stack.size();
    const GxKivVariable* listData = m_Element->m_OpcodeList.data();
    const size_t listSize = m_Element->m_OpcodeList.size();
    m_Element->m_OpcodePos = pc;

    GxKivVariable result;
    bool ok = false;
    if (inPlace) {
        const GxKivArgsInPlace inPlaceArgs({m_Values.data() + argBase, static_cast<size_t>(stackCount)},
                                           lastArgument);
        ok = delegate->InvokeInPlace(*name, index, inPlaceArgs, &m_Worker, m_Entity, &m_Stack, &result);
        // The arguments go now, as the array's do below.
        if (m_Values.size() > argBase)
            m_Values.erase(m_Values.begin() + static_cast<ptrdiff_t>(argBase), m_Values.end());
    } else {
        GxKivVariable& args = room->m_Room.m_Args;
        ok = delegate && delegate->Invoke(*name, index, args, &m_Worker, m_Entity, &m_Stack, &result);
        // The arguments go now; the array keeps its room for the next call.
        args.SetArraySize(0);
    }
    if (!ok) {
        m_Kiv.ReportBuiltinError(*name, m_Script, &m_Stack);
        return Outcome::Failed;
    }
    // A jump resets the element's list, a call or return changes the depth,
    // a return and a new frame in its place leave a new list behind. The
    // statement is then over and nothing takes the result: it is dropped, so
    // that an EXIT leaves the value stack empty.
    m_Element = GxKivGetExecStackTop(&m_Stack);
    // The position first: a jump, the common case, shows there.
    if (!m_Element || m_Element->m_OpcodePos != pc || m_Stack.size() != depth ||
        m_Element->m_OpcodeList.data() != listData || m_Element->m_OpcodeList.size() != listSize) {
        return Outcome::ElementLeft;
    }
    if (m_Kept) {
        // Still the statement's: the element stays at the start of its own empty list.
        m_Element->m_OpcodePos = 0;
    } else {
        m_Items = m_Element->m_OpcodeList.data();
        m_Sites = m_Element->GetResolvedSites();
    }
    FindFrame();
    if (result.IsType(GxKivValueType::Opcode)) {
        return m_Kiv.Exec_PushStack(m_Values, result, m_Script, pc) ? Outcome::Next : Outcome::Failed;
    }
    m_Values.push_back(std::move(result));
    return Outcome::Next;
}

bool StackMachineRun::PushVariableElement(int32_t pc) {
    int32_t index = 0;
    if (!PopIndex(index, pc)) return false;
    GxKivVariableSet* variable = FindOrCreateNull(Name(pc, 1), index, pc);
    const GxKivVariable* element = variable ? variable->m_Value.GetElement(index) : nullptr;
    return Push(element ? *element : SharedNull(), pc);
}

bool StackMachineRun::Postfix(int32_t pc, bool increment) {
    const GxKivVariable& target = Operand(pc, 1);
    const GxWString& name = Name(pc, 2);
    GxKivVariable old;
    GxKivVariable* store = nullptr;
    if (IsTarget(target, O::AlterVar)) {
        if (GxKivVariableSet* variable = FindOrCreateNull(name, -1, pc)) {
            GxKivVariable& value = variable->m_Value;
            // A counter, the common case: stepped in place.
            if (value.IsType(GxKivValueType::Int)) {
                const int64_t before = value.PeekInt();
                value.SetInt(static_cast<int64_t>(static_cast<uint64_t>(before) + (increment ? 1u : ~0ull)));
                m_Values.emplace_back().SetInt(before);
                return true;
            }
            old = value;
            store = &value;
        }
    } else if (IsTarget(target, O::AlterVarArray)) {
        int32_t index = 0;
        if (!PopIndex(index, pc)) return false;
        if (!IsStorableIndex(index)) return Fail(GxFormatString(kPostfixNames.badIndex, name, index), pc);
        GxKivVariableSet* variable = Find(name, pc);
        if (!variable) variable = Create(name, index, nullptr, pc);
        if (variable) {
            if (const GxKivVariable* element = variable->m_Value.GetElement(index)) old = *element;
            variable->m_Value.SetElement(SteppedInt(old, increment), index);
        }
        return Push(old, pc);
    } else {
        ReportBroken(kPostfixNames.badTarget, pc);
    }
    if (store) *store = SteppedInt(old, increment);
    return Push(old, pc);
}

bool StackMachineRun::Assign(int32_t pc) {
    const GxKivVariable& target = Operand(pc, 1);
    if (m_Values.empty()) return Fail(kNeedOneValue, pc, false);
    if (IsTarget(target, O::AlterVar)) {
        // The value stays where it is as the assignment's result.
        const GxKivVariable& value = m_Values.back();
        const GxWString& name = Name(pc, 2);
        if (GxKivVariableSet* variable = Find(name, pc)) {
            variable->m_Value = value;
        } else {
            Create(name, -1, &value, pc);
        }
        return true;
    }
    GxKivVariable value;
    Pop(value, pc);
    if (IsTarget(target, O::AlterVarArray)) {
        int32_t index = 0;
        if (!PopIndex(index, pc)) return false;
        const GxWString& name = Name(pc, 2);
        if (!IsStorableIndex(index)) return Fail(GxFormatString(kAssignNames.badIndex, name, index), pc);
        if (GxKivVariableSet* variable = Find(name, pc)) {
            variable->m_Value.SetElement(value, index);
        } else {
            Create(name, index, &value, pc);
        }
    } else {
        ReportBroken(kAssignNames.badTarget, pc);
    }
    m_Values.push_back(std::move(value));
    return true;
}

using ValueOperation = GxKivVariable (GxKivVariable::*)(const GxKivVariable&) const;

// The value operation of an arithmetic opcode or of its compound assignment
// (the shift right for the last arithmetic one).
ValueOperation ValueOperationOf(O opcode) {
    switch (opcode) {
        case O::Add:
        case O::AddAssign:
            return &GxKivVariable::Add;
        case O::Concat:
        case O::ConcatAssign:
            return &GxKivVariable::Concat;
        case O::Sub:
        case O::SubAssign:
            return &GxKivVariable::Sub;
        case O::Mul:
        case O::MulAssign:
            return &GxKivVariable::Mul;
        case O::Div:
        case O::DivAssign:
            return &GxKivVariable::Div;
        case O::Mod:
        case O::ModAssign:
            return &GxKivVariable::Mod;
        case O::BitAnd:
        case O::BitAndAssign:
            return &GxKivVariable::BitAnd;
        case O::BitOr:
        case O::BitOrAssign:
            return &GxKivVariable::BitOr;
        case O::BitXor:
        case O::BitXorAssign:
            return &GxKivVariable::BitXor;
        case O::ShiftLeft:
            return &GxKivVariable::ShiftLeft;
        default:
            return &GxKivVariable::ShiftRight;
    }
}

bool StackMachineRun::CompoundAssign(int32_t pc, O opcode) {
    const GxKivVariable& target = Operand(pc, 1);
    GxKivVariable operand;
    if (!Pop(operand, pc)) return false;
    GxKivVariable current;
    GxKivVariableSet* variable = nullptr;
    int32_t index = -1;
    if (IsTarget(target, O::AlterVar)) {
        variable = FindOrCreateNull(Name(pc, 2), -1, pc);
        if (variable) current = variable->m_Value;
    } else if (IsTarget(target, O::AlterVarArray)) {
        if (!PopIndex(index, pc)) return false;
        const GxWString& name = Name(pc, 2);
        if (!IsStorableIndex(index)) return Fail(GxFormatString(kCompoundNames.badIndex, name, index), pc);
        variable = Find(name, pc);
        if (!variable) variable = Create(name, index, nullptr, pc);
        if (variable) {
            if (const GxKivVariable* element = variable->m_Value.GetElement(index)) current = *element;
        }
    } else {
        ReportBroken(kCompoundNames.badTarget, pc);
    }
    current = (current.*ValueOperationOf(opcode))(operand);
    if (variable) variable->m_Value.SetElement(current, index);
    m_Values.push_back(std::move(current));
    return true;
}

// Two Ints, the common case, without the general rules of the value type:
// false when the operator or the operands need them.
bool IntOperator(GxKivVariable& a, const GxKivVariable& b, O opcode) {
    if (!a.IsType(GxKivValueType::Int) || !b.IsType(GxKivValueType::Int)) return false;
    int64_t result = 0;
    if (!GxKivIntRule(static_cast<uint8_t>(opcode), a.PeekInt(), b.PeekInt(), result)) return false;
    a.SetInt(result);
    return true;
}

// For the fused instructions, which have checked the types and the operator.
void ApplyIntRule(GxKivVariable& a, int64_t b, uint8_t opcode) {
    int64_t result = 0;
    GxKivIntRule(opcode, a.PeekInt(), b, result);
    a.SetInt(result);
}

bool StackMachineRun::PushVariables(int32_t pc) {
    const GxKivVariableSet* x = Kept(pc);
    const GxKivVariableSet* y = Kept(pc + 2);
    // An Opcode value is refused by the push, which reports it.
    if (!x || !y || x->m_Value.IsType(GxKivValueType::Opcode) || y->m_Value.IsType(GxKivValueType::Opcode))
        return false;
    m_Values.push_back(x->m_Value);
    m_Values.push_back(y->m_Value);
    return true;
}

bool StackMachineRun::OperateOnVariables(int32_t pc) {
    const GxKivVariableSet* x = Kept(pc);
    const GxKivVariableSet* y = Kept(pc + 2);
    if (!x || !y || !x->m_Value.IsType(GxKivValueType::Int) || !y->m_Value.IsType(GxKivValueType::Int))
        return false;
    GxKivVariable& result = m_Values.emplace_back();
    result.SetInt(x->m_Value.PeekInt());
    ApplyIntRule(result, y->m_Value.PeekInt(), m_Sites[pc + 4].m_Code);
    return true;
}

bool StackMachineRun::OperateWithConstant(int32_t pc) {
    if (m_Values.empty() || !m_Values.back().IsType(GxKivValueType::Int)) return false;
    ApplyIntRule(m_Values.back(), Operand(pc, 1).PeekInt(), m_Sites[pc + 2].m_Code);
    return true;
}

template <typename General>
bool StackMachineRun::OperateOnTopTwo(int32_t pc, O opcode, General general) {
    GxKivVariable* a = nullptr;
    GxKivVariable* b = nullptr;
    if (!TopTwo(a, b, pc)) return false;
    if (!IntOperator(*a, *b, opcode)) general(*a, *b);
    m_Values.pop_back();
    return true;
}

bool StackMachineRun::Compare(int32_t pc, O opcode) {
    return OperateOnTopTwo(pc, opcode, [opcode](GxKivVariable& a, const GxKivVariable& b) {
        bool holds = false;
        switch (opcode) {
            case O::Equal:
                holds = a.IsEqual(b);
                break;
            case O::NotEqual:
                holds = a.IsNotEqual(b);
                break;
            case O::Greater:
                holds = a.IsGreater(b);
                break;
            case O::GreaterEqual:
                holds = a.IsGreaterEqual(b);
                break;
            case O::Less:
                holds = a.IsLess(b);
                break;
            default:
                holds = a.IsLessEqual(b);
                break;
        }
        a.SetInt(holds ? 1 : 0);
    });
}

bool StackMachineRun::Arithmetic(int32_t pc, O opcode) {
    return OperateOnTopTwo(pc, opcode, [opcode](GxKivVariable& a, const GxKivVariable& b) {
        a = (a.*ValueOperationOf(opcode))(b);
    });
}

GxWString ScriptNameOf(const GxKivScript* script) {
    return script ? script->m_ScriptName : GxWString(u"*");
}

int32_t LineOf(const GxKivExecStack* execStack) {
    const GxKivExecStackElement* top = GxKivGetExecStackTop(execStack);
    return top ? top->m_Position.m_Line : 0;
}

}  // namespace

bool GxKiv::Eval_Token(GxKivVariable* result, GxKivFunctionBinder* binder, GxKivWorker* worker,
                       GxKivRunPos start, GxKivRunPos& out, bool warn) {
    GxKivExecStackElement* element = worker ? GxKivGetExecStackTop(&worker->GetExecStack()) : nullptr;
    if (!element) {
        Error(u"*", -1, u"GxKiv::Eval_Token 実行中ではないWorkerを計算しようとしました");
        SetErrorFlag();
        return false;
    }
    GxKivScriptPos& position = element->m_Position;
    if (!position.m_Entity) position.m_Entity = worker->FindScriptEntity(position.m_ScriptName);
    GxKivScriptEntity* entity = position.m_Entity;
    const GxKivScript* script = entity ? entity->GetScript() : nullptr;
    if (!script) {
        // The statement executors check this first; a caller that did not
        // gets the same report.
        Error(position.m_ScriptName, position.m_Line, u"スクリプトが見つからないので実行できません");
        SetErrorFlag();
        return false;
    }
    GxKivCompiledStatement* cached = m_CacheStatements ? m_StatementCache.Find(*script, start) : nullptr;
    return RunStatement(result, binder, *worker, *element, entity, *script, cached, start, out, warn);
}

bool GxKiv::RunStatement(GxKivVariable* result, GxKivFunctionBinder* binder, GxKivWorker& worker,
                         GxKivExecStackElement& element, GxKivScriptEntity* entity, const GxKivScript& script,
                         GxKivCompiledStatement* cached, GxKivRunPos start, GxKivRunPos& out, bool warn) {
    // The list of the element's last statement goes back first: the same
    // statement may run again.
    element.ReturnOpcodes();
    element.m_OpcodePos = 0;
    worker.GetValueStack().clear();

    int32_t ran = 0;
    if (cached && cached->CanLend()) {
        // The element's own list would otherwise stand for this statement.
        if (!element.m_OpcodeList.empty()) RecycleOpcodes(element.m_OpcodeList);
        out = cached->m_End;
        if (cached->m_SetsBreakpoint) SetBreakpointFlag();
        ran = StackMachineRun(*this, binder, worker, entity, warn).RunKept(*cached);
    } else {
        // Emptied, not freed: the list is rebuilt for every statement.
        RecycleOpcodes(element.m_OpcodeList);
        element.m_OpcodeList.reserve(16);
        // Whether this statement holds a breakpoint, for its later runs.
        const bool breakpointBefore = m_BreakpointFlag;
        m_BreakpointFlag = false;
        const bool compiled = script.Phase_Expr(element.m_OpcodeList, start, out, 0);
        const bool setsBreakpoint = m_BreakpointFlag;
        m_BreakpointFlag = breakpointBefore || setsBreakpoint;
        if (!compiled) {
            SetErrorFlag();
            return false;
        }
        // A statement another element is running (a call of itself) keeps
        // its list; this run uses its own.
        if (cached && !cached->m_Compiled) element.LendCompiledOpcodes(*cached, out, setsBreakpoint);
        ran = StackMachineRun(*this, binder, worker, entity, warn).Run();
    }
    if (ran != 1) {
        SetErrorFlag();
        return false;
    }
    if (result) {
        const std::vector<GxKivVariable>& values = worker.GetValueStack();
        if (values.size() == 1) {
            *result = values.front();
        } else {
            result->Clear();
        }
    }
    return true;
}

GxKivCompiledStatement* GxKiv::FindKeptStep(const GxKivScript& script, const GxKivRunPos& at,
                                            const GxKivExecStackElement& element, bool& warn) {
    if (!m_CacheStatements) return nullptr;
    bool warns = true;
    GxKivCompiledStatement* to = m_StatementCache.StepFrom(script, at, script.m_Lines.Stamp(), warns);
    // The element gives back the list it holds before it runs the next one.
    if (!to || !to->m_Compiled || (to->m_Borrower && to->m_Borrower != &element)) return nullptr;
    warn = warns;
    return to;
}

int32_t GxKiv::RunKeptStepFrom(GxKivFunctionBinder* binder, GxKivWorker& worker, GxKivExecStackElement& frame,
                               const GxKivScript& script) {
    GxKivScriptPos& position = frame.m_Position;
    bool warn = true;
    GxKivCompiledStatement* kept = FindKeptStep(script, position, frame, warn);
    if (!kept) return -1;
    // RunStatement's steps for a statement that can lend its list, in one piece.
    frame.ReturnOpcodes();
    if (!kept->CanLend()) {
        return RunStatement(nullptr, binder, worker, frame, position.m_Entity, script, kept, kept->m_Start,
                            position, warn)
                   ? 1
                   : 0;
    }
    frame.m_OpcodePos = 0;
    worker.GetValueStack().clear();
    if (!frame.m_OpcodeList.empty()) RecycleOpcodes(frame.m_OpcodeList);
    position.m_Line = kept->m_End.m_Line;
    position.m_Pos = kept->m_End.m_Pos;
    if (kept->m_SetsBreakpoint) SetBreakpointFlag();
    if (StackMachineRun(*this, binder, worker, position.m_Entity, warn).RunKeptOn(frame, *kept) == 1)
        return 1;
    SetErrorFlag();
    return 0;
}

void GxKiv::KeepStep(const GxKivScript& script, const GxKivRunPos& from, const GxKivRunPos& start,
                     bool warn) {
    if (!m_CacheStatements) return;
    GxKivCompiledStatement* source = m_StatementCache.Find(script, from);
    GxKivCompiledStatement* target = source ? m_StatementCache.Find(script, start) : nullptr;
    if (target) m_StatementCache.KeepStep(*source, *target, script.m_Lines.Stamp(), warn);
}

int32_t GxKiv::Exec_Opcode(GxKivFunctionBinder* binder, GxKivWorker* worker, GxKivScriptEntity* entity,
                           bool warn) {
    if (!worker) {
        ReportExecError(u"Exec_Opcode ExecStackとValueStackが指定されていません", nullptr, -1, nullptr);
        return 0;
    }
    return StackMachineRun(*this, binder, *worker, entity, warn).Run();
}

GxKiv::BuiltinCallRoom& GxKiv::EnterBuiltinCall() {
    if (m_CallDepth == m_CallRooms.size()) m_CallRooms.push_back(std::make_unique<BuiltinCallRoom>());
    return *m_CallRooms[m_CallDepth++];
}

void GxKiv::LeaveBuiltinCall() {
    if (m_CallDepth > 0) --m_CallDepth;
}

void GxKiv::RecycleOpcodes(GxKivOpcodeList& list) {
    // The old items become the spare list, whose texts the next compile takes
    // in list order: a statement that runs again finds each name in place.
    // What the spare list held before (items already taken, now Null, and
    // texts nobody took) goes.
    std::swap(list, m_SpareOpcodes);
    list.clear();
    m_SpareOpcodeCursor = 0;
}

void GxKiv::AppendOpcodeText(GxKivOpcodeList& list, GxWStringView text) {
    while (m_SpareOpcodeCursor < m_SpareOpcodes.size()) {
        GxKivVariable& spare = m_SpareOpcodes[m_SpareOpcodeCursor++];
        if (!spare.IsType(GxKivValueType::Str)) continue;
        GxKivVariable& item = list.emplace_back(std::move(spare));
        // SetStr also cuts a text at a NUL, which never compares equal here.
        if (item.GetText() != text) item.SetStr(text);
        return;
    }
    list.emplace_back().SetStr(text);
}

bool GxKiv::Exec_PushStack(std::vector<GxKivVariable>& valueStack, const GxKivVariable& value,
                           const GxKivScript* script, int32_t pc) {
    if (value.IsType(GxKivValueType::Opcode)) {
        ReportExecError(u"Exec_PushStack 計算スタックに積むパラメータが不足しています", script, pc, nullptr);
        return false;
    }
    valueStack.push_back(value);
    return true;
}

void GxKiv::ReportExecError(GxWStringView message, const GxKivScript* script, int32_t pc,
                            const GxKivExecStack* execStack) {
    Error(ScriptNameOf(script), LineOf(execStack), u"%s[pc=%d]", message, pc);
}

void GxKiv::ReportExecWarning(GxWStringView message, const GxKivScript* script, int32_t pc,
                              const GxKivExecStack* execStack) {
    Warning(ScriptNameOf(script), LineOf(execStack), u"%s[pc=%d]", message, pc);
}

void GxKiv::ReportBuiltinError(GxWStringView name, const GxKivScript* script,
                               const GxKivExecStack* execStack) {
    Error(ScriptNameOf(script), LineOf(execStack), u"%s[builtin:%s]",
          u"関数実行時にエラーが発生したので停止します", name);
}
