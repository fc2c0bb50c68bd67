// The base of every data table read from a tab-separated text file:
//   GxDBBase        - name map, maximum ID, file name, the shared row loader
//   GxDBTable       - a table's records (made a chunk at a time, db_record_chunks.h)
//                     and its column layout
//   GxDBColumn      - one column: name, type code, repeat count, field accessor
//   GxDBTableLayout - the columns, capacity and messages of one table
// The engine's nine tables are in db_engine_tables.h; the game module's tables
// use the same base.
//
// GxDBBase by file: db_base.cpp (records, columns, names and lookups),
// db_load.cpp (Load: reading a table file row by row).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <type_traits>
#include <vector>

#include "core/db_record_chunks.h"
#include "platform/sys/wide_string.h"

// Column types as GetColumnType reports them; the three numeric codes are the
// value tags of the typed content stream, so callers can copy fields into it.
enum GxDBColumnType : int32_t {
    kGxDBColumnNone = 0,
    kGxDBColumnInt = 5,
    kGxDBColumnUInt = 6,
    kGxDBColumnFloat = 9,
    kGxDBColumnString = 25,
    kGxDBColumnNameRef = 56,
    kGxDBColumnColor = 255,
};

// Every record type derives from this empty base so that GxDBBase can hand
// out the records of any table.
struct GxDBRecord {};

// A cell naming a row of another table. The loader stores the name; the ID
// stays 0 ("none") until the owner of both tables resolves it.
struct DBNameRef {
    GxWString Name;
    int32_t ID = 0;
};

// A colour cell, 0xAARRGGBB as the file writes it.
struct GxDBColor {
    uint32_t m_ARGB = 0;

    float Red() const { return Channel(16); }
    float Green() const { return Channel(8); }
    float Blue() const { return Channel(0); }
    float Alpha() const { return Channel(24); }

private:
    float Channel(int shift) const { return static_cast<float>((m_ARGB >> shift) & 0xFFu) / 255.0f; }
};

struct GxDBColumn {
    const GxWChar* m_Name;
    int32_t m_Type;
    int32_t m_Repeat;                      // elements of an array column; 0 for a single field
    void* (*m_Field)(GxDBRecord& record);  // the column's (first) field in a record
};

namespace gx_db_detail {
template <class T>
struct FieldType;
template <>
struct FieldType<int32_t> {
    static constexpr int32_t kType = kGxDBColumnInt;
};
template <>
struct FieldType<uint32_t> {
    static constexpr int32_t kType = kGxDBColumnUInt;
};
template <>
struct FieldType<float> {
    static constexpr int32_t kType = kGxDBColumnFloat;
};
template <>
struct FieldType<GxWString> {
    static constexpr int32_t kType = kGxDBColumnString;
};
template <>
struct FieldType<DBNameRef> {
    static constexpr int32_t kType = kGxDBColumnNameRef;
};
template <>
struct FieldType<GxDBColor> {
    static constexpr int32_t kType = kGxDBColumnColor;
};

template <class M>
struct Member;
template <class R, class T>
struct Member<T R::*> {
    using Record = R;
    using Element = T;
    static constexpr int32_t kRepeat = 0;
};
template <class R, class T, size_t N>
struct Member<T (R::*)[N]> {
    using Record = R;
    using Element = T;
    static constexpr int32_t kRepeat = static_cast<int32_t>(N);
};
}  // namespace gx_db_detail

// The type and repeat count come from the member itself, so a column can not
// disagree with the field it writes.
template <auto member>
constexpr GxDBColumn GxDBMakeColumn(const GxWChar* name) {
    using M = gx_db_detail::Member<decltype(member)>;
    static_assert(std::is_base_of_v<GxDBRecord, typename M::Record>);
    return GxDBColumn{
        name, gx_db_detail::FieldType<typename M::Element>::kType, M::kRepeat,
        [](GxDBRecord& record) -> void* { return &(static_cast<typename M::Record&>(record).*member); }};
}

// The column is named after the record member, which carries the column's name.
#define GX_DB_COLUMN(Record, member) GxDBMakeColumn<&Record::member>(u"" #member)

// Where one cell of a row goes: a column and the element of an array column.
struct GxDBCellPlace {
    int16_t m_Column;
    int16_t m_Element;
};

struct GxDBTableLayout {
    std::span<const GxDBColumn> m_Columns;  // column 0 is ID
    int32_t m_Capacity;
    int32_t m_NameColumn;               // column registered in the name map, -1 for none
    const GxWChar* m_RangeErrorFormat;  // "<table>/ID out of range[%s/%d]\n"
    // Empty when the cells follow the columns (an array column's elements in
    // turn); else the place of every cell after the ID, for files that
    // interleave the elements of two array columns.
    std::span<const GxDBCellPlace> m_CellOrder = {};

    // Cells a row is cut into: an array column takes one cell per element.
    constexpr int32_t CellsPerRow() const {
        int32_t cells = 0;
        for (const GxDBColumn& column : m_Columns) cells += column.m_Repeat > 0 ? column.m_Repeat : 1;
        return cells;
    }
};

class GxDBBase {
public:
    GxDBBase() = default;
    virtual ~GxDBBase() = default;
    GxDBBase(const GxDBBase&) = delete;
    GxDBBase& operator=(const GxDBBase&) = delete;

    // Null for an ID outside 0..capacity-1: IDs come from data files and
    // scripts, so every caller checks.
    virtual GxDBRecord* GetRecord(int32_t id) = 0;
    // Record id if it has been stored or asked for, else null: the records
    // never reached are empty and hold no memory, and loops over a whole
    // table that skip empty records read through this to keep it so.
    virtual GxDBRecord* PeekRecord(int32_t id) = 0;
    virtual int32_t GetMaxID() const = 0;
    virtual int32_t GetColumnCount() const = 0;
    virtual int32_t GetRecordCapacity() const = 0;
    virtual bool Load(const GxWChar* path) = 0;
    // Null for "ID", for a name that is not a column and for an ID outside the table.
    virtual void* GetFieldAddress(int32_t id, const GxWChar* column) = 0;
    virtual int32_t GetColumnIndex(const GxWChar* column) const = 0;
    virtual int32_t GetColumnType(const GxWChar* column) const = 0;
    virtual int32_t GetColumnRepeat(const GxWChar* column) const = 0;

    virtual int32_t FindIDByName(const GxWString& name, int32_t defaultId) const;
    virtual int32_t FindIDByNameCStr(const GxWChar* name, int32_t defaultId) const;
    virtual bool HasNameError() const { return m_NameError != 0; }
    virtual GxWString GetFileName() const { return m_FileName; }
    virtual bool AddNameMap(const GxWString& name, int32_t id);
    // The latest Load met a line it could not read: stray control bytes, an
    // ID cell that is no whole number, or an ID outside the table. Each such
    // line is skipped and reported in the error log with the file and line;
    // the rows after it are read. Such a file is damaged even when Load gave
    // true.
    bool WasLastLoadDamaged() const { return m_LastLoadDamaged; }
    // Rows the latest Load stored.
    int32_t GetLastLoadRowCount() const { return m_LastLoadRows; }

protected:
    // The load shared by every table; see db_load.cpp.
    bool LoadRows(const GxWChar* path, const GxDBTableLayout& layout);
    // Writes a row into a record: the ID, then every column from its cells
    // (exactly CellsPerRow of them, cell 0 being the ID's), so a row replaces
    // the whole previous content of the record.
    static void StoreRow(GxDBRecord& record, const GxDBTableLayout& layout, int32_t id,
                         const std::vector<GxWString>& cells);

    void ReportDamagedRow(int32_t lineNumber);
    static int32_t FindColumn(const GxDBTableLayout& layout, const GxWChar* column);
    void* FieldAddress(const GxDBTableLayout& layout, int32_t id, const GxWChar* column);
    // The table's out-of-range message for an ID a caller asked for.
    void ReportBadID(const GxDBTableLayout& layout, int32_t id) const;

    int32_t m_MaxID = -1;
    std::map<GxWString, int32_t> m_NameMap;
    GxWString m_FileName;
    uint8_t m_NameError = 0;
    bool m_LastLoadDamaged = false;
    int32_t m_LastLoadRows = 0;
};

template <class Record, int32_t Capacity>
class GxDBTable : public GxDBBase {
    static_assert(std::is_base_of_v<GxDBRecord, Record>);

public:
    using RecordType = Record;
    static constexpr int32_t kCapacity = Capacity;

    explicit GxDBTable(const GxDBTableLayout& layout) : m_Layout(&layout) {}

    Record* GetRecord(int32_t id) override { return IsValidID(id) ? &m_Records.Get(id) : nullptr; }
    const Record* GetRecord(int32_t id) const { return IsValidID(id) ? &m_Records.Get(id) : nullptr; }
    Record* PeekRecord(int32_t id) override { return IsValidID(id) ? m_Records.Find(id) : nullptr; }
    const Record* PeekRecord(int32_t id) const { return IsValidID(id) ? m_Records.Find(id) : nullptr; }
    int32_t GetMaxID() const override { return m_MaxID; }
    int32_t GetColumnCount() const override { return static_cast<int32_t>(m_Layout->m_Columns.size()); }
    int32_t GetRecordCapacity() const override { return Capacity; }
    bool Load(const GxWChar* path) override { return LoadRows(path, *m_Layout); }
    void* GetFieldAddress(int32_t id, const GxWChar* column) override {
        return FieldAddress(*m_Layout, id, column);
    }
    int32_t GetColumnIndex(const GxWChar* column) const override { return FindColumn(*m_Layout, column); }
    int32_t GetColumnType(const GxWChar* column) const override {
        int32_t index = FindColumn(*m_Layout, column);
        return index < 0 ? kGxDBColumnNone : m_Layout->m_Columns[index].m_Type;
    }
    int32_t GetColumnRepeat(const GxWChar* column) const override {
        int32_t index = FindColumn(*m_Layout, column);
        return index < 0 ? 0 : m_Layout->m_Columns[index].m_Repeat;
    }

    // Row id; for an ID outside the table, row 0 (the empty "none" row) and
    // an error. IDs reach the tables from saves and scripts, so readers that
    // must not fail use this.
    const Record& GetRow(int32_t id) const {
        if (IsValidID(id)) return m_Records.Get(id);
        ReportBadID(*m_Layout, id);
        return m_Records.Get(0);
    }
    Record& GetRow(int32_t id) {
        return const_cast<Record&>(static_cast<const GxDBTable&>(*this).GetRow(id));
    }

    const GxDBTableLayout& GetLayout() const { return *m_Layout; }
    static constexpr bool IsValidID(int32_t id) { return id >= 0 && id < Capacity; }
    // Chunks of records made so far; the rest of the table takes no memory.
    int32_t GetMadeChunkCount() const { return m_Records.MadeChunkCount(); }

private:
    const GxDBTableLayout* m_Layout;
    // Records never move: code may keep a pointer to a record for the whole run.
    GxDBRecordChunks<Record, Capacity> m_Records;
};
