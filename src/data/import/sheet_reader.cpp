/*
 * Turns the bytes of a spreadsheet file into rows of text cells. The entry point picks a path by
 * file name and leading bytes: delimited text is decoded to UTF-8 and split in one pass, while a
 * workbook is opened as a ZIP container and its shared strings, first sheet's path and sheet XML
 * are read in that order. The sheet's XML events feed a row builder, which places cells by their
 * references and charges them to a memory budget. Rows without visible text are dropped at the
 * end, whichever path made them. Refused input surfaces as UnreadableSheet, malformed XML as
 * core::FormatError.
 */
#include "data/import/sheet_reader.h"

#include <unicode/utf8.h>
#include <zip.h>

#include <QtCore/QByteArray>
#include <QtCore/QXmlStreamReader>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace tamvio::data::import {

namespace {

bool endsWith(std::string_view text, std::string_view tail) { return text.ends_with(tail); }

// Changes A to Z only and ignores the locale, so the bytes of a non-ASCII UTF-8 name pass through
// intact.
std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool validUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves i past one code point and sets c negative on an ill-formed sequence; empty
    // input never enters the loop and counts as valid.
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// The workbook's container, read from memory; parts are read up to the cap.
class Package {
public:
  // The container reads straight from the caller's bytes without copying or freeing them, so they
  // must outlive this object.
  Package(std::string_view bytes, std::size_t partLimit) : partLimit_(partLimit) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
      archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
      // Only a successful open hands the source to the archive; after a failed one it still
      // belongs to this constructor.
      if (archive_ == nullptr) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (archive_ == nullptr) throw UnreadableSheet("broken");
  }
  ~Package() {
    // Discarding closes the archive without writing anything and releases its source as well.
    if (archive_ != nullptr) zip_discard(archive_);
  }
  // A copy would discard the same archive a second time.
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  bool has(const std::string& name) const { return zip_name_locate(archive_, name.c_str(), 0) >= 0; }

  // The part's inflated bytes, or nothing when the container has no such part.
  std::optional<QByteArray> part(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) throw UnreadableSheet("broken");
    // Closes the entry on every way out, including the throws inside the loop.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
    // The stated size may lie: the cap holds on what is inflated.
    QByteArray bytes;
    std::array<char, 1 << 16> chunk;
    while (true) {
      const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
      if (got < 0) throw UnreadableSheet("broken");
      if (got == 0) break;
      // Checked before the append, so the array never grows past the cap; a part of exactly the
      // cap's size still passes.
      if (static_cast<std::size_t>(bytes.size()) + static_cast<std::size_t>(got) > partLimit_) {
        throw UnreadableSheet("broken");
      }
      bytes.append(chunk.data(), static_cast<qsizetype>(got));
    }
    return bytes;
  }

private:
  std::size_t partLimit_;
  zip_t* archive_ = nullptr;
};

// Meant for after a read loop: atEnd() is also true once the reader meets an error, so without
// this check a malformed part would pass for a short one.
void failOnXmlError(const QXmlStreamReader& xml) {
  if (xml.hasError()) throw core::FormatError("workbook part: " + xml.errorString().toStdString());
}

// The shared strings by index: the joined texts of the "t" elements of each "si".
std::vector<std::string> sharedStrings(const QByteArray& part) {
  std::vector<std::string> strings;
  QXmlStreamReader xml(part);
  // Holds a value only inside an "si", so a "t" elsewhere is ignored. Runs are joined: "Ab" and
  // "c" in two "t" elements give "Abc". An "si" without text still yields an empty string, which
  // keeps the later indexes right.
  std::optional<std::string> current;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"si") {
        current.emplace();
      } else if (xml.name() == u"t" && current) {
        *current += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
      }
    } else if (xml.isEndElement() && xml.name() == u"si" && current) {
      strings.push_back(std::move(*current));
      // Moving the string out leaves the optional engaged, so it is emptied explicitly.
      current.reset();
    }
  }
  failOnXmlError(xml);
  return strings;
}

// The first element named `element` in the part, or nothing; `attribute`
// must equal `match` when given.
template <typename Take>
std::optional<std::string> firstAttribute(const QByteArray& part, QStringView element, Take take) {
  // Calls `take` with the attributes of each matching element until it returns a value; an empty
  // optional means keep looking. The rest of the part is not parsed after a hit.
  QXmlStreamReader xml(part);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == element) {
      if (auto found = take(xml.attributes())) return found;
    }
  }
  failOnXmlError(xml);
  return std::nullopt;
}

// Follows the first "sheet" element's id to the relationship with that Id and takes its Target. A
// missing part, id or relationship leads to the conventional path instead.
std::string firstSheetPath(const Package& package) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  std::optional<std::string> target;
  if (const auto workbook = package.part("xl/workbook.xml")) {
    const auto id = firstAttribute(*workbook, u"sheet", [](const QXmlStreamAttributes& attributes) {
      for (const QXmlStreamAttribute& attribute : attributes) {
        // name() is the local name without its prefix, so this finds "r:id" whatever the prefix
        // is, and does not match "sheetId".
        if (attribute.name() == u"id") return std::optional<std::string>(attribute.value().toString().toStdString());
      }
      // The first sheet element decides even without an id.
      return std::optional<std::string>(std::string());
    });
    const auto rels = package.part("xl/_rels/workbook.xml.rels");
    if (id && !id->empty() && rels) {
      target = firstAttribute(*rels, u"Relationship", [&](const QXmlStreamAttributes& attributes) {
        if (attributes.value("Id").toString().toStdString() != *id) return std::optional<std::string>();
        return std::optional<std::string>(attributes.value("Target").toString().toStdString());
      });
    }
  }
  std::string path = fallback;
  // A leading slash means the path starts at the container's root; otherwise it is relative to
  // "xl/", so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
  if (target) path = target->starts_with('/') ? target->substr(1) : "xl/" + *target;
  if (package.has(path)) return path;
  if (package.has(fallback)) return fallback;
  throw UnreadableSheet("broken");
}

// The column index of a cell reference (A is 0, AA is 26), or nothing
// without leading capital letters. Capped: past the format's last column
// the file is broken.
std::optional<std::size_t> column(std::string_view reference) {
  // Letters act as digits 1 to 26, with no zero: "AA" gives 1 * 26 + 1 = 27, and the final minus
  // one makes it 26. Reading stops at the row digits.
  std::size_t value = 0;
  std::size_t letters = 0;
  for (char c : reference) {
    if (c < 'A' || c > 'Z') break;
    value = value * 26 + static_cast<std::size_t>(c - 'A' + 1);
    // Testing after each letter also keeps a very long run of letters from overflowing the value.
    if (value > SheetReader::maxColumns) throw UnreadableSheet("broken");
    ++letters;
  }
  if (letters == 0) return std::nullopt;
  return value - 1;
}

// Accepts the text only when all of it is one number: an empty text, spaces, a leading plus,
// trailing characters or a value beyond 64 bits give nothing.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Collects rows in sheet order. A row must be started before a cell is added, since cells go into
// the last row, and the shared strings are held by reference and must outlive the builder.
class SheetRowsBuilder {
public:
  SheetRowsBuilder(const std::vector<std::string>& shared, std::size_t byteLimit)
      : shared_(shared), byteLimit_(byteLimit) {}

  void startRow(std::optional<std::int64_t> number) {
    // Row numbers count from 1, and a row without one follows the last. With 2 rows held, number 5
    // adds two empty rows and then the row itself, so positions match the sheet.
    const std::size_t at = number ? static_cast<std::size_t>(std::max<std::int64_t>(*number, 0)) : rows_.size() + 1;
    if ((number && (*number < 0 || static_cast<std::uint64_t>(*number) > SheetReader::maxRows)) ||
        rows_.size() >= SheetReader::maxRows) {
      throw UnreadableSheet("broken");
    }
    while (rows_.size() + 1 < at) rows_.emplace_back();
    rows_.emplace_back();
  }

  // Rows are not counted: the format's row limit bounds them to a few MiB.
  // The cell's text is counted before it is copied into the row, so a shared
  // string used by many cells stops at the budget rather than at the memory.
  void addCell(std::optional<std::size_t> columnIndex, std::string_view text) {
    SheetRow& row = rows_.back();
    const std::size_t at = columnIndex ? *columnIndex : row.size();
    // With 1 cell in the row and column index 3, needed is 4: three new slots are charged, two are
    // filled with empty strings and the text lands at index 3. The max covers an index before the
    // row's end, where the text is appended and the row still grows by one.
    const std::size_t needed = std::max(at, row.size()) + 1;
    // A given index was capped when its letters were read; this also bounds cells without a
    // reference, which extend the row one by one.
    if (needed > SheetReader::maxColumns) throw UnreadableSheet("broken");
    hold((needed - row.size()) * sizeof(std::string) + text.size());
    if (row.size() < at) row.resize(at);
    row.emplace_back(text);
  }

  // The text a cell holds; a shared string is referred to, not copied.
  std::string_view cellText(const std::string& type, const std::string& value, const std::string& inlineText) {
    // The view points into the shared strings, the arguments, a literal or `number_`, so it must
    // be copied before the next call or before the arguments change.
    if (type == "s") {
      const auto index = wholeNumber(value);
      // An index that is malformed or out of range gives an empty cell; the file is not refused
      // for it.
      if (!index || *index < 0 || static_cast<std::size_t>(*index) >= shared_.size()) return {};
      return shared_[static_cast<std::size_t>(*index)];
    }
    if (type == "inlineStr") return inlineText;
    if (type == "b") return value == "1" ? "TRUE" : "FALSE";
    if (type == "str" || type == "e") return value;
    // Kept in a member because a local string would die before the caller reads the view.
    number_ = SheetReader::number(value);
    return number_;
  }

  SheetRows take() { return std::move(rows_); }

private:
  void hold(std::size_t bytes) {
    // Since `held_` never exceeds the limit, the subtraction cannot wrap, whereas adding first
    // could overflow.
    if (bytes > byteLimit_ - held_) throw UnreadableSheet("broken");
    held_ += bytes;
  }

  const std::vector<std::string>& shared_;
  std::size_t byteLimit_;
  SheetRows rows_;
  std::size_t held_ = 0;
  std::string number_;
};

SheetRows worksheetRows(const QByteArray& part, const std::vector<std::string>& shared, std::size_t byteLimit) {
  SheetRowsBuilder rows(shared, byteLimit);
  QXmlStreamReader xml(part);
  int depth = 0;
  // Real elements have a depth of at least 1, so -1 matches none and means that no such element is
  // open.
  int rowDepth = -1;   // depth of the open row element
  int cellDepth = -1;  // depth of the open cell element
  std::string type, reference, value, inlineText;
  bool valueSeen = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      const auto name = xml.name();
      if (name == u"row" && rowDepth < 0) {
        rowDepth = depth;
        rows.startRow(wholeNumber(xml.attributes().value("r").toString().toStdString()));
      } else if (name == u"c" && rowDepth >= 0 && depth == rowDepth + 1) {
        // Only a direct child of the row counts as a cell; the same depth test below ties "v" to
        // its cell.
        cellDepth = depth;
        type = xml.attributes().value("t").toString().toStdString();
        reference = xml.attributes().value("r").toString().toStdString();
        value.clear();
        inlineText.clear();
        valueSeen = false;
      } else if (cellDepth >= 0 && name == u"v" && depth == cellDepth + 1) {
        const std::string text = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        --depth;  // readElementText consumed the end element
        if (!valueSeen) value = text;
        valueSeen = true;
      } else if (cellDepth >= 0 && name == u"t") {
        // Taken at any depth within the cell, so the pieces of rich inline text are joined in
        // order.
        inlineText += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
        --depth;
      }
    } else if (xml.isEndElement()) {
      if (depth == cellDepth) {
        // The cell is added at its end tag, when its value and texts are complete. A self-closed
        // cell also reports an end and so becomes an empty cell.
        rows.addCell(column(reference), rows.cellText(type, value, inlineText));
        cellDepth = -1;
      } else if (depth == rowDepth) {
        rowDepth = -1;
      }
      --depth;
    }
  }
  failOnXmlError(xml);
  return rows.take();
}

}  // namespace

SheetRows SheetReader::read(std::string_view bytes, std::string_view name) {
  const std::string lower = asciiLower(name);
  // Decided by name before the content is looked at; ".xlsx" does not end in ".xls" and goes on.
  if (endsWith(lower, ".xls")) throw UnreadableSheet("xls");
  // ZIP containers begin with "PK", so a workbook under another name is still read as one.
  const bool zipped = bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K';
  SheetRows rows = endsWith(lower, ".xlsx") || zipped ? xlsxSheet(bytes) : csv(text(bytes));
  SheetRows kept;
  for (SheetRow& row : rows) {
    for (const std::string& cell : row) {
      if (!core::trim(cell).empty()) {
        kept.push_back(std::move(row));
        // The row has just been moved away, so iterating over its cells must stop here.
        break;
      }
    }
  }
  if (kept.empty()) throw UnreadableSheet("empty");
  return kept;
}

std::string SheetReader::text(std::string_view bytes) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  // The byte-order mark is dropped, or it would become part of the first cell.
  if (validUtf8(bytes)) return std::string(bytes.starts_with(mark) ? bytes.substr(mark.size()) : bytes);
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // Text that is not valid UTF-8 is read as Latin-1, where each byte is its own code point.
      // Byte 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
      // continuation.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

SheetRows SheetReader::csv(std::string_view text) {
  // Delimiters, quotes and line breaks are ASCII, so a UTF-8 text is walked byte by byte.
  const std::string_view firstLine = text.substr(0, text.find('\n'));
  char delimiter = ',';
  std::size_t most = 0;
  for (const char candidate : {',', ';', '\t'}) {
    const auto count = static_cast<std::size_t>(std::count(firstLine.begin(), firstLine.end(), candidate));
    // Strictly greater, so a tie goes to the earlier candidate and a line with none of them keeps
    // the comma. "a;b;c,d" has two semicolons against one comma and splits at semicolons.
    if (count > most) {
      most = count;
      delimiter = candidate;
    }
  }

  SheetRows rows;
  SheetRow row;
  std::string field;
  bool quoted = false;
  const auto endField = [&] { row.push_back(std::exchange(field, {})); };
  const auto endRow = [&] {
    endField();
    rows.push_back(std::exchange(row, {}));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        // Delimiters and line breaks inside quotes are plain text, so one field can span several
        // lines.
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote stands for one quote character, and the index skips its second half.
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field.empty()) {
      // A quote opens a quoted field only at the field's start; in 5" it stays an ordinary
      // character.
      quoted = true;
    } else if (c == delimiter) {
      endField();
    } else if (c == '\n') {
      endRow();
    } else if (c == '\r') {
      // A carriage return with its line feed ends one row, not two; a lone one ends a row as well.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      field += c;
    }
  }
  // Adds a last row that lacks a line break. After a final line break both are empty and no extra
  // row appears, while "a," still yields its empty second field.
  if (!field.empty() || !row.empty()) endRow();
  return rows;
}

SheetRows SheetReader::xlsxSheet(std::string_view bytes, const SheetLimits& limits) {
  // The caps bound what a file may ask for; a machine short of memory still
  // refuses the file rather than failing the program.
  try {
    // This cap applies to each part separately; the limit passed to worksheetRows covers the
    // collected cells together.
    const Package package(bytes, limits.partBytes);
    std::vector<std::string> shared;
    // The part may be absent, for example when texts are stored inline; the list then stays empty.
    if (const auto part = package.part("xl/sharedStrings.xml")) shared = sharedStrings(*part);
    const auto sheet = package.part(firstSheetPath(package));
    if (!sheet) throw UnreadableSheet("broken");
    return worksheetRows(*sheet, shared, limits.heldBytes);
  } catch (const std::bad_alloc&) {
    throw UnreadableSheet("broken");
  }
}

// Rewrites a stored number in plain decimal. Text that is not wholly a finite number, such as
// "12abc" or "1e999", comes back unchanged.
std::string SheetReader::number(std::string_view value) {
  double parsed = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || !std::isfinite(parsed)) {
    return std::string(value);
  }
  // Below 1e15 a whole double converts to an integer exactly: "3.0" gives "3" and "1.5e3" gives
  // "1500".
  if (parsed == std::trunc(parsed) && std::fabs(parsed) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(parsed));
  }
  char buffer[400];
  // Ten decimals hide binary noise: 0.30000000000000004 prints as 0.3000000000 and trims to "0.3".
  // The largest double has 309 digits before the point, so the buffer suffices.
  std::snprintf(buffer, sizeof buffer, "%.10f", parsed);
  std::string text = buffer;
  while (text.ends_with('0')) text.pop_back();
  // Trimming zeros stops at the point, which keeps the zeros of a large whole number; only then is
  // the point removed.
  if (text.ends_with('.')) text.pop_back();
  // A tiny negative value such as -0.00000000001 rounds to "-0.0000000000" and would otherwise
  // keep its sign.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace tamvio::data::import
