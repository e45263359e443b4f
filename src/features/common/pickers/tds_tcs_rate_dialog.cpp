/*
 * Builds a small form, waits for it to close and then saves what was typed, all in one coroutine.
 * While the dialog is open, every change of text runs `check`, which shows the percentage message
 * and enables the save button. `finish` stores the checked values in `typed` and accepts the
 * dialog. After the wait the coroutine works from `typed` alone and not from the fields, and an
 * empty `typed` means that nothing is saved.
 */
#include "features/common/pickers/tds_tcs_rate_dialog.h"

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/text.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/tax/tds_tcs.h"
#include "l10n/areas/common_pickers.h"
#include "ui/buttons.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::pickers {

namespace {

// Values that have passed `valid`: the name is trimmed and not empty, and the percentage could be
// parsed.
struct TypedRate {
  std::string name;
  std::int64_t milliPct = 0;
};
}  // namespace

QCoro::Task<std::optional<std::string>> showTdsTcsRateDialog(QWidget* screen, app::PageContext& context,
                                                             std::string kind,
                                                             std::optional<data::local::TdsTcsRate> rate) {
  const l10n::CommonPickersTexts& texts = context.texts();
  // An existing rate gets the edit title whatever its kind. For a new one, any kind but "tcs" gets
  // the TDS title, while the kind itself goes to the save unchanged.
  const std::string title = rate             ? texts.ttEditRate()
                            : kind == "tcs" ? texts.ttAddTcsRate()
                                            : texts.ttAddTdsRate();
  QVBoxLayout* column = nullptr;
  auto* dialog = ui::modalDialog(screen, "tds-rate-dialog", ui::qtext(title), &column);
  dialog->setFixedWidth(380);
  column->addWidget(ui::plainLabel(title, {.style = "titleLarge", .wraps = true}));
  auto* name = new QLineEdit(rate ? ui::qtext(rate->name) : QString());
  name->setObjectName("tds-rate-name");
  name->setMaxLength(80);
  name->setAccessibleName(ui::qtext(texts.colName()));
  column->addWidget(name);
  column->addWidget(ui::plainLabel(texts.ttRateNameHint(), {.style = "bodySmall", .wraps = true}));
  column->addSpacing(8);
  auto* percentRow = new QHBoxLayout;
  auto* percent = new QLineEdit(rate ? ui::qtext(domain::tax::TdsTcs::percentLabel(rate->rateMilliPct)) : QString());
  percent->setObjectName("tds-rate-percent");
  percent->setPlaceholderText(ui::qtext(texts.tgRatePercent()));
  percent->setAccessibleName(ui::qtext(texts.tgRatePercent()));
  percent->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  percentRow->addWidget(percent, 1);
  percentRow->addWidget(ui::plainLabel(QStringLiteral("%"), {.wraps = true}));
  column->addLayout(percentRow);
  auto* bad = ui::plainLabel(texts.ttRatePercentBad(), {.style = "bodySmall", .wraps = true});
  bad->setObjectName("tds-rate-percent-bad");
  ui::setTone(bad, "error");
  bad->hide();
  column->addWidget(bad);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = ui::makeButton(ui::qtext(texts.bpCancel()), "text", "tds-rate-cancel");
  auto* save = ui::makeButton(ui::qtext(texts.save()), nullptr, "tds-rate-save");
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);

  // Shared because two sides use it: `finish`, held by the dialog's connections, writes it, and
  // the coroutine reads it after closing, when the fields may be gone. It stays empty unless
  // `finish` accepted.
  auto typed = std::make_shared<std::optional<TypedRate>>();
  // The single rule for both the button's state and `finish`. A name of white space alone trims to
  // nothing and does not count.
  auto valid = [name, percent]() -> std::optional<TypedRate> {
    const auto milli = domain::tax::TdsTcs::parsePercent(percent->text().toStdString());
    const std::string trimmed = core::trim(name->text().toStdString());
    if (!milli || trimmed.empty()) return std::nullopt;
    return TypedRate{trimmed, *milli};
  };
  auto check = [percent, bad, save, valid] {
    // An empty field is not called unreadable, so the form for a new rate opens without the
    // message.
    const bool unreadable = !percent->text().isEmpty() && !domain::tax::TdsTcs::parsePercent(percent->text().toStdString());
    bad->setVisible(unreadable);
    save->setEnabled(valid().has_value());
  };
  auto finish = [dialog, typed, valid] {
    // Return in the percentage field arrives here even while the save button is disabled, so the
    // values are tested again.
    if (auto ready = valid()) {
      *typed = std::move(*ready);
      dialog->accept();
    }
  };
  QObject::connect(name, &QLineEdit::textChanged, dialog, check);
  QObject::connect(percent, &QLineEdit::textChanged, dialog, check);
  QObject::connect(percent, &QLineEdit::returnPressed, dialog, finish);
  QObject::connect(save, &QPushButton::clicked, dialog, finish);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The starting texts were set before the connections were made and ran no check, so the button
  // gets its first state here.
  check();
  name->setFocus();

  // The screen can be destroyed during the wait; the guard then turns null, and the result is
  // dropped without saving.
  const QPointer<QWidget> guard(screen);
  co_await ui::openUntilClosed(dialog);
  if (!*typed || !guard) co_return std::nullopt;
  try {
    // A new rate has no id and starts active. A changed one keeps its id and its active flag,
    // which the form does not show.
    co_return context.graph.repository()->settings().saveTdsTcsRate(rate ? std::optional(rate->id) : std::nullopt,
                                                         rate ? rate->isActive : true, kind, (*typed)->milliPct,
                                                         (*typed)->name);
  } catch (...) {
    // A failed save ends as a message and an empty result, so the caller gets no exception from
    // it.
    if (guard) ui::showError(guard, context.texts(), std::current_exception());
  }
  co_return std::nullopt;
}

}  // namespace tamvio::features::pickers
