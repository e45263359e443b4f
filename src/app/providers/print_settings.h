#pragma once
// This computer's printing choices, kept in its preferences (never in the
// business's books and never synced): the paper bills print on, the printer,
// whether to print without asking, how many times a bill is sent, and
// whether roll receipts carry the UPI QR code. The application keeps one
// notifier for the run: it loads at the first read and changes only by `save`.
#include <functional>
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "domain/printing/print_setup.h"

namespace tamvio::platform {
class Preferences;
}

namespace tamvio::app {

using domain::printing::BillFormat;

struct PrintSettingsChange;

struct PrintSettings {
  BillFormat format = BillFormat::a4;
  std::optional<std::string> printerUrl = {};   // the printer's identifier as the printing service gives it
  std::optional<std::string> printerName = {};  // its display name
  bool direct = false;                     // print on that printer without asking
  int copies = 1;                          // times a bill is sent when printing directly; at least 1
  bool upiQr = true;                       // the UPI QR code on roll receipts

  // A field given as none keeps its value: a chosen printer cannot be cleared this way.
  PrintSettings copyWith(const PrintSettingsChange& change) const;

  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

struct PrintSettingsChange {
  std::optional<BillFormat> format = {};
  std::optional<std::string> printerUrl = {};
  std::optional<std::string> printerName = {};
  std::optional<bool> direct = {};
  std::optional<int> copies = {};
  std::optional<bool> upiQr = {};
};

// What the preferences hold; a missing or unreadable value gives its default,
// an unknown format A4, and a copy count below 1 one copy.
PrintSettings readPrintSettings(const platform::Preferences& preferences);
// Writes every key in turn; a printer that is none removes its key. A failing
// write ends it there, the keys before it written.
void writePrintSettings(platform::Preferences& preferences, const PrintSettings& settings);

class PrintSettingsNotifier {
public:
  using Load = std::function<QCoro::Task<PrintSettings>()>;

  // `load` reads the settings; by default from the preferences.
  explicit PrintSettingsNotifier(platform::Preferences& preferences, Load load = {});
  PrintSettingsNotifier(const PrintSettingsNotifier&) = delete;
  PrintSettingsNotifier& operator=(const PrintSettingsNotifier&) = delete;

  // Loading at the first read, then the value.
  const AsyncValue<PrintSettings>& value();
  // The loaded value, waiting for it; the load's failure is thrown.
  QCoro::Task<PrintSettings> loaded();
  // Stores the settings, then makes them the value; a failing store throws
  // and leaves the value as it was.
  QCoro::Task<void> save(PrintSettings settings);

  Notice changed;

private:
  void start();
  QCoro::Task<void> run();

  platform::Preferences& preferences_;
  Load load_;
  AsyncValue<PrintSettings> value_;
  bool started_ = false;
};

}  // namespace tamvio::app
