/*
 * Turns the text typed into the party form into checked values ready to be stored. fieldsOf or
 * newPartyFields gives the starting fields and checkFields returns the error texts; once it finds
 * none, newPartyOf builds a new party or changedColumns the difference from a stored one. Both of
 * these use the same helpers, which trim text, turn blank into none and turn rupees into paise.
 * Nothing here keeps state between calls.
 */
#include "features/parties/party_form_rules.h"

#include "core/money.h"
#include "core/text.h"
#include "display/form_checks.h"
#include "l10n/areas/parties.h"

namespace tamvio::features::parties {
namespace {

std::optional<std::string> given(const std::string& text) {
  std::string trimmed = core::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// Letters are raised so that a GSTIN typed in small letters does not differ from the same one
// stored in capitals.
std::optional<std::string> gstinOf(const std::string& text) {
  auto gstin = given(text);
  if (gstin) *gstin = core::upperCase(*gstin);
  return gstin;
}

// Blank text gives none before parsing is tried, so an empty limit means no limit rather than
// zero.
std::optional<std::int64_t> paiseOf(const std::string& text) {
  const auto typed = given(text);
  if (!typed) return std::nullopt;
  return core::Money::parsePaise(*typed);
}

core::JsonObject jsonOf(const std::optional<std::string>& value) {
  return value ? core::JsonObject(*value) : core::JsonObject(nullptr);
}

core::JsonObject jsonOf(const std::optional<std::int64_t>& value) {
  return value ? core::JsonObject(*value) : core::JsonObject(nullptr);
}

// A limit as the user would type it again: whole rupees, paise only when there are any.
std::string typedAmount(std::int64_t paise) {
  // 150050 paise gives "1500.50", 100005 gives "1000.05" and 150000 gives "1500"; both digits of
  // the paise are written, so five paise cannot be taken for fifty. Meant for amounts of zero or
  // more.
  std::string text = std::to_string(paise / 100);
  if (const std::int64_t rest = paise % 100; rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    text += static_cast<char>('0' + rest % 10);
  }
  return text;
}

}  // namespace

PartyFormFields newPartyFields(const std::optional<std::string>& name) {
  PartyFormFields fields;
  if (name) fields.name = core::trim(*name);
  return fields;
}

PartyFormFields fieldsOf(const data::local::Party& party) {
  PartyFormFields fields;
  fields.name = party.name;
  fields.phone = party.phone.value_or("");
  fields.type = party.type;
  fields.gstin = party.gstin.value_or("");
  fields.stateCode = party.stateCode;
  fields.address = party.address.value_or("");
  fields.shippingAddress = party.shippingAddress.value_or("");
  fields.gstAddress = party.gstAddress.value_or("");
  fields.pincode = party.pincode.value_or("");
  fields.priceListId = party.priceListId;
  // No limit leaves the field blank, while a stored limit of zero shows as "0".
  if (party.creditLimitPaise) fields.creditLimit = typedAmount(*party.creditLimitPaise);
  return fields;
}

PartyFormErrors checkFields(const l10n::PartiesTexts& texts, const PartyFormFields& fields) {
  const l10n::DisplayTexts& display = texts;
  PartyFormErrors errors;
  errors.name = display::requiredText(display, fields.name);
  const std::optional<std::string_view> state =
      fields.stateCode ? std::optional<std::string_view>(*fields.stateCode) : std::nullopt;
  errors.gstin = display::gstinError(display, fields.gstin, state);
  errors.pincode = display::pincodeError(display, fields.pincode);
  // A blank limit is valid. The maximum is tested only on text that passed amountText, so a
  // malformed amount keeps its own message. 100000000 rupees are 10000000000 paise, exactly the
  // maximum, which this test lets through; one paisa more gets creditLimitTooHigh.
  if (given(fields.creditLimit)) {
    errors.creditLimit = display::amountText(display, fields.creditLimit, true);
    if (!errors.creditLimit) {
      const auto limit = paiseOf(fields.creditLimit);
      if (!limit || *limit > kMostCreditLimitPaise) errors.creditLimit = texts.creditLimitTooHigh();
    }
  }
  if (given(fields.opening)) errors.opening = display::amountText(display, fields.opening, true);
  return errors;
}

NewParty newPartyOf(const PartyFormFields& fields) {
  NewParty party;
  party.name = core::trim(fields.name);
  party.phone = given(fields.phone);
  auto& options = party.options;
  options.type = fields.type;
  options.gstin = gstinOf(fields.gstin);
  options.stateCode = fields.stateCode;
  options.address = given(fields.address);
  options.shippingAddress = given(fields.shippingAddress);
  options.gstAddress = given(fields.gstAddress);
  options.pincode = given(fields.pincode);
  options.creditLimitPaise = paiseOf(fields.creditLimit);
  options.priceListId = fields.priceListId;
  // A blank opening counts as zero. "250" gives 25000, or -25000 when the shop owes the party.
  const std::int64_t opening = paiseOf(fields.opening).value_or(0);
  options.openingYouGetPaise = fields.openingWeOwe ? -opening : opening;
  return party;
}

core::JsonObject changedColumns(const PartyFormFields& fields, const data::local::Party& stored) {
  core::JsonObject changes = core::JsonObject::object();
  // The typed texts arrive here trimmed, so spaces added around an unchanged text change nothing.
  // A column stored as an empty string differs from the none of a blank field and becomes null.
  const auto text = [&changes](const char* key, const std::optional<std::string>& now,
                               const std::optional<std::string>& was) {
    if (now != was) changes[key] = jsonOf(now);
  };
  const std::string name = core::trim(fields.name);
  if (name != stored.name) changes["name"] = name;
  if (fields.type != stored.type) changes["type"] = fields.type;
  text("phone", given(fields.phone), stored.phone);
  text("gstin", gstinOf(fields.gstin), stored.gstin);
  text("state_code", fields.stateCode, stored.stateCode);
  text("address", given(fields.address), stored.address);
  text("shipping_address", given(fields.shippingAddress), stored.shippingAddress);
  text("gst_address", given(fields.gstAddress), stored.gstAddress);
  text("pincode", given(fields.pincode), stored.pincode);
  text("price_list_id", fields.priceListId, stored.priceListId);
  // fieldsOf shows a stored 150050 as "1500.50", and parsing has to give back the same number, or
  // an untouched limit would be written as a change.
  const auto limit = paiseOf(fields.creditLimit);
  if (limit != stored.creditLimitPaise) changes["credit_limit_paise"] = jsonOf(limit);
  return changes;
}

}  // namespace tamvio::features::parties
