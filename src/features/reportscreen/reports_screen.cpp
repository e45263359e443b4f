/*
 * Shows the reports in one of two forms: a bar of group menus above one embedded report, or, while
 * the search holds text or there is no current report, a list of cards. A search, a choice, a
 * language change and the listened changes all lead to rebuild, which works out rights, texts,
 * groups and the current report afresh and then swaps the form if it must. The bar with its search
 * box is made once and moved between the forms, so it has to leave the old form before that form
 * is deleted.
 */
#include "features/reportscreen/reports_screen.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include <algorithm>

#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "platform/preferences.h"
#include "core/text.h"
// The bill fields name a member "slots", which Qt's keyword macro would eat.
#pragma push_macro("slots")
#undef slots
#include "domain/billing/bill_fields.h"
#pragma pop_macro("slots")
#include "domain/tax/tax_switches.h"
#include "features/reportscreen/report_catalogue_link.h"
#include "features/reportscreen/report_list_rules.h"
#include "features/reportscreen/report_screen.h"
#include "l10n/areas/reportscreen.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/empty_state.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/narrow.h"
#include "ui/qt_text.h"

namespace tamvio::features::reportscreen {

using ui::qtext;

namespace {

constexpr const char* kLastKey = "reports.last";

// An entry of the list: a report or an extra entry, in the screen's language.
struct Entry {
  std::string key;
  EntryTexts texts;
};

// A key other than "activity" and "export" gets the money accounts texts, so a new extra entry
// needs its own branch here.
EntryTexts extraTexts(const l10n::ReportscreenTexts& t, const std::string& key) {
  if (key == "activity") return {t.whoDidWhat(), t.whoDidWhatHint(), "manage_history"};
  if (key == "export") return {t.exportTitle(), t.exportHint(), "archive"};
  return {t.moneyAccounts(), t.moneyAccountsHint(), "account_balance_wallet"};
}

}  // namespace

struct ReportsScreen::Parts {
  Parts(app::PageContext& c, SharedPeriod& s) : context(c), shared(s) {}
  app::PageContext& context;
  SharedPeriod& shared;
  // What was picked or remembered, as against `current`, which each rebuild settles from this key
  // and the visible reports.
  std::optional<std::string> chosen;
  std::string search;
  bool rememberedRead = false;

  std::map<std::string, EntryTexts> texts;  // of every report and extra entry
  std::vector<std::string> visible;         // reports, then extra entries
  std::vector<ShownGroup> groups;
  std::optional<std::string> current;

  QWidget* bar = nullptr;  // the menu bar, moved between the two forms
  ui::FlowLayout* barFlow = nullptr;
  QLineEdit* searchBox = nullptr;
  std::vector<QPushButton*> groupButtons;
  QWidget* body = nullptr;  // the form shown
  QPointer<ReportScreen> report;
  // Holds only while `report` is set: it is not cleared when the report goes, so test `report`
  // first.
  std::string shownReport;  // the key of the embedded report
  QPointer<QPushButton> firstCard;  // of the list form
  std::vector<app::Listening> listenings;
};

ReportsScreen::ReportsScreen(app::PageContext& context, SharedPeriod& shared, QWidget* parent)
    : QWidget(parent), p_(std::make_unique<Parts>(context, shared)) {
  setObjectName("reports-screen");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Parts& p = *p_;

  p.bar = new QWidget(this);
  p.bar->setObjectName("reports-menu-bar");
  p.barFlow = new ui::FlowLayout(p.bar, 8, ui::FlowRows::fromLeft);
  p.barFlow->setContentsMargins(0, 0, 0, 0);
  p.searchBox = new QLineEdit(p.bar);
  p.searchBox->setObjectName("reports-search");
  p.searchBox->setFixedWidth(240);
  p.searchBox->setClearButtonEnabled(true);
  p.searchBox->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
  p.searchBox->installEventFilter(this);
  connect(p.searchBox, &QLineEdit::textChanged, this, [this](const QString& text) { searchFor(text); });

  // The rebuild waits for the event loop, so that forms are not torn down while the change is
  // still being announced. The pointer check covers a screen that went in the meantime.
  const auto again = [this] {
    QTimer::singleShot(0, this, [self = QPointer<ReportsScreen>(this)] {
      if (self) self->rebuild();
    });
  };
  p.listenings.push_back(context.graph.businessChanged.listen(again));
  p.listenings.push_back(context.graph.firmsChanged.listen(again));
  try {
    p.listenings.push_back(context.graph.views().business()->changed.listen(again));
    p.listenings.push_back(context.graph.views().settingsChanged.listen(again));
  } catch (const app::NoBusinessOpen&) {
  }
  rebuild();

  // The report chosen last on this computer, when nothing was chosen meanwhile.
  QTimer::singleShot(0, this, [self = QPointer<ReportsScreen>(this)] {
    if (!self) return;
    Parts& p = *self->p_;
    try {
      const auto last = p.context.preferences.value(kLastKey);
      if (last && !p.chosen) {
        p.chosen = *last;
        self->rebuild();
      }
    } catch (...) {
      // The chosen report stays.
    }
  });
}

ReportsScreen::~ReportsScreen() {
  // The bar may sit in the embedded report; it is ours.
  if (p_->bar != nullptr) p_->bar->setParent(nullptr);
  // Takes the search box with it, as the bar is its parent. This must happen here, while p_ still
  // exists.
  delete p_->bar;
}

void ReportsScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) rebuild();
}

// Enter in the search opens the first card.
bool ReportsScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == p_->searchBox && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !p_->search.empty()) {
      // Null when the search left no card or the list form is gone; the key then goes on to the
      // box as usual. The click only queues choose(), so the list is still whole when this
      // returns.
      if (p_->firstCard) {
        p_->firstCard->click();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ReportsScreen::searchFor(const QString& text) {
  const std::string trimmed = core::trim(text.toStdString());
  // Blanks at the ends do not count: typing a space after "stock" gives the same trimmed text and
  // no rebuild.
  if (trimmed == p_->search) return;
  p_->search = trimmed;
  rebuild();
}

void ReportsScreen::choose(const std::string& key) {
  Parts& p = *p_;
  // An extra entry has a page of its own, so neither the chosen report nor the remembered key
  // changes.
  if (isExtraEntry(key)) {
    p.context.router().push(extraRoute(key));
    return;
  }
  p.chosen = key;
  try {
    p.context.preferences.setValue(kLastKey, key);
  } catch (...) {
    // Not remembered.
  }
  // The stored search must be empty before the rebuild, which shows the report form only then. The
  // box is emptied with its signals held, so searchFor is not called and the rebuild below is the
  // only one.
  p.search.clear();
  p.searchBox->blockSignals(true);
  p.searchBox->clear();
  p.searchBox->blockSignals(false);
  rebuild();
}

// Makes the group buttons anew from p.groups, p.texts and p.current, so rebuildForms must have
// filled these three first. The search box is kept, because it holds what the user is typing.
void ReportsScreen::rebuildBar() {
  Parts& p = *p_;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  p.searchBox->setPlaceholderText(qtext(texts.reportsSearch()));
  for (QPushButton* button : p.groupButtons) {
    p.barFlow->removeWidget(button);
    // deleteLater leaves the old button in the bar until the event loop comes round. Without its
    // name, a lookup by object name finds the new button, and hidden it does not show beside it.
    button->setObjectName({});
    button->hide();
    button->deleteLater();
  }
  p.groupButtons.clear();
  // Taken out here and added again after the buttons, so that it stays last in the row.
  p.barFlow->removeWidget(p.searchBox);
  const ReportGroup* currentGroup = p.current ? groupOf(p.groups, *p.current) : nullptr;
  for (const ShownGroup& group : p.groups) {
    // Compared by address, so groupOf must give the very group that the shown entry points to.
    const bool isCurrent = group.group == currentGroup;
    // "&" marks a mnemonic on a button and in a menu: doubled, it shows as itself.
    auto* button = ui::pickerButton(qtext(group.group->title(texts)).replace("&", "&&"),
                                         isCurrent ? nullptr : "outlined", qtext("report-group-" + group.group->key),
                                         p.bar);
    // The current group's button is filled: its icon in the colour of its text.
    const QColor ink = palette().color(isCurrent ? QPalette::HighlightedText : QPalette::ButtonText);
    button->setIcon(ui::glyphIcon(group.group->icon, ink));
    // setMenu does not take ownership; the button as parent is what deletes the menu along with
    // it.
    auto* menu = new QMenu(button);
    menu->setObjectName(qtext("report-group-menu-" + group.group->key));
    menu->setMinimumWidth(220);
    for (const std::string& key : group.keys) {
      const EntryTexts& entry = p.texts[key];
      QAction* action = menu->addAction(ui::glyphIcon(qtext(entry.icon), palette().color(QPalette::Text)),
                                        qtext(entry.title).replace("&", "&&"));
      action->setObjectName(qtext("report-" + key));
      if (p.current && *p.current == key) {
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
      }
      connect(action, &QAction::triggered, this, [this, key] {
        // choose() rebuilds the bar and so discards the button whose menu is sending this signal;
        // the zero timer lets the menu finish first. The key is captured by value because the
        // rebuild also replaces p.groups.
        QTimer::singleShot(0, this, [self = QPointer<ReportsScreen>(this), key] {
          if (self) self->choose(key);
        });
      });
    }
    button->setMenu(menu);
    button->setProperty("arrow", "down");
    connect(menu, &QMenu::aboutToShow, button, [button] { button->setProperty("arrow", "up"); });
    connect(menu, &QMenu::aboutToHide, button, [button] { button->setProperty("arrow", "down"); });
    p.barFlow->addWidget(button);
    p.groupButtons.push_back(button);
  }
  p.barFlow->addWidget(p.searchBox);
}

// The search box moves between the forms; the person typing keeps the focus in it.
void ReportsScreen::rebuild() {
  // Read before the forms change, since hiding and moving the bar takes the focus away from the
  // box.
  const bool typing = p_->searchBox->hasFocus();
  rebuildForms();
  if (typing) p_->searchBox->setFocus();
}

void ReportsScreen::rebuildForms() {
  Parts& p = *p_;
  const l10n::ReportscreenTexts& texts = p.context.texts();
  app::ProviderGraph& graph = p.context.graph;

  // What the user may see.
  ListFacts facts;
  facts.rights = graph.rights();
  // Without an open business the rights alone are filled in and the other facts keep their
  // starting values; the list is still built.
  try {
    const auto& settings = graph.views().productSettings();
    for (const char* name : {"serials", "containers", "medicines"}) {
      if (settings.on(name)) facts.switchesOn.insert(name);
    }
    const auto business = graph.views().business()->value();
    // Two checks: the view may have no value yet, and the value itself may hold no business.
    if (business.hasValue() && *business.value()) {
      const auto& row = **business.value();
      try {
        facts.hasBillField = !domain::billing::BillFields::parse(row.billFields).empty();
      } catch (...) {
        // Bill fields that do not read are none.
      }
      // Apart from the bill fields, so that a failure in one does not cost the other. If the tax
      // settings do not read, both switches keep their starting values.
      try {
        const auto switches = domain::tax::TaxSwitches::of(row.gstMode, row.taxSettings);
        facts.tdsOn = switches.tds();
        facts.tcsOn = switches.tcs();
      } catch (...) {
      }
    }
  } catch (const app::NoBusinessOpen&) {
  }
  p.texts.clear();
  // Hidden reports are included. The readers below use p.texts[key], which would quietly make a
  // blank entry for a missing key, so each visible key must be filled in here.
  for (const ReportShape& shape : reportShapes(texts)) p.texts[shape.key] = {shape.title, shape.hint, shape.icon};
  for (const char* extra : {"activity", "export", "money-accounts"}) p.texts[extra] = extraTexts(texts, extra);
  const std::vector<std::string> reports = visibleReports(listedReports(), facts);
  p.visible = reports;
  for (const std::string& extra : visibleExtras(facts.rights)) p.visible.push_back(extra);
  p.groups = shownGroups(p.visible);
  // Only reports are offered, not p.visible: an extra entry cannot be embedded and so must never
  // become the current one.
  p.current = currentReport(p.chosen, reports);

  // The bar leaves the old form before it goes.
  p.bar->setParent(this);
  p.bar->hide();
  const bool menuForm = p.search.empty() && p.current;
  // The old form stays only if it is the embedded report of the same key. A settings change thus
  // keeps the open report with its state, while typing in the search discards it, and clearing the
  // search makes a new one.
  if (p.body != nullptr && !(menuForm && p.report && p.shownReport == *p.current)) {
    layout()->removeWidget(p.body);
    p.body->hide();
    p.body->deleteLater();
    p.body = nullptr;
    p.report = nullptr;
  }
  rebuildBar();

  // The bar stays hidden under the screen here, as there is nothing to search or choose.
  if (p.visible.empty()) {
    p.body = new ui::EmptyState(qtext(texts.noReportsAccess()), "lock", nullptr, this);
    p.body->setObjectName("reports-locked");
    layout()->addWidget(p.body);
    return;
  }
  if (menuForm) {
    if (p.report && p.shownReport == *p.current) {
      // The same report: only the bar is new. It goes back to its place in the report.
      if (auto* holder = p.report->findChild<QWidget*>("reports-bar-holder")) {
        holder->layout()->addWidget(p.bar);
        p.bar->show();
      }
      return;
    }
    // Made without a parent because the report takes it as its header. A later rebuild finds it
    // again by this object name, so the two names must stay the same.
    auto* holder = new QWidget;
    holder->setObjectName("reports-bar-holder");
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    holderColumn->addWidget(p.bar);
    p.bar->show();
    const ReportGroup* group = groupOf(p.groups, *p.current);
    ReportScreenInputs inputs;
    inputs.reportKey = *p.current;
    inputs.embedded = true;
    inputs.header = holder;
    if (group != nullptr) inputs.groupTitle = group->title(texts);
    auto* report = new ReportScreen(p.context, p.shared, std::move(inputs), this);
    p.report = report;
    p.shownReport = *p.current;
    p.body = report;
    layout()->addWidget(report);
    return;
  }

  // The list form.
  p.firstCard = nullptr;
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("reports-list");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  auto* title = new QLabel(qtext(texts.rightReports()), page);
  ui::setTextStyle(title, "headlineSmall");
  column->addWidget(title);
  column->addWidget(p.bar);
  p.bar->show();
  bool first = true;
  for (const ShownGroup& group : p.groups) {
    for (const std::string& key : group.keys) {
      const EntryTexts& entry = p.texts[key];
      if (!matchesSearch(p.search, entry.title, entry.hint)) continue;
      auto* icon = ui::iconLabel(qtext(entry.icon), 24, "primary", nullptr);
      auto* chevron = ui::iconLabel("chevron_right", 24, "muted", nullptr);
      const std::string name = "report-" + key;
      QPushButton* card = ui::cardButton(name.c_str(), icon, qtext(entry.title), qtext(entry.hint), chevron);
      card->setAccessibleName(qtext(entry.title));
      if (first) p.firstCard = card;
      connect(card, &QPushButton::clicked, this, [this, key] {
        // Queued for the same reason as in the menus: choose() removes the list that holds the
        // clicked card.
        QTimer::singleShot(0, this, [self = QPointer<ReportsScreen>(this), key] {
          if (self) self->choose(key);
        });
      });
      column->addWidget(card);
      first = false;
    }
  }
  // Still true only when no card was made, in which case p.firstCard is null as well.
  if (first) {
    auto* none = new QLabel(qtext(texts.reportsNoMatch()), page);
    none->setObjectName("reports-no-match");
    column->addWidget(none);
  }
  column->addStretch(1);
  scroll->setWidget(new ui::Narrow(page, 1100));
  p.body = scroll;
  layout()->addWidget(scroll);
}

}  // namespace tamvio::features::reportscreen
