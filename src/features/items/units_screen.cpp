#include "features/items/units_screen.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "core/quantity.h"
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/units/product_units.h"
#include "domain/units/shop_units.h"
#include "features/common/shop_unit_dialogs.h"
#include "features/items/titled_list_page.h"
#include "l10n/areas/items.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

using ui::qtext;

constexpr int kUnitsListEndSpace = 48;

// A line of the list: its title in the text style, the text at its end
// (where given) and a button at the very end (where given).
QWidget* unitsLine(const QString& name, const QString& title, const char* textStyle, const QString& end,
                   QPushButton* button, int top, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(name);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, top, 0, top > 2 ? 4 : 2);
  auto* titleLabel = ui::plainLabel(title, {.style = textStyle, .wraps = true}, row);
  titleLabel->setObjectName(name + "-title");
  line->addWidget(titleLabel, 1);
  if (!end.isEmpty()) {
    auto* endLabel = ui::plainLabel(end, {.style = "bodyMedium", .tone = "muted", .wraps = true}, row);
    endLabel->setObjectName(name + "-end");
    line->addWidget(endLabel);
  }
  if (button != nullptr) {
    button->setParent(row);
    line->addWidget(button);
  }
  return row;
}

QWidget* unitsHeading(const QString& text, const QString& name, QPushButton* button, QWidget* parent) {
  return unitsLine(name, text, "titleMedium", {}, button, 16, parent);
}

QWidget* unitsRow(const QString& name, const QString& title, const QString& end, QPushButton* remove,
                  QWidget* parent) {
  return unitsLine(name, title, "bodyLarge", end, remove, 2, parent);
}

// The screen has no use for the new unit's code: the list shows it once the settings change.
QCoro::Task<> addShopUnitHere(QWidget* view, app::PageContext& context) { co_await addShopUnit(view, context); }

QPushButton* addButton(const QString& text, const char* name) {
  auto* button = ui::pickerButton(text, "text", name, nullptr);
  ui::setGlyphIcon(button, "add");
  return button;
}

}  // namespace

UnitsScreen::UnitsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("units-screen");
  const TitledListPage page = makeTitledListPage(this, "units", kUnitsListEndSpace);
  title_ = page.title;
  list_ = page.list;
  settingsListening_ = context_.graph.views().settingsChanged.listen([this] { redraw(); });
  // The rights and the device's write permission come with the repository.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  redraw();
}

bool UnitsScreen::mayEdit() const {
  const auto business = context_.graph.activeBusiness();
  const auto rights = context_.graph.rights();
  return business && business->canWrite && std::find(rights.begin(), rights.end(), "settings") != rights.end();
}

void UnitsScreen::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) redraw();
}

void UnitsScreen::redraw() {
  const l10n::ItemsTexts& texts = context_.texts();
  title_->setText(qtext(texts.units()));
  ui::clearChildren(list_);
  auto* rows = static_cast<QVBoxLayout*>(list_->layout());
  while (rows->count() > 0) delete rows->takeAt(0);
  const bool edit = mayEdit();
  const domain::products::ProductSettings settings = context_.graph.views().productSettings();
  const auto add = [&](QWidget* row) {
    rows->addWidget(row);
    row->show();
  };
  const auto removeButton = [&](const QString& name) -> QPushButton* {
    if (!edit) return nullptr;
    QPushButton* button = ui::iconButton("close", name.toUtf8().constData());
    button->setToolTip(qtext(texts.remove()));
    button->setAccessibleName(button->toolTip());
    return button;
  };

  QPushButton* addUnit = edit ? addButton(qtext(texts.addUnit()), "units-add-unit") : nullptr;
  add(unitsHeading(qtext(texts.yourUnits()), "units-yours", addUnit, list_));
  if (addUnit != nullptr) {
    connect(addUnit, &QPushButton::clicked, this,
            [this] { app::detached(addShopUnitHere(this, context_), ui::reportUnhandled); });
  }
  for (const domain::products::ShopUnit& unit : settings.units()) {
    const QString name = "shop-unit-" + qtext(unit.shortName);
    QPushButton* remove = removeButton(name + "-remove");
    add(unitsRow(name, qtext(unit.name), qtext(unit.shortName), remove, list_));
    if (remove != nullptr) {
      connect(remove, &QPushButton::clicked, this, [this, code = unit.shortName] { removeUnit(code); });
    }
  }

  QPushButton* addRule = edit ? addButton(qtext(texts.addConversion()), "units-add-conversion") : nullptr;
  add(unitsHeading(qtext(texts.conversions()), "units-conversions", addRule, list_));
  if (addRule != nullptr) {
    connect(addRule, &QPushButton::clicked, this,
            [this] { app::detached(addConversion(this, context_), ui::reportUnhandled); });
  }
  auto* hint = ui::plainLabel(texts.conversionsHint(), {.style = "bodySmall", .tone = "muted", .wraps = true}, list_);
  hint->setObjectName("units-conversions-hint");
  add(hint);
  int position = 0;
  for (const domain::products::UnitConversionRule& rule : settings.conversions()) {
    const QString name = "conversion-" + QString::number(position++);
    QPushButton* remove = removeButton(name + "-remove");
    add(unitsRow(name, qtext(texts.secondUnitSummary(rule.unit, core::Quantity::format(rule.sizeMilli), rule.stockUnit)),
                 {}, remove, list_));
    if (remove != nullptr) connect(remove, &QPushButton::clicked, this, [this, rule] { removeConversion(rule); });
  }

  add(unitsHeading(qtext(texts.standardUnits()), "units-standard", nullptr, list_));
  for (const domain::units::StandardUnit& unit : domain::units::standardUnits()) {
    const std::string code(unit.code);
    add(unitsRow("standard-unit-" + qtext(code), qtext(std::string(unit.name)), qtext(code), nullptr, list_));
  }
}

// Both removals start from the settings as they are now, not as drawn, and
// write only their own list.
void UnitsScreen::removeUnit(const std::string& shortName) {
  try {
    const auto& current = context_.graph.views().productSettings();
    context_.graph.repository()->settings().saveProductSettings(
        {.units = domain::units::withoutShopUnit(current.units(), shortName)});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

void UnitsScreen::removeConversion(const domain::products::UnitConversionRule& rule) {
  try {
    const auto& current = context_.graph.views().productSettings();
    context_.graph.repository()->settings().saveProductSettings(
        {.conversions = domain::units::withoutConversion(current.conversions(), rule)});
  } catch (...) {
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

}  // namespace tamvio::features::items
