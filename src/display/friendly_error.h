#pragma once
// What a screen tells the user about a failure: one sentence in the user's
// language for any exception, and the short technical detail the error view
// shows under it for unexpected ones. Neither ever throws.
#include <exception>
#include <string>
#include <string_view>

namespace tamvio::l10n {
class DisplayTexts;
}

namespace tamvio::display {

// The first of these that applies: a server failure (no connection, too many
// tries, the server's first field message, its message), the credential
// store that cannot be reached, the folder of the business files that could
// not be made (naming it), a file held by another writer past the busy
// timeout, a full disk, then one sentence per refusal of the books that a
// user can meet (each matched on its exact class), else the generic
// "Something went wrong" sentence.
std::string friendlyError(const l10n::DisplayTexts& texts, const std::exception_ptr& error);
std::string friendlyError(const l10n::DisplayTexts& texts, const std::exception& error);

// The error's own text with every run of white space made one space, cut to
// 220 characters and "…" when longer.
std::string technicalDetail(const std::exception_ptr& error);
std::string technicalText(std::string_view text);

// Whether the error view shows the technical detail: not for server
// failures and the refusals whose sentence says everything.
bool showsTechnicalDetail(const std::exception_ptr& error);

}  // namespace tamvio::display
