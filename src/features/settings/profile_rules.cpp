/*
 * Turns a business record into the dialog's texts, checks those texts and works out which columns
 * to write. profileInputOf fills the fields, checkProfile judges them, and profileChanges compares
 * them with the earlier record and returns the differences as a JSON object. The last two each
 * clean the typed text on their own, so they must do it alike, or a value could pass the check in
 * one form and be stored in another. Nothing is kept between calls but the compiled patterns.
 */
#include "features/settings/profile_rules.h"

#include "core/regex.h"
#include "core/text.h"
#include "domain/printing/more_details.h"
#include "l10n/areas/settings.h"
#include "display/form_checks.h"

namespace tamvio::features::settings {
namespace {

using Json = core::JsonObject;

std::optional<std::string> cleaned(const std::string& text) {
  std::string trimmed = core::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// None and an empty text are the same value here.
bool same(const std::optional<std::string>& stored, const std::optional<std::string>& now) {
  return stored.value_or("") == now.value_or("");
}

// A cleared field becomes a JSON null under its key, which keeps "cleared" apart from "unchanged",
// where the key is absent.
Json jsonOf(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

ProfileInput profileInputOf(const data::local::BusinessData& b) {
  return ProfileInput{b.name,
                      b.legalName.value_or(""),
                      b.tagline.value_or(""),
                      b.address.value_or(""),
                      b.pincode.value_or(""),
                      b.phone.value_or(""),
                      b.email.value_or(""),
                      b.upiId.value_or(""),
                      b.billTerms.value_or(""),
                      b.bankName.value_or(""),
                      b.bankAccount.value_or(""),
                      b.bankIfsc.value_or(""),
                      b.logo,
                      b.signature,
                      b.stateCode};
}

ProfileErrors checkProfile(const l10n::SettingsTexts& t, const ProfileInput& input) {
  // Static, so each pattern is built once, on the first call.
  static const core::Regex email = core::Regex::whole(R"([^@\s]+@[^@\s]+\.[^@\s]+)");
  static const core::Regex account = core::Regex::whole("[0-9A-Za-z]{6,20}");
  static const core::Regex ifsc = core::Regex::whole("[A-Z]{4}0[A-Z0-9]{6}");
  ProfileErrors errors;
  errors.name = display::requiredText(t, input.name);
  errors.pincode = display::pincodeError(t, input.pincode);
  if (const auto typed = cleaned(input.email); typed && !email.matches(*typed)) errors.email = t.psEmailError();
  if (const auto typed = cleaned(input.bankAccount); typed && !account.matches(*typed)) {
    errors.bankAccount = t.psBankAccountError();
  }
  // Upper-cased for the test only: "abcd0123456" passes as four letters, a 0 and six more
  // characters. profileChanges upper-cases it again for the stored value.
  if (const auto typed = cleaned(input.ifsc); typed && !ifsc.matches(core::upperCase(*typed))) {
    errors.ifsc = t.psIfscError();
  }
  return errors;
}

Json profileChanges(const data::local::BusinessData& before, const ProfileInput& input,
                    const setup::MoreDetailsRows& details) {
  Json changes = Json::object();
  const auto text = [&](const char* key, const std::optional<std::string>& stored, std::optional<std::string> now) {
    if (!same(stored, now)) changes[key] = jsonOf(now);
  };
  // The name has no null form, so it bypasses the helper. It is compared trimmed: "Shop " typed
  // over a stored "Shop" writes nothing. Run checkProfile first, since a blank name would be
  // written here as an empty text.
  if (const std::string name = core::trim(input.name); name != before.name) changes["name"] = name;
  text("legal_name", before.legalName, cleaned(input.billName));
  text("address", before.address, cleaned(input.address));
  text("pincode", before.pincode, cleaned(input.pincode));
  text("phone", before.phone, cleaned(input.phone));
  text("upi_id", before.upiId, cleaned(input.upi));
  text("bill_terms", before.billTerms, cleaned(input.terms));
  text("tagline", before.tagline, cleaned(input.tagline));
  text("email", before.email, cleaned(input.email));
  text("bank_name", before.bankName, cleaned(input.bankName));
  text("bank_account", before.bankAccount, cleaned(input.bankAccount));
  const auto ifsc = cleaned(input.ifsc);
  text("bank_ifsc", before.bankIfsc, ifsc ? std::optional(core::upperCase(*ifsc)) : std::nullopt);
  text("logo", before.logo, input.logo);
  text("signature", before.signature, input.signature);
  text("state_code", before.stateCode, input.stateCode);
  // A view into the text held by `before`, so it must not outlive that record.
  const std::optional<std::string_view> stored =
      before.moreDetails ? std::optional<std::string_view>(*before.moreDetails) : std::nullopt;
  if (details.changedFrom(stored)) {
    const auto payload = domain::printing::MoreDetails::toPayload(details.value());
    changes["more_details"] = payload ? *payload : Json(nullptr);
  }
  return changes;
}

}  // namespace tamvio::features::settings
