#pragma once
// Two choices of this counter about what is scanned at it, kept in the
// computer's preferences and never synced: whether a barcode gun is attached
// ("barcode_scanner", "true" or "false"; absent: no), and how the labels of a
// weighing scale read ("scale_labels", the JSON of ScaleFormat; absent or
// unusable: off). Each is read once, then held; a change is published before
// it is written, and the bill page reads the preference when it next needs it.
// Also the two settings tiles and the scale dialog over them.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

#include "app/providers/cells.h"
#include "domain/barcode/scale_format.h"
#include "features/settings/tile_row.h"

class QCheckBox;

namespace tamvio::platform {
class Preferences;
}
namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

using domain::barcode::ScaleFormat;

class BarcodeScannerNotifier {
public:
  explicit BarcodeScannerNotifier(platform::Preferences& preferences);
  bool value() const { return value_; }
  void set(bool attached);
  app::Notice changed;

private:
  platform::Preferences& preferences_;
  bool value_;
};

class ScaleFormatNotifier {
public:
  explicit ScaleFormatNotifier(platform::Preferences& preferences);
  const std::optional<ScaleFormat>& value() const { return value_; }
  // None removes the preference.
  void set(const std::optional<ScaleFormat>& format);
  app::Notice changed;

private:
  platform::Preferences& preferences_;
  std::optional<ScaleFormat> value_;
};

// The layout the dialog's fields make: the prefix trimmed; none when not usable.
std::optional<ScaleFormat> scaleLayout(const std::string& prefixText, int codeDigits, domain::barcode::ScaleValue value);
// How a label of the layout reads: "20 PPPPP WWWWW C" (R for the price digits).
std::string scaleSample(const ScaleFormat& format);
// The scale tile's subtitle: the off text, or what a label starts with and holds.
std::string scaleSummary(const l10n::SettingsTexts& texts, const std::optional<ScaleFormat>& format);

// The switch tile of the barcode gun; turning the switch stores the choice.
class BarcodeScannerTile : public TileRow {
  Q_OBJECT
public:
  BarcodeScannerTile(BarcodeScannerNotifier& scanner, const l10n::SettingsTexts& texts, QWidget* parent = nullptr);
  QCheckBox* toggle() const { return switch_; }

private:
  BarcodeScannerNotifier& scanner_;
  QCheckBox* switch_;
  app::Listening listening_;
};

// The scale tile: tap opens the scale dialog with the stored layout.
class ScaleLabelsTile : public TileRow {
  Q_OBJECT
public:
  ScaleLabelsTile(ScaleFormatNotifier& scale, const l10n::SettingsTexts& texts, QWidget* parent = nullptr);

private:
  ScaleFormatNotifier& scale_;
  const l10n::SettingsTexts& texts_;
  app::Listening listening_;
};

// The scale dialog ("scale-dialog"): on Save, the layout (or none, switched
// off) goes to the notifier; cancel keeps the stored choice.
QCoro::Task<void> editScaleLabels(QWidget* parent, ScaleFormatNotifier& scale, const l10n::SettingsTexts& texts);

}  // namespace tamvio::features::settings
