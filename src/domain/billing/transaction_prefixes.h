#pragma once
// The rules over a business's transaction settings (the `transaction_settings`
// JSON text): the prefix and first number of each numbered document kind, the
// checks and suggestions for a new prefix, the billing switches, and the merge
// of a change into the stored object. All rules are pure; each takes the
// stored text (null when nothing is stored) or the prefix map read from it.
// Every reader raises the JSON parser's error for text that is not JSON.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/billing/transaction_settings.h"

namespace tamvio::domain::billing {

struct TransactionPrefixes {
  // The numbered kinds in the order of the collision checks, with their
  // default prefixes. A kind outside the table defaults to "INV".
  struct Kind {
    std::string_view kind;
    std::string_view defaultPrefix;
  };
  static const std::vector<Kind>& kinds();
  static std::string_view defaultPrefix(std::string_view kind);

  // The chosen prefixes under "prefixes" (a null value reads as empty); empty
  // when "prefixes" is not an object. A value that is neither text nor null
  // raises nlohmann's type error.
  static PrefixMap parse(std::optional<std::string_view> text);
  // The kind's chosen prefix (possibly empty), else its default.
  static std::string chosen(std::string_view kind, const PrefixMap& prefixes);
  // As chosen, but never empty: shared numbering always has a prefix.
  static std::string sharedPrefix(std::string_view kind, const PrefixMap& prefixes);
  // The prefix of a device's own series of the kind.
  static std::string seriesPrefix(std::string_view kind, const PrefixMap& prefixes, std::string_view seriesCode);

  // First numbers from 1 to 999999 under "start_numbers"; other entries are
  // skipped without error.
  static StartNumbers startNumbers(std::optional<std::string_view> text);
  static std::int64_t startFor(std::string_view kind, std::optional<std::string_view> text);

  // Empty, or one to nine of A-Z, 0-9 and "-", not starting with "-".
  static bool valid(std::string_view prefix);
  // The first other kind whose prefix collides with the proposed one.
  static std::optional<std::string> clash(std::string_view kind, std::string_view proposed,
                                          const PrefixMap& prefixes);
  static std::vector<std::string> suggestions(std::string_view kind, std::string_view businessName,
                                              std::chrono::year_month_day date);
  // Up to four initials of the name's words, capitals and digits only.
  static std::string initials(std::string_view name);
  // The April-to-March year holding the date: "2024-25".
  static std::string financialYear(std::chrono::year_month_day date);

  // Switches that are off unless stored exactly true.
  static bool askSalesman(std::optional<std::string_view> text);
  static bool linkPayments(std::optional<std::string_view> text);
  // Whether the business's documents are numbered on the server, one series
  // for all its computers; chosen by the owner.
  static bool sharedNumbers(std::optional<std::string_view> text);
  // Switches that are on unless stored exactly false.
  static bool ownPurchaseNumber(std::optional<std::string_view> text);
  static bool shippingCharge(std::optional<std::string_view> text);
  // The stored label trimmed, when it is text and not blank.
  static std::optional<std::string> shippingLabel(std::optional<std::string_view> text);

  // The whole stored object with each given setting replaced: keys already
  // present keep their place (unknown ones too), new keys are appended in the
  // order of TransactionSettingsChange.
  static core::JsonObject merged(std::optional<std::string_view> text, const TransactionSettingsChange& change);
};

}  // namespace tamvio::domain::billing
