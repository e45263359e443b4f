/*
 * Turns computed margins into labels and keeps them up to date without building new widgets. The
 * constructors of LineMarginText and BillMarginBar get their words from the margin rules, lay out
 * the labels and keep those words in shown_; showWords() later compares new words with shown_ and
 * touches just the parts that differ. MarginToggle holds no state of its own: a press flips the
 * shared ShowMargins choice, and the button redraws when that choice reports a change.
 * confirmBelowCost() stands apart and waits for the answer to a yes or no question.
 */
#include "features/bill/margins/margin_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "features/common/margin_rules.h"
#include "l10n/areas/bill_margins.h"
#include "ui/icon_glyph.h"
#include "ui/question.h"
#include "ui/qt_text.h"

namespace tamvio::features::margins {
namespace {

// The plain tone has no name and gives the empty string: marginLabel() skips it, while showWords()
// passes it on when a label goes back to plain.
const char* toneName(MarginTone tone) {
  switch (tone) {
    case MarginTone::outline: return "outline";
    case MarginTone::loss: return "negative";
    case MarginTone::profit: return "positive";
    case MarginTone::plain: break;
  }
  return "";
}

// A wrapping label asks for its whole line when there is room: a plain
// wrapping label asks for a guessed width and wraps short texts early beside
// the label that follows it.
class WholeLineLabel : public QLabel {
public:
  using QLabel::QLabel;
  QSize sizeHint() const override {
    const QSize wrapped = QLabel::sizeHint();
    // The full width of the unwrapped text, the label's margin on both sides and one spare pixel.
    // With an advance of 80 and no margin that is 81, so a guessed width of 50 grows to 81, while
    // a larger guess stays.
    const int whole = fontMetrics().horizontalAdvance(text()) + 2 * margin() + 1;
    return {std::max(wrapped.width(), whole), wrapped.height()};
  }
};

QLabel* marginLabel(const QString& text, const char* style, MarginTone tone, bool bold, QWidget* parent) {
  auto* label = new WholeLineLabel(text, parent);
  // Plain text keeps characters such as "<" in the words from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  ui::setTextStyle(label, style);
  if (tone != MarginTone::plain) ui::setTone(label, toneName(tone));
  if (bold) label->setStyleSheet(QStringLiteral("font-weight: 600;"));
  return label;
}

}  // namespace

LineMarginText::LineMarginText(const l10n::BillMarginsTexts& texts,
                               const std::optional<domain::billing::LineMargin>& margin,
                               std::optional<std::int64_t> unitCostPaise, bool showProfit, QWidget* parent)
    : QWidget(parent) {
  setObjectName("line-margin");
  const LineMarginWords words = lineMarginWords(texts, margin, unitCostPaise, showProfit);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // The two labels read as one line and text() joins them with nothing between, so a space before
  // the emphasis has to be part of the words.
  row->setSpacing(0);
  plain_ = marginLabel(ui::qtext(words.plain), "bodySmall", words.plainTone, false, this);
  emphasis_ = marginLabel(ui::qtext(words.emphasis), "bodySmall", words.emphasisTone, true, this);
  emphasis_->setObjectName("line-margin-emphasis");
  emphasis_->setVisible(!words.emphasis.empty());
  row->addWidget(plain_);
  row->addWidget(emphasis_, 1);
  shown_ = words;
}

void LineMarginText::showWords(const LineMarginWords& words) {
  // shown_ must match what the labels show: the comparisons below read it, which is why it is
  // replaced last.
  if (words == shown_) return;
  const auto retone = [](QLabel* label, MarginTone tone) { ui::setTone(label, toneName(tone)); };
  if (words.plain != shown_.plain) plain_->setText(ui::qtext(words.plain));
  if (words.plainTone != shown_.plainTone) retone(plain_, words.plainTone);
  if (words.emphasis != shown_.emphasis) emphasis_->setText(ui::qtext(words.emphasis));
  if (words.emphasisTone != shown_.emphasisTone) retone(emphasis_, words.emphasisTone);
  emphasis_->setVisible(!words.emphasis.empty());
  shown_ = words;
}

QString LineMarginText::text() const { return plain_->text() + emphasis_->text(); }

BillMarginBar::BillMarginBar(const l10n::BillMarginsTexts& texts, const domain::billing::BillMargin& margin,
                             QWidget* parent)
    : QWidget(parent) {
  setObjectName("bill-margin-bar");
  const BillMarginWords words = billMarginWords(texts, margin);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(2);
  headline_ = marginLabel(ui::qtext(words.headline), "bodyMedium", words.loss ? MarginTone::loss : MarginTone::profit,
                          true, this);
  headline_->setObjectName("bill-margin");
  column->addWidget(headline_);
  // Made at once and hidden without lines below cost, so that show() needs no new widgets.
  auto* warning = new QHBoxLayout;
  // The icon and its text are shown and hidden together, here and in showWords(), by whether there
  // are words about lines below cost.
  warning->setSpacing(6);
  warningIcon_ = ui::iconLabel("warning", 18, "negative", this);
  warning->addWidget(warningIcon_);
  belowCost_ = marginLabel(ui::qtext(words.belowCost), "bodyMedium", MarginTone::loss, true, this);
  belowCost_->setObjectName("bill-below-cost");
  warning->addWidget(belowCost_, 1);
  column->addLayout(warning);
  warningIcon_->setVisible(!words.belowCost.empty());
  belowCost_->setVisible(!words.belowCost.empty());
  setVisible(words.shown);
  shown_ = words;
}

void BillMarginBar::showWords(const BillMarginWords& words) {
  // Set before the early return, so the bar's visibility is put right even when the words are the
  // same as before.
  setVisible(words.shown);
  if (words == shown_) return;
  if (words.headline != shown_.headline) headline_->setText(ui::qtext(words.headline));
  if (words.loss != shown_.loss) ui::setTone(headline_, toneName(words.loss ? MarginTone::loss : MarginTone::profit));
  if (words.belowCost != shown_.belowCost) belowCost_->setText(ui::qtext(words.belowCost));
  warningIcon_->setVisible(!words.belowCost.empty());
  belowCost_->setVisible(!words.belowCost.empty());
  shown_ = words;
}

MarginToggle::MarginToggle(const l10n::BillMarginsTexts& texts, ShowMargins& choice, bool seesCost, QWidget* parent)
    : QToolButton(parent), texts_(texts), choice_(choice) {
  setObjectName("margin-toggle");
  setAutoRaise(true);
  setFont(ui::iconFont(22));
  // The press changes nothing on the button itself; the new icon comes through the listener below,
  // so a change of the choice made elsewhere shows here too.
  connect(this, &QToolButton::clicked, this, [this] { choice_.toggle(); });
  listening_ = choice_.changed().listen([this] { redraw(); });
  redraw();
  setVisible(seesCost);
}

void MarginToggle::redraw() {
  const bool shown = choice_.value();
  // The text is the name of a glyph in the icon font set above, not a word for the user.
  setText(shown ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
  const QString tip = ui::qtext(shown ? texts_.hideCostProfit() : texts_.showCostProfit());
  setToolTip(tip);
  // Without it a screen reader would fall back to the button's text, which is the glyph's name.
  setAccessibleName(tip);
}

// The names are taken by value, so the coroutine owns them while it waits; the texts are a
// reference and are read before the wait begins.
QCoro::Task<bool> confirmBelowCost(QWidget* screen, const l10n::BillMarginsTexts& texts,
                                   std::vector<std::string> names) {
  std::string joined;
  // The separator goes in front of a name once something has been joined: "Rice" and "Tea" give
  // "Rice, Tea", and a single name stays as it is.
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  auto asking = ui::ask(screen, {.key = "below-cost",
                                 .title = ui::qtext(texts.belowCostTitle()),
                                 .no = ui::qtext(texts.keepEditing()),
                                 .yes = ui::qtext(texts.saveAnyway()),
                                 .lines = {{.text = ui::qtext(texts.belowCostBody(joined)), .name = "below-cost-body"}},
                                 .heading = ui::QuestionHeading::warning,
                                 .noName = "below-cost-keep",
                                 .yesName = "below-cost-save"});
  co_return co_await std::move(asking);
}

}  // namespace tamvio::features::margins
