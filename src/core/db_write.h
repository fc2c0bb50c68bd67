// GxDBFormatTable: a data table's rows as the text its row loader reads back,
// for the tools that make a game's tables in code. The text starts with the
// UTF-8 byte-order mark (the loader reads a file without it in the legacy
// code page), then the comment lines, a "#" line naming the columns, and one
// tab-separated line per row whose ID column is set, in ID order.
#pragma once

#include <string>
#include <string_view>

#include "core/db_base.h"

// comment: lines each written after "# " (may be empty). A cell holding a
// tab or a line break would cut the row: such a table is refused (false).
bool GxDBFormatTable(GxDBBase& table, const GxDBTableLayout& layout, std::string_view comment,
                     std::string* text);

template <class Table>
bool GxDBFormatTable(Table& table, std::string_view comment, std::string* text) {
    return GxDBFormatTable(table, table.GetLayout(), comment, text);
}
