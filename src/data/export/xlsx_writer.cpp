#include "data/export/xlsx_writer.h"

#include <zip.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringDecoder>
#include <QtCore/QXmlStreamWriter>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/text.h"

namespace tamvio::data::exporting {

namespace {

constexpr const char* mainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* relationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* packageRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* contentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* relType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Removes the control characters XML cannot hold; tab, line feed and
// carriage return stay. A leading byte-order mark is text like any other:
// the plain UTF-8 decoding would drop it. The writer escapes &, <, > and quotes.
QString cleanText(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
    kept += c;
  }
  QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
  return decode(kept);
}

// One part: the XML declaration, a line feed, then what `body` writes.
template <typename Body>
QByteArray part(Body body) {
  QByteArray content;
  QXmlStreamWriter xml(&content);  // writes over whatever the array held
  body(xml);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + content;
}

void relationship(QXmlStreamWriter& xml, const QString& id, const QString& type, const QString& target) {
  xml.writeEmptyElement("Relationship");
  xml.writeAttribute("Id", id);
  xml.writeAttribute("Type", QString(relType) + type);
  xml.writeAttribute("Target", target);
}

QByteArray contentTypes(std::size_t sheets) {
  return part([&](QXmlStreamWriter& xml) {
    xml.writeStartElement("Types");
    xml.writeDefaultNamespace(contentTypesNs);
    const auto element = [&](const char* name, const char* key, const QString& value, const char* type) {
      xml.writeEmptyElement(name);
      xml.writeAttribute(key, value);
      xml.writeAttribute("ContentType", type);
    };
    element("Default", "Extension", "rels", "application/vnd.openxmlformats-package.relationships+xml");
    element("Default", "Extension", "xml", "application/xml");
    element("Override", "PartName", "/xl/workbook.xml",
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    element("Override", "PartName", "/xl/styles.xml",
            "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    for (std::size_t i = 1; i <= sheets; ++i) {
      element("Override", "PartName", QString("/xl/worksheets/sheet%1.xml").arg(i),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    }
    xml.writeEndElement();
  });
}

QByteArray rootRels() {
  return part([](QXmlStreamWriter& xml) {
    xml.writeStartElement("Relationships");
    xml.writeDefaultNamespace(packageRelsNs);
    relationship(xml, "rId1", "officeDocument", "xl/workbook.xml");
    xml.writeEndElement();
  });
}

QByteArray workbook(const std::vector<XlsxSheet>& sheets) {
  return part([&](QXmlStreamWriter& xml) {
    xml.writeStartElement("workbook");
    xml.writeDefaultNamespace(mainNs);
    xml.writeNamespace(relationshipsNs, "r");
    xml.writeStartElement("sheets");
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      xml.writeEmptyElement("sheet");
      xml.writeAttribute("name", cleanText(XlsxWriter::sheetName(sheets[i].name)));
      xml.writeAttribute("sheetId", QString::number(i + 1));
      xml.writeAttribute(relationshipsNs, "id", QString("rId%1").arg(i + 1));
    }
    xml.writeEndElement();
    xml.writeEndElement();
  });
}

QByteArray workbookRels(std::size_t sheets) {
  return part([&](QXmlStreamWriter& xml) {
    xml.writeStartElement("Relationships");
    xml.writeDefaultNamespace(packageRelsNs);
    for (std::size_t i = 1; i <= sheets; ++i) {
      relationship(xml, QString("rId%1").arg(i), "worksheet", QString("worksheets/sheet%1.xml").arg(i));
    }
    relationship(xml, QString("rId%1").arg(sheets + 1), "styles", "styles.xml");
    xml.writeEndElement();
  });
}

QByteArray styles() {
  return part([](QXmlStreamWriter& xml) {
    xml.writeStartElement("styleSheet");
    xml.writeDefaultNamespace(mainNs);
    xml.writeStartElement("numFmts");
    xml.writeAttribute("count", "1");
    xml.writeEmptyElement("numFmt");
    xml.writeAttribute("numFmtId", "164");
    xml.writeAttribute("formatCode", "#,##0.00");
    xml.writeEndElement();

    xml.writeStartElement("fonts");
    xml.writeAttribute("count", "2");
    for (const bool bold : {false, true}) {
      xml.writeStartElement("font");
      if (bold) xml.writeEmptyElement("b");
      xml.writeEmptyElement("sz");
      xml.writeAttribute("val", "11");
      xml.writeEmptyElement("name");
      xml.writeAttribute("val", "Calibri");
      xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement("fills");
    xml.writeAttribute("count", "2");
    for (const char* pattern : {"none", "gray125"}) {
      xml.writeStartElement("fill");
      xml.writeEmptyElement("patternFill");
      xml.writeAttribute("patternType", pattern);
      xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement("borders");
    xml.writeAttribute("count", "1");
    xml.writeStartElement("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) xml.writeEmptyElement(side);
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement("cellStyleXfs");
    xml.writeAttribute("count", "1");
    xml.writeEmptyElement("xf");
    for (const char* key : {"numFmtId", "fontId", "fillId", "borderId"}) xml.writeAttribute(key, "0");
    xml.writeEndElement();

    // The four styles, by the index a cell's "s" names: plain, bold, money, bold money.
    xml.writeStartElement("cellXfs");
    xml.writeAttribute("count", "4");
    for (int style = 0; style < 4; ++style) {
      const bool bold = style % 2 == 1;
      const bool money = style >= 2;
      xml.writeEmptyElement("xf");
      xml.writeAttribute("numFmtId", money ? "164" : "0");
      xml.writeAttribute("fontId", bold ? "1" : "0");
      xml.writeAttribute("fillId", "0");
      xml.writeAttribute("borderId", "0");
      xml.writeAttribute("xfId", "0");
      if (money) xml.writeAttribute("applyNumberFormat", "1");
      if (bold) xml.writeAttribute("applyFont", "1");
    }
    xml.writeEndElement();
    xml.writeEndElement();
  });
}

// A whole value (or a double equal to its rounding) in decimal, any other in
// the shortest form that reads back to the same double; nothing when not finite.
bool appendNumber(std::string& out, const std::variant<std::int64_t, double>& value) {
  char buffer[400];
  if (const auto* whole = std::get_if<std::int64_t>(&value)) {
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, *whole).ptr);
    return true;
  }
  const double real = std::get<double>(value);
  if (!std::isfinite(real)) return false;
  const bool integral = real == std::round(real);
  const auto result = integral ? std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed, 0)
                               : std::to_chars(buffer, buffer + sizeof buffer, real);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += text == "-0" ? std::string_view("0") : text;
  return true;
}

// Well-formed UTF-8 of characters XML can hold: no stray or missing
// continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF, neither U+FFFE nor U+FFFF (the stream writer drops those two).
bool plainXmlText(std::string_view text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    const auto follows = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
      return at < n && b[at] >= low && b[at] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) {
      if (!follows(i + 1)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = c == 0xED ? 0x9F : 0xBF;
      if (!follows(i + 1, low, high) || !follows(i + 2)) return false;
      if (c == 0xEF && b[i + 1] == 0xBF && b[i + 2] >= 0xBE) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
      if (!follows(i + 1, low, high) || !follows(i + 2) || !follows(i + 3)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Text as XML character data, as the stream writer escapes it (&, <, > and
// the double quote); a carriage return as a character reference, since a
// reader turns a raw one, alone or before a line feed, into a line feed.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    switch (text[i]) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = "&quot;";
        break;
      case '\r':
        replacement = "&#13;";
        break;
      default:
        continue;
    }
    out.append(text, from, i - from);
    out += replacement;
    from = i + 1;
  }
  out.append(text, from, text.size() - from);
}

// A cell's text cleaned as `cleanText` does, then escaped. Text that is not
// plain (see above) takes the decoder's and the stream writer's way (their
// replacement characters, the two dropped); everything else is copied as it is. `kept` is scratch space, reused.
void appendCellText(std::string& out, const std::string& text, std::string& kept) {
  kept.clear();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
    kept += c;
  }
  if (plainXmlText(kept)) {
    appendEscaped(out, kept);
    return;
  }
  QByteArray written;
  {
    QXmlStreamWriter xml(&written);
    const QString cleaned = cleanText(kept);
    qsizetype from = 0;
    for (qsizetype at = cleaned.indexOf(u'\r'); at >= 0; at = cleaned.indexOf(u'\r', from)) {
      xml.writeCharacters(cleaned.mid(from, at - from));
      xml.writeEntityReference("#13");
      from = at + 1;
    }
    xml.writeCharacters(cleaned.mid(from));
  }
  out.append(written.constData(), static_cast<std::size_t>(written.size()));
}

// Column letters of the 0-based column, as `reference` spells them.
void appendColumn(std::string& out, std::size_t column) {
  char letters[16];
  std::size_t at = sizeof letters;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters[--at] = static_cast<char>('A' + (n - 1) % 26);
  out.append(letters + at, sizeof letters - at);
}

void appendWhole(std::string& out, std::size_t value) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The sheet's part written straight into one buffer, in exactly the form the
// stream writer gives the other parts (an element without children closed
// at once): the sheet is the one part that grows with the rows, and a writer
// object per cell costs more than the rows themselves.
std::string worksheet(const XlsxSheet& sheet) {
  std::string out;
  std::size_t cells = 0;
  for (const auto& row : sheet.rows) cells += row.size();
  out.reserve(256 + sheet.rows.size() * 24 + cells * 56);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
  out += mainNs;
  out += "\">";
  if (!sheet.widths.empty()) {
    out += "<cols>";
    for (const auto& [index, width] : sheet.widths) {
      out += "<col min=\"";
      appendWhole(out, static_cast<std::size_t>(index + 1));
      out += "\" max=\"";
      appendWhole(out, static_cast<std::size_t>(index + 1));
      out += "\" width=\"";
      appendNumber(out, width);
      out += "\" customWidth=\"1\"/>";
    }
    out += "</cols>";
  }
  if (sheet.rows.empty()) {
    out += "<sheetData/></worksheet>";
    return out;
  }
  out += "<sheetData>";
  std::string kept;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const std::size_t rowNumber = r + 1;
    out += "<row r=\"";
    appendWhole(out, rowNumber);
    out += '"';
    bool open = false;  // the row's start tag not yet closed: no cell written
    const auto cellStart = [&](std::size_t column) {
      if (!open) out += '>';
      open = true;
      out += "<c r=\"";
      appendColumn(out, column);
      appendWhole(out, rowNumber);
      out += '"';
    };
    const auto& row = sheet.rows[r];
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (!row[j]) continue;
      if (const auto* text = std::get_if<XlsxText>(&*row[j])) {
        if (text->text.empty() && !text->bold) continue;
        cellStart(j);
        out += text->bold ? " t=\"inlineStr\" s=\"1\"><is><t xml:space=\"preserve\">"
                          : " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        appendCellText(out, text->text, kept);
        out += "</t></is></c>";
      } else {
        const auto& number = std::get<XlsxNumber>(*row[j]);
        const auto& value = number.value;
        if (const auto* real = std::get_if<double>(&value); real != nullptr && !std::isfinite(*real)) continue;
        const int style = (number.money ? 2 : 0) + (number.bold ? 1 : 0);
        cellStart(j);
        if (style != 0) {
          out += " s=\"";
          out += static_cast<char>('0' + style);
          out += '"';
        }
        out += "><v>";
        appendNumber(out, value);
        out += "</v></c>";
      }
    }
    out += open ? "</row>" : "/>";
  }
  out += "</sheetData></worksheet>";
  return out;
}

class ZipFailure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The parts in the given order, each deflated, as the bytes of one container.
std::string zipped(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) throw ZipFailure("no zip buffer");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(buffer);
    throw ZipFailure("no zip archive");
  }
  zip_source_keep(buffer);  // read back after the archive is closed
  const auto fail = [&](const char* what) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw ZipFailure(what);
  };
  for (const auto& [name, bytes] : parts) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), static_cast<zip_uint64_t>(bytes.size()), 0);
    if (source == nullptr) fail("no zip part");
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      fail("zip part not added");
    }
    // Level 3: a year's register deflates four times faster than at the
    // default level, for a file about a fifth larger.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 3) != 0) {
      fail("no deflate");
    }
  }
  if (zip_close(archive) != 0) fail("zip not written");
  std::string out;
  if (zip_source_open(buffer) != 0) {
    zip_source_free(buffer);
    throw ZipFailure("zip not readable");
  }
  zip_source_seek(buffer, 0, SEEK_END);
  out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  const zip_int64_t read = zip_source_read(buffer, out.data(), out.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  if (read < 0 || static_cast<std::size_t>(read) != out.size()) throw ZipFailure("zip not read back");
  return out;
}

}  // namespace

std::string XlsxWriter::sheetName(const std::string& name) {
  std::string spaced = name;
  for (char& c : spaced) {
    if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) c = ' ';
  }
  const std::string trimmed = core::trim(spaced);
  // 31 characters, not bytes: a cut never splits a letter.
  std::string cut;
  std::size_t characters = 0;
  core::forEachCodePoint(trimmed, [&](char32_t, std::size_t start, std::size_t end) {
    if (characters++ < 31) cut.append(trimmed, start, end - start);
  });
  return cut.empty() ? "Sheet" : cut;
}

std::string XlsxWriter::reference(std::size_t column, std::size_t row) {
  std::string letters;
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters + std::to_string(row);
}

std::string XlsxWriter::build(const std::vector<XlsxSheet>& sheets) {
  if (sheets.empty()) throw std::invalid_argument("a workbook needs at least one sheet");
  std::vector<std::pair<std::string, std::string>> parts;
  parts.emplace_back("[Content_Types].xml", contentTypes(sheets.size()).toStdString());
  parts.emplace_back("_rels/.rels", rootRels().toStdString());
  parts.emplace_back("xl/workbook.xml", workbook(sheets).toStdString());
  parts.emplace_back("xl/_rels/workbook.xml.rels", workbookRels(sheets.size()).toStdString());
  parts.emplace_back("xl/styles.xml", styles().toStdString());
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", worksheet(sheets[i]));
  }
  return zipped(parts);
}

}  // namespace tamvio::data::exporting
