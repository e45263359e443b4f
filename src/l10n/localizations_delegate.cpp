/*
 * Picks a window's language by trying the preferred locales in order, with a fixed fallback.
 */
#include "l10n/localizations_delegate.h"

namespace tamvio::l10n {

std::string resolveLocale(std::span<const std::string> preferred) {
  for (const std::string& locale : preferred) {
    if (isSupportedLocale(locale)) return languageOf(locale);
  }
  return std::string(supportedLocales.front());
}

}  // namespace tamvio::l10n
