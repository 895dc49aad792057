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

// A cell as a spreadsheet may be given it: one that begins with what starts a
// formula or a command ("=", "+", "-", "@", a tab or a carriage return: texts come
// from the marketplace) gets a "'" before it, so Excel and WPS show it as text and
// never run it. A cell that already begins with the guard before such a character
// gets one more, so that reading it back takes off only what writing put on.
std::string FormulaGuarded(std::string cell);
// The cell as it was before FormulaGuarded.
std::string FormulaUnguarded(std::string cell);

// A table file's bytes as UTF-8 text: without its byte-order mark; a file that a
// spreadsheet saved back in the system's code page (GBK) is read as that.
std::string CsvFileText(std::string_view bytes);

// The byte-order mark that the tables are written with, so that Excel and WPS on
// Chinese Windows take them for UTF-8.
inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

}  // namespace tessaly
