/*
 * Collects the serial numbers of an item as typed lines, with chips that add numbers from stock.
 * The text field holds the only copy of the selection: currentView works out the count, error,
 * warnings and chips from its text and the live stock, and redraw puts them on screen. A chip
 * changes the text, and the text's change signal then redraws, so typing and tapping take the same
 * path. Done checks the same view again before it stores the result.
 */
#include "features/common/pickers/serial_picker.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/providers/watched.h"
#include "app/root/page_context.h"
#include "l10n/areas/common_pickers.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_result.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::pickers {

namespace {

constexpr int kSerialPickerWidth = 460;
// The field and its messages stand outside this limit; only the warnings and the chips scroll.
constexpr int kSerialScrollLimit = 320;

}  // namespace

SerialPicker::SerialPicker(app::PageContext& context, SerialPickerSetup setup, QWidget* parent)
    : QDialog(parent), context_(context), setup_(std::move(setup)) {
  const l10n::CommonPickersTexts& texts = context_.texts();
  QBoxLayout* buttons = nullptr;
  QVBoxLayout* column = ui::pickerFrame(this, "serial-picker", ui::qtext(texts.serialsTitle(setup_.itemName)),
                                        kSerialPickerWidth, &buttons);

  auto* label = ui::plainLabel(texts.serialsTypeHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  label->setObjectName("serial-field-label");
  field_ = new QPlainTextEdit(this);
  field_->setObjectName("serial-field");
  // Otherwise Tab would put a tab character among the numbers and keyboard users could not leave
  // the field.
  field_->setTabChangesFocus(true);
  // Lines wrap at the width; a sideways bar would only take a line's room.
  field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field_->setAccessibleName(label->text());
  label->setBuddy(field_);
  QString current;
  // One number to a line, with a break only between them: "A1" and "A2" become "A1", a line break,
  // "A2".
  for (const std::string& number : setup_.current) current += (current.isEmpty() ? "" : "\n") + ui::qtext(number);
  // Filled before textChanged is connected, so the numbers passed in do not count as the user's
  // typing and touched_ stays false.
  field_->setPlainText(current);
  column->addWidget(label);
  column->addWidget(field_);
  count_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  count_->setObjectName("serial-count");
  column->addWidget(count_);
  error_ = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, this);
  error_->setObjectName("serial-error");
  error_->hide();
  column->addWidget(error_);

  scroll_ = new ui::FitScroll(ui::contentWidth(kSerialPickerWidth), kSerialScrollLimit, this);
  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  bodyColumn->setSpacing(8);
  warnings_ = new QWidget(body);
  warnings_->setObjectName("serial-warnings");
  auto* warningRows = new QVBoxLayout(warnings_);
  warningRows->setContentsMargins(0, 0, 0, 0);
  warningRows->setSpacing(4);
  // Warning rows are kept by their at value, not by their text, so a row whose text changes is
  // reused and only its label is rewritten.
  warningRows_ = std::make_unique<ui::KeptRows<SerialWarningLine, std::size_t, QVBoxLayout>>(
      warningRows, [](const SerialWarningLine& line) { return line.at; },
      [this](const SerialWarningLine& line) {
        auto* row = new QWidget(warnings_);
        row->setObjectName(QString("serial-warning-%1").arg(line.at));
        auto* across = new QHBoxLayout(row);
        across->setContentsMargins(0, 0, 0, 0);
        across->setSpacing(8);
        across->addWidget(ui::iconLabel("warning", 18, "warning", row), 0, Qt::AlignTop);
        // Left empty here; the update function below finds the label by its name and writes the
        // text.
        auto* text = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, row);
        text->setObjectName(row->objectName() + "-text");
        across->addWidget(text, 1);
        return row;
      },
      [](QWidget* row, const SerialWarningLine& line) {
        auto* text = row->findChild<QLabel*>(row->objectName() + "-text");
        if (text->text() != ui::qtext(line.text)) text->setText(ui::qtext(line.text));
      });
  heading_ = ui::plainLabel(QString(), {.style = "labelLarge", .wraps = true}, body);
  heading_->setObjectName("serial-offer-heading");
  chips_ = new QWidget(body);
  chips_->setObjectName("serial-chips");
  // A chip's number is both its key and its whole content, so a kept chip has nothing to update
  // and the last function is empty.
  chipRows_ = std::make_unique<ui::KeptRows<std::string, std::string, ui::FlowLayout>>(
      new ui::FlowLayout(chips_, 8, ui::FlowRows::fromLeft), [](const std::string& number) { return number; },
      [this](const std::string& number) {
        auto* chip = ui::pickerButton(ui::qtext(number), "chip", "serial-chip-" + ui::qtext(number), chips_);
        // The number is copied into the handler because the reference ends with this call.
        connect(chip, &QPushButton::clicked, this, [this, number] { add(number); });
        return chip;
      },
      [](QWidget*, const std::string&) {});
  bodyColumn->addWidget(warnings_);
  bodyColumn->addWidget(heading_);
  bodyColumn->addWidget(chips_);
  bodyColumn->addStretch(1);
  scroll_->setWidget(body);
  column->addWidget(scroll_, 1);

  auto* cancel = ui::pickerButton(ui::qtext(texts.filesCancel()), "text", "serial-cancel", this);
  auto* done = ui::pickerButton(ui::qtext(texts.done()), nullptr, "serial-done", this);
  buttons->addWidget(cancel);
  buttons->addWidget(done);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(done, &QPushButton::clicked, this, &SerialPicker::finish);
  // This signal also comes when code sets the text, so a tapped chip marks the field as touched
  // just as typing does. Every widget that redraw uses must exist before this point.
  connect(field_, &QPlainTextEdit::textChanged, this, [this] {
    touched_ = true;
    redraw();
  });

  stock_ = app::watched<app::LiveView<std::vector<std::string>>>(
      [&] { return context_.graph.views().serialsInStock(setup_.itemId); }, stockListening_, [this] { redraw(); });
  redraw();
}

SerialPicker::~SerialPicker() = default;

void SerialPicker::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The cursor goes behind the numbers already there, so typing goes on from the end instead of in
  // front of the first one.
  field_->setFocus();
  field_->moveCursor(QTextCursor::End);
  ui::fitHeight(this);
}

// The stock is empty while it loads (and without an open business).
SerialPickerView SerialPicker::currentView() const {
  // Static, because the reference below may be bound to it and must still be good when the view is
  // built.
  static const std::vector<std::string> none;
  const std::vector<std::string>& inStock = stock_ && stock_->value().value() ? *stock_->value().value() : none;
  return serialPickerView(context_.texts(), setup_, field_->toPlainText().toStdString(), inStock);
}

void SerialPicker::redraw() {
  const SerialPickerView view = currentView();
  const auto setText = [](QLabel* label, const std::string& text) {
    if (label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
  };
  setText(count_, view.count);
  // An untouched field shows no error, so a dialog that has just opened does not begin with a
  // complaint; the view still holds the error for finish to find.
  const std::optional<std::string> error = touched_ ? view.error : std::nullopt;
  setText(error_, error.value_or(""));
  error_->setVisible(error.has_value());

  warningRows_->show(view.warningLines);
  warnings_->setVisible(!view.warnings.empty());
  heading_->setVisible(view.offers);
  chips_->setVisible(view.offers);
  setText(heading_, view.offerHeading);
  chipRows_->show(view.chips);
  // With neither warnings nor offers the scroll area is hidden, so it leaves no empty gap above
  // the buttons.
  const bool body = !view.warnings.empty() || view.offers;
  scroll_->setVisible(body);
  // The field gets its height first, because fitting the dialog afterwards depends on it.
  fitField();
  scroll_->updateGeometry();
  if (isVisible()) ui::fitHeight(this);
}

// From 3 to 8 lines high: it grows with what is typed, then scrolls.
void SerialPicker::fitField() {
  field_->ensurePolished();  // the style's border and padding count
  // A plain text edit's document gives its height in lines, not pixels, so it can be compared with
  // the limits directly.
  const int typedLines = static_cast<int>(field_->document()->size().height());  // wrapped lines
  // One typed line still gives 3, five give 5 and twelve give 8.
  const int lines = std::clamp(typedLines, 3, 8);
  const QMargins frame = field_->contentsMargins();
  // Lines times line spacing, plus the document margin above and below, plus the frame. With 5
  // lines of 16 pixels, a margin of 4 and a frame of 1 on each side that is 80 + 8 + 2 = 90.
  const int height = lines * field_->fontMetrics().lineSpacing() +
                     2 * static_cast<int>(field_->document()->documentMargin()) + frame.top() + frame.bottom();
  field_->setFixedHeight(height);
  // Up to 8 lines everything shows; the bar would only offer a blank line more.
  field_->setVerticalScrollBarPolicy(typedLines > 8 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SerialPicker::add(const std::string& number) {
  // Setting the text emits textChanged, which redraws the count, warnings and chips, so no redraw
  // is called here.
  field_->setPlainText(ui::qtext(withSerialAdded(field_->toPlainText().toStdString(), number)));
  // Setting the whole text puts the cursor back at the start; this returns it to the end for
  // further typing.
  field_->moveCursor(QTextCursor::End);
  field_->setFocus();
}

void SerialPicker::finish() {
  // Worked out again from the field as it stands now, so the check and the stored numbers come
  // from the same text.
  const SerialPickerView view = currentView();
  if (view.error) {
    // Done may be pressed before anything was typed; without this the redraw would keep the error
    // hidden and the button would seem dead.
    touched_ = true;
    redraw();
    field_->setFocus();
    return;
  }
  // Stored before accept, so the numbers are there when the waiting coroutine goes on. Cancel
  // never gets here and leaves no result.
  result_ = view.typed;
  accept();
}

QCoro::Task<std::optional<std::vector<std::string>>> pickSerials(QWidget* screen, app::PageContext& context,
                                                                 SerialPickerSetup setup) {
  co_return co_await ui::resultOf(new SerialPicker(context, std::move(setup), screen));
}

}  // namespace tamvio::features::pickers
