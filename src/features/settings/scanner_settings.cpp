/*
 * Keeps two device settings, whether a barcode scanner is attached and how scale labels are laid
 * out, and gives each a tile to change it. Each notifier holds the current value, tells its
 * listeners and writes the value to the preferences. The tiles read from the notifier and listen
 * to it, so a change made elsewhere reaches them too. The scale tile opens a dialog that redraws a
 * sample on each edit and calls set only on saving; an empty optional means that scale labels are
 * off.
 */
#include "features/settings/scanner_settings.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "core/text.h"
#include "features/common/scale_labels.h"
#include "l10n/areas/settings.h"
#include "platform/preferences.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::settings {
namespace {

using domain::barcode::ScaleValue;
using ui::qtext;

constexpr const char* kScannerKey = "barcode_scanner";
constexpr const char* kScaleKey = "scale_labels";

}  // namespace

BarcodeScannerNotifier::BarcodeScannerNotifier(platform::Preferences& preferences)
    : preferences_(preferences), value_(preferences.value(kScannerKey) == "true") {}

void BarcodeScannerNotifier::set(bool attached) {
  // The value is set before the listeners are told, because they read it back through value(). The
  // preference is written last, so a listener must not look there for the new state.
  value_ = attached;
  changed.tell();
  preferences_.setValue(kScannerKey, attached ? "true" : "false");
}

ScaleFormatNotifier::ScaleFormatNotifier(platform::Preferences& preferences)
    : preferences_(preferences), value_(billpage::scaleFormatOf(preferences)) {}

void ScaleFormatNotifier::set(const std::optional<ScaleFormat>& format) {
  // A format that fails valid() is treated as none: the stored key is removed, so the setting goes
  // off instead of staying at the earlier layout.
  value_ = format && format->valid() ? format : std::nullopt;
  changed.tell();
  if (value_) {
    preferences_.setValue(kScaleKey, value_->toJson().dump());
  } else {
    preferences_.remove(kScaleKey);
  }
}

std::optional<ScaleFormat> scaleLayout(const std::string& prefixText, int codeDigits, ScaleValue value) {
  const ScaleFormat format{core::trim(prefixText), codeDigits, value};
  if (!format.valid()) return std::nullopt;
  return format;
}

// With prefix "21" and codeDigits 5, a weight format gives 21 PPPPP, then one W for each value
// digit, then C. The digit counts must not be negative, as the casts would turn them into huge
// lengths.
std::string scaleSample(const ScaleFormat& format) {
  const char valueLetter = format.value == ScaleValue::price ? 'R' : 'W';
  return format.prefix + ' ' + std::string(std::size_t(format.codeDigits), 'P') + ' ' +
         std::string(std::size_t(format.valueDigits()), valueLetter) + " C";
}

std::string scaleSummary(const l10n::SettingsTexts& t, const std::optional<ScaleFormat>& format) {
  if (!format) return t.scaleHint();
  return t.scaleOn(format->prefix, std::to_string(format->codeDigits),
                   format->value == ScaleValue::price ? t.scalePrice() : t.scaleWeight());
}

BarcodeScannerTile::BarcodeScannerTile(BarcodeScannerNotifier& scanner, const l10n::SettingsTexts& t,
                                       QWidget* parent)
    : TileRow("qr_code_scanner", qtext(t.barcodeScanner()), qtext(t.barcodeScannerHint()), parent), scanner_(scanner) {
  switch_ = new QCheckBox;
  switch_->setObjectName("barcode-scanner-switch");
  switch_->setAccessibleName(qtext(t.barcodeScanner()));
  // Set before toggled is connected, so building the tile does not write the preference again.
  switch_->setChecked(scanner.value());
  setTrailing(switch_);
  connect(switch_, &QCheckBox::toggled, this, [this](bool on) { scanner_.set(on); });
  // A click on the row flips the switch instead of calling set itself, so both ways of changing it
  // run through toggled.
  connect(this, &QPushButton::clicked, switch_, &QCheckBox::toggle);
  listening_ = scanner.changed.listen([this] {
    // Without the blocker, a change that came from elsewhere would send toggled from here and run
    // set a second time.
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(scanner_.value());
  });
}

ScaleLabelsTile::ScaleLabelsTile(ScaleFormatNotifier& scale, const l10n::SettingsTexts& t, QWidget* parent)
    : TileRow("scale", qtext(t.scaleTitle()), qtext(scaleSummary(t, scale.value())), parent), scale_(scale), texts_(t) {
  showForward();
  listening_ = scale.changed.listen([this] { setSubtitle(qtext(scaleSummary(texts_, scale_.value()))); });
  // The task is not awaited: a QCoro task starts at once and goes on by itself. The notifier and
  // the texts are passed by reference, so they have to outlive the open dialog.
  connect(this, &QPushButton::clicked, this, [this] { editScaleLabels(this, scale_, texts_); });
}

QCoro::Task<void> editScaleLabels(QWidget* parent, ScaleFormatNotifier& scale, const l10n::SettingsTexts& t) {
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(parent, "scale-dialog", qtext(t.scaleTitle()), &column);
  dialog->setFixedWidth(480);
  column->addWidget(ui::plainLabel(t.scaleTitle(), {.style = "titleLarge", .wraps = true, .name = "scale-title"}));
  const ScaleFormat start = scale.value().value_or(ScaleFormat{});

  auto* useRow = new QHBoxLayout;
  useRow->addWidget(ui::plainLabel(t.scaleUse(), {.style = "bodyLarge", .wraps = true, .name = "scale-use-label"}), 1);
  auto* use = new QCheckBox(dialog);
  use->setObjectName("scale-use");
  use->setAccessibleName(qtext(t.scaleUse()));
  use->setChecked(scale.value().has_value());
  useRow->addWidget(use);
  column->addLayout(useRow);

  auto* fields = new QWidget(dialog);
  fields->setObjectName("scale-fields");
  auto* inner = new QVBoxLayout(fields);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(ui::plainLabel(t.scaleExplain(),
                                  {.style = "bodyMedium", .tone = "muted", .wraps = true, .name = "scale-explain"}));
  auto* line = new QHBoxLayout;
  auto* prefixColumn = new QVBoxLayout;
  prefixColumn->addWidget(ui::plainLabel(
      t.scalePrefix(), {.style = "labelMedium", .tone = "muted", .wraps = true, .name = "scale-prefix-label"}));
  auto* prefix = new QLineEdit(qtext(start.prefix), fields);
  prefix->setObjectName("scale-prefix");
  prefix->setAccessibleName(qtext(t.scalePrefix()));
  prefix->setMaxLength(2);
  // A hint to input methods, not a filter: other characters can still be typed, so the layout is
  // checked again on each change.
  prefix->setInputMethodHints(Qt::ImhDigitsOnly);
  prefix->setFixedWidth(120);
  prefixColumn->addWidget(prefix);
  line->addLayout(prefixColumn);
  auto* digits = new QComboBox(fields);
  digits->setObjectName("scale-code-digits");
  for (int count : {4, 5, 6}) digits->addItem(qtext(t.scaleCodeDigits(count)), count);
  // The list holds 4, 5 and 6 digits at indexes 0 to 2, so 5 gives index 1. A stored count outside
  // that range takes the nearest end: 8 gives 4, clamped to 2.
  digits->setCurrentIndex(std::clamp(start.codeDigits - 4, 0, 2));
  line->addWidget(digits, 1, Qt::AlignBottom);
  inner->addLayout(line);
  auto* kind = new ui::SegmentedSwitch({{"weight", qtext(t.scaleWeight())}, {"price", qtext(t.scalePrice())}}, fields);
  kind->setObjectName("scale-value");
  kind->setValue(start.value == ScaleValue::price ? "price" : "weight");
  inner->addWidget(kind, 0, Qt::AlignLeft);
  auto* sample = ui::plainLabel(QString(), {.style = "titleMedium", .wraps = true, .name = "scale-sample"});
  inner->addWidget(sample);
  inner->addWidget(ui::plainLabel(t.scaleCodeHint(),
                                  {.style = "bodySmall", .tone = "muted", .wraps = true, .name = "scale-code-hint"}));
  column->addWidget(fields);

  const auto answer = ui::addAnswerButtons(dialog, column, qtext(t.filesCancel()), "scale-cancel",
                                                qtext(t.save()), "scale-save");
  // Reads the widgets at the moment of the call, so the sample and the saved format come from the
  // same rule.
  const auto layout = [=] {
    return scaleLayout(prefix->text().toStdString(), digits->currentData().toInt(),
                       kind->value() == "price" ? ScaleValue::price : ScaleValue::weight);
  };
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const auto redraw = [=, &t] {
    fields->setVisible(use->isChecked());
    const auto made = layout();
    if (made) {
      sample->setFont(mono);
      sample->setText(qtext(scaleSample(*made)));
      ui::setTone(sample, nullptr);
    } else {
      sample->setFont(QFont());
      sample->setText(qtext(t.scaleBadFormat()));
      ui::setTone(sample, "error");
    }
    // With the box off, saving is allowed even while the hidden fields hold a bad layout, since
    // set then gets no format at all.
    answer.yes->setEnabled(!use->isChecked() || made.has_value());
    dialog->adjustSize();
  };
  QObject::connect(use, &QCheckBox::toggled, dialog, redraw);
  QObject::connect(prefix, &QLineEdit::textChanged, dialog, redraw);
  QObject::connect(digits, &QComboBox::currentIndexChanged, dialog, redraw);
  QObject::connect(kind, &ui::SegmentedSwitch::valueChanged, dialog, redraw);
  QObject::connect(answer.no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(answer.yes, &QPushButton::clicked, dialog, [=, &scale] {
    scale.set(use->isChecked() ? layout() : std::nullopt);
    dialog->accept();
  });
  answer.yes->setDefault(true);
  // The signals fire only on later edits, so the first sample, the fields' visibility and the
  // button state are drawn by this call.
  redraw();
  co_await ui::openUntilClosed(dialog);
}

}  // namespace tamvio::features::settings
