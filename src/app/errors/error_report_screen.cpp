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

#include "l10n/areas/app_errors.h"
#include "ui/elided_label.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::app {

namespace {

// The head of a card: a click, Space or Enter opens or closes the card.
class CardHead : public QWidget {
public:
  explicit CardHead(std::function<void()> toggle) : toggle_(std::move(toggle)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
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

// One entry: its message and subtitle; a click shows or hides its report.
QWidget* entryCard(const core::ErrorLog& log, const core::ErrorEntry& entry, int index) {
  auto* card = new QFrame;
  card->setObjectName(QString("error-entry-%1").arg(index));
  card->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(card);
  auto* report = new QLabel(ui::qtext(log.report(std::span(&entry, 1))));
  auto* head = new CardHead([report] { report->setVisible(report->isHidden()); });
  head->setObjectName(QString("error-entry-%1-toggle").arg(index));
  auto* headLayout = new QHBoxLayout(head);
  headLayout->setContentsMargins(0, 0, 0, 0);
  const char* glyph = entry.kind == core::ErrorEntry::pageKind ? "web_asset_off" : "error";
  auto* icon = ui::iconLabel(glyph, 20, "error", nullptr);
  icon->setObjectName(QString("error-entry-%1-icon").arg(index));
  headLayout->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  auto* message = new ui::ElidedLabel(2);
  message->setFullText(ui::qtext(entry.message));
  auto* subtitle = new QLabel(ErrorReportScreen::subtitleOf(entry));
  subtitle->setTextFormat(Qt::PlainText);
  subtitle->setObjectName(QString("error-entry-%1-subtitle").arg(index));
  texts->addWidget(message);
  texts->addWidget(subtitle);
  headLayout->addLayout(texts, 1);
  column->addWidget(head);
  report->setObjectName(QString("error-entry-%1-report").arg(index));
  report->setTextFormat(Qt::PlainText);
  report->setTextInteractionFlags(Qt::TextSelectableByMouse);
  report->setWordWrap(true);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSizeF(std::max(7.0, report->font().pointSizeF() * 0.85));
  report->setFont(mono);
  report->setVisible(false);
  column->addWidget(report);
  return card;
}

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
  connect(copy_, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setText(ui::qtext(reportOfAll()));
    if (showMessage_) showMessage_(ui::qtext(texts_.copied()));
  });
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    if (save_) save_(QByteArray::fromStdString(reportOfAll()), QString::fromStdString(errorFileName(log_.localNow())));
  });
  connect(clear_, &QPushButton::clicked, this, [this] { log_.clear(); });

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* listWidget = new QWidget;
  list_ = new QVBoxLayout(listWidget);
  list_->setContentsMargins(0, 0, 0, 0);
  scroll->setWidget(listWidget);
  column->addWidget(scroll, 1);
  listener_ = log_.listen([this] { refresh(); });
  refresh();
}

ErrorReportScreen::~ErrorReportScreen() { log_.forget(listener_); }

QString ErrorReportScreen::subtitleOf(const core::ErrorEntry& entry) {
  std::string time = core::localIsoText(entry.time).substr(0, 16);
  time[10] = ' ';
  QStringList parts{QString::fromStdString(time)};
  if (entry.page) parts << ui::qtext(*entry.page);
  if (entry.count > 1) parts << QString("\u00d7%1").arg(entry.count);
  return parts.join(" \u00b7 ");
}

std::string ErrorReportScreen::reportOfAll() const {
  const auto entries = log_.entries();
  return log_.report(entries);
}

void ErrorReportScreen::refresh() {
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  const auto entries = log_.entries();
  for (QPushButton* button : {copy_, saveButton_, clear_}) button->setEnabled(!entries.empty());
  if (entries.empty()) {
    auto* empty = new QLabel(ui::qtext(texts_.errReportEmpty()));
    empty->setObjectName("error-report-empty");
    empty->setAlignment(Qt::AlignCenter);
    list_->addWidget(empty, 1);
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) list_->addWidget(entryCard(log_, entries[i], static_cast<int>(i)));
  list_->addStretch(1);
}

}  // namespace tamvio::app
