#include "script/value.h"

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

#include "script/number_text.h"

namespace {

const GxWString kNoText;
const std::vector<GxKivVariable> kNoElements;

// The texts of values are made and dropped all the time: every push of a text
// literal, every text argument of a built-in. Each thread keeps a few dropped
// texts with their buffers for the next ones, so that a running script does
// not go to the heap for them.
class TextPool {
public:
    constexpr TextPool() = default;
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    GxWString* Take(GxWStringView text) {
        if (m_Count == 0) return new GxWString(text);
        GxWString* kept = m_Free[--m_Count];
        kept->assign(text);
        return kept;
    }
    void Give(GxWString* text) {
        if (m_Count == kKept || text->capacity() > kLongestKept) {
            delete text;
            return;
        }
        text->clear();
        m_Free[m_Count++] = text;
    }

private:
    static constexpr size_t kKept = 32;
    static constexpr size_t kLongestKept = 256;  // longer buffers go back to the heap
    GxWString* m_Free[kKept] = {};
    size_t m_Count = 0;
};

// Values may outlive their thread's pool (statics dropped at exit): from then
// on their texts go straight to the heap.
thread_local bool t_TextPoolGone = false;
thread_local TextPool t_TextPool;

TextPool::~TextPool() {
    t_TextPoolGone = true;
    while (m_Count > 0) delete m_Free[--m_Count];
}

GxWString* NewText(GxWStringView text) {
    return t_TextPoolGone ? new GxWString(text) : t_TextPool.Take(text);
}

void DeleteText(GxWString* text) {
    if (t_TextPoolGone) {
        delete text;
    } else {
        t_TextPool.Give(text);
    }
}

}  // namespace

void GxKivVariable::Assign(const GxKivVariable& source) {
    if (this == &source) return;
    if (!source.OwnsPayload()) {
        // Read before clearing, as below.
        const Payload value = source.m_Value;
        const uint32_t type = source.m_ValueType;
        Clear();
        m_Value = value;
        m_ValueType = type;
        return;
    }
    // A value without a payload of its own (as every new value on the stack
    // machine's stack) takes a copy of a text at once.
    if (!OwnsPayload() && source.HasText()) {
        m_Value.text = NewText(*source.m_Value.text);
        m_ValueType = source.m_ValueType;
        return;
    }
    // Copy before clearing: the source may be one of this value's elements.
    GxKivVariable copy;
    if (source.HasText()) {
        copy.m_Value.text = NewText(*source.m_Value.text);
    } else if (source.IsType(GxKivValueType::Array)) {
        copy.m_Value.elements = CopyElements(*source.m_Value.elements);
    } else {
        copy.m_Value.bits = source.m_Value.bits;
    }
    copy.m_ValueType = source.m_ValueType;
    *this = std::move(copy);
}

void GxKivVariable::ReleasePayload() {
    // Detached first, so that destroying the payload never meets a half-cleared value.
    Payload old = m_Value;
    const bool text = HasText();
    const bool array = IsType(GxKivValueType::Array);
    m_Value.bits = 0;
    m_ValueType = static_cast<uint32_t>(GxKivValueType::Null);
    if (text) DeleteText(old.text);
    if (array) DeleteElements(old.elements);
}

std::vector<GxKivVariable>* GxKivVariable::CopyElements(const std::vector<GxKivVariable>& source) {
    using Elements = std::vector<GxKivVariable>;
    auto* root = new Elements();
    // Arrays made empty and still to fill, each with the array it copies.
    std::vector<std::pair<Elements*, const Elements*>> pending{{root, &source}};
    while (!pending.empty()) {
        const auto [to, from] = pending.back();
        pending.pop_back();
        to->reserve(from->size());
        for (const GxKivVariable& element : *from) {
            GxKivVariable& copy = to->emplace_back();
            if (element.IsType(GxKivValueType::Array)) {
                copy.m_Value.elements = new Elements();
                copy.SetType(GxKivValueType::Array);
                pending.emplace_back(copy.m_Value.elements, element.m_Value.elements);
            } else {
                copy = element;  // a text or an inline value: no deeper copy
            }
        }
    }
    return root;
}

void GxKivVariable::DeleteElements(std::vector<GxKivVariable>* elements) {
    // Each array's nested arrays are detached onto the list before it goes,
    // so deleting it frees only texts and inline values.
    std::vector<std::vector<GxKivVariable>*> pending{elements};
    while (!pending.empty()) {
        std::vector<GxKivVariable>* list = pending.back();
        pending.pop_back();
        for (GxKivVariable& element : *list) {
            if (!element.IsType(GxKivValueType::Array)) continue;
            pending.push_back(element.m_Value.elements);
            element.m_Value.bits = 0;
            element.SetType(GxKivValueType::Null);
        }
        delete list;
    }
}

const GxWString& GxKivVariable::NoText() {
    return kNoText;
}

const std::vector<GxKivVariable>& GxKivVariable::GetElements() const {
    return IsType(GxKivValueType::Array) ? *m_Value.elements : kNoElements;
}

void GxKivVariable::SetFloat(double value) {
    Clear();
    m_Value.bits = std::bit_cast<int64_t>(value);
    SetType(GxKivValueType::Float);
}

void GxKivVariable::SetStr(GxWStringView text) {
    const GxWStringView kept = text.substr(0, text.find(u'\0'));
    if (IsType(GxKivValueType::Str)) {
        // The text keeps its buffer (assign copes with a view into itself).
        m_Value.text->assign(kept);
        return;
    }
    GxWString* copy = NewText(kept);
    Clear();
    m_Value.text = copy;
    SetType(GxKivValueType::Str);
}

void GxKivVariable::SetRefVar(GxWStringView name) {
    SetStr(name);
    SetType(GxKivValueType::RefVar);
}

void GxKivVariable::SetOtherType(uint32_t type) {
    Clear();
    // A known code would promise a payload that is not there.
    if (type == static_cast<uint32_t>(GxKivValueType::Str) ||
        type == static_cast<uint32_t>(GxKivValueType::RefVar) ||
        type == static_cast<uint32_t>(GxKivValueType::Array)) {
        return;
    }
    m_ValueType = type;
}

bool GxKivVariable::MakeArray(int64_t count) {
    if (count < 0 || count > kMaxArrayElements) return false;
    auto elements = std::make_unique<std::vector<GxKivVariable>>(static_cast<size_t>(count));
    Clear();
    m_Value.elements = elements.release();
    SetType(GxKivValueType::Array);
    return true;
}

bool GxKivVariable::SetArraySize(int64_t count) {
    if (!IsType(GxKivValueType::Array)) return MakeArray(count);
    if (count < 0 || count > kMaxArrayElements) return false;
    m_Value.elements->resize(static_cast<size_t>(count));
    return true;
}

bool GxKivVariable::TakeArrayFrom(std::vector<GxKivVariable>& values, int64_t count) {
    if (!CanTakeArrayFrom(values, count)) return false;
    if (!IsType(GxKivValueType::Array) && !MakeArray(0)) return false;
    std::vector<GxKivVariable>& elements = *m_Value.elements;
    elements.clear();
    const auto first = values.end() - static_cast<ptrdiff_t>(count);
    elements.insert(elements.end(), std::make_move_iterator(first), std::make_move_iterator(values.end()));
    values.erase(first, values.end());
    return true;
}

double GxKivVariable::FloatPayload() const {
    return std::bit_cast<double>(m_Value.bits);
}

namespace {

// Truncation towards zero; NaN and values outside the target range give the
// target's minimum, as the processor's conversion instruction does.
template <typename Int>
Int TruncateFloat(double value) {
    constexpr double kUpper = -static_cast<double>(std::numeric_limits<Int>::min());  // 2^(bits-1)
    if (!(value > -kUpper - 1.0 && value < kUpper)) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

}  // namespace

int64_t GxKivVariable::ToInt64() const {
    switch (static_cast<GxKivValueType>(m_ValueType)) {
        case GxKivValueType::Int:
            return m_Value.bits;
        case GxKivValueType::Float:
            return TruncateFloat<int64_t>(FloatPayload());
        case GxKivValueType::Str:
            return GxKivTextToInt64(*m_Value.text);
        case GxKivValueType::Array:
            return static_cast<int64_t>(m_Value.elements->size());
        default:
            return 0;
    }
}

int32_t GxKivVariable::ToInt() const {
    switch (static_cast<GxKivValueType>(m_ValueType)) {
        case GxKivValueType::Int:
            return static_cast<int32_t>(static_cast<uint32_t>(m_Value.bits));
        case GxKivValueType::Float:
            return TruncateFloat<int32_t>(FloatPayload());
        case GxKivValueType::Str:
            return GxKivTextToInt32(*m_Value.text);
        case GxKivValueType::Array:
            return static_cast<int32_t>(m_Value.elements->size());
        default:
            return 0;
    }
}

double GxKivVariable::ToFloat() const {
    switch (static_cast<GxKivValueType>(m_ValueType)) {
        case GxKivValueType::Int:
            return static_cast<double>(m_Value.bits);
        case GxKivValueType::Float:
            return FloatPayload();
        case GxKivValueType::Str:
            return GxKivTextToDouble(*m_Value.text);
        case GxKivValueType::Array:
            return static_cast<double>(m_Value.elements->size());
        default:
            return 0.0;
    }
}

GxWString GxKivVariable::ToStr() const {
    switch (static_cast<GxKivValueType>(m_ValueType)) {
        case GxKivValueType::Int:
            return GxKivInt64ToText(m_Value.bits);
        case GxKivValueType::Float:
            return GxKivDoubleToText(FloatPayload());
        case GxKivValueType::Str:
        case GxKivValueType::RefVar:
            return *m_Value.text;
        case GxKivValueType::Array:
            return GxKivInt64ToText(static_cast<int64_t>(m_Value.elements->size()));
        default:
            return GxWString();
    }
}

int32_t GxKivVariable::GetStrLength() const {
    if (IsType(GxKivValueType::Str)) return static_cast<int32_t>(m_Value.text->size());
    return static_cast<int32_t>(ToStr().size());
}

GxKivVariable* GxKivVariable::GetElementOther(int64_t index) {
    if (index == -1) return this;
    if (!IsType(GxKivValueType::Array) || index < 0 || index >= kMaxArrayElements) return nullptr;
    std::vector<GxKivVariable>& elements = *m_Value.elements;
    size_t at = static_cast<size_t>(index);
    if (at >= elements.size()) elements.resize(at + 1);
    return &elements[at];
}

GxKivVariable* GxKivVariable::SetElement(const GxKivVariable& value, int64_t index) {
    if (index == -1) {
        Assign(value);
        return this;
    }
    if (index < 0 || index >= kMaxArrayElements) return nullptr;
    // Copied first: the value may be this one or one of its elements.
    GxKivVariable copy(value);
    size_t at = static_cast<size_t>(index);
    if (!IsType(GxKivValueType::Array)) {
        MakeArray(index + 1);
    } else if (m_Value.elements->size() < at + 1) {
        m_Value.elements->resize(at + 1);
    }
    GxKivVariable& element = (*m_Value.elements)[at];
    element = std::move(copy);
    return &element;
}
