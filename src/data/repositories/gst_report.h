#pragma once
// Everything the GST report and workbook show for one period: outward
// supplies sorted into the return's tables, the HSN summary, the document
// number ranges, nil-rated, exempt and non-GST values, output and input tax,
// the set-off and the problems found in the sale lines. Whole paise,
// thousandths, basis points.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/tax/gst_set_off.h"
#include "domain/tax/gstr1_checks.h"

namespace tamvio::data::repositories {

struct GstAmounts {
  std::int64_t taxablePaise = 0;
  std::int64_t igstPaise = 0;
  std::int64_t cgstPaise = 0;
  std::int64_t sgstPaise = 0;

  GstAmounts operator+(const GstAmounts& other) const {
    return {taxablePaise + other.taxablePaise, igstPaise + other.igstPaise, cgstPaise + other.cgstPaise,
            sgstPaise + other.sgstPaise};
  }
  GstAmounts operator-(const GstAmounts& other) const {
    return {taxablePaise - other.taxablePaise, igstPaise - other.igstPaise, cgstPaise - other.cgstPaise,
            sgstPaise - other.sgstPaise};
  }
  friend bool operator==(const GstAmounts&, const GstAmounts&) = default;
};

// One line of a return table.
struct GstLine {
  std::optional<std::string> gstin{};  // registered parties only
  std::optional<std::string> party{};  // where the GSTIN is set
  std::optional<std::string> number{};  // none on B2C small lines
  std::optional<std::string> date{};
  std::int64_t valuePaise = 0;  // the whole bill's (or note's) total; 0 on B2C small lines
  std::string place;  // place of supply
  std::int64_t rateBp = 0;
  GstAmounts amounts{};

  friend bool operator==(const GstLine&, const GstLine&) = default;
};

struct HsnLine {
  std::string hsn;  // empty for lines without a code
  std::string unit;
  std::int64_t rateBp = 0;
  std::int64_t qtyMilli = 0;  // sales less credit notes
  std::int64_t totalPaise = 0;
  GstAmounts amounts{};

  friend bool operator==(const HsnLine&, const HsnLine&) = default;
};

struct SeriesRange {
  std::string series;  // the prefix
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::int64_t total = 0;      // documents of the period, any status
  std::int64_t cancelled = 0;  // of them cancelled or deleted

  friend bool operator==(const SeriesRange&, const SeriesRange&) = default;
};

struct GstReport {
  std::string gstMode = "none";
  std::optional<std::string> homeState{};
  std::vector<GstLine> b2b{};
  std::vector<GstLine> b2cLarge{};
  std::vector<GstLine> b2cSmall{};
  std::vector<HsnLine> hsn{};
  std::vector<SeriesRange> series{};
  GstAmounts output{};
  std::int64_t nilRatedPaise = 0;
  std::int64_t exemptPaise = 0;
  std::int64_t nonGstPaise = 0;
  GstAmounts input{};
  std::vector<GstLine> creditNotesRegistered{};
  std::vector<GstLine> creditNotesUnregistered{};
  std::vector<domain::tax::Gstr1Issue> issues{};

  domain::tax::GstSetOff setOff() const {
    return domain::tax::GstSetOff::of(input.cgstPaise, output.cgstPaise, input.igstPaise, output.igstPaise,
                                      input.sgstPaise, output.sgstPaise);
  }
  std::int64_t igstToPayPaise() const { return setOff().igst.cashPaise; }
  std::int64_t cgstToPayPaise() const { return setOff().cgst.cashPaise; }
  std::int64_t sgstToPayPaise() const { return setOff().sgst.cashPaise; }

  friend bool operator==(const GstReport&, const GstReport&) = default;
};

}  // namespace tamvio::data::repositories
