// GxLruStore: things put aside for reuse, each under a key with its size in
// bytes, kept while their total stays within a capacity. Past it the least
// recently stored go first. What leaves the store is handed back to the
// caller, who frees it: the store knows nothing of devices or files. Not
// locked: its owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class GxLruStore {
public:
    explicit GxLruStore(uint64_t capacity = 0) : m_Capacity(capacity) {}

    uint64_t GetCapacity() const { return m_Capacity; }
    uint64_t GetBytes() const { return m_Bytes; }
    size_t GetCount() const { return m_Entries.size(); }

    // The entries that no longer fit the new capacity, oldest first.
    [[nodiscard]] std::vector<Value> SetCapacity(uint64_t capacity) {
        m_Capacity = capacity;
        std::vector<Value> out;
        Trim(out);
        return out;
    }

    // Stores the value under the key as the most recent. Returned: the entry
    // the key held before, then the oldest ones while the total is over the
    // capacity; a value larger than the whole capacity (any value, when the
    // capacity is 0) comes back at once.
    [[nodiscard]] std::vector<Value> Put(const Key& key, Value value, uint64_t bytes) {
        std::vector<Value> out;
        if (std::optional<Value> old = Take(key)) out.push_back(std::move(*old));
        if (m_Capacity == 0 || bytes > m_Capacity) {
            out.push_back(std::move(value));
            return out;
        }
        m_Entries.push_front(Entry{key, std::move(value), bytes});
        m_Index[key] = m_Entries.begin();
        m_Bytes += bytes;
        Trim(out);
        return out;
    }

    // Whether the key is stored (its place in the order unchanged).
    bool Has(const Key& key) const { return m_Index.count(key) != 0; }

    // The value under the key, taken out of the store; none when absent.
    std::optional<Value> Take(const Key& key) {
        auto found = m_Index.find(key);
        if (found == m_Index.end()) return std::nullopt;
        auto entry = found->second;
        m_Index.erase(found);
        std::optional<Value> value(std::move(entry->value));
        m_Bytes -= entry->bytes;
        m_Entries.erase(entry);
        return value;
    }

    // Everything, oldest first; the store is left empty.
    [[nodiscard]] std::vector<Value> TakeAll() {
        std::vector<Value> out;
        while (!m_Entries.empty()) PopOldest(out);
        return out;
    }

private:
    struct Entry {
        Key key;
        Value value;
        uint64_t bytes;
    };

    void PopOldest(std::vector<Value>& out) {
        Entry& oldest = m_Entries.back();
        m_Index.erase(oldest.key);
        m_Bytes -= oldest.bytes;
        out.push_back(std::move(oldest.value));
        m_Entries.pop_back();
    }

    void Trim(std::vector<Value>& out) {
        while (m_Bytes > m_Capacity) PopOldest(out);
    }

    uint64_t m_Capacity;
    uint64_t m_Bytes = 0;
    std::list<Entry> m_Entries;  // the most recent first
    std::map<Key, typename std::list<Entry>::iterator> m_Index;
};
