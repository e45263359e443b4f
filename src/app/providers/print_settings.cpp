/*
 * Turns the printing choices into text preferences and back, and keeps them as one observable
 * value for the run. The first call of `value` or `loaded` starts a single load, whose result or
 * failure lands in `value_` and is told through `changed`. A save writes the preferences first,
 * then replaces the value and tells the same listeners.
 */
#include "app/providers/print_settings.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QCoro/QCoroFuture>

#include <charconv>
#include <memory>

#include "app/errors/error_hooks.h"
#include "platform/preferences.h"

namespace tamvio::app {
namespace {

// Reading and writing share these keys; with one renamed, choices already stored under it would
// read as defaults.
constexpr const char* kFormat = "print_format";
constexpr const char* kPrinterUrl = "print_printer_url";
constexpr const char* kPrinterName = "print_printer_name";
constexpr const char* kDirect = "print_direct";
constexpr const char* kCopies = "print_copies";
constexpr const char* kUpiQr = "print_upi_qr";

// Only the exact words count: a missing key, "True" or "1" all give the fallback.
bool readBool(const platform::Preferences& preferences, const char* key, bool fallback) {
  const auto stored = preferences.value(key);
  if (stored == "true") return true;
  if (stored == "false") return false;
  return fallback;
}

// The whole text must be a number: "3" gives 3, while "3x", " 3" or a number too big for an int
// gives 1.
int readCopies(const platform::Preferences& preferences) {
  const auto stored = preferences.value(kCopies);
  if (!stored) return 1;
  int copies = 0;
  const auto [end, error] = std::from_chars(stored->data(), stored->data() + stored->size(), copies);
  if (error != std::errc() || end != stored->data() + stored->size()) return 1;
  // None or fewer copies would print nothing without a word.
  return copies < 1 ? 1 : copies;
}

void writeOptional(platform::Preferences& preferences, const char* key, const std::optional<std::string>& value) {
  if (value) {
    preferences.setValue(key, *value);
  } else {
    // Without this a printer stored earlier would come back at the next read.
    preferences.remove(key);
  }
}

}  // namespace

PrintSettings PrintSettings::copyWith(const PrintSettingsChange& change) const {
  PrintSettings next = *this;
  if (change.format) next.format = *change.format;
  // The printer fields are optional themselves, so the change is copied whole, not unwrapped like
  // the others.
  if (change.printerUrl) next.printerUrl = change.printerUrl;
  if (change.printerName) next.printerName = change.printerName;
  if (change.direct) next.direct = *change.direct;
  if (change.copies) next.copies = *change.copies;
  if (change.upiQr) next.upiQr = *change.upiQr;
  return next;
}

PrintSettings readPrintSettings(const platform::Preferences& preferences) {
  PrintSettings settings;
  const auto format = preferences.value(kFormat);
  settings.format = domain::printing::billFormatFrom(format ? std::optional<std::string_view>(*format) : std::nullopt);
  settings.printerUrl = preferences.value(kPrinterUrl);
  settings.printerName = preferences.value(kPrinterName);
  // The fallbacks here match the defaults in the struct, and must be changed together with them.
  settings.direct = readBool(preferences, kDirect, false);
  settings.copies = readCopies(preferences);
  settings.upiQr = readBool(preferences, kUpiQr, true);
  return settings;
}

void writePrintSettings(platform::Preferences& preferences, const PrintSettings& settings) {
  preferences.setValue(kFormat, std::string(domain::printing::billFormatCodes.code(settings.format)));
  writeOptional(preferences, kPrinterUrl, settings.printerUrl);
  writeOptional(preferences, kPrinterName, settings.printerName);
  preferences.setValue(kDirect, settings.direct ? "true" : "false");
  preferences.setValue(kCopies, std::to_string(settings.copies));
  preferences.setValue(kUpiQr, settings.upiQr ? "true" : "false");
}

PrintSettingsNotifier::PrintSettingsNotifier(platform::Preferences& preferences, Load load)
    : preferences_(preferences), load_(std::move(load)) {
  if (!load_) {
    // Reads when called, not at construction, and holds `this`, so the notifier must outlive the
    // load.
    load_ = [this]() -> QCoro::Task<PrintSettings> { co_return readPrintSettings(preferences_); };
  }
}

const AsyncValue<PrintSettings>& PrintSettingsNotifier::value() {
  start();
  return value_;
}

void PrintSettingsNotifier::start() {
  if (started_) return;
  // Set before the load runs, so a listener that calls `value` when told does not start a second
  // one.
  started_ = true;
  detached(run(), [this](std::exception_ptr failure) {
    value_.setError(std::move(failure));
    changed.tell();
  });
}

QCoro::Task<void> PrintSettingsNotifier::run() {
  PrintSettings settings = co_await load_();
  // A save while loading already set the value; the store holds that one too.
  if (!value_.hasValue()) value_.setValue(std::move(settings));
  changed.tell();
}

QCoro::Task<PrintSettings> PrintSettingsNotifier::loaded() {
  start();
  while (value_.loading()) {
    // Each round waits on a new promise, as a finished one cannot wait again; the loop then checks
    // the state itself.
    auto told = std::make_shared<QPromise<void>>();
    told->start();
    QFuture<void> next = told->future();
    const Listening listening = changed.listen([told] { told->finish(); });
    co_await next;
  }
  co_return value_.require();
}

QCoro::Task<void> PrintSettingsNotifier::save(PrintSettings settings) {
  // A throw here leaves `started_` alone too, so a first read afterwards still loads.
  writePrintSettings(preferences_, settings);
  started_ = true;  // the saved value stands; nothing is read again
  value_.setValue(std::move(settings));
  changed.tell();
  co_return;
}

}  // namespace tamvio::app
