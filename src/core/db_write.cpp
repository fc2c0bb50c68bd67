/*
 * Turns the filled records of a data table into text that the row loader reads back to the same
 * values. CellPlaces settles the order of the cells once, by the same rule StoreRow uses, and both
 * the header line and every row follow it, so names and cells line up. AppendCell writes one cell
 * as the reverse of StoreCell. If it refuses a cell the whole table is given up; the text is built
 * in a local string, so the caller's string changes only on success.
 */
#include "core/db_write.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "foundation/text_convert.h"

namespace {

// Returns false only for text that would not read back as it is; numbers and colors are always
// accepted.
bool AppendCell(const GxDBColumn& column, void* field, int32_t element, std::string* out) {
    char buffer[32];
    switch (column.m_Type) {
        case kGxDBColumnInt:
            *out += std::to_string(static_cast<int32_t*>(field)[element]);
            return true;
        case kGxDBColumnUInt:
            *out += std::to_string(static_cast<uint32_t*>(field)[element]);
            return true;
        case kGxDBColumnFloat: {
            // The shortest text that reads back to the same float.
            const auto [end, ec] =
                std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float*>(field)[element]);
            // A failed conversion leaves the cell empty, which reads back as 0.
            out->append(buffer, ec == std::errc() ? end : buffer);
            return true;
        }
        case kGxDBColumnColor:
            std::snprintf(buffer, sizeof(buffer), "0x%08X", static_cast<GxDBColor*>(field)[element].m_ARGB);
            *out += buffer;
            return true;
        // Of a name reference only the name is written; the loader stores 0 beside it again.
        case kGxDBColumnString:
        case kGxDBColumnNameRef: {
            const GxWString& text = column.m_Type == kGxDBColumnString
                                        ? static_cast<GxWString*>(field)[element]
                                        : static_cast<DBNameRef*>(field)[element].Name;
            // The loader unquotes a cell that starts with a quote.
            if (!text.empty() && text[0] == u'"') return false;
            for (GxWChar c : text) {
                if (c == u'\t' || c == u'\r' || c == u'\n') return false;
            }
            *out += GxWideToUtf8(text);
            return true;
        }
        // An unknown type leaves its cell empty but keeps its place in the row; StoreCell ignores
        // such a cell too.
        default:
            return true;
    }
}

// The place of every cell after the ID, in file order.
std::vector<GxDBCellPlace> CellPlaces(const GxDBTableLayout& layout) {
    if (!layout.m_CellOrder.empty()) return {layout.m_CellOrder.begin(), layout.m_CellOrder.end()};
    std::vector<GxDBCellPlace> places;
    for (size_t c = 1; c < layout.m_Columns.size(); ++c) {
        // A repeat of 3 yields three neighbouring cells, elements 0 to 2; 0 or less means a single
        // one.
        const int32_t elements = layout.m_Columns[c].m_Repeat > 0 ? layout.m_Columns[c].m_Repeat : 1;
        for (int32_t e = 0; e < elements; ++e)
            places.push_back({static_cast<int16_t>(c), static_cast<int16_t>(e)});
    }
    return places;
}

}  // namespace

bool GxDBFormatTable(GxDBBase& table, const GxDBTableLayout& layout, std::string_view comment,
                     std::string* text) {
    std::string out = "\xEF\xBB\xBF";
    size_t start = 0;
    while (start < comment.size()) {
        size_t end = comment.find('\n', start);
        if (end == std::string_view::npos) end = comment.size();
        out += "# ";
        out += comment.substr(start, end - start);
        out += '\n';
        start = end + 1;
    }
    const std::vector<GxDBCellPlace> places = CellPlaces(layout);
    // The leading "#" makes the loader skip this line as a comment.
    out += "#ID";
    for (const GxDBCellPlace& place : places) {
        out += '\t';
        out += GxWideToUtf8(layout.m_Columns[place.m_Column].m_Name);
    }
    out += '\n';
    // Starts at 1 because an unset record has ID 0, so record 0 can not be told from an empty one.
    for (int32_t id = 1; id < table.GetRecordCapacity(); ++id) {
        GxDBRecord* record = table.PeekRecord(id);
        if (record == nullptr || *static_cast<int32_t*>(layout.m_Columns[0].m_Field(*record)) != id) continue;
        out += std::to_string(id);
        for (const GxDBCellPlace& place : places) {
            out += '\t';
            const GxDBColumn& column = layout.m_Columns[place.m_Column];
            if (!AppendCell(column, column.m_Field(*record), place.m_Element, &out)) return false;
        }
        out += '\n';
    }
    *text = std::move(out);
    return true;
}
