#pragma once

#include <string>
#include <string_view>
#include <vector>

// Comma-separated tables as RFC 4180 writes them, the form Excel and WPS read.
namespace tessaly {

using CsvRow = std::vector<std::string>;

// One record ending in CR LF. A cell with a comma, a quote, a line break or blanks at
// either end is quoted, its quotes doubled.
std::string CsvLine(const CsvRow& cells);

// The records of a table. Line ends may be CR LF, LF or CR, also inside a quoted
// cell, where they are kept as they stand; blank lines are no records. A quote left
// open runs to the end of the text rather than losing what follows it.
std::vector<CsvRow> ParseCsv(std::string_view text);

}  // namespace tessaly
