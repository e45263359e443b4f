#pragma once
// How documents are numbered. Devices work offline, so numbers must not
// collide between them: either each device numbers from series of its own
// (whose prefix carries the device's series code: INV-A, INV-B), or the server
// hands out the next number of a series that all devices share (the
// SharedNumbers callback; without an answer no document can be numbered). A
// firm other than the business's first one puts its short code in front of the
// prefix, so every firm has its own series. The rules that need the database
// are members of the RepositoryGate; the pure ones are here.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/local/store/sync_op.h"

namespace tamvio::data::repositories {

// The server's answer for one shared number.
struct SharedNumber {
  std::int64_t number = 0;
  std::string prefix{};                 // may carry a suffix the server added (INV-B)
  std::optional<std::string> seriesId{};  // missing: no usable answer

  friend bool operator==(const SharedNumber&, const SharedNumber&) = default;
};

// Asks the server for the next number: document kind, requested prefix and
// the kind's start number. Throws when no answer came (no connection, a
// time-out, a refusal, a malformed answer).
using SharedNumbers =
    std::function<SharedNumber(const std::string& kind, const std::string& prefix, std::int64_t start)>;

// The number a new document takes: its series, the series' create record when
// the series is new (recorded before the document, in the same batch), the
// number and, for the first document of an own series that starts at 2 or
// more, that start.
struct TakenNumber {
  std::string seriesId{};
  std::optional<local::SyncOp> seriesRecord{};
  std::int64_t number = 0;
  std::optional<std::int64_t> seriesStart{};
};

struct DocumentNumbering {
  // The printed form: prefix, "-", the number padded with zeros to at least
  // four digits (INV-A-0007, INV-A-12345).
  static std::string printed(std::string_view prefix, std::int64_t number);

  // A new short code for a firm: its name in capitals split at every run of
  // characters other than A-Z and 0-9. One piece (or none: "F") padded with
  // "X" and cut to three characters (SUN, ABX, FXX); two or more pieces give
  // the first letters of the first three (ST, GVG). A code already taken
  // becomes its first two characters followed by 2, 3, ... (ST2).
  static std::string firmCode(std::string_view firmName, const std::set<std::string, std::less<>>& taken);

  // The number inside a receipt number of the form prefix, (shared numbering
  // only) an optional "-" with one or two capitals, "-" and one to nine
  // digits; nothing when the text has another form.
  static std::optional<std::int64_t> receiptNumberIn(std::string_view receiptNumber, std::string_view prefix,
                                                     bool shared);

  // The firm code and "-" (when there is a code) in front of a prefix.
  static std::string withFirmCode(const std::optional<std::string>& code, std::string_view prefix);
};

}  // namespace tamvio::data::repositories
