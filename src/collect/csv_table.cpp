/*
 * Writes and reads CSV records and guards cells against spreadsheet formulas. CsvLine quotes a
 * cell only when NeedsQuotes asks for it, and ParseCsv reads the text in one pass, character by
 * character. FormulaGuarded and FormulaUnguarded undo each other because both use NeedsGuard,
 * which looks past every leading quote. CsvFileText settles the text's encoding before it is
 * parsed.
 */
#include "collect/csv_table.h"

#include "base/gbk.h"

namespace tessaly {
namespace {

bool NeedsQuotes(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") != std::string::npos) return true;
  // Excel trims unquoted cells.
  return !cell.empty() &&
         (cell.front() == ' ' || cell.back() == ' ' || cell.front() == '\t' || cell.back() == '\t');
}

// Tab and carriage return count too: a spreadsheet that drops them on import
// would see what follows them first.
bool RunsAsFormula(std::string_view cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

// Leading quotes are skipped, so "'=x" also needs a guard: it is written as "''=x" and reads back
// as "'=x", not "=x".
bool NeedsGuard(std::string_view cell) {
  while (cell.starts_with('\'')) cell.remove_prefix(1);
  return RunsAsFormula(cell);
}

}  // namespace

std::string FormulaGuarded(std::string cell) {
  if (NeedsGuard(cell)) cell.insert(cell.begin(), '\'');
  return cell;
}

std::string FormulaUnguarded(std::string cell) {
  // Takes off one quote only when the rest would itself need the guard, so a plain "'abc" stays as
  // it was written.
  if (cell.starts_with('\'') && NeedsGuard(std::string_view(cell).substr(1))) cell.erase(0, 1);
  return cell;
}

std::string CsvFileText(std::string_view bytes) {
  if (bytes.starts_with(kCsvByteOrderMark))
    return std::string(bytes.substr(kCsvByteOrderMark.size()));
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return GbkToUtf8(bytes);
}

std::string CsvLine(const CsvRow& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& cell = cells[i];
    if (!NeedsQuotes(cell)) {
      line += cell;
      continue;
    }
    line += '"';
    for (char c : cell) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

std::vector<CsvRow> ParseCsv(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRow row;
  std::string cell;
  bool quoted = false;      // inside a quoted cell
  // A line with nothing on it, such as the second LF of "a\n\nb", leaves this false, so endRow
  // adds no record for it.
  bool rowStarted = false;  // the current record has a character of its own
  const auto endCell = [&] {
    row.push_back(std::move(cell));
    cell.clear();
  };
  const auto endRow = [&] {
    if (rowStarted) {
      endCell();
      rows.push_back(std::move(row));
    }
    row.clear();
    cell.clear();
    rowStarted = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        cell += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        quoted = true;
        rowStarted = true;
        break;
      case ',':
        rowStarted = true;
        endCell();
        break;
      case '\r':
        // CR LF is one break: the LF is skipped so that it does not end a second, empty row.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        endRow();
        break;
      case '\n':
        endRow();
        break;
      default:
        rowStarted = true;
        cell += c;
        break;
    }
  }
  endRow();
  return rows;
}

}  // namespace tessaly
