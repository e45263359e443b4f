/*
 * Turns a role definition and a grid into controls and reports the user's changes as whole new
 * grids. The constructor builds either a preset switch or cards of rows, once, and keeps pointers
 * to the controls; after that, refresh only sets their values. A change runs from a control's
 * signal to a handler that works out the new grid or scope and calls changed_, leaving grid_ and
 * scope_ as they are. Those two are replaced only in present, so the owner has to answer each
 * change with it, or the next tick is computed from the old grid.
 */
#include "features/settings/rights_grid_editor.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "l10n/areas/settings.h"
#include "ui/card.h"
#include "ui/flow_layout.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/segmented_switch.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;

QString nameOf(const std::string& prefix, const std::string& key) { return qtext(prefix + key); }

// "&" would mark a mnemonic on a check box or tool button: doubled, it shows as itself.
QString shown(const std::string& text) { return qtext(text).replace("&", "&&"); }

}  // namespace

// "billing" and "cashier" share one label, and a role with no line here, such as "staff", gets the
// custom label.
std::string roleLabel(const l10n::SettingsTexts& t, const std::string& role) {
  if (role == "owner") return t.roleOwner();
  if (role == "secondary_admin") return t.roleSecondaryAdmin();
  if (role == "billing" || role == "cashier") return t.roleBilling();
  if (role == "stock_keeper") return t.roleStockKeeper();
  if (role == "field_salesman") return t.roleFieldSalesman();
  if (role == "accountant") return t.levelAccountant();
  return t.levelCustom();
}

// A key with no line here comes back unchanged, so a row that the definition adds still has a
// visible name, though an untranslated one.
std::string rowLabel(const l10n::SettingsTexts& t, const std::string& key) {
  if (key == "sale_invoice") return t.gridRowSaleInvoice();
  if (key == "sale_docs") return t.gridRowSaleDocs();
  if (key == "sale_order") return t.gridRowSaleOrder();
  if (key == "counter") return t.gridRowCounter();
  if (key == "purchase_docs") return t.gridRowPurchase();
  if (key == "parties") return t.gridRowParties();
  if (key == "party_balance") return t.gridRowPartyBalance();
  if (key == "loyalty") return t.loyaltyTitle();
  if (key == "items") return t.gridRowItems();
  if (key == "stock") return t.gridRowStock();
  if (key == "item_sale_price") return t.bgSalePrice();
  if (key == "item_purchase_price") return t.gridRowPurchasePrice();
  if (key == "expenses") return t.expensesTitle();
  if (key == "reports") return t.rightReports();
  if (key == "attendance") return t.rightAttendance();
  if (key == "settings") return t.rightSettings();
  if (key == "users") return t.rightUsers();
  if (key == "bill_history") return t.rBillHistory();
  return key;
}

std::string groupLabel(const l10n::SettingsTexts& t, const std::string& key) {
  if (key == "sale") return t.rSales();
  if (key == "purchase") return t.gridGroupPurchase();
  if (key == "party") return t.gridGroupParty();
  if (key == "items") return t.gridGroupItems();
  if (key == "expenses_reports") return t.gridGroupExpenses();
  return t.gridGroupAdmin();
}

// "delete" has no test of its own: it is the last return, which other names reach too. A new
// action needs its own line here, or its tick box reads as delete.
std::string actionLabel(const l10n::SettingsTexts& t, const std::string& action) {
  if (action == "view") return t.gridView();
  if (action == "create") return t.gridCreate();
  if (action == "edit") return t.gridEdit();
  if (action == "share") return t.gridShare();
  if (action == "cancel") return t.gridCancel();
  return t.gridDelete();
}

std::string presetLabel(const l10n::SettingsTexts& t, const std::string& preset) {
  if (preset == "delete") return t.gridDeleteOn();
  if (preset == "no_delete") return t.gridDeleteOff();
  if (preset == "view") return t.gridCaView();
  return t.gridFull();
}

// Tests the same names as presetLabel, so that a segment and the hint under it describe one
// preset. A new name has to go into both, or it falls to the full texts.
std::string presetHint(const l10n::SettingsTexts& t, const std::string& preset) {
  if (preset == "delete") return t.gridDeleteOnHint();
  if (preset == "no_delete") return t.gridDeleteOffHint();
  if (preset == "view") return t.gridCaViewHint();
  return t.gridCaFullHint();
}

RightsGridEditor::RightsGridEditor(const l10n::SettingsTexts& texts, RoleDefinition definition, Json grid,
                                   std::string scope, Changed changed, QWidget* parent)
    : QWidget(parent), texts_(texts), definition_(std::move(definition)), grid_(std::move(grid)),
      scope_(std::move(scope)), changed_(std::move(changed)) {
  setObjectName("grid-editor");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // Presets win over rows: a definition carrying both shows only the switch, and ticks_, switches_
  // and scopeSwitch_ stay empty or null, which refresh allows for.
  if (!definition_.presets.empty()) {
    buildPresets();
  } else {
    buildRows();
  }
  refresh();
}

void RightsGridEditor::buildPresets() {
  std::vector<std::pair<QString, QString>> segments;
  for (const auto& [name, preset] : definition_.presets) segments.emplace_back(qtext(name), qtext(presetLabel(texts_, name)));
  presets_ = new ui::SegmentedSwitch(std::move(segments), this);
  presets_->setObjectName("grid-presets");
  layout()->addWidget(presets_);
  presetHint_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, this);
  presetHint_->setObjectName("grid-preset-hint");
  layout()->addWidget(presetHint_);
  // The segment value is the preset's name, so the grid is looked up again by name. changed_ takes
  // its arguments by value: the stored preset is copied, and the owner may call present from
  // inside the call without disturbing what it was handed.
  connect(presets_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
    if (refreshing_) return;
    for (const auto& [name, preset] : definition_.presets) {
      if (qtext(name) == value) {
        changed_(preset, scope_);
        return;
      }
    }
  });
}

void RightsGridEditor::buildRows() {
  if (offersScope(definition_)) {
    auto* card = new ui::Card(this);
    card->setObjectName("grid-scope-card");
    scopeSwitch_ = new ui::SegmentedSwitch(
        {{"all", qtext(texts_.gridAllBills())}, {"own", qtext(texts_.gridOwnBills())}}, card);
    scopeSwitch_->setObjectName("grid-scope");
    card->content()->addWidget(scopeSwitch_);
    scopeHint_ = ui::plainLabel(QString(), {.style = "bodySmall", .wraps = true}, card);
    scopeHint_->setObjectName("grid-scope-hint");
    card->content()->addWidget(scopeHint_);
    layout()->addWidget(card);
    connect(scopeSwitch_, &ui::SegmentedSwitch::valueChanged, this, [this](const QString& value) {
      if (!refreshing_) changed_(grid_, value.toStdString());
    });
  }
  const std::vector<std::string> groups = groupsOf(definition_);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::string& group = groups[g];
    auto* card = new ui::Card(this);
    card->setObjectName(nameOf("grid-group-", group));
    auto* header = new QToolButton(card);
    header->setObjectName(nameOf("grid-group-", group) + "-header");
    header->setText(shown(groupLabel(texts_, group)));
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setCheckable(true);
    header->setChecked(g == 0);  // the first group starts open
    header->setArrowType(g == 0 ? Qt::DownArrow : Qt::RightArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setAutoRaise(true);
    card->content()->addWidget(header);
    auto* body = new QWidget(card);
    body->setObjectName(nameOf("grid-group-", group) + "-rows");
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(8, 0, 0, 0);
    rows->setSpacing(4);
    card->content()->addWidget(body);
    body->setVisible(g == 0);
    // Connected after setChecked above, so the first state does not pass through here; that is why
    // the arrow and the body's visibility are also set directly from g.
    connect(header, &QToolButton::toggled, body, [header, body](bool open) {
      header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
      body->setVisible(open);
    });
    // The whole list is walked for each group, so a group's rows may lie apart in the definition
    // and still share one card.
    for (const GridRow& row : definition_.rows) {
      if (row.group != group) continue;
      auto* label = ui::plainLabel(rowLabel(texts_, row.key), {.style = "titleSmall", .wraps = true}, body);
      label->setObjectName(nameOf("grid-row-", row.key) + "-label");
      rows->addWidget(label);
      if (governsEverySale(row.key)) {
        auto* reach = ui::plainLabel(texts_.gridRowCounterHint(), {.style = "bodySmall", .wraps = true}, body);
        reach->setObjectName(nameOf("grid-row-", row.key) + "-hint");
        rows->addWidget(reach);
      }
      switch (controlOf(row)) {
        case RowControl::limited: {
          auto* limited = ui::plainLabel(texts_.gridLimited(), {.style = "bodySmall", .wraps = true}, body);
          limited->setObjectName(nameOf("grid-row-", row.key) + "-limited");
          rows->addWidget(limited);
          break;
        }
        case RowControl::fullOrNothing: {
          auto* access = new ui::SegmentedSwitch(
              {{"full", qtext(texts_.gridFull())}, {"none", qtext(texts_.accessNone())}}, body);
          access->setObjectName(nameOf("grid-row-", row.key) + "-access");
          rows->addWidget(access, 0, Qt::AlignLeft);
          // The pointer leads into definition_.rows, which is filled before this runs and not
          // changed afterwards. Adding or removing rows later could move the elements and leave
          // this handler and switches_ with dangling pointers.
          const GridRow* kept = &row;
          switches_.push_back({kept, access});
          connect(access, &ui::SegmentedSwitch::valueChanged, this, [this, kept](const QString& value) {
            if (!refreshing_) changed_(toggled(grid_, kept->key, "full", value == "full"), scope_);
          });
          break;
        }
        case RowControl::ticks: {
          // The ticks go on as many lines as the width needs: a narrow window or large text
          // must not push the last ones out of the dialog.
          auto* line = new QWidget(body);
          auto* boxes = new ui::FlowLayout(line, 12, ui::FlowRows::fromLeft);
          boxes->setContentsMargins(0, 0, 0, 0);
          for (const std::string& action : row.actions) {
            auto* box = new QCheckBox(shown(actionLabel(texts_, action)), line);
            box->setObjectName(qtext("grid-tick-" + row.key + "-" + action));
            boxes->addWidget(box);
            const GridRow* kept = &row;
            ticks_.push_back({kept, action, box});
            // The box has already flipped when this runs, but grid_ has not. If the owner turns
            // the change down, calling present with the old grid puts the box back.
            connect(box, &QCheckBox::toggled, this, [this, kept, action](bool on) {
              if (!refreshing_) changed_(toggled(grid_, kept->key, action, on), scope_);
            });
          }
          rows->addWidget(line);
          break;
        }
      }
    }
    layout()->addWidget(card);
  }
}

// Rows of the grid that the definition does not list have no control, but they stay in grid_ and
// travel on with later ticks unless their list is empty.
void RightsGridEditor::present(Json grid, std::string scope) {
  grid_ = std::move(grid);
  scope_ = std::move(scope);
  refresh();
}

void RightsGridEditor::refresh() {
  // setChecked sends toggled just as a click does. While the flag is up the handlers return
  // without calling changed_; otherwise showing a grid would report it back as the user's change.
  refreshing_ = true;
  if (presets_ != nullptr) {
    // presets_ exists only when the definition has presets, so markedPreset gives an index here
    // and the fallback 0 is not reached. A grid that matches no preset shows the first one marked,
    // while grid_ stays as it was.
    const std::size_t marked = markedPreset(definition_, grid_).value_or(0);
    const std::string& name = definition_.presets[marked].first;
    presets_->setValue(qtext(name));
    presetHint_->setText(qtext(presetHint(texts_, name)));
  }
  if (scopeSwitch_ != nullptr) {
    scopeSwitch_->setValue(scope_ == "own" ? "own" : "all");
    scopeHint_->setText(qtext(scope_ == "own" ? texts_.gridOwnBillsHint() : texts_.gridAllBillsHint()));
  }
  for (const AccessSwitch& access : switches_) {
    access.control->setValue(rowHolds(grid_, access.row->key, "full") ? "full" : "none");
  }
  for (const TickBox& tick : ticks_) {
    // A locked tick takes its check mark from the definition and not from the grid: lockedOn shows
    // checked and disabled even if the grid's row lacks the action.
    const Tick state = tickOf(*tick.row, grid_, tick.action);
    tick.box->setChecked(state == Tick::on || state == Tick::lockedOn);
    tick.box->setEnabled(state == Tick::on || state == Tick::off);
  }
  refreshing_ = false;
}

}  // namespace tamvio::features::settings
