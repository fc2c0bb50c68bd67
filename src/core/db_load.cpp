// The row loader every data table shares: a tab-separated text file, '#'
// comment lines, "*" for one more than the largest ID so far, quoted cells.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/db_base.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/math_vector.h"
#include "foundation/text_lines.h"
#include "foundation/text_number.h"
#include "foundation/text_table.h"

namespace {

// Tables write integers as C sources do: 0x.. hexadecimal, 0b.. binary, a
// leading 0 octal, else decimal.
int32_t CellToInt(const GxWString& cell) {
    return GxStringToInt(cell, 0, false);
}

// The C runtime's decimal conversion in the "C" locale: blanks, a sign,
// digits with a point, an exponent. Only those characters are handed on, so
// hexadecimal, "inf" and "nan" spellings read as no number, which gives 0.
float CellToFloat(const GxWString& cell) {
    std::string ascii;
    for (GxWChar c : cell) {
        const bool decimal = (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' ||
                             c == u'E' || c == u' ' || (c >= u'\t' && c <= u'\r');
        if (!decimal) break;
        ascii.push_back(static_cast<char>(c));
    }
    return GxNarrowToFloat(std::strtod(ascii.c_str(), nullptr));
}

int32_t CountCells(const GxWString& line) {
    int32_t cells = 1;
    for (GxWChar c : line) cells += c == u'\t' ? 1 : 0;
    return cells;
}

}  // namespace

namespace {

void StoreCell(const GxDBColumn& column, void* field, int32_t element, const GxWString& cell) {
    switch (column.m_Type) {
        case kGxDBColumnInt:
            static_cast<int32_t*>(field)[element] = CellToInt(cell);
            break;
        case kGxDBColumnUInt:
            static_cast<uint32_t*>(field)[element] = static_cast<uint32_t>(CellToInt(cell));
            break;
        case kGxDBColumnFloat:
            static_cast<float*>(field)[element] = CellToFloat(cell);
            break;
        case kGxDBColumnString:
            static_cast<GxWString*>(field)[element] = cell;
            break;
        case kGxDBColumnNameRef:
            // Resolved later by whoever owns the table it names.
            static_cast<DBNameRef*>(field)[element] = DBNameRef{cell, 0};
            break;
        case kGxDBColumnColor:
            static_cast<GxDBColor*>(field)[element].m_ARGB = static_cast<uint32_t>(CellToInt(cell));
            break;
        default:
            break;
    }
}

}  // namespace

void GxDBBase::StoreRow(GxDBRecord& record, const GxDBTableLayout& layout, int32_t id,
                        const std::vector<GxWString>& cells) {
    *static_cast<int32_t*>(layout.m_Columns[0].m_Field(record)) = id;
    if (!layout.m_CellOrder.empty()) {
        for (size_t i = 0; i < layout.m_CellOrder.size() && i + 1 < cells.size(); ++i) {
            const GxDBCellPlace place = layout.m_CellOrder[i];
            const GxDBColumn& column = layout.m_Columns[place.m_Column];
            StoreCell(column, column.m_Field(record), place.m_Element, cells[i + 1]);
        }
        return;
    }
    size_t next = 1;
    for (size_t c = 1; c < layout.m_Columns.size(); ++c) {
        const GxDBColumn& column = layout.m_Columns[c];
        void* field = column.m_Field(record);
        const int32_t elements = column.m_Repeat > 0 ? column.m_Repeat : 1;
        for (int32_t e = 0; e < elements; ++e, ++next) StoreCell(column, field, e, cells[next]);
    }
}

void GxDBBase::ReportDamagedRow(int32_t lineNumber) {
    m_LastLoadDamaged = true;
    GxPrintError(
        u"GxDBBase::Load/行が読み取れないため飛ばしました。ファイルが壊れている可能性があります "
        u"(File:%s/Line:%d)\n",
        m_FileName, lineNumber);
}

bool GxDBBase::LoadRows(const GxWChar* path, const GxDBTableLayout& layout) {
    m_FileName = path != nullptr ? path : u"";
    m_LastLoadDamaged = false;
    m_LastLoadRows = 0;
    std::vector<GxWString> lines;
    if (!GxLoadTableLines(lines, m_FileName)) return false;

    const int32_t cellsPerRow = layout.CellsPerRow();
    std::vector<GxWString> cells;
    bool allInRange = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const GxWString& line = lines[i];
        const int32_t lineNumber = static_cast<int32_t>(i) + 1;
        // Only the very first character makes a comment.
        if (line.empty() || line[0] == u'#') continue;
        // A damaged line (stray bytes, a NUL) is no row: stored, it would
        // overwrite a good record with garbage. The rows after it still load.
        if (GxIsDamagedTextLine(line)) {
            ReportDamagedRow(lineNumber);
            continue;
        }
        // Cut at tabs before unquoting: a quoted cell can not hold a tab.
        GxSplitTableRow(cells, line, cellsPerRow);
        if (cells[0].empty()) continue;

        int32_t id = 0;
        if (cells[0] == u"*") {
            // Raised below, once the ID has passed the range check.
            id = m_MaxID + 1;
        } else if (GxIsWholeInteger(cells[0])) {
            id = CellToInt(cells[0]);
        } else {
            // "12ab" or "abc": no ID its authors wrote; read as a number it
            // would replace record 12 or record 0.
            ReportDamagedRow(lineNumber);
            continue;
        }
        GxDBRecord* record = GetRecord(id);
        if (record == nullptr) {
            m_LastLoadDamaged = true;
            allInRange = false;
            // Only this row is lost: the rows after it are read.
            GxPrintError(layout.m_RangeErrorFormat, GxFormatString(u"%s/Line:%d", m_FileName, lineNumber),
                         id);
            continue;
        }
        const int32_t given = CountCells(line);
        if (given != cellsPerRow) {
            // Short rows are normal (missing cells read empty); still worth a note.
            GxPrintSlightError(
                u"Warning/GxDBBase::Load/列数が合いません (File:%s/Line:%d/Cells=%d/Expected=%d)\n",
                m_FileName, lineNumber, given, cellsPerRow);
        }
        if (id > m_MaxID) m_MaxID = id;
        StoreRow(*record, layout, id, cells);
        ++m_LastLoadRows;
        if (layout.m_NameColumn > 0) {
            AddNameMap(*static_cast<GxWString*>(layout.m_Columns[layout.m_NameColumn].m_Field(*record)), id);
        }
    }
    return allInRange;
}
