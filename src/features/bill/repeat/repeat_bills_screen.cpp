#include "features/bill/repeat/repeat_bills_screen.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/background_work.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "core/money.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/document_commands.h"
#include "data/session/active_business.h"
#include "domain/tax/tax_calculator.h"
#include "features/bill/repeat/schedule_dialog.h"
#include "l10n/areas/bill_repeat.h"
#include "ui/async_view.h"
#include "ui/card.h"
#include "ui/empty_state.h"
#include "ui/floating_action_button.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::repeat {
namespace {

using data::repositories::RepeatBillRow;
using ui::qtext;

// A card that runs its action on a click, when it has one.
class RepeatTileCard : public ui::Card {
public:
  RepeatTileCard(std::function<void()> tapped, QWidget* parent) : ui::Card(parent), tapped_(std::move(tapped)) {
    if (tapped_) setCursor(Qt::PointingHandCursor);
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    ui::Card::mouseReleaseEvent(event);
    if (tapped_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tapped_();
  }

private:
  std::function<void()> tapped_;
};

std::string repeatMenuText(const l10n::BillRepeatTexts& texts, RepeatAction action, bool active) {
  switch (action) {
    case RepeatAction::edit: return texts.edit();
    case RepeatAction::toggle: return active ? texts.pauseRepeat() : texts.resumeRepeat();
    case RepeatAction::move: return texts.makeOnThisCounter();
    case RepeatAction::remove: return texts.delete_();
  }
  return {};
}

QCoro::Task<bool> confirmStopRepeat(QWidget* screen, const l10n::BillRepeatTexts& texts) {
  auto asking = ui::ask(screen, {.key = "delete-repeat-dialog",
                                 .title = qtext(texts.delete_()),
                                 .no = qtext(texts.repeatCancel()),
                                 .yes = qtext(texts.delete_()),
                                 .lines = {{.text = qtext(texts.deleteRepeatBillConfirm()),
                                            .name = "delete-repeat-text"}},
                                 .heading = ui::QuestionHeading::none,
                                 .noName = "delete-repeat-cancel",
                                 .yesName = "delete-repeat-confirm"});
  co_return co_await std::move(asking);
}

}  // namespace

RepeatBillsScreen::RepeatBillsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("repeat-bills-screen");
  new ui::MessageBarHost(this);
  auto* column = new QVBoxLayout(this);
  auto* title =
      ui::plainLabel(l10n::BillRepeatTexts::of(context_.texts()).repeatBills(), {.style = "titleLarge", .wraps = true});
  title->setObjectName("repeat-bills-title");
  column->addWidget(title);
  body_ = new ui::AsyncView(context_.texts());
  body_->setObjectName("repeat-bills-body");
  column->addWidget(body_, 1);
  auto* add = new ui::FloatingActionButton("+", qtext(l10n::BillRepeatTexts::of(context_.texts()).newRepeatBill()), this);
  add->setObjectName("new-repeat-bill");
  connect(add, &QPushButton::clicked, this, [this] { context_.router().push("/repeat-bills/new"); });
  newButton_ = add;
  watch();
}

RepeatBillsScreen::~RepeatBillsScreen() = default;

bool RepeatBillsScreen::mayChange() const {
  const auto& rights = context_.graph.editRights();
  return std::find(rights.begin(), rights.end(), "billing") != rights.end();
}

std::string RepeatBillsScreen::thisDevice() const {
  const auto business = context_.graph.activeBusiness();
  return business ? business->deviceId : std::string();
}

void RepeatBillsScreen::watch() {
  try {
    rows_ = context_.graph.views().repeatBills();
    listenings_.push_back(rows_->changed.listen([this] { redraw(); }));
    listenings_.push_back(context_.graph.repositoryChanged.listen([this] {
      totals_.clear();
      redraw();
    }));
  } catch (...) {
    newButton_->setVisible(false);
    body_->showError(std::current_exception());
    return;
  }
  redraw();
}

void RepeatBillsScreen::redraw() {
  newButton_->setVisible(mayChange());
  const auto& value = rows_->value();
  if (value.error()) return body_->showError(value.error());
  if (!value.hasValue()) return body_->showLoading();
  try {
    body_->showData(list(*value.value()));
  } catch (...) {
    body_->showError(std::current_exception());
  }
}

QWidget* RepeatBillsScreen::list(const std::vector<RepeatBillRow>& rows) {
  const l10n::BillRepeatTexts& texts = context_.texts();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  auto* hint = ui::plainLabel(texts.repeatBillsHint(), {.style = "bodySmall", .wraps = true});
  hint->setObjectName("repeat-bills-hint");
  ui::setTone(hint, "muted");
  column->addWidget(hint);
  if (rows.empty()) column->addWidget(new ui::EmptyState(qtext(texts.nothingYet()), "event_repeat"));
  const bool change = mayChange();
  for (std::size_t i = 0; i < rows.size(); ++i) column->addWidget(tile(rows[i], i, change));
  column->addSpacing(80);  // room for the floating button
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("repeat-bills-scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(new ui::Narrow(content, 640));
  return scroll;
}

std::optional<std::string> RepeatBillsScreen::total(const RepeatBillRow& row) {
  const auto key = std::make_pair(row.repeatBill.partyId, row.repeatBill.lines);
  if (const auto found = totals_.find(key); found != totals_.end()) return found->second;
  std::optional<std::string> text;
  try {
    const auto repository = context_.graph.repository();
    const auto result = repository->documents().preview(row.repeatBill.partyId,
                                            data::repositories::DocumentCommands::templateLines(row.repeatBill.lines));
    text = core::Money(result.totalPaise).format();
  } catch (const std::exception&) {
    text.reset();  // left out of the tile
  }
  totals_[key] = text;
  return text;
}

QWidget* RepeatBillsScreen::tile(const RepeatBillRow& row, std::size_t index, bool change) {
  const l10n::BillRepeatTexts& texts = context_.texts();
  const std::string id = row.repeatBill.id;
  std::function<void()> tapped;
  if (change) tapped = [this, id] { context_.router().push("/repeat-bills/" + id + "/edit"); };
  auto* card = new RepeatTileCard(std::move(tapped), nullptr);
  card->setObjectName(QString("repeat-%1").arg(index));
  auto* line = new QHBoxLayout;
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  auto* party = ui::plainLabel(row.partyName, {.style = "titleMedium", .wraps = true});
  party->setObjectName(qtext("repeat-party-" + id));
  words->addWidget(party);
  std::string subtitleText;
  try {
    subtitleText = tileSubtitle(texts, weekdayNames(texts), row, thisDevice());
  } catch (const std::exception&) {
    subtitleText = texts.repeatEnded();  // a schedule that cannot be read makes nothing
  }
  auto* subtitle = ui::plainLabel(subtitleText, {.style = "bodySmall", .wraps = true});
  subtitle->setObjectName(qtext("repeat-subtitle-" + id));
  ui::setTone(subtitle, "muted");
  words->addWidget(subtitle);
  line->addLayout(words, 1);
  if (const auto amount = total(row)) {
    auto* money = ui::plainLabel(*amount, {.style = "bodyLarge"});
    money->setObjectName(qtext("repeat-total-" + id));
    money->setStyleSheet("font-weight: 600;");
    line->addWidget(money, 0, Qt::AlignVCenter);
  }
  if (change) {
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(qtext("repeat-menu-" + id));
    ui::setGlyphIcon(menuButton, "more_vert");
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    menuButton->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0; }");
    auto* menu = new QMenu(menuButton);
    menu->setObjectName(qtext("repeat-menu-list-" + id));
    for (const RepeatAction action : menuActions(row, thisDevice())) {
      QAction* entry = menu->addAction(qtext(repeatMenuText(texts, action, row.repeatBill.active)));
      entry->setObjectName(qtext("repeat-" + std::string(actionValue(action)) + "-" + id));
      entry->setData(qtext(std::string(actionValue(action))));
      connect(entry, &QAction::triggered, this, [this, row, action] { act(row, action); });
    }
    menuButton->setMenu(menu);
    line->addWidget(menuButton, 0, Qt::AlignVCenter);
  }
  card->content()->addLayout(line);
  return card;
}

void RepeatBillsScreen::act(const RepeatBillRow& row, RepeatAction action) {
  const std::string id = row.repeatBill.id;
  try {
    switch (action) {
      case RepeatAction::edit:
        context_.router().push("/repeat-bills/" + id + "/edit");
        return;
      case RepeatAction::toggle:
        context_.graph.repository()->documents().setRepeatBillActive(id, !row.repeatBill.active);
        return;
      case RepeatAction::move: {
        context_.graph.repository()->documents().moveRepeatBill(id, thisDevice());
        // Bills already due are made on this counter at once.
        if (context_.background != nullptr) {
          if (const auto maker = context_.background->repeatMaker()) maker->run();
        }
        return;
      }
      case RepeatAction::remove:
        app::detached(removeNow(id), [guard = QPointer<QWidget>(this), this](std::exception_ptr error) {
          if (guard) ui::showError(this, context_.texts(), error);
        });
        return;
    }
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

QCoro::Task<void> RepeatBillsScreen::removeNow(std::string templateId) {
  QPointer<RepeatBillsScreen> guard(this);
  const bool yes = co_await confirmStopRepeat(this, context_.texts());
  if (!guard || !yes) co_return;
  try {
    context_.graph.repository()->documents().deleteRepeatBill(templateId);
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::repeat
