// GxKivVariable: the one value type of the script language, and
// GxKivDumpVariable, the text of a value in the variable dumps.
//
// Its conversions and operators are the arithmetic, comparison and text rules
// of every script: the stack machine computes with them and every built-in
// reads its arguments and writes its result through them.
//
// GxKivVariable by file: value.cpp (construction, access, conversions),
// value_ops.cpp (operators), value_io.cpp (saved and loaded); value_dump.cpp
// holds GxKivDumpVariable.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/kiv_codes.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxKivVariable {
public:
    // Arrays that a script grows by index stop at this many elements; a larger
    // index is refused instead of allocating gigabytes for one typo.
    static constexpr int64_t kMaxArrayElements = 16 * 1024 * 1024;
    // Arrays nest; saving and loading follow them this many levels down (the
    // outermost value is level 0) and no further, so a stored value never
    // recurses without bound and whatever one side writes the other reads.
    static constexpr int32_t kMaxNestingDepth = 1024;

    GxKivVariable() = default;
    GxKivVariable(const GxKivVariable& other) {
        if (other.OwnsPayload()) {
            Assign(other);
        } else {
            m_Value = other.m_Value;
            m_ValueType = other.m_ValueType;
        }
    }
    GxKivVariable(GxKivVariable&& other) noexcept { TakeFrom(other); }
    GxKivVariable& operator=(const GxKivVariable& other) {
        // Numbers and other values without an owned payload copy inline.
        if (!OwnsPayload() && !other.OwnsPayload()) {
            m_Value = other.m_Value;
            m_ValueType = other.m_ValueType;
            return *this;
        }
        Assign(other);
        return *this;
    }
    GxKivVariable& operator=(GxKivVariable&& other) noexcept {
        if (this != &other) {
            // The source may be one of this value's elements: take it out
            // before clearing this value destroys it.
            GxKivVariable taken;
            taken.TakeFrom(other);
            Clear();
            TakeFrom(taken);
        }
        return *this;
    }
    ~GxKivVariable() { Clear(); }

    // Deep copy: texts and arrays (with all their elements) are duplicated.
    void Assign(const GxKivVariable& source);
    // The stack machine creates and drops values for every operation: the
    // cases without an owned payload stay inline.
    void Clear() {
        if (OwnsPayload()) {
            ReleasePayload();
        } else {
            m_Value.bits = 0;
            m_ValueType = static_cast<uint32_t>(GxKivValueType::Null);
        }
    }

    void SetInt(int64_t value) {
        Clear();
        m_Value.bits = value;
        SetType(GxKivValueType::Int);
    }
    void SetFloat(double value);
    void SetStr(GxWStringView text);  // the text up to its first NUL
    void SetOpcode(int32_t opcode) {
        Clear();
        m_Value.bits = opcode;
        SetType(GxKivValueType::Opcode);
    }
    // Only loading creates a reference; the runtime carries it unchanged.
    void SetRefVar(GxWStringView name);
    // The bare type code with a zero payload, as a load keeps a code it does
    // not know. Codes that own a payload (Str, RefVar, Array) give Null.
    void SetOtherType(uint32_t type);
    // A fresh Array of count Null elements. A count below 0 or above the limit
    // is refused: false, and the value is unchanged.
    bool MakeArray(int64_t count);
    // Resizes an Array in place (new elements Null); any other value becomes a
    // fresh Array. Refuses counts as MakeArray does.
    bool SetArraySize(int64_t count);
    // Makes this value an Array of the last `count` values of the list, in
    // their order, and drops them from the list; an Array keeps its room.
    // Refuses (false, nothing changed) a count below 0, above the element
    // limit or above the list's size.
    bool TakeArrayFrom(std::vector<GxKivVariable>& values, int64_t count);
    // Whether TakeArrayFrom takes that many of the values.
    static bool CanTakeArrayFrom(const std::vector<GxKivVariable>& values, int64_t count) {
        return count >= 0 && count <= kMaxArrayElements && static_cast<uint64_t>(count) <= values.size();
    }

    uint32_t GetValueType() const { return m_ValueType; }
    bool IsType(GxKivValueType type) const { return m_ValueType == static_cast<uint32_t>(type); }
    bool IsNull() const { return IsType(GxKivValueType::Null); }

    int64_t ToInt64() const;
    int32_t ToInt() const;
    double ToFloat() const;
    GxWString ToStr() const;

    // The text of a Str or RefVar as stored (empty for other types).
    const GxWString& GetText() const { return HasText() ? *m_Value.text : NoText(); }
    int32_t GetStrLength() const;
    // The integer of an Int as stored, without a conversion: for the stack
    // machine, which has tested the type first.
    int64_t PeekInt() const { return m_Value.bits; }
    int32_t GetOpcode() const {
        return IsType(GxKivValueType::Opcode) ? static_cast<int32_t>(m_Value.bits) : 0;
    }
    int32_t GetArraySize() const {
        return IsType(GxKivValueType::Array) ? static_cast<int32_t>(m_Value.elements->size()) : 0;
    }
    // The elements of an Array (empty for other types), read without growing.
    const std::vector<GxKivVariable>& GetElements() const;

    // Index -1 is the value itself. A negative index, a value that is not an
    // Array or an index at or past the element limit give null. Reading past
    // the end grows the Array. The pointer is valid until the Array changes.
    GxKivVariable* GetElement(int64_t index) {
        // An element that is there is found inline; the rest grows or refuses.
        if (IsType(GxKivValueType::Array) && index >= 0 &&
            static_cast<uint64_t>(index) < m_Value.elements->size()) {
            return &(*m_Value.elements)[static_cast<size_t>(index)];
        }
        return GetElementOther(index);
    }
    // Index -1 assigns the whole value. Otherwise the value becomes (or grows
    // as) an Array holding index + 1 elements and the element is assigned.
    // Null for an index below -1 or at or past the element limit.
    GxKivVariable* SetElement(const GxKivVariable& value, int64_t index);

    // Two-operand operators. The Float rule applies when either operand is a
    // Float, else the integer rule (integers wrap). A zero divisor gives Null.
    GxKivVariable Add(const GxKivVariable& b) const;
    GxKivVariable Sub(const GxKivVariable& b) const;
    GxKivVariable Mul(const GxKivVariable& b) const;
    GxKivVariable Div(const GxKivVariable& b) const;
    GxKivVariable Mod(const GxKivVariable& b) const;
    GxKivVariable Concat(const GxKivVariable& b) const;
    GxKivVariable BitAnd(const GxKivVariable& b) const;
    GxKivVariable BitOr(const GxKivVariable& b) const;
    GxKivVariable BitXor(const GxKivVariable& b) const;
    GxKivVariable ShiftLeft(const GxKivVariable& b) const;
    GxKivVariable ShiftRight(const GxKivVariable& b) const;
    void AddAssign(const GxKivVariable& b);
    void SubAssign(const GxKivVariable& b);
    void MulAssign(const GxKivVariable& b);
    void DivAssign(const GxKivVariable& b);
    void ModAssign(const GxKivVariable& b);
    void ConcatAssign(const GxKivVariable& b);
    void BitAndAssign(const GxKivVariable& b);
    void BitOrAssign(const GxKivVariable& b);
    void BitXorAssign(const GxKivVariable& b);

    // One-operand operators, in place.
    void Negate();
    void BitNot();
    void LogicalNot();

    bool IsEqual(const GxKivVariable& b) const;
    bool IsNotEqual(const GxKivVariable& b) const;
    bool IsLess(const GxKivVariable& b) const;
    bool IsGreater(const GxKivVariable& b) const;
    bool IsLessEqual(const GxKivVariable& b) const;
    bool IsGreaterEqual(const GxKivVariable& b) const;

    // An array nested kMaxNestingDepth levels down is stored as Null: the
    // stream stays whole, the rest of the value is kept, and Save reports the
    // cut with false (the callers report it to the script; see
    // GxKivVariableTable::Save).
    bool Save(GxContentWriterBase& writer) const;
    // Whether arrays inside this value nest more than `levels` deep (an array at
    // level `levels`, the outermost value being level 0); it looks no deeper.
    bool NestsDeeperThan(int32_t levels) const;
    // A stored array nested kMaxNestingDepth levels down (a hostile or damaged
    // stream) is passed over to its end and read as an empty array, so the
    // records after it still read in step; the load then reports false.
    bool Load(GxContentReaderBase& reader);

private:
    GxKivVariable* GetElementOther(int64_t index);
    bool SaveAt(GxContentWriterBase& writer, int32_t depth) const;
    bool LoadAt(GxContentReaderBase& reader, int32_t depth);
    bool HasText() const { return IsType(GxKivValueType::Str) || IsType(GxKivValueType::RefVar); }
    double FloatPayload() const;
    void SetType(GxKivValueType type) { m_ValueType = static_cast<uint32_t>(type); }
    // Hands the payload over to this (Null) value and leaves the source Null.
    void TakeFrom(GxKivVariable& source) {
        m_Value = source.m_Value;
        m_ValueType = source.m_ValueType;
        source.m_Value.bits = 0;
        source.m_ValueType = static_cast<uint32_t>(GxKivValueType::Null);
    }
    static const GxWString& NoText();
    bool OwnsPayload() const { return HasText() || IsType(GxKivValueType::Array); }
    // Clear for a value with an owned payload.
    void ReleasePayload();
    // Arrays may nest as deep as a script builds them (a = [a] in a loop), so
    // their elements are copied and freed from work lists, never by
    // recursion, which would run out of stack.
    static std::vector<GxKivVariable>* CopyElements(const std::vector<GxKivVariable>& source);
    static void DeleteElements(std::vector<GxKivVariable>* elements);

    // Eight bytes read by the type code: the integer of an Int or Opcode, the
    // IEEE bit pattern of a Float, the owned text of a Str or RefVar, the
    // owned elements of an Array. Keeping a value this small keeps arrays and
    // the value stack compact.
    union Payload {
        int64_t bits;
        GxWString* text;
        std::vector<GxKivVariable>* elements;
    };
    Payload m_Value{0};
    uint32_t m_ValueType = static_cast<uint32_t>(GxKivValueType::Null);
};

// Appends the dump text of a value: two spaces per indent level, "$" and the
// name when one is given, then the value by type; an Array lists its elements
// one level deeper, each named by its bracketed index.
void GxKivDumpVariable(GxWString& out, const GxKivVariable& value, const GxWString* name, int32_t indent);
