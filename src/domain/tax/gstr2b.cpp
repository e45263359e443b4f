#include "domain/tax/gstr2b.h"

#include <charconv>
#include <cstddef>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/domain_error.h"
#include "core/int_math.h"
#include "core/regex.h"
#include "core/text.h"

namespace tamvio::domain::tax {
namespace {

using Json = nlohmann::ordered_json;
using core::BigInt;

// Both tax totals and taxable values may differ by this much and still match.
constexpr std::int64_t tolerancePaise = 100;

[[noreturn]] void notAGstr2bFile() { throw core::FormatError("Not a GSTR-2B file"); }

const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A member as text: a text as it is, a number or a switch as its JSON form,
// an absent or null value as `absent`. Lists and objects read as empty text
// (they are never meaningful here, and their text form could be huge).
std::string textOf(const Json* value, const char* absent = "") {
  if (value == nullptr || value->is_null()) return absent;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number() || value->is_boolean()) return value->dump();
  return "";
}

BigInt powerOfTen(int n) {
  BigInt p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

[[noreturn]] void outOfRange() { throw core::FormatError("An amount in the GSTR-2B file is out of range"); }

// Decimal text as std::to_chars writes a double (optional "-", digits,
// optional fraction, optional exponent), times 100, rounded halves away from
// zero, all in integers.
std::int64_t hundredthsOfDecimal(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  BigInt mantissa = 0;
  int digits = 0;    // significant digits in the mantissa; a double has at most 17
  int exponent = 2;  // the value is mantissa x 10^exponent hundredths
  const auto takeDigit = [&](char c) {
    if (mantissa != 0 || c != '0') {
      if (++digits > 36) outOfRange();  // keeps the mantissa within 128 bits
    }
    mantissa = mantissa * 10 + (c - '0');
  };
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) takeDigit(text[i]);
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      takeDigit(text[i]);
      --exponent;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && text[i] == '+') ++i;
    int written = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), written);
    if (error != std::errc() || end != text.data() + text.size()) throw core::FormatError("Bad number in the GSTR-2B file");
    exponent += written;
  }
  BigInt value = 0;
  if (mantissa == 0 || -exponent > digits + 1) {
    value = 0;  // below half a paisa
  } else if (exponent >= 0) {
    if (digits + exponent > 17) outOfRange();  // 10^17 paise and more
    value = mantissa * powerOfTen(exponent);
  } else {
    const BigInt divisor = powerOfTen(-exponent);
    value = mantissa / divisor + (2 * (mantissa % divisor) >= divisor ? 1 : 0);
  }
  if (value > core::IntMath::maxSafe) outOfRange();
  return static_cast<std::int64_t>(negative ? -value : value);
}

// A rupee amount in paise. JSON keeps no number's text, so a fraction is
// taken from the shortest decimal text that gives back the same double (the
// text the file most likely held: 10.125 stays 10.125, never 10.12499...) and
// that text is read exactly. Anything but a number is 0.
std::int64_t paiseOf(const Json* value) {
  if (value == nullptr || !value->is_number()) return 0;
  if (value->is_number_unsigned() || value->is_number_integer()) {
    const BigInt whole =
        value->is_number_unsigned() ? BigInt(value->get<std::uint64_t>()) : BigInt(value->get<std::int64_t>());
    const BigInt paise = whole * 100;
    if (paise > core::IntMath::maxSafe || paise < -BigInt(core::IntMath::maxSafe)) outOfRange();
    return static_cast<std::int64_t>(paise);
  }
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value->get<double>());
  if (error != std::errc()) throw core::FormatError("Bad number in the GSTR-2B file");
  return hundredthsOfDecimal(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// "dd-MM-yyyy" becomes "yyyy-MM-dd"; other texts stay as they are.
std::string dateOf(const Json* value) {
  static const core::Regex portalDate = core::Regex::whole(R"((\d{2})-(\d{2})-(\d{4}))");
  std::string text = textOf(value, "null");
  if (const auto groups = portalDate.match(text)) {
    return std::string(*(*groups)[3]) + "-" + std::string(*(*groups)[2]) + "-" + std::string(*(*groups)[1]);
  }
  return text;
}

PurchaseInvoice invoiceOf(const Json& supplier, const Json& invoice) {
  const Json* name = member(supplier, "trdnm");
  return PurchaseInvoice{
      .gstin = textOf(member(supplier, "ctin")),
      .number = textOf(member(invoice, "inum")),
      .date = dateOf(member(invoice, "dt")),
      .taxablePaise = paiseOf(member(invoice, "txval")),
      .igstPaise = paiseOf(member(invoice, "igst")),
      .cgstPaise = paiseOf(member(invoice, "cgst")),
      .sgstPaise = paiseOf(member(invoice, "sgst")),
      .name = name != nullptr && name->is_string() ? std::optional(name->get<std::string>()) : std::nullopt,
  };
}

// Upper case, only A-Z and 0-9, and no leading zeros in a run of digits
// (its last digit kept): "inv/007" is "INV7", "000" is "0", "A0B" stays.
std::string normalNumber(std::string_view number) {
  static const core::Regex leadingZeros("(?<![0-9])0+(?=[0-9])");
  std::string kept;
  for (char c : core::upperCase(number)) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
  }
  return leadingZeros.replaceAll(kept);
}

std::string keyOf(const PurchaseInvoice& invoice) {
  return core::upperCase(invoice.gstin) + "|" + normalNumber(invoice.number);
}

BigInt taxOf(const PurchaseInvoice& invoice) {
  return BigInt(invoice.igstPaise) + invoice.cgstPaise + invoice.sgstPaise;
}

bool within(BigInt difference) { return difference <= tolerancePaise && difference >= -tolerancePaise; }

}  // namespace

std::vector<PurchaseInvoice> Gstr2b::parse(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::exception& error) {  // a syntax fault, or a number beyond a double (1e400)
    throw core::FormatError(error.what());
  }
  const Json* root = nullptr;
  if (document.is_object()) {
    const Json* data = member(document, "data");
    root = data != nullptr && data->is_object() ? data : &document;
  }
  const Json* docdata = root != nullptr ? member(*root, "docdata") : nullptr;
  if (docdata == nullptr || !docdata->is_object()) notAGstr2bFile();
  const Json* b2b = member(*docdata, "b2b");
  if (b2b == nullptr || !b2b->is_array()) notAGstr2bFile();

  std::vector<PurchaseInvoice> invoices;
  for (const Json& supplier : *b2b) {
    if (!supplier.is_object()) continue;
    const Json* list = member(supplier, "inv");
    if (list == nullptr || !list->is_array()) continue;
    for (const Json& invoice : *list) {
      if (invoice.is_object()) invoices.push_back(invoiceOf(supplier, invoice));
    }
  }
  return invoices;
}

std::vector<InvoiceMatch> Gstr2b::match(const std::vector<PurchaseInvoice>& books,
                                        const std::vector<PurchaseInvoice>& portal) {
  // The statement by key, in first-seen order; a later entry replaces an earlier one.
  struct Entry {
    const PurchaseInvoice* invoice;
    bool taken = false;
  };
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t> byKey;
  for (const PurchaseInvoice& invoice : portal) {
    const auto [it, added] = byKey.try_emplace(keyOf(invoice), entries.size());
    if (added) {
      entries.push_back({&invoice});
    } else {
      entries[it->second].invoice = &invoice;
    }
  }

  std::vector<InvoiceMatch> result;
  for (const PurchaseInvoice& bill : books) {
    const auto it = byKey.find(keyOf(bill));
    if (it == byKey.end()) {
      result.push_back({MatchKind::missingIn2b, bill, std::nullopt});
      continue;
    }
    Entry& entry = entries[it->second];
    byKey.erase(it);  // a second bill with the same key finds nothing
    entry.taken = true;
    const PurchaseInvoice& filed = *entry.invoice;
    const bool close = within(taxOf(bill) - taxOf(filed)) &&
                       within(BigInt(bill.taxablePaise) - filed.taxablePaise);
    result.push_back({close ? MatchKind::matched : MatchKind::differs, bill, filed});
  }
  for (const Entry& entry : entries) {
    if (!entry.taken) result.push_back({MatchKind::missingInBooks, std::nullopt, *entry.invoice});
  }
  return result;
}

}  // namespace tamvio::domain::tax
