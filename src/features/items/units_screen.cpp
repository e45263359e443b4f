/*
 * Draws the units list from a UnitsState and sends additions and removals back to the settings.
 * redraw() is the one path to the screen: it works out a new state, then KeptRows makes the
 * missing rows through makeLine and sets their texts in place. The click handlers open a dialog or
 * write the settings without touching the rows; the result comes back through the settingsChanged
 * listener, which calls redraw() again.
 */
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
#include "data/repositories/billing_repository.h"
#include "data/repositories/settings_commands.h"
#include "domain/units/shop_units.h"
#include "features/common/shop_unit_dialogs.h"
#include "features/items/titled_list_page.h"
#include "features/items/units_rules.h"
#include "l10n/areas/items.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/focus_chain.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/message_bar.h"
#include "ui/narrow.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tamvio::features::items {

using ui::qtext;

namespace {

constexpr int kUnitsListEndSpace = 48;

// A line of the list: its title in the text style, the text at its end
// (where there is one) and a button at the very end (where given, shown
// while the user may edit). Made once per key and set in place.
class UnitsLineRow : public QWidget {
public:
  // The button may be null; one that is given gets this row as its parent. The top margin also
  // decides the bottom one: a heading's 16 gives 4, a plain row's 2 gives 2.
  UnitsLineRow(const char* textStyle, int top, QPushButton* button, QWidget* parent)
      : QWidget(parent), button_(button) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, top, 0, top > 2 ? 4 : 2);
    title_ = ui::plainLabel(QString(), {.style = textStyle, .wraps = true}, this);
    line->addWidget(title_, 1);
    end_ = ui::plainLabel(QString(), {.style = "bodyMedium", .tone = "muted", .wraps = true}, this);
    end_->hide();
    line->addWidget(end_);
    if (button_ != nullptr) {
      button_->setParent(this);
      line->addWidget(button_);
    }
  }

  // A heading's button shows its action; a row's, the tip.
  void showLine(const UnitsLine& shown, bool withButton, const QString& tip) {
    const QString name = qtext(shown.name);
    ui::setShownName(this, name);
    ui::setShownName(title_, name + "-title");
    ui::setShownName(end_, name + "-end");
    ui::setShownText(title_, qtext(shown.title));
    ui::setShownText(end_, qtext(shown.end));
    // Headings and conversions have no end text; hiding the label leaves its room to the title.
    ui::setShown(end_, !shown.end.empty());
    // Standard units and their heading end here, as they have no button to take a tip or an
    // action.
    if (button_ == nullptr) return;
    ui::setShown(button_, withButton);
    if (shown.kind == UnitsLine::Kind::heading) {
      ui::setShownText(button_, qtext(shown.action));
    } else {
      ui::setShownTip(button_, tip);
    }
  }
  QPushButton* button() const { return button_; }

private:
  QLabel* title_;
  QLabel* end_;
  QPushButton* button_;
};

// The screen has no use for the new unit's code: the list shows it once the settings change.
QCoro::Task<> addShopUnitHere(QWidget* view, app::PageContext& context) { co_await addShopUnit(view, context); }

}  // namespace

UnitsScreen::UnitsScreen(app::PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {
  setObjectName("units-screen");
  const TitledListPage page = makeTitledListPage(this, "units", kUnitsListEndSpace);
  title_ = page.title;
  lines_ = std::make_unique<ui::KeptRows<UnitsLine, std::string>>(
      static_cast<QVBoxLayout*>(page.list->layout()), [](const UnitsLine& line) { return line.name; },
      [this, list = page.list](const UnitsLine& line) { return makeLine(line, list); },
      [this](QWidget* row, const UnitsLine& line) {
        // The hint is the one line makeLine builds as a bare QLabel. The other kinds are
        // UnitsLineRow, which is what makes the static_cast below valid, so a new kind of row
        // widget needs its own branch here.
        if (auto* hint = qobject_cast<QLabel*>(row)) {
          ui::setShownText(hint, qtext(line.title));
          return;
        }
        const bool heading = line.kind == UnitsLine::Kind::heading;
        // A unit or conversion row shows its button whenever the user may edit; a heading also
        // needs a button name.
        static_cast<UnitsLineRow*>(row)->showLine(line, shown_.mayEdit && (!heading || !line.button.empty()),
                                                  qtext(shown_.removeTip));
      });
  settingsListening_ = context_.graph.views().settingsChanged.listen([this] { redraw(); });
  // The rights and the device's write permission come with the repository.
  repositoryListening_ = context_.graph.repositoryChanged.listen([this] { redraw(); });
  redraw();
}

UnitsScreen::~UnitsScreen() = default;

// Makes the widget and its click handler only; the texts are set afterwards by the update function
// given to KeptRows. A row stays as long as its name does, so what a handler captures must hold
// for that whole time: a unit's short name does, a conversion's rule does not.
QWidget* UnitsScreen::makeLine(const UnitsLine& line, QWidget* list) {
  using Kind = UnitsLine::Kind;
  switch (line.kind) {
    case Kind::hint: {
      auto* hint = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "muted", .wraps = true}, list);
      hint->setObjectName(qtext(line.name));
      return hint;
    }
    case Kind::heading: {
      QPushButton* add = nullptr;
      if (!line.button.empty()) {
        add = ui::pickerButton(QString(), "text", qtext(line.button), nullptr);
        ui::setGlyphIcon(add, "add");
        // Worked out once, when the row is made: a kept row's name does not change, so the flag
        // stays right.
        const bool units = line.name == "units-yours";
        connect(add, &QPushButton::clicked, this, [this, units] {
          if (units) {
            // A click handler cannot wait for the dialog, so the task runs detached and
            // reportUnhandled is given for what it throws.
            app::detached(addShopUnitHere(this, context_), ui::reportUnhandled);
          } else {
            app::detached(addConversion(this, context_), ui::reportUnhandled);
          }
        });
      }
      return new UnitsLineRow("titleMedium", 16, add, list);
    }
    case Kind::standardUnit: return new UnitsLineRow("bodyLarge", 2, nullptr, list);
    case Kind::shopUnit:
    case Kind::conversion: break;
  }
  // Only units and conversions get this far; the other kinds have returned from the switch.
  auto* remove = ui::iconButton("close", (qtext(line.name) + "-remove").toUtf8().constData());
  if (line.kind == Kind::shopUnit) {
    // The code is copied because line is a reference that need not outlive this call.
    connect(remove, &QPushButton::clicked, this, [this, code = line.end] { removeUnit(code); });
  } else {
    // By place: the rule shown there now goes.
    connect(remove, &QPushButton::clicked, this, [this, name = line.name] {
      for (const UnitsLine& shown : shown_.lines) {
        if (shown.name == name && shown.rule) removeConversion(*shown.rule);
      }
    });
  }
  return new UnitsLineRow("bodyLarge", 2, remove, list);
}

// An open business, its write permission and the settings right are needed together. With no
// business open the answer is false, so the lists still show, without buttons.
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
  // shown_ has to be replaced before the rows are shown: the update function reads mayEdit and
  // removeTip from it, and a conversion's remove button looks up its rule there.
  shown_ = unitsState(context_.texts(), context_.graph.views().productSettings(), mayEdit());
  ui::setShownText(title_, qtext(shown_.title));
  lines_->show(shown_.lines);
  // Rows made after the lines below them would otherwise come last on Tab.
  std::vector<QWidget*> tabs;
  for (const UnitsLine& line : shown_.lines) {
    // The hint is no UnitsLineRow, so the cast gives null and leaves it out. The class has no
    // Q_OBJECT, hence dynamic_cast rather than qobject_cast. Rows without a button add a null
    // pointer, which chainFocus has to accept.
    if (auto* row = dynamic_cast<UnitsLineRow*>(lines_->find(line.name))) tabs.push_back(row->button());
  }
  ui::chainFocus(tabs);
}

// Both removals start from the settings as they are now, not as drawn, and
// write only their own list.
void UnitsScreen::removeUnit(const std::string& shortName) {
  try {
    const auto& current = context_.graph.views().productSettings();
    context_.graph.repository()->settings().saveProductSettings(
        {.units = domain::units::withoutShopUnit(current.units(), shortName)});
  } catch (...) {
    // This runs inside a Qt click handler, which an exception must not leave, so a failure ends as
    // a message and the list stays as drawn.
    ui::showError(this, context_.texts(), std::current_exception());
  }
}

// Takes the rule itself rather than its place: the list may have changed since it was drawn, and
// an index could then hit a different rule.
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
