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
#include "l10n/areas/shell_home.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::home {

namespace {
constexpr std::size_t listed = 5;
}

// The bills of the listed ids, each watched while it is listed.
struct RepeatNotice::Rows {
  std::map<std::string, std::shared_ptr<app::LiveView<std::optional<data::repositories::BillDetail>>>> views;
  std::vector<app::Listening> listenings;
};

RepeatNotice::RepeatNotice(HomeContext& context, QWidget* parent)
    : QWidget(parent), context_(context), column_(new QVBoxLayout(this)), rows_(std::make_unique<Rows>()) {
  column_->setContentsMargins(0, 0, 0, 0);
  if (context_.background != nullptr) {
    makerListening_ = context_.background->repeatMakerChanged.listen([this] { follow(); });
    context_.background->start();
  }
  follow();
}

RepeatNotice::~RepeatNotice() = default;

void RepeatNotice::follow() {
  idsListening_.stop();
  const auto maker = context_.background ? context_.background->repeatMaker() : nullptr;
  if (maker) idsListening_ = maker->changed.listen([this] { refresh(); });
  refresh();
}

void RepeatNotice::refresh() {
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QWidget* old = item->widget()) old->deleteLater();
    delete item;
  }
  const auto maker = context_.background ? context_.background->repeatMaker() : nullptr;
  const std::vector<std::string> ids = maker ? maker->ids() : std::vector<std::string>{};
  const std::vector<data::repositories::RepeatOwedDate> owed =
      maker ? maker->owed() : std::vector<data::repositories::RepeatOwedDate>{};
  counted_ = int(ids.size());
  setVisible(!ids.empty() || !owed.empty());
  if (ids.empty() && owed.empty()) {
    rows_ = std::make_unique<Rows>();
    return;
  }
  const l10n::ShellHomeTexts& texts = context_.texts();
  // The newest five, the last made first; the others stop being watched.
  std::vector<std::string> newest(ids.rbegin(), ids.rbegin() + std::ptrdiff_t(std::min(listed, ids.size())));
  auto rows = std::make_unique<Rows>();
  for (const std::string& id : newest) {
    auto found = rows_->views.find(id);
    try {
      rows->views[id] = found != rows_->views.end() ? found->second : context_.graph.views().bill(id);
    } catch (const app::NoBusinessOpen&) {
      continue;
    }
  }
  for (auto& [id, view] : rows->views) {
    rows->listenings.push_back(view->changed.listen([this] { refresh(); }));
  }
  rows_ = std::move(rows);

  auto* card = new ui::Card(this);
  card->setObjectName("repeat-bills-made");
  tintCard(card, containerOf(this, primaryOf(this)));
  auto* header = new QHBoxLayout;
  header->addWidget(ui::iconLabel("event_repeat", 22, "primary", card));
  auto* title = ui::plainLabel(ids.empty() ? texts.repeatBills() : texts.repeatBillsMade(counted_),
                               {.style = "titleSmall"}, card);
  title->setObjectName("repeat-bills-title");
  title->setStyleSheet("font-weight: 600;");
  header->addWidget(title, 1);
  if (!ids.empty()) {
    auto* close = iconButton("close", ui::qtext(texts.done()), "repeat-bills-close", card);
    QObject::connect(close, &QToolButton::clicked, this, [this] {
      if (const auto current = context_.background ? context_.background->repeatMaker() : nullptr) current->dismiss();
    });
    header->addWidget(close);
  }
  card->content()->addLayout(header);

  // Refused dates stay until made or given up one by one.
  for (const auto& date : owed) {
    auto* line = new QHBoxLayout;
    auto* words = ui::plainLabel(texts.repeatNotMade(date.partyName, dayMonthYear(date.date)),
                                 {.style = "bodyMedium", .wraps = true}, card);
    words->setObjectName(ui::qtext("repeat-not-made-" + date.templateId + "-" + date.date));
    ui::setTone(words, "negative");
    line->addWidget(words, 1);
    auto* drop = iconButton("close", ui::qtext(texts.repeatDismissDate()),
                            ui::qtext("repeat-not-made-dismiss-" + date.templateId + "-" + date.date), card);
    QObject::connect(drop, &QToolButton::clicked, this, [this, date] {
      const auto current = context_.background ? context_.background->repeatMaker() : nullptr;
      if (!current) return;
      try {
        current->dismissDate(date.templateId, date.date);
      } catch (...) {
        ui::showError(this, context_.texts(), std::current_exception());
      }
    });
    line->addWidget(drop);
    card->content()->addLayout(line);
  }

  for (const std::string& id : newest) {
    const auto found = rows_->views.find(id);
    if (found == rows_->views.end()) continue;
    const auto& value = found->second->value().value();
    if (!value || !*value) continue;  // not loaded yet, or gone
    const data::repositories::BillDetail& bill = **value;
    auto* row = new TapCard([this, id] { context_.router().push("/bill/" + id); }, card);
    row->setObjectName(ui::qtext("repeat-bill-" + id));
    row->setStyleSheet("tamvio--ui--Card { background: transparent; border: none; margin: 0; }");
    row->content()->setContentsMargins(4, 2, 0, 2);
    auto* line = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->setSpacing(0);
    words->addWidget(ui::plainLabel(bill.summary.billNumber + " · " + bill.summary.partyName.value_or(""),
                                    {.style = "bodyLarge"}, row));
    auto* date = ui::plainLabel(dayMonthYear(bill.summary.invoice.invoiceDate), {.style = "bodySmall"}, row);
    ui::setTone(date, "muted");
    words->addWidget(date);
    line->addLayout(words, 1);
    line->addWidget(ui::plainLabel(core::Money(bill.summary.invoice.totalPaise).format(), {.style = "bodyLarge"}, row));
    auto* share = iconButton("share", ui::qtext(texts.shareAction()), ui::qtext("repeat-bill-share-" + id), row);
    QObject::connect(share, &QToolButton::clicked, this,
                     [this, id] { context_.router().push("/bill/" + id + "?share=1"); });
    line->addWidget(share);
    row->content()->addLayout(line);
    card->content()->addWidget(row);
  }
  column_->addWidget(card);
}

}  // namespace tamvio::features::home
