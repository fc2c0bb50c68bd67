/*
 * Answers name and column lookups for the tables built on GxDBBase. AddNameMap fills m_NameMap,
 * which both FindIDByName forms read, and FindColumn turns a column name into the index that
 * FieldAddress uses to reach a record's field.
 */
#include "core/db_base.h"

#include "foundation/log.h"

int32_t GxDBBase::FindIDByName(const GxWString& name, int32_t defaultId) const {
    if (name.empty()) return defaultId;
    auto found = m_NameMap.find(name);
    return found == m_NameMap.end() ? defaultId : found->second;
}

int32_t GxDBBase::FindIDByNameCStr(const GxWChar* name, int32_t defaultId) const {
    if (name == nullptr) return defaultId;
    return FindIDByName(GxWString(name), defaultId);
}

// An empty name gives false without setting m_NameError, while a duplicate gives false and sets
// it. With "A" registered for 3 and then for 7, lookups still give 3.
bool GxDBBase::AddNameMap(const GxWString& name, int32_t id) {
    if (name.empty()) return false;
    if (m_NameMap.emplace(name, id).second) return true;
    // The first registration stays; the row itself is still stored under its ID.
    GxPrintError(
        u"GxDBBase::AddNameMap/同じ名前キーがあるようです。テーブルを確認してください "
        u"(File:%s/Name:%s/ID=%d)\n",
        m_FileName, name, id);
    m_NameError = 1;
    return false;
}

int32_t GxDBBase::FindColumn(const GxDBTableLayout& layout, const GxWChar* column) {
    if (column == nullptr) return -1;
    GxWStringView wanted(column);
    for (size_t i = 0; i < layout.m_Columns.size(); ++i) {
        if (wanted == layout.m_Columns[i].m_Name) return static_cast<int32_t>(i);
    }
    return -1;
}

void* GxDBBase::FieldAddress(const GxDBTableLayout& layout, int32_t id, const GxWChar* column) {
    int32_t index = FindColumn(layout, column);
    // Column 0 is the ID, which callers never address as a field.
    if (index <= 0) return nullptr;
    // GetRecord, unlike PeekRecord, also yields a valid row that was not stored yet.
    GxDBRecord* record = GetRecord(id);
    if (record == nullptr) return nullptr;
    return layout.m_Columns[index].m_Field(*record);
}

void GxDBBase::ReportBadID(const GxDBTableLayout& layout, int32_t id) const {
    GxPrintError(layout.m_RangeErrorFormat, m_FileName, id);
}
