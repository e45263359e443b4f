/*
 * Builds the box that reports one failure, the window that can hold it, and the lookup that pairs
 * a failure with its log entry. The constructor lays out the texts and buttons once; afterwards
 * only the colours and the copy button change. Copying and saving both go through reportText,
 * which records the failure first if it has no entry yet. showErrorWindow wraps the box in a
 * FitBox inside a dialog that deletes itself.
 */
#include "app/errors/error_box.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cstdio>

#include "l10n/areas/app_errors.h"
#include "ui/elided_label.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::app {

// Splits the time at midnight and floors the rest to whole minutes, so 09:05:59 gives 0905. Two
// reports saved within the same minute are therefore proposed the same name.
std::string errorFileName(core::LocalDateTime now) {
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::minutes>(now - day)};
  char name[48];
  std::snprintf(name, sizeof name, "tamvio-error-%04d-%02u-%02u-%02d%02d.txt", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
  return name;
}

namespace {

QPushButton* button(const QString& name, const QString& text, const QIcon& icon, bool filled) {
  auto* pushButton = new QPushButton(icon, text);
  pushButton->setObjectName(name);
  pushButton->setProperty("filled", filled);
  if (!filled) pushButton->setProperty("kind", "outlined");  // the theme draws the other kind filled
  pushButton->setCursor(Qt::PointingHandCursor);
  return pushButton;
}

}  // namespace

ErrorBox::ErrorBox(core::ErrorLog& log, std::optional<core::ErrorEntry> entry, Failure failure,
                   const l10n::AppLocalizations* texts, ErrorBoxActions actions, QWidget* parent)
    : QFrame(parent),
      log_(log),
      entry_(std::move(entry)),
      failure_(std::move(failure)),
      texts_(texts ? &l10n::AppErrorsTexts::of(*texts) : nullptr),
      actions_(std::move(actions)) {
  // english_ owns the fallback catalogue and texts_ only points into it, so it has to live as long
  // as the box. A catalogue passed in must outlive the box too, as copy reads texts_ again later.
  if (texts_ == nullptr) {
    english_ = l10n::localizationsFor("en");
    texts_ = &l10n::AppErrorsTexts::of(*english_);
  }
  if (!isLeftToRight() && parentWidget() == nullptr) setLayoutDirection(Qt::LeftToRight);
  setObjectName("error-box");
  setFrameShape(QFrame::NoFrame);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(scroll);

  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(8);
  auto* icon = ui::iconLabel("error", 22, "error", nullptr);
  icon->setObjectName("error-box-icon");
  auto* title = new QLabel(ui::qtext(texts_->errBoxTitle()));
  title->setObjectName("error-box-title");
  title->setWordWrap(true);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setFont(titleFont);
  titleRow->addWidget(icon, 0, Qt::AlignTop);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);

  auto* hint = new QLabel(ui::qtext(texts_->errBoxHint()));
  hint->setWordWrap(true);
  column->addWidget(hint);

  message_ = ui::qtext(entry_ ? entry_->message : failure_.description);
  auto* message = new ui::ElidedLabel(3);
  messageLabel_ = message;
  messageLabel_->setObjectName("error-box-message");
  messageLabel_->setTextFormat(Qt::PlainText);  // the failure's text is never markup
  // With Ignored the label's own text width does not count, so a long message cannot widen the
  // box.
  messageLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // 85% of the box's font but at least 7 points: 10 gives 8.5, while 8 would give 6.8 and is
  // raised to 7. A font sized in pixels reports -1 and also ends at 7.
  mono.setPointSizeF(std::max(7.0, font().pointSizeF() * 0.85));
  messageLabel_->setFont(mono);
  message->setFullText(message_);
  column->addWidget(messageLabel_);

  auto* buttons = new QWidget;
  auto* wrap = new ui::FlowLayout(buttons, 8);
  copyButton_ = button("error-copy", ui::qtext(texts_->errCopy()), QIcon(), true);
  connect(copyButton_, &QPushButton::clicked, this, &ErrorBox::copy);
  wrap->addWidget(copyButton_);
  // The button exists only with a save function, which is why save() can call it without a test.
  if (actions_.save) {
    auto* saveButton = button("error-save", ui::qtext(texts_->errSave()),
                              ui::glyphIcon("save", palette().color(QPalette::ButtonText)), false);
    connect(saveButton, &QPushButton::clicked, this, &ErrorBox::save);
    wrap->addWidget(saveButton);
  }
  if (actions_.retry) {
    auto* retryButton = button("error-retry", ui::qtext(texts_->retry()),
                               ui::glyphIcon("refresh", palette().color(QPalette::ButtonText)), false);
    connect(retryButton, &QPushButton::clicked, this, [this] { actions_.retry(); });
    wrap->addWidget(retryButton);
  }
  column->addWidget(buttons);
  column->addStretch(1);
  applyColours();
}

ErrorBox::~ErrorBox() = default;

// Keeps the recorded entry in entry_, so further copies and saves reuse it instead of logging the
// failure again. The span of one limits the report to this entry.
std::string ErrorBox::reportText() {
  if (!entry_) entry_ = log_.record(failure_.description, failure_.stack, core::ErrorEntry::pageKind);
  return log_.report(std::span(&*entry_, 1));
}

void ErrorBox::copy() {
  const std::string report = reportText();
  QApplication::clipboard()->setText(ui::qtext(report));
  copied_ = true;
  copyButton_->setText(ui::qtext(texts_->copied()));
  copyButton_->setIcon(ui::glyphIcon("check", palette().color(QPalette::HighlightedText)));
}

void ErrorBox::save() {
  const std::string report = reportText();
  actions_.save(QByteArray::fromStdString(report), QString::fromStdString(errorFileName(log_.localNow())));
}

void ErrorBox::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) applyColours();
}

// The error colours of the light or dark scheme, whichever the palette is.
void ErrorBox::applyColours() {
  // A style sheet changes the palette too: set it only when the scheme turned.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  // The empty-sheet test matters on the first call: darkColours_ starts as false, so a light
  // palette would otherwise look already done and get no colours.
  if (dark == darkColours_ && !styleSheet().isEmpty()) return;
  // Stored before setStyleSheet, because a palette change that follows from it re-enters this
  // method and has to find the scheme unchanged.
  darkColours_ = dark;
  const QColor error = dark ? QColor(0xF2, 0xB8, 0xB5) : QColor(0xB3, 0x26, 0x1E);
  const QColor container = dark ? QColor(0x8C, 0x1D, 0x18) : QColor(0xF9, 0xDE, 0xDC);
  const QColor outline = dark ? QColor(0x93, 0x8F, 0x99) : QColor(0x79, 0x74, 0x7E);
  const auto rgba = [](QColor colour, double alpha) {
    return QString("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
  };
  // The selectors match object names set in the constructor; renaming either one there drops its
  // colours.
  setStyleSheet(QString("QFrame#error-box { background: %1; border: 1px solid %2; border-radius: 12px; }"
                        "QLabel#error-box-message { color: %3; }")
                    .arg(rgba(container, 0.35), rgba(error, 0.5), outline.name()));
}

ErrorBox* errorBoxFor(core::ErrorLog& log, Failure failure, const l10n::AppLocalizations* texts,
                      ErrorBoxActions actions, QWidget* parent) {
  std::optional<core::ErrorEntry> entry;
  // The log keeps masked messages, so the description is masked too before comparing. Only the
  // newest entry is tried: if another failure was logged since, the box starts without an entry
  // and records this one when a report is asked for.
  const auto entries = log.entries();
  if (!entries.empty() && entries.front().message == core::ErrorLog::mask(failure.description)) {
    entry = entries.front();
  }
  return new ErrorBox(log, std::move(entry), std::move(failure), texts, std::move(actions), parent);
}

// No layout is installed, so the child's minimum size puts no lower limit on this widget;
// resizeEvent sets the child's geometry by hand.
FitBox::FitBox(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  child_->setParent(this);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FitBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  child_->setGeometry(rect());  // a child is clipped to its parent's rectangle
}

void showErrorWindow(core::ErrorLog& log, const core::ErrorEntry& entry, const l10n::AppLocalizations* texts,
                     SaveReport save, QWidget* parent) {
  // show() returns at once, so the dialog lives on the heap and is deleted when it closes, also
  // when it has no parent.
  auto* window = new QDialog(parent);
  window->setObjectName("error-window");
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(12, 12, 12, 12);
  // The function is held by a box inside the window, so it does not outlive the pointer it
  // captures.
  ErrorBoxActions actions{std::move(save), [window] { window->close(); }};
  layout->addWidget(new FitBox(new ErrorBox(log, entry, Failure{entry.message, entry.stack}, texts, std::move(actions))));
  window->resize(560, 300);
  window->show();
}

}  // namespace tamvio::app
