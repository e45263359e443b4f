// The period controls and the filters of a report screen, shown from the
// state of `reportControls`: a control's widgets are made when its key first
// appears and then only updated, so the focus and the keyboard's place stay
// where the person left them.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtCore/QStringListModel>
#include <QtCore/QTimer>

#include <algorithm>
#include <map>
#include <set>

#include "app/errors/error_hooks.h"
#include "app/providers/live_views_apart.h"
#include "app/providers/provider_graph.h"
#include "app/providers/staff_places.h"
#include "app/root/page_context.h"
#include "app/router/router.h"
#include "platform/preferences.h"
#include "core/business_date.h"
#include "core/deterministic_id.h"
#include "data/repositories/item_reads.h"
#include "data/repositories/queries.h"
#include "domain/rights/held_rights.h"
#include "domain/tax/tax_switches.h"
#include "l10n/areas/reportscreen.h"
#include "ui/busy_run.h"
#include "ui/day_picker.h"
#include "features/reportscreen/report_screen_internal.h"
#include "l10n/date_texts.h"
#include "ui/date_range_picker.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/modal_dialog.h"
#include "ui/qt_text.h"

namespace tamvio::features::reportscreen {

using domain::rights::holdsRight;
using ui::qtext;

namespace repo = data::repositories;

namespace {

// A holder without a layout yields null from the cast, so its first call makes the flow layout and
// later calls get the same one back.
ui::FlowLayout* flowOf(QWidget* holder) {
  if (auto* flow = dynamic_cast<ui::FlowLayout*>(holder->layout())) return flow;
  auto* flow = new ui::FlowLayout(holder, 8, ui::FlowRows::fromLeft);
  flow->setContentsMargins(0, 0, 0, 0);
  return flow;
}

// The party row stacks its parts in a column, 12 pixels below what stands above it; the other rows
// share the flow layout. Whichever kind is made first stays for the holder's life.
QLayout* layoutOf(QWidget* holder, ControlRow row) {
  if (holder->layout() != nullptr) return holder->layout();
  if (row != ControlRow::party) return flowOf(holder);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 12, 0, 0);
  return column;
}

// Puts the widget at the index of its row's layout; a widget already there
// stays as it is, so only a control that came or moved is laid out again.
void placeAt(QLayout* layout, QWidget* widget, int index) {
  // indexOf gives -1 for a widget the layout doesn't hold, which equals no index, so a new control
  // falls through to the insertion.
  if (layout->indexOf(widget) == index) return;
  // Removing comes first so that the index counts the other widgets alone. syncControls places
  // from the front, so a removal shifts only widgets that are still to be placed.
  layout->removeWidget(widget);
  if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
    box->insertWidget(index, widget);
  } else if (auto* flow = dynamic_cast<ui::FlowLayout*>(layout)) {
    flow->insertWidget(index, widget);
  }
}

// The value of the picked entry: none for the unfiltered one.
std::optional<std::string> pickedValue(QComboBox* box, int index, bool unfiltered) {
  // This relies on showChooser putting the unfiltered entry at index 0. An entry whose value is an
  // empty text still comes back as a value, not as none; runChoices tells the two apart for the
  // place, where empty means the shop.
  if (unfiltered && index == 0) return std::nullopt;
  return box->itemData(index).toString().toStdString();
}

// A property the style sheet reads, set again only when it changed (the style then looks again).
void setStyleFlag(QWidget* widget, const char* name, bool on) {
  // A property that was never set reads as false, so switching a flag off on a fresh widget does
  // nothing.
  if (widget->property(name).toBool() == on) return;
  widget->setProperty(name, on);
  // Qt polishes a widget before it is first shown and reads the property then. One that is already
  // polished has to be unpolished and polished again before style rules on the property take
  // effect.
  if (widget->testAttribute(Qt::WA_WState_Polished)) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
  }
}

// The chooser's entries and its current one, each set only when it differs.
void showChooser(QComboBox* box, const ReportControlState& state) {
  // The wanted entries are built as two lists in step, labels and values, so that they can be
  // compared with the box by index before anything is touched.
  QStringList labels;
  QStringList values;
  if (state.unfiltered) {
    labels << qtext(*state.unfiltered);
    values << QString();
  }
  for (const ChoiceEntry& entry : state.choices) {
    labels << qtext(entry.label);
    values << qtext(entry.value);
  }
  // The offset from a choice to its place in the box. With an unfiltered entry the choice at 1
  // stands at box index 2; without one it stands at 1.
  const int first = state.unfiltered ? 1 : 0;
  // The counts are compared first, which keeps the loop within the box's entries. The unfiltered
  // entry is compared by label alone, since it is added without data.
  bool same = box->count() == labels.size();
  for (int i = 0; same && i < labels.size(); ++i) {
    same = box->itemText(i) == labels[i] && (i < first || box->itemData(i).toString() == values[i]);
  }
  // Clearing and filling move the current index on their own, so the box's signals stay blocked
  // until the right entry is set at the end.
  const QSignalBlocker quiet(box);
  if (!same) {
    box->clear();
    for (int i = 0; i < labels.size(); ++i) {
      if (i < first) {
        box->addItem(labels[i]);
      } else {
        box->addItem(labels[i], values[i]);
      }
    }
  }
  // With nothing picked the unfiltered entry is current, or none (-1) when there isn't one. A
  // picked value missing from the choices also leaves -1, so the box shows no entry rather than a
  // wrong one. Example: unfiltered plus values a, b, c with b picked gives first = 1 and i = 1, so
  // index 2.
  int current = state.unfiltered && !state.current ? 0 : -1;
  for (std::size_t i = 0; state.current && i < state.choices.size(); ++i) {
    if (state.choices[i].value == *state.current) current = first + static_cast<int>(i);
  }
  if (box->currentIndex() != current) box->setCurrentIndex(current);
  setStyleFlag(box, "active", state.on);
}

// A menu's entries: their texts and ticks in place, made afresh only when there are others.
void showMenu(QMenu* menu, const ReportControlState& state, const QColor& ink) {
  const bool checkable = state.kind == ControlKind::menuChip;
  // Only the number of entries decides whether the actions are made afresh; texts, names and ticks
  // are brought up to date below in either case. Glyphs are set here alone, and entries beyond the
  // end of choiceGlyphs get none.
  if (menu->actions().size() != static_cast<qsizetype>(state.choices.size())) {
    menu->clear();
    for (std::size_t i = 0; i < state.choices.size(); ++i) {
      QAction* action = i < state.choiceGlyphs.size()
                            ? menu->addAction(ui::glyphIcon(state.choiceGlyphs[i].c_str(), ink), QString())
                            : menu->addAction(QString());
      action->setCheckable(checkable);
    }
  }
  // From here the action at a position stands for the choice at the same position. The triggered
  // handler in makeControl turns an action back into its value by that position, so the order must
  // match.
  const QList<QAction*> actions = menu->actions();
  for (std::size_t i = 0; i < state.choices.size(); ++i) {
    QAction* action = actions[static_cast<qsizetype>(i)];
    const ChoiceEntry& entry = state.choices[i];
    const QString name = qtext(state.entryPrefix + entry.value);
    if (action->objectName() != name) action->setObjectName(name);
    if (action->text() != qtext(entry.label)) action->setText(qtext(entry.label));
    // A missing current equals no entry's value, so nothing is ticked then. Clicking a checkable
    // action toggles it by itself, and this puts the tick back to what the state says; setChecked
    // doesn't emit triggered, so no new act follows.
    const bool ticked = checkable && state.current == entry.value;
    if (action->isChecked() != ticked) action->setChecked(ticked);
  }
}

// The id is worked out from the business id, without reading the firms; with no active business it
// is empty.
std::string firstFirmOf(app::ProviderGraph& graph) {
  const auto active = graph.activeBusiness();
  return active ? core::DeterministicId::firstFirm(active->id) : std::string();
}

}  // namespace

// What the firms say about this user: their firms as place entries and
// whether their grid names firms.
static FirmSight firmSight(app::ProviderGraph& graph) {
  // A business without several firms, or one not read yet, gives back the empty sight: no places
  // and no limit. If no business is open the exception is swallowed and the sight goes back as far
  // as it was filled.
  FirmSight sight;
  try {
    const auto business = graph.views().business()->value();
    const bool multiFirm = business.hasValue() && *business.value() && (*business.value())->multiFirm;
    if (!multiFirm) return sight;
    const auto firms = graph.views().allFirms()->value();
    const std::vector<std::string> mine = graph.myFirmIds();
    std::vector<FirmRow> rows;
    if (firms.hasValue()) {
      for (const data::local::Firm& firm : *firms.value()) {
        if (std::find(mine.begin(), mine.end(), firm.id) != mine.end()) rows.push_back({firm.id, firm.name});
      }
    }
    const std::string first = firstFirmOf(graph);
    sight.places = firmPlaces(rows, first);
    // Missing and empty firm ids both count as no limit. Otherwise the scope names this user's
    // firms, the first with its own prefix: with rows a and b, where a is the first firm, it
    // becomes "firm1:a" and "firm:b".
    const auto& named = graph.baseGrid().firmIds;
    sight.limited = named && !named->empty();
    if (sight.limited) {
      for (const FirmRow& row : rows) sight.scope.push_back((row.id == first ? "firm1:" : "firm:") + row.id);
      // No firm of theirs is active: nothing rather than everything.
      if (sight.scope.empty()) sight.scope.push_back("firm:" + named->front());
    }
  } catch (const app::NoBusinessOpen&) {
  }
  return sight;
}

// The fields are filled by position, so this order must follow the declaration of ControlChoices;
// two neighbours of the same type could be swapped without the compiler noticing.
ControlChoices ReportScreen::choicesNow() const {
  const Parts& p = *p_;
  return {p.preset, p.range, p.lowOnly, p.partyId, p.ticks, p.sort, p.saleFilter,
          p.category, p.brand, p.place, p.firm, p.billFieldKey};
}

// Gathered anew for each redraw and for each choice that act works out. The day, the firms and the
// rights are asked for at that moment, while the lists are those readLists and the category watch
// last stored.
ControlData ReportScreen::controlData() const {
  const Parts& p = *p_;
  app::ProviderGraph& graph = p.context.graph;
  ControlData data;
  data.today = core::BusinessDate::today(p.context.clock);
  data.sight = firmSight(graph);
  data.saleChoices = p.saleChoices;
  const auto active = graph.activeBusiness();
  if (active) data.seriesCode = active->seriesCode;
  data.accounts = p.accounts;
  data.brands = p.brands;
  data.categories = p.categories;
  for (const auto& godown : p.godowns) data.godowns.push_back({godown.id, godown.name});
  // Lets the controls tell godowns that were not read yet from a business that has none.
  data.godownsLoaded = p.godownsLoaded;
  data.parties = p.parties;
  data.billFieldsText = p.billFieldsText;
  data.seesAll = holdsRight(graph.rights(), "reports");
  data.workbookWriter = hasWorkbookWriter();
  return data;
}

// Builds the widgets and connects them, once for each key. Most texts, ticks and entries are left
// to showControl, which runs right after. The handlers keep the key and not the state, because the
// state is replaced at every redraw while the widget stays.
void ReportScreen::makeControl(ShownControl& shown, const ReportControlState& state, QWidget* row) {
  const QString name = qtext(state.key);
  const std::string key = state.key;
  const QColor ink = palette().color(QPalette::ButtonText);
  const auto glyph = [&](const QColor& colour) { return ui::glyphIcon(state.glyph.c_str(), colour); };
  switch (state.kind) {
    case ControlKind::chip:
    case ControlKind::actionChip:
    case ControlKind::menuChip:
    case ControlKind::outlined:
    case ControlKind::textButton:
    case ControlKind::menuButton: {
      const char* look = state.kind == ControlKind::outlined     ? "outlined"
                         : state.kind == ControlKind::textButton ? "text"
                         : state.kind == ControlKind::menuButton ? nullptr
                                                                 : "chip";
      auto* button = ui::pickerButton(QString(), look, name, row);
      // Only a plain chip toggles on a click; a menu chip shows its state through the "active"
      // property instead.
      button->setCheckable(state.kind == ControlKind::chip);
      if (!state.glyph.empty()) {
        // A filled button draws its icon in the highlighted text's colour.
        button->setIcon(glyph(state.kind == ControlKind::menuButton ? palette().color(QPalette::HighlightedText) : ink));
      }
      if (state.kind == ControlKind::menuChip || state.kind == ControlKind::menuButton) {
        shown.menu = new QMenu(button);
        shown.menu->setObjectName(name + "-menu");
        // The choices are looked up when the entry is clicked, since they may have changed since
        // the menu was made. An action no longer in the menu gives -1, and a position past the
        // current choices is ignored.
        connect(shown.menu, &QMenu::triggered, this, [this, key, menu = shown.menu](QAction* action) {
          const auto found = p_->controls.find(key);
          const qsizetype at = menu->actions().indexOf(action);
          if (found == p_->controls.end() || at < 0 || at >= static_cast<qsizetype>(found->second.state.choices.size())) {
            return;
          }
          act(key, found->second.state.choices[static_cast<std::size_t>(at)].value);
        });
        button->setMenu(shown.menu);
      } else {
        // clicked comes from the person's click and not from setChecked, so a redraw cannot set
        // off an action. The checked state passed here is the one after the click.
        connect(button, &QPushButton::clicked, this, [this, key](bool checked) {
          const auto found = p_->controls.find(key);
          if (found != p_->controls.end()) act(key, chipValue(found->second.state, checked));
        });
      }
      shown.widget = button;
      break;
    }
    case ControlKind::stepButton: {
      auto* button = new QToolButton(row);
      button->setObjectName(name);
      button->setIcon(glyph(ink));
      connect(button, &QToolButton::clicked, this, [this, key] { act(key, std::nullopt); });
      shown.widget = button;
      break;
    }
    case ControlKind::heading: {
      auto* label = new QLabel(row);
      label->setObjectName(name);
      label->setAlignment(Qt::AlignCenter);
      label->setMinimumWidth(160);
      ui::setTextStyle(label, "titleMedium");
      shown.widget = label;
      break;
    }
    case ControlKind::chooser: {
      auto* box = new QComboBox(row);
      box->setObjectName(name);
      box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      box->setMinimumHeight(40);
      // A chooser with a width of its own keeps it whatever its entries are; the others grow with
      // their contents.
      if (state.width > 0) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setFixedWidth(state.width);
      }
      // Whether there is a label is settled here, when the control is made. It is a child of the
      // row and not of the box, so syncControls places it as an item of its own before the box.
      if (!state.text.empty()) {
        shown.lead = new QLabel(row);
        shown.lead->setBuddy(box);
      }
      // activated is emitted when the person picks an entry, not when showChooser sets the index
      // from code.
      connect(box, &QComboBox::activated, this, [this, key, box](int index) {
        const auto found = p_->controls.find(key);
        if (found != p_->controls.end()) act(key, pickedValue(box, index, found->second.state.unfiltered.has_value()));
      });
      shown.widget = box;
      break;
    }
    case ControlKind::partyField: {
      // The label and the field sit in a holder that counts as one widget in the row. The label's
      // parent is the holder, which is how syncControls and showControl know to leave its placing
      // and visibility alone.
      auto* holder = new QWidget(row);
      auto* inner = new QVBoxLayout(holder);
      inner->setContentsMargins(0, 0, 0, 0);
      shown.lead = new QLabel(holder);
      inner->addWidget(shown.lead);
      auto* field = new QLineEdit(holder);
      field->setObjectName(name);
      field->addAction(ui::glyphIcon("search", palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
      field->setMaximumWidth(480);
      shown.lead->setBuddy(field);
      auto* model = new QStringListModel(field);
      auto* completer = new QCompleter(model, field);
      // partySuggestions has already chosen the names that fit the typed text, so the completer
      // must show them all instead of filtering by prefix again.
      completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
      completer->popup()->setObjectName(name + "-suggestions");
      field->setCompleter(completer);
      // The ids stand in the same order as the names in the model, and both handlers and
      // showControl share the one list. Whoever changes the model must change the ids with it, or
      // a pick would give another party.
      auto ids = std::make_shared<std::vector<std::string>>();
      // textEdited comes from typing and not from setText, so filling in the picked party's name
      // from the state doesn't start a search.
      connect(field, &QLineEdit::textEdited, this, [this, model, ids](const QString& typed) {
        QStringList names;
        ids->clear();
        for (const repo::PartyBalance* party : partySuggestions(p_->parties, typed.toStdString())) {
          names << qtext(party->party.name);
          ids->push_back(party->party.id);
        }
        model->setStringList(names);
      });
      // The pick goes by row and not by name, so two parties of the same name stay apart. A row
      // beyond the ids is ignored.
      connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
              [this, key, ids](const QModelIndex& index) {
                const auto at = static_cast<std::size_t>(index.row());
                if (at < ids->size()) act(key, (*ids)[at]);
              });
      inner->addWidget(field);
      shown.field = field;
      shown.suggestions = model;
      shown.suggestedIds = ids;
      shown.widget = holder;
      break;
    }
  }
}

namespace {

// Shows the control from its new state: each text, tick, entry and flag set
// only when it differs, and a typed text only when the state's own changed,
// so that a control keeps its focus and what is being typed into it.
void showControl(ShownControl& shown, const ReportControlState& now, bool made, const QColor& menuInk) {
  // A reference to the stored state and not a copy: the comparisons with it below must come before
  // the assignment at the end.
  const ReportControlState& before = shown.state;
  QWidget* widget = shown.widget;
  const QString text = qtext(now.text);
  // A party field's holder matches none of these casts; its parts are dealt with under
  // shown.field.
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // A step button shows only its icon, so its text is not set.
    if (button->text() != text && now.kind != ControlKind::stepButton) button->setText(text);
    // A click has already toggled the chip, while the state may say otherwise; the state wins, and
    // the blocker keeps the correction from being announced as a toggle.
    if (button->isCheckable() && button->isChecked() != now.on) {
      const QSignalBlocker quiet(button);
      button->setChecked(now.on);
    }
    if (now.kind == ControlKind::menuChip) setStyleFlag(button, "active", now.on);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != text) label->setText(text);
  } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
    showChooser(box, now);
  }
  if (shown.lead != nullptr) {
    // A party field's own text is the content of the line edit, so its label takes the tip; a
    // chooser has no other place for its text, so there the label shows it.
    const QString lead = qtext(now.kind == ControlKind::partyField ? now.tip : now.text);
    if (shown.lead->text() != lead) shown.lead->setText(lead);
  }
  if (shown.menu != nullptr) showMenu(shown.menu, now, menuInk);
  if (shown.field != nullptr) {
    const QString holderName = qtext("party-" + now.current.value_or(""));
    if (widget->objectName() != holderName) widget->setObjectName(holderName);
    if (shown.field->placeholderText() != qtext(now.tip)) shown.field->setPlaceholderText(qtext(now.tip));
    // Compared with the previous state and not with what the field holds: half-typed text differs
    // from both and would be wiped at each redraw.
    if (made || before.text != now.text) shown.field->setText(text);
    // New choices replace the suggestions and their ids together, which keeps rows and ids in
    // step.
    if (made || before.choices != now.choices) {
      QStringList names;
      shown.suggestedIds->clear();
      for (const ChoiceEntry& entry : now.choices) {
        names << qtext(entry.label);
        shown.suggestedIds->push_back(entry.value);
      }
      shown.suggestions->setStringList(names);
    }
  } else if (widget->toolTip() != qtext(now.tip)) {
    widget->setToolTip(qtext(now.tip));
  }
  if (widget->isEnabled() != now.enabled) widget->setEnabled(now.enabled);
  // isHidden tells the widget's own setting, while isVisible would also be false whenever the row
  // is hidden. Hidden and wanted visible are both true when the widget must be shown, and both
  // false when it must be hidden; otherwise nothing is done. A new control gets its setting in any
  // case, because a child that was never hidden by a call appears together with its parent.
  for (QWidget* part : {widget, static_cast<QWidget*>(shown.lead)}) {
    if (part != nullptr && part->parentWidget() != widget && (made || part->isHidden() == now.visible)) {
      part->setVisible(now.visible);
    }
  }
  // Stored last: the click handlers and act read the choices and the effect from here, so they
  // work on what is on the screen.
  shown.state = now;
}

// Takes a control that is no longer offered away: renamed at once, so that a
// search by name never finds it, and gone once the event that asked is over.
void dropControl(ShownControl& shown) {
  for (QWidget* part : {shown.widget, static_cast<QWidget*>(shown.lead)}) {
    if (part == nullptr) continue;
    part->hide();
    part->setObjectName({});
    // The search goes through all levels, so a button's menu and a party's line edit lose their
    // names too.
    for (QObject* inner : part->findChildren<QObject*>()) inner->setObjectName({});
    if (part->parentWidget() != nullptr && part->parentWidget()->layout() != nullptr) {
      part->parentWidget()->layout()->removeWidget(part);
    }
    // The drop can happen inside the control's own click, through act and syncControls, so
    // deleting it at once would destroy the sender while its signal is still being handled.
    part->deleteLater();
  }
}

}  // namespace

// Brings the widgets in line with the current choices and lists: works out the states, makes or
// updates a control for each, drops those whose key is gone, then shows or hides the rows. It can
// be called at any time; without a report or before the rows exist it does nothing.
void ReportScreen::syncControls() {
  Parts& p = *p_;
  if (!p.def || p.periodHolder == nullptr) return;
  const std::vector<ReportControlState> states =
      reportControls(*p.def, p.in.embedded, choicesNow(), controlData(), p.context.texts());
  // A row missing from this map makes at() throw below, so a new ControlRow needs its entry here.
  // A holder may be null; its controls are then skipped.
  const std::map<ControlRow, QWidget*> holders = {
      {ControlRow::period, p.periodHolder}, {ControlRow::sale, p.saleHolder},     {ControlRow::stock, p.stockHolder},
      {ControlRow::choices, p.choicesHolder}, {ControlRow::party, p.partyHolder}, {ControlRow::field, p.fieldHolder}};
  std::map<ControlRow, std::vector<QWidget*>> rows;  // the widgets placed so far, by row
  std::map<ControlRow, bool> rowShown;
  std::set<std::string> keys;
  for (const ReportControlState& state : states) {
    QWidget* holder = holders.at(state.row);
    // A key names one widget: a second control of the same name (a category
    // called like the "All" chip) is left out rather than shown twice.
    if (holder == nullptr || !keys.insert(state.key).second) continue;
    // Finds the control of this key or adds an empty one; made is true only for the latter, which
    // still has no widgets and must go through makeControl first.
    auto [at, made] = p.controls.try_emplace(state.key);
    ShownControl& shown = at->second;
    if (made) makeControl(shown, state, holder);
    // Each row in the order of the state: the widgets before this one are in place already. A new
    // control goes in its row's layout before it is shown, so that it shows with the row.
    std::vector<QWidget*>& placed = rows[state.row];
    QLayout* layout = layoutOf(holder, state.row);
    // A label in the row takes an index of its own. Example: a chip, then a chooser with a label,
    // gives chip 0, label 1 and box 2.
    if (shown.lead != nullptr && shown.lead->parentWidget() == holder) {
      placeAt(layout, shown.lead, static_cast<int>(placed.size()));
      placed.push_back(shown.lead);
    }
    placeAt(layout, shown.widget, static_cast<int>(placed.size()));
    placed.push_back(shown.widget);
    // One visible control is enough to show the row.
    rowShown[state.row] = rowShown[state.row] || state.visible;
    showControl(shown, state, made, palette().color(QPalette::Text));
  }
  // Controls that are no longer offered go only after the others were placed; until then they are
  // pushed behind them. erase returns the next entry, so the loop goes on without using a removed
  // one.
  for (auto it = p.controls.begin(); it != p.controls.end();) {
    if (keys.contains(it->first)) {
      ++it;
    } else {
      dropControl(it->second);
      it = p.controls.erase(it);
    }
  }
  // A row without states has no entry yet, and the lookup adds it as false, so the row is hidden.
  // The period row's visibility is not decided here.
  for (const auto& [row, holder] : holders) {
    if (row != ControlRow::period && holder != nullptr) holder->setVisible(rowShown[row]);
  }
}

// The handlers of all the controls end here with the key and, where there is one, the value.
// Effects that open something or start a job are done directly; the rest go through chosen, which
// gives the next set of choices.
void ReportScreen::act(const std::string& key, const std::optional<std::string>& value) {
  Parts& p = *p_;
  const auto found = p.controls.find(key);
  if (found == p.controls.end()) return;
  // A copy, because the redraws below overwrite the stored state and may erase the entry itself.
  const ReportControlState control = found->second.state;
  // The calls below may end with the screen gone, so the last redraw asks this pointer first.
  const QPointer<ReportScreen> self(this);
  switch (control.effect) {
    case ControlEffect::pickRange:
      app::detached(pickRange(), ui::reportUnhandled);
      break;
    case ControlEffect::pickDay:
      pickDay();
      break;
    case ControlEffect::pickFrom:
    case ControlEffect::pickTo:
      pickEnd(control.effect == ControlEffect::pickFrom);
      break;
    case ControlEffect::refresh:
      reload();
      break;
    case ControlEffect::share:
      // An empty or unknown value equals none of these, and nothing happens.
      if (value == "share-xlsx") {
        app::detached(exportSheets("xlsx"), ui::reportUnhandled);
      } else if (value == "share-csv") {
        // A report with a workbook writes its sheets in each format; the others have their own CSV
        // and PDF exports.
        app::detached(p.def->workbook ? exportSheets("csv") : exportCsv(), ui::reportUnhandled);
      } else if (value == "share-pdf") {
        app::detached(p.def->workbook ? exportSheets("pdf") : exportPdf(), ui::reportUnhandled);
      } else if (value == "report-print") {
        app::detached(print(), ui::reportUnhandled);
      }
      break;
    case ControlEffect::openGstr2b:
      p.context.router().push("/gstr2b?from=" + p.range.from + "&to=" + p.range.to);
      break;
    default: {
      const ControlChoices next = chosen(choicesNow(), control, value, controlData());
      // A new period goes through setRange, and nothing else from next is taken over. The other
      // effects below copy all the choices except the preset and the range.
      if (changesPeriod(control.effect)) {
        setRange(next.range, next.preset);
        return;
      }
      p.lowOnly = next.lowOnly;
      p.partyId = next.partyId;
      p.ticks = next.ticks;
      p.sort = next.sort;
      p.saleFilter = next.saleFilter;
      p.category = next.category;
      p.brand = next.brand;
      p.place = next.place;
      p.firm = next.firm;
      p.billFieldKey = next.billFieldKey;
      p.running = false;
      // Ticks and sorting are the only choices kept for the next time; filters end with the
      // screen.
      if (control.effect == ControlEffect::tick || control.effect == ControlEffect::sort) remember();
      syncControls();
      scheduleRun();
      return;
    }
  }
  // A chip the click unticked shows its state again.
  if (self) syncControls();
}
// The sale filter in words over the choices and money accounts as last read.
std::string ReportScreen::filterLabelNow(const l10n::ReportscreenTexts& texts) const {
  // Until the sale choices are read an empty set stands in for them, so a label can be made at any
  // time.
  const Parts& p = *p_;
  const repo::SaleFilterChoices none;
  return filterLabel(texts, p.saleFilter, p.saleChoices ? *p.saleChoices : none, p.accounts);
}

// Each report has its own two settings, told apart by its key, so ticks of one report don't show
// up in another.
void ReportScreen::remember() {
  Parts& p = *p_;
  try {
    p.context.preferences.setValue("report_ticks." + p.in.reportKey, listText(p.ticks));
    p.context.preferences.setValue("report_sort." + p.in.reportKey, p.sort);
  } catch (...) {
    // Not remembered; the choices hold for this screen.
  }
}

// Collects everything a run needs into one value, so that later clicks don't change a run already
// given its choices. The texts are passed in because an export may use another language than the
// screen.
RunChoices ReportScreen::runChoices(const l10n::ReportscreenTexts& texts, bool forExport) const {
  const Parts& p = *p_;
  app::ProviderGraph& graph = p.context.graph;
  RunChoices choices;
  choices.ticks = {p.ticks.begin(), p.ticks.end()};
  choices.sort = p.sort;
  choices.range = p.range;
  choices.today = core::BusinessDate::today(p.context.clock);
  const FirmSight sight = firmSight(graph);
  choices.firm = reportFirm(p.firm, sight, p.in.reportKey);
  choices.firmScope = firmScope(choices.firm, sight);
  // The heading names the picked firm if it is among the places; otherwise the name of the
  // business is used below.
  for (const ChoiceEntry& place : sight.places) {
    if (choices.firm && place.value == *choices.firm) choices.shopName = place.label;
  }
  if (choices.shopName.empty()) {
    try {
      const auto business = graph.views().business()->value();
      if (business.hasValue() && *business.value()) choices.shopName = (*business.value())->name;
    } catch (const app::NoBusinessOpen&) {
    }
  }
  // The clock is read once for both parts: two readings around midnight could join the old day
  // with the new day's time.
  const core::Moment now = p.context.clock();
  choices.madeAt = core::BusinessDate::of(now) + " " + core::BusinessDate::timeOf(now);
  choices.seesAll = holdsRight(graph.rights(), "reports");
  choices.category = p.category;
  choices.lowOnly = p.lowOnly;
  choices.place = p.place;
  choices.brand = p.brand;
  choices.billFieldKey = p.billFieldKey;
  choices.billFieldsText = p.billFieldsText;
  choices.saleFilter = p.saleFilter;
  choices.filterLabel = filterLabelNow(texts);
  choices.partyId = p.partyId;
  choices.forExport = forExport;
  // Without the "reports" right the run is given the signed-in user's id. If the session has no
  // active user, ownUserId stays as it was made.
  if (!choices.seesAll) {
    const auto& state = graph.session().state();
    if (state.hasValue() && *state.value() && (*state.value())->activeUser) {
      choices.ownUserId = (*state.value())->activeUser->id;
    }
  }
  // The month's name stays in the screen's language, also in an export.
  const l10n::DateTexts dates(p.context.texts().localeName());
  // Stays empty when the report has no stock filters or no place is picked. An empty place stands
  // for the shop; any other is looked up among all godowns and not just the offered ones, so one
  // no longer offered still gets its name. An unknown id gives an empty name.
  std::optional<std::string> placeName;
  if (p.def && p.def->stockFilters && p.place) {
    if (p.place->empty()) {
      placeName = texts.godownShop();
    } else {
      std::string name;
      for (const auto& godown : p.allGodowns) {
        if (godown.id == *p.place) name = godown.name;
      }
      placeName = name;
    }
  }
  choices.periodLabel =
      periodLabel(periodName(texts, dates, p.def ? p.def->period : PeriodShape::range, p.range, placeName),
                  choices.filterLabel);
  return choices;
}

// Opens the range dialog and goes on once it is closed. Cancelling leaves the period as it is.
QCoro::Task<void> ReportScreen::pickRange() {
  Parts& p = *p_;
  QPointer<ReportScreen> self(this);
  const l10n::ReportscreenTexts& texts = p.context.texts();
  const std::string today = core::BusinessDate::today(p.context.clock);
  const auto day = [](const std::string& text) { return QDate::fromString(qtext(text), Qt::ISODate); };
  auto* picker = new ui::DateRangePicker(
      {qtext(texts.customRange()), qtext(texts.dateFrom()), qtext(texts.dateTo()), qtext(texts.qtOk()),
       qtext(texts.bpCancel())},
      QLocale(qtext(texts.localeName())), day(std::string(kFirstPickable)), day(lastPickable(today)), day(p.range.from),
      day(p.range.to), this);
  // The dialog deletes itself on closing, so its dates are copied while accepted is being handled
  // into a value that outlives it. It stays empty when the dialog was cancelled.
  auto picked = std::make_shared<std::optional<DateRange>>();
  connect(picker, &QDialog::accepted, picker, [picker, picked] {
    *picked = DateRange{picker->from().toString(Qt::ISODate).toStdString(), picker->to().toString(Qt::ISODate).toStdString()};
  });
  picker->setAttribute(Qt::WA_DeleteOnClose);
  co_await ui::openUntilClosed(picker);
  // The screen may have been closed while the dialog was open, so self is asked before any member
  // is used.
  if (!self || !*picked) co_return;
  setRange(**picked, Preset::custom);
}

// Null when the control isn't offered at the moment; callers must check.
QWidget* ReportScreen::controlWidget(const std::string& key) const {
  const auto found = p_->controls.find(key);
  return found == p_->controls.end() ? nullptr : found->second.widget;
}

// A report as on one day keeps that day as both ends of its range, so the picker starts at the end
// and a pick sets both. Picking 2024-03-31 gives 2024-03-31 to 2024-03-31.
void ReportScreen::pickDay() {
  Parts& p = *p_;
  QWidget* anchor = controlWidget("period-as-on");
  if (anchor == nullptr) return;
  const std::string today = core::BusinessDate::today(p.context.clock);
  QPointer<ReportScreen> self(this);
  ui::pickDay(anchor, p.context.texts().localeName(), p.range.to, std::string(kFirstPickable), lastPickable(today),
                    [self](const std::string& day) {
                      if (self) self->setRange({day, day}, Preset::custom);
                    });
}

// Without the button to anchor it the picker isn't opened.
void ReportScreen::pickEnd(bool isFrom) {
  Parts& p = *p_;
  QWidget* anchor = controlWidget(isFrom ? "period-from" : "period-to");
  if (anchor == nullptr) return;
  const std::string today = core::BusinessDate::today(p.context.clock);
  QPointer<ReportScreen> self(this);
  ui::pickDay(anchor, p.context.texts().localeName(), isFrom ? p.range.from : p.range.to,
                    std::string(kFirstPickable), lastPickable(today), [self, isFrom](const std::string& day) {
                      // The other end is read when the day is picked, not when the picker opens,
                      // so a period changed in between is respected.
                      if (self) self->setRange(pickedEnd(isFrom, day, self->p_->range), Preset::custom);
                    });
}

// The lists the choosers offer, followed while the screen lives; a new list
// redraws the controls and never runs the report.
void ReportScreen::listsChanged() {
  // The read waits for the event loop, so the views aren't read again from inside their own change
  // notice. The timer belongs to the screen and is dropped with it.
  QTimer::singleShot(0, this, [self = QPointer<ReportScreen>(this)] {
    if (self) self->readLists();
  });
}

// Starts following the money accounts. Their first read goes through moneyAccountsApart unless the
// views already hold them, and the result is handed to the view together with changedSince.
QCoro::Task<void> ReportScreen::watchAccounts() {
  QPointer<ReportScreen> self(this);
  std::optional<app::ReadApart<std::vector<data::repositories::MoneyAccountBalance>>> apart;
  try {
    if (!p_->context.graph.views().hasMoneyAccounts()) {
      QCoro::Task<app::ReadApart<std::vector<data::repositories::MoneyAccountBalance>>> reading =
          app::moneyAccountsApart(p_->context.graph.database());
      apart = co_await reading;
    }
  } catch (...) {
    apart.reset();  // the view reads for itself
  }
  // The wait above may outlast the screen; nothing of it may be touched before this check.
  if (!self) co_return;
  try {
    app::LiveViews& views = p_->context.graph.views();
    const auto view = apart ? views.moneyAccounts(std::move(apart->value), apart->changedSince) : views.moneyAccounts();
    p_->listenings.push_back(view->changed.listen([this] { listsChanged(); }));
    // Opens the accounts part of readLists. Until then readLists leaves them out, since asking the
    // view there would start the very read this method keeps off the window.
    p_->accountsWatched = true;
  } catch (...) {
    co_return;  // no business open, or the accounts cannot be read: none offered
  }
  readLists();
}

// Follows only the lists that this report's filters use, then reads them for the first time. With
// no business open the subscriptions stop at that point, but the controls are still drawn through
// readLists.
void ReportScreen::watchLists() {
  Parts& p = *p_;
  if (!p.def) return;
  app::ProviderGraph& graph = p.context.graph;
  const auto redraw = [this] { listsChanged(); };
  try {
    app::LiveViews& views = graph.views();
    p.listenings.push_back(views.business()->changed.listen(redraw));
    // On a fresh connection of a big business their first read would hold the window.
    if (p.def->saleFilters || p.def->accountFilter) app::detached(watchAccounts(), ui::reportUnhandled);
    if (p.def->stockFilters || p.def->categoryBrandChoices) {
      p.listenings.push_back(views.brands()->changed.listen(redraw));
      // The categories come with the notice itself, so they are stored here and readLists has no
      // part for them. The same list again causes no redraw.
      p.categoriesWatch = graph.queries().items().categories(repo::CategoryOf::items).subscribe(
          [this](const std::vector<std::string>& categories) {
            if (p_->categories == categories) return;
            p_->categories = categories;
            QTimer::singleShot(0, this, [self = QPointer<ReportScreen>(this)] {
              if (self) self->syncControls();
            });
          });
    }
    if (p.def->stockFilters) p.listenings.push_back(views.allGodowns()->changed.listen(redraw));
    if (p.def->needsParty) p.listenings.push_back(views.parties("")->changed.listen(redraw));
    p.listenings.push_back(graph.firmsChanged.listen(redraw));
  } catch (const app::NoBusinessOpen&) {
  }
  readLists();
}

// Takes over the present value of each list the report uses and redraws. Expects p.def to be set,
// which watchLists checks before it subscribes. A list whose value isn't there yet keeps what was
// last read.
void ReportScreen::readLists() {
  Parts& p = *p_;
  app::ProviderGraph& graph = p.context.graph;
  try {
    app::LiveViews& views = graph.views();
    const auto business = views.business()->value();
    // Cleared first, so that the fields of an earlier reading don't stay when the business has no
    // value.
    p.billFieldsText.reset();
    if (business.hasValue() && *business.value()) p.billFieldsText = (*business.value())->billFields;
    if (p.accountsWatched) {
      const auto accounts = views.moneyAccounts()->value();
      if (accounts.hasValue()) p.accounts = *accounts.value();
    }
    if (p.def->stockFilters || p.def->categoryBrandChoices) {
      const auto brands = views.brands()->value();
      if (brands.hasValue()) p.brands = *brands.value();
    }
    if (p.def->stockFilters) {
      const auto all = views.allGodowns()->value();
      if (all.hasValue()) {
        // Two lists are kept: all godowns for naming a picked place in runChoices, and the offered
        // ones for the chooser.
        p.allGodowns = *all.value();
        p.godownsLoaded = true;
      }
      p.godowns = app::offeredGodowns(graph);
    }
    if (p.def->needsParty) {
      const auto parties = views.parties("")->value();
      if (parties.hasValue()) p.parties = *parties.value();
    }
  } catch (const app::NoBusinessOpen&) {
  } catch (...) {
    // A list that cannot be read offers nothing.
  }
  // Reached after a failed read too, so the controls are drawn with what there is.
  syncControls();
}

}  // namespace tamvio::features::reportscreen
