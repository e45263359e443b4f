/*
 * Lists the log's entries as cards that open on a click and offers to copy, save or clear them
 * all. The log is the only source: a change it announces calls refresh, which turns all entries
 * into rows and hands them to the kept cards. These go by key, so a card that is already there is
 * updated through showEntry and stays open or closed. The buttons go back to the log when clicked.
 */
#include "app/errors/error_report_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/errors/error_report_rows.h"
#include "l10n/areas/app_errors.h"
#include "ui/elided_label.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/qt_text.h"

namespace tamvio::app {

namespace {

// The head of a card: a click, Space or Enter opens or closes the card.
class CardHead : public QWidget {
public:
  explicit CardHead(std::function<void()> toggle) : toggle_(std::move(toggle)) {
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets the head take the focus by Tab as well as by click; without focus the keys
    // below would not arrive.
    setFocusPolicy(Qt::StrongFocus);
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The release still comes here when the pointer was dragged off the pressed head; the
    // rectangle test makes that cancel the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle_();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      toggle_();
    } else {
      QWidget::keyPressEvent(event);
    }
  }

private:
  std::function<void()> toggle_;
};

// One entry's card, kept while its entry stays: its message and subtitle; a
// click on its head shows or hides its report.
class ErrorCard : public QFrame {
public:
  ErrorCard() {
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    report_ = new QLabel;
    // isHidden tells whether the report itself was hidden, whatever its parents are; isVisible
    // would also be false inside a page that is not shown.
    head_ = new CardHead([this] { report_->setVisible(report_->isHidden()); });
    auto* headLayout = new QHBoxLayout(head_);
    headLayout->setContentsMargins(0, 0, 0, 0);
    icon_ = ui::iconLabel("error", 20, "error", nullptr);
    headLayout->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    message_ = new ui::ElidedLabel(2);
    subtitle_ = new QLabel;
    subtitle_->setTextFormat(Qt::PlainText);
    texts->addWidget(message_);
    texts->addWidget(subtitle_);
    headLayout->addLayout(texts, 1);
    column->addWidget(head_);
    report_->setTextFormat(Qt::PlainText);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    report_->setWordWrap(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(std::max(7.0, report_->font().pointSizeF() * 0.85));
    report_->setFont(mono);
    report_->setVisible(false);
    column->addWidget(report_);
  }

  // Fills a new card and updates a kept one alike. A label is touched only when its text differs,
  // so a change elsewhere in the log leaves a selection in an open report alone. Whether the
  // report is open is not changed here.
  void showEntry(const ErrorCardRow& row) {
    // The names follow the card's place.
    if (const QString name = ui::qtext(row.name); objectName() != name) {
      // The newest card's head becomes error-entry-0-toggle; when a newer entry arrives, the same
      // card is renamed to error-entry-1 and its parts with it.
      setObjectName(name);
      head_->setObjectName(name + "-toggle");
      icon_->setObjectName(name + "-icon");
      subtitle_->setObjectName(name + "-subtitle");
      report_->setObjectName(name + "-report");
    }
    setText(icon_, ui::qtext(row.glyph));
    if (message_->fullText() != ui::qtext(row.message)) message_->setFullText(ui::qtext(row.message));
    setText(subtitle_, ui::qtext(row.subtitle));
    setText(report_, ui::qtext(row.report));
  }

private:
  static void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
  }

  CardHead* head_;
  QLabel* icon_;
  ui::ElidedLabel* message_;
  QLabel* subtitle_;
  QLabel* report_;
};

}  // namespace

ErrorReportScreen::ErrorReportScreen(core::ErrorLog& log, const l10n::AppErrorsTexts& texts, SaveReport save,
                                     std::function<void(const QString&)> showMessage, QWidget* parent)
    : QWidget(parent), log_(log), texts_(texts), save_(std::move(save)), showMessage_(std::move(showMessage)) {
  setObjectName("error-report");
  log_.load();
  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(ui::qtext(texts_.errReportTitle()));
  title->setObjectName("error-report-title");
  QFont large = title->font();
  large.setPointSizeF(large.pointSizeF() * 1.4);
  title->setFont(large);
  column->addWidget(title);
  auto* hint = new QLabel(ui::qtext(texts_.errReportHint()));
  hint->setWordWrap(true);
  column->addWidget(hint);

  auto* buttons = new QWidget;
  auto* wrap = new ui::FlowLayout(buttons, 8);
  copy_ = new QPushButton(ui::qtext(texts_.errCopy()));
  copy_->setObjectName("error-report-copy");
  copy_->setProperty("filled", true);
  const QColor onButton = palette().color(QPalette::HighlightedText);  // on the primary fill of the theme's buttons
  saveButton_ = new QPushButton(ui::glyphIcon("save", onButton), ui::qtext(texts_.errSave()));
  saveButton_->setObjectName("error-report-save");
  clear_ = new QPushButton(ui::glyphIcon("delete", onButton), ui::qtext(texts_.clear()));
  clear_->setObjectName("error-report-clear");
  for (QPushButton* button : {copy_, saveButton_, clear_}) wrap->addWidget(button);
  column->addWidget(buttons);
  // The report is made at the click, so it includes entries logged while the page was open.
  connect(copy_, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setText(ui::qtext(reportOfAll()));
    if (showMessage_) showMessage_(ui::qtext(texts_.copied()));
  });
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    if (save_) save_(QByteArray::fromStdString(reportOfAll()), QString::fromStdString(errorFileName(log_.localNow())));
  });
  // The list is not touched here: it empties through the listener once the log tells of the
  // change.
  connect(clear_, &QPushButton::clicked, this, [this] { log_.clear(); });

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* listWidget = new QWidget;
  list_ = new QVBoxLayout(listWidget);
  list_->setContentsMargins(0, 0, 0, 0);
  empty_ = new QLabel(ui::qtext(texts_.errReportEmpty()));
  empty_->setObjectName("error-report-empty");
  empty_->setAlignment(Qt::AlignCenter);
  list_->addWidget(empty_, 1);
  // This stretch has to stay the last item: refresh finds it as count() - 1.
  list_->addStretch(1);
  // The third function casts each card to ErrorCard without a check, which holds because the
  // second one makes nothing else.
  cards_ = std::make_unique<ui::KeptRows<ErrorCardRow, std::string>>(
      list_, [](const ErrorCardRow& row) { return row.key; }, [](const ErrorCardRow&) { return new ErrorCard; },
      [](QWidget* card, const ErrorCardRow& row) { static_cast<ErrorCard*>(card)->showEntry(row); },
      1);
  scroll->setWidget(listWidget);
  column->addWidget(scroll, 1);
  // Listening starts only now, when every widget that refresh touches exists. The call after it
  // fills the page for the first time.
  listener_ = log_.listen([this] { refresh(); });
  refresh();
}

// The callback holds this page's address; left registered, it would run on a destroyed page at the
// next change of the log.
ErrorReportScreen::~ErrorReportScreen() { log_.forget(listener_); }

QString ErrorReportScreen::subtitleOf(const core::ErrorEntry& entry) { return ui::qtext(errorSubtitle(entry)); }

std::string ErrorReportScreen::reportOfAll() const {
  const auto entries = log_.entries();
  return log_.report(entries);
}

void ErrorReportScreen::refresh() {
  const auto entries = log_.entries();
  const std::vector<ErrorCardRow> cards = errorCards(log_, entries);
  // With no entries there is nothing to copy, save or clear, so the three buttons are off.
  for (QPushButton* button : {copy_, saveButton_, clear_}) button->setEnabled(!cards.empty());
  empty_->setVisible(cards.empty());
  // The empty line fills the list's room; under the cards, the room is left blank.
  list_->setStretch(list_->count() - 1, cards.empty() ? 0 : 1);
  cards_->show(cards);
}

}  // namespace tamvio::app
