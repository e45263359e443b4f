/*
 * Shows a card about repeating bills: the dates for which no bill was made, and the newest bills
 * that were made. The repeat maker from the background work supplies ids and owed dates, and
 * follow() listens to whichever maker is current. Each change ends in refresh(), which watches the
 * listed bills, has repeatNoticeState() turn everything into plain texts, and hands those to two
 * sets of kept rows. The widgets must therefore all exist before the first refresh.
 */
#include "features/shell/home/repeat_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "app/providers/background_work.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/router/router.h"
#include "core/money.h"
#include "features/shell/home/home_widgets.h"
#include "features/shell/shell_widgets.h"
#include "l10n/areas/shell_home.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::home {

namespace {
// The most made bills that get a row and a watched view; the title still counts them all.
constexpr std::size_t listed = 5;
}

// The bills of the listed ids, each watched while it is listed.
struct RepeatNotice::Rows {
  // Views are shared pointers so that refresh() can carry one over into the next Rows while its
  // bill stays listed.
  std::map<std::string, std::shared_ptr<app::LiveView<std::optional<data::repositories::BillDetail>>>> views;
  std::vector<app::Listening> listenings;
};

// Reads the list from its end, so the ids must come oldest first: a to g gives g, f, e, d, c. The
// min keeps a shorter list from being read past its start, and an empty one gives an empty result.
std::vector<std::string> newestRepeatIds(const std::vector<std::string>& ids) {
  return {ids.rbegin(), ids.rbegin() + std::ptrdiff_t(std::min(listed, ids.size()))};
}

// Works out all the card shows without touching a widget; `bill` returns null for a bill that
// cannot be shown. With no ids but two owed dates the card is shown under the plain title, without
// a close button.
RepeatNoticeState repeatNoticeState(
    const l10n::ShellHomeTexts& texts, const std::vector<std::string>& ids,
    const std::vector<data::repositories::RepeatOwedDate>& owed,
    const std::function<const data::repositories::BillDetail*(const std::string& id)>& bill) {
  RepeatNoticeState state;
  state.shown = !ids.empty() || !owed.empty();
  if (!state.shown) return state;
  state.title = ids.empty() ? texts.repeatBills() : texts.repeatBillsMade(std::int64_t(ids.size()));
  state.closable = !ids.empty();
  // Refused dates stay until made or given up one by one.
  for (const auto& date : owed) {
    // The key joins template and date, as in "repeat-not-made-t1-2026-03-05", so one template can
    // owe several dates with a row for each. It also names the label that the row updater looks
    // up.
    state.owed.push_back({"repeat-not-made-" + date.templateId + "-" + date.date, date.templateId, date.date,
                          texts.repeatNotMade(date.partyName, dayMonthYear(date.date))});
  }
  for (const std::string& id : newestRepeatIds(ids)) {
    const data::repositories::BillDetail* read = bill(id);
    // A bill without data gets no row but stays in the title's count: three ids with one still
    // loading give a title for three above two rows.
    if (read == nullptr) continue;
    state.made.push_back({id, read->summary.billNumber + " · " + read->summary.partyName.value_or(""),
                          dayMonthYear(read->summary.invoice.invoiceDate),
                          core::Money(read->summary.invoice.totalPaise).format()});
  }
  return state;
}

namespace {

// Leaves an unchanged label alone, as refresh() passes through here for each row on every change.
void setText(QLabel* label, const std::string& text) {
  if (label->text() != ui::qtext(text)) label->setText(ui::qtext(text));
}

// A column of kept rows inside the card, laid out as the card's own rows are.
QVBoxLayout* rowsBox(ui::Card* card) {
  // A box of its own lets refresh() hide the owed or the made rows as a group when there are none.
  auto* box = new QWidget(card);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(card->content()->spacing());
  card->content()->addWidget(box);
  return column;
}

}  // namespace

RepeatNotice::RepeatNotice(HomeContext& context, QWidget* parent)
    : QWidget(parent), context_(context), column_(new QVBoxLayout(this)), rows_(std::make_unique<Rows>()) {
  column_->setContentsMargins(0, 0, 0, 0);
  const l10n::ShellHomeTexts& texts = context_.texts();
  card_ = new ui::Card(this);
  card_->setObjectName("repeat-bills-made");
  auto* header = new QHBoxLayout;
  header->addWidget(ui::iconLabel("event_repeat", 22, "primary", card_));
  title_ = ui::plainLabel(QString(), {.style = "titleSmall"}, card_);
  title_->setObjectName("repeat-bills-title");
  title_->setStyleSheet("font-weight: 600;");
  header->addWidget(title_, 1);
  close_ = iconButton("close", ui::qtext(texts.done()), "repeat-bills-close", card_);
  QObject::connect(close_, &QToolButton::clicked, this, [this] {
    // The maker is looked up at the click, not captured, because it can be replaced or be absent
    // by then.
    if (const auto current = context_.background ? context_.background->repeatMaker() : nullptr) current->dismiss();
  });
  header->addWidget(close_);
  card_->content()->addLayout(header);
  QVBoxLayout* owedBox = rowsBox(card_);
  owedBox_ = owedBox->parentWidget();
  // The three functions give a row's key, build its widget and put texts into it. The builders
  // leave the labels empty, so a text that should follow changes belongs in the updater.
  owed_ = std::make_unique<ui::KeptRows<RepeatNoticeState::Owed, std::string>>(
      owedBox, [](const RepeatNoticeState::Owed& owed) { return owed.key; },
      [this](const RepeatNoticeState::Owed& owed) { return makeOwed(owed); },
      [](QWidget* line, const RepeatNoticeState::Owed& owed) {
        setText(line->findChild<QLabel*>(ui::qtext(owed.key)), owed.text);
      });
  QVBoxLayout* madeBox = rowsBox(card_);
  madeBox_ = madeBox->parentWidget();
  made_ = std::make_unique<ui::KeptRows<RepeatNoticeState::Made, std::string>>(
      madeBox, [](const RepeatNoticeState::Made& made) { return made.id; },
      [this](const RepeatNoticeState::Made& made) { return makeMade(made); },
      [](QWidget* row, const RepeatNoticeState::Made& made) {
        setText(row->findChild<QLabel*>("repeat-made-title"), made.title);
        setText(row->findChild<QLabel*>("repeat-made-date"), made.date);
        setText(row->findChild<QLabel*>("repeat-made-total"), made.total);
      });
  column_->addWidget(card_);
  if (context_.background != nullptr) {
    // Listening comes before start() so that a maker announced during the start is not missed.
    // follow() may then run at once, which is why the rows are set up above.
    makerListening_ = context_.background->repeatMakerChanged.listen([this] { follow(); });
    context_.background->start();
  }
  // Draws the first state even if no maker is announced; without background work this hides the
  // card.
  follow();
}

// Defined here because destroying rows_ needs the complete Rows type.
RepeatNotice::~RepeatNotice() = default;

// Switches to the current maker: the old one's listening is dropped first, then the card is
// redrawn. Without a maker both lists are empty and the notice hides.
void RepeatNotice::follow() {
  idsListening_.stop();
  const auto maker = context_.background ? context_.background->repeatMaker() : nullptr;
  if (maker) idsListening_ = maker->changed.listen([this] { refresh(); });
  refresh();
}

QWidget* RepeatNotice::makeOwed(const RepeatNoticeState::Owed& owed) {
  const l10n::ShellHomeTexts& texts = context_.texts();
  auto* holder = new QWidget;
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(card_->content()->spacing());  // as a line laid straight into the card would have
  auto* words = ui::plainLabel(QString(), {.style = "bodyMedium", .wraps = true}, holder);
  // The updater finds the label by this name and uses it without a null check, so both must keep
  // using the key.
  words->setObjectName(ui::qtext(owed.key));
  ui::setTone(words, "negative");
  line->addWidget(words, 1);
  auto* drop = iconButton("close", ui::qtext(texts.repeatDismissDate()),
                          ui::qtext("repeat-not-made-dismiss-" + owed.templateId + "-" + owed.date), holder);
  // Template and date are copied, since `owed` is only a reference for the length of this call.
  // The row is not removed here: it goes once a refresh no longer finds the date among the owed
  // ones, and after an error it stays.
  QObject::connect(drop, &QToolButton::clicked, this, [this, templateId = owed.templateId, date = owed.date] {
    const auto current = context_.background ? context_.background->repeatMaker() : nullptr;
    if (!current) return;
    try {
      current->dismissDate(templateId, date);
    } catch (...) {
      ui::showError(this, context_.texts(), std::current_exception());
    }
  });
  line->addWidget(drop);
  return holder;
}

QWidget* RepeatNotice::makeMade(const RepeatNoticeState::Made& made) {
  const l10n::ShellHomeTexts& texts = context_.texts();
  const std::string id = made.id;
  // The id is captured by value because the row outlives the `made` it was built from.
  auto* row = new TapCard([this, id] { context_.router().push("/bill/" + id); });
  row->setObjectName(ui::qtext("repeat-bill-" + id));
  row->setStyleSheet("tamvio--ui--Card { background: transparent; border: none; margin: 0; }");
  row->content()->setContentsMargins(4, 2, 0, 2);
  auto* line = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(0);
  words->addWidget(ui::plainLabel(QString(), {.style = "bodyLarge", .name = "repeat-made-title"}, row));
  auto* date = ui::plainLabel(QString(), {.style = "bodySmall", .name = "repeat-made-date"}, row);
  ui::setTone(date, "muted");
  words->addWidget(date);
  line->addLayout(words, 1);
  line->addWidget(ui::plainLabel(QString(), {.style = "bodyLarge", .name = "repeat-made-total"}, row));
  auto* share = iconButton("share", ui::qtext(texts.shareAction()), ui::qtext("repeat-bill-share-" + id), row);
  QObject::connect(share, &QToolButton::clicked, this, [this, id] { context_.router().push("/bill/" + id + "?share=1"); });
  line->addWidget(share);
  row->content()->addLayout(line);
  return row;
}

// Rebuilds the set of watched bills, then derives the whole card from it. It runs for changes in
// the maker's lists as well as in any watched bill.
void RepeatNotice::refresh() {
  const auto maker = context_.background ? context_.background->repeatMaker() : nullptr;
  const std::vector<std::string> ids = maker ? maker->ids() : std::vector<std::string>{};
  const std::vector<data::repositories::RepeatOwedDate> owed =
      maker ? maker->owed() : std::vector<data::repositories::RepeatOwedDate>{};
  counted_ = int(ids.size());
  // The newest five are watched; the others stop being watched.
  auto rows = std::make_unique<Rows>();
  if (!ids.empty() || !owed.empty()) {
    for (const std::string& id : newestRepeatIds(ids)) {
      auto found = rows_->views.find(id);
      try {
        // Reuses the view from the previous round if there is one. The right side is evaluated
        // before the map entry is created, so a throw leaves no null view for the loop below to
        // dereference.
        rows->views[id] = found != rows_->views.end() ? found->second : context_.graph.views().bill(id);
      } catch (const app::NoBusinessOpen&) {
        // With no business open the bill is skipped here, and the lookup below then finds no view
        // and leaves out its row.
        continue;
      }
    }
    for (auto& [id, view] : rows->views) {
      rows->listenings.push_back(view->changed.listen([this] { refresh(); }));
    }
  }
  // The old set is released only now, after the views still needed were copied out of it. The
  // lookup below reads rows_, so the swap must come before it.
  rows_ = std::move(rows);
  const RepeatNoticeState state =
      repeatNoticeState(context_.texts(), ids, owed, [this](const std::string& id) -> const data::repositories::BillDetail* {
        const auto found = rows_->views.find(id);
        if (found == rows_->views.end()) return nullptr;
        const auto& value = found->second->value().value();
        return value && *value ? &**value : nullptr;  // not loaded yet, or gone
      });
  setVisible(state.shown);
  // The fill follows the palette, and the style sheet is set again only when the colour differs
  // from the last one applied.
  if (const QColor fill = containerOf(this, primaryOf(this)); fill != tint_) {
    tint_ = fill;
    tintCard(card_, fill);
  }
  setText(title_, state.title);
  close_->setVisible(state.closable);
  owed_->show(state.owed);
  owedBox_->setVisible(!state.owed.empty());
  made_->show(state.made);
  madeBox_->setVisible(!state.made.empty());
  // Rows that came are last in the Tab chain: after Close, in the order they stand.
  ui::chainFocusInLayout(card_->content());
}

}  // namespace tamvio::features::home
