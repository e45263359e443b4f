/*
 * Lets the user edit a working copy of the columns, held in one ColumnChoices that the sample
 * table, the column rows and the Done button share. A tick or a typed heading goes into the
 * choices first, and the sample is then refreshed from them. The sample turns drags and keys on
 * its cells into moves of the same choices. Done copies the edited list into a shared result,
 * which the coroutine returns once the dialog has closed. The widgets hold plain references to the
 * choices, which therefore have to outlive them.
 */
#include "features/common/table_columns_dialog.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>

#include "features/bill/rules/column_choices.h"
#include "ui/qt_text.h"
#include "l10n/areas/common.h"
#include "ui/kept_rows.h"
#include "ui/modal_dialog.h"
#include "ui/plain_label.h"

namespace tamvio::features::billpage {

using ui::qtext;
namespace {

using domain::printing::ColumnGroup;

constexpr int sampleHeight = 76;
// Pixels across plus pixels down between press and release. Less than this is a plain click: 2
// across and 1 down make 3, so nothing moves.
constexpr int dragDistance = 4;

int cellWidth(const std::string& key) { return key == "name" ? 180 : 110; }

// Cut to the room inside the label's margins, so the ellipsis shows rather
// than the margin clipping the last letters.
QString elided(const QLabel* label, const std::string& text) {
  // The label needs its fixed width and margins before this is called. In a 110-pixel cell the
  // label is 109 wide, and two margins of 6 leave 97 pixels for text. The 100 stands in when there
  // is no room to measure.
  const int room = label->contentsRect().width();
  return label->fontMetrics().elidedText(qtext(text), Qt::ElideRight, room > 0 ? room : 100);
}

// The one-row sample: a cell per visible column in the working order, its
// heading over its sample value. A cell is dragged by pressing anywhere on it
// and letting go over another place. A cell stays the same widget while its
// column shows, so a moved cell keeps the focus.
class SampleTable : public QFrame {
public:
  // Keeps references to `choices` and `texts`, so both must live longer than the table.
  SampleTable(ColumnChoices& choices, const l10n::CommonTexts& texts, QWidget* parent)
      : QFrame(parent), choices_(choices), texts_(texts) {
    setObjectName(QStringLiteral("pt-sample"));
    // The selector names this frame alone; a bare border rule would also frame the labels inside
    // it.
    setStyleSheet(QStringLiteral("#pt-sample { border: 1px solid palette(mid); border-radius: 6px; }"));
    setFixedHeight(sampleHeight);
    auto* line = new QHBoxLayout(this);
    // One pixel on each side keeps the cells off the frame's own border.
    line->setContentsMargins(1, 1, 1, 1);
    line->setSpacing(0);
    line->addStretch(1);
    cells_ = std::make_unique<ui::KeptRows<SampleCell, std::string>>(
        line, [](const SampleCell& cell) { return cell.key; },
        [this](const SampleCell& cell) { return makeCell(cell.key); },
        [this](QWidget* box, const SampleCell& cell) { showCell(box, cell); });
    refresh();
  }

  void refresh() {
    // The index of a cell in this list is the position given to ColumnChoices::move, so it counts
    // visible columns only. It has to be renewed together with the widgets, because the event
    // filter and dropPlace look the widgets up by these keys.
    shown_ = choices_.sampleCells(texts_);
    cells_->show(shown_);
    // Laid out at once: the next drop measures the cells where they now stand.
    layout()->activate();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Finds which visible cell the event belongs to. Events of other objects go on to the base
    // class.
    const auto at = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const SampleCell& cell) { return cells_->find(cell.key) == watched; });
    if (at == shown_.end()) return QFrame::eventFilter(watched, event);
    const auto index = static_cast<std::size_t>(at - shown_.begin());
    auto* box = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          pressed_ = index;
          // Kept in the table's coordinates, as is the release point, so the two can be compared.
          pressedAt_ = box->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        return false;
      case QEvent::MouseButtonRelease: {
        if (!pressed_) return false;
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The position can therefore lie outside `box` and is mapped to the table to find the
        // cell under it.
        const QPoint to = box->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
        const std::size_t from = *pressed_;
        // Cleared before the move, because the move refreshes the table and the index would then
        // belong to the old order.
        pressed_.reset();
        if ((to - pressedAt_).manhattanLength() >= dragDistance) moveTo(from, dropPlace(from, to.x()));
        return true;
      }
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl has to be the only modifier; Ctrl+Shift+Left, for one, is left to the normal
        // handling.
        if (key->modifiers() != Qt::ControlModifier) return false;
        // The index is unsigned, so the first cell must not be lowered further. The right end has
        // no such test here: `move` gets index + 1, and the table is redrawn only if it returns
        // true.
        if (key->key() == Qt::Key_Left && index > 0) return moveTo(index, index - 1), true;
        if (key->key() == Qt::Key_Right) return moveTo(index, index + 1), true;
        return false;
      }
      default:
        return false;
    }
  }

private:
  // Builds the parts that depend on the key alone, the sample value among them. The heading stays
  // empty here, as showCell fills it.
  QWidget* makeCell(const std::string& key) {
    auto* box = new QFrame(this);
    box->setObjectName(qtext("pt-cell-" + key));
    box->setFixedWidth(cellWidth(key));
    // Without focus a cell gets no key presses, so Ctrl+Left and Ctrl+Right have no effect when
    // the columns are not editable.
    box->setFocusPolicy(choices_.facts().editable ? Qt::StrongFocus : Qt::NoFocus);
    box->setStyleSheet(qtext("#pt-cell-" + key + " { border-right: 1px solid palette(mid); }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QLabel(box);
    heading->setObjectName(qtext("pt-cell-heading-" + key));
    heading->setAutoFillBackground(true);
    heading->setBackgroundRole(QPalette::AlternateBase);
    heading->setContentsMargins(6, 4, 6, 4);
    // One pixel narrower than the cell, so the label does not cover the line at the cell's right
    // edge.
    heading->setFixedWidth(cellWidth(key) - 1);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* value = new QLabel(box);
    value->setContentsMargins(6, 4, 6, 4);
    value->setFixedWidth(cellWidth(key) - 1);
    // Comes after the margins and the fixed width, which decide where the text is cut.
    value->setText(elided(value, sampleValue(texts_, key)));
    column->addWidget(heading, 1);
    column->addWidget(value, 1);
    box->installEventFilter(this);
    return box;
  }

  static void showCell(QWidget* box, const SampleCell& cell) {
    auto* heading = box->findChild<QLabel*>(qtext("pt-cell-heading-" + cell.key));
    const QString text = elided(heading, cell.heading);
    // A refresh follows each letter typed in a heading field, so texts that stay the same are not
    // set again.
    if (heading->text() != text) heading->setText(text);
    if (box->accessibleName() != qtext(cell.accessibleName)) box->setAccessibleName(qtext(cell.accessibleName));
  }

  // Where a cell let go at `x` lands among the other visible cells.
  std::size_t dropPlace(std::size_t from, int x) const {
    // Counts the other cells whose centre lies left of `x`, which is the cell's index once it has
    // been taken out of the row. With a first cell of 180 pixels and two of 110, the later centres
    // are near 235 and 345. The first cell dropped at 300 passes one of them and gets place 1.
    // Dropped within its own bounds, a cell gets its old place.
    std::size_t place = 0;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      if (i == from) continue;
      const QWidget* box = cells_->find(shown_[i].key);
      if (box != nullptr && box->geometry().center().x() < x) ++place;
    }
    return place;
  }

  void moveTo(std::size_t from, std::size_t to) {
    // A move that changes nothing in the choices returns no redraw; only true leads to one.
    if (choices_.move(from, to)) refresh();
  }

  ColumnChoices& choices_;
  const l10n::CommonTexts& texts_;
  std::vector<SampleCell> shown_;
  std::unique_ptr<ui::KeptRows<SampleCell, std::string>> cells_;
  // Index into `shown_` of the cell pressed with the left button, empty when no press is pending.
  // `pressedAt_` has a meaning only while this is set.
  std::optional<std::size_t> pressed_;
  QPoint pressedAt_;
};

// The three groups: side by side from 800 pixels on, else one under another.
class ColumnGroups : public QWidget {
public:
  explicit ColumnGroups(QWidget* parent) : QWidget(parent), line_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    line_->setContentsMargins(0, 0, 0, 0);
    line_->setSpacing(24);
  }
  QBoxLayout* line() const { return line_; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Measures this widget, not the window. Only the direction of the one layout changes, so the
    // groups and what was typed in them stay.
    const bool wide = width() >= 800;
    line_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    line_->setSpacing(wide ? 24 : 16);
  }

private:
  QBoxLayout* line_;
};

QString groupHeading(const l10n::CommonTexts& texts, ColumnGroup group) {
  switch (group) {
    case ColumnGroup::product: return qtext(texts.ptGroupProduct());
    case ColumnGroup::more: return qtext(texts.ptGroupMore());
    case ColumnGroup::amounts: return qtext(texts.ptGroupAmounts());
  }
  // Reached only by a value outside the enum. Without a default case the compiler can warn when a
  // new group is not handled.
  return {};
}

QString noteText(const l10n::CommonTexts& texts, ColumnNote note, const std::string& key) {
  switch (note) {
    case ColumnNote::needsSetting: {
      const auto setting = domain::printing::TableColumns::needs(key);
      // When the column has no setting of its own in TableColumns, the note names "custom_fields".
      return qtext(texts.ptNeedsSetting(settingName(texts, setting ? *setting : "custom_fields")));
    }
    case ColumnNote::alwaysOn: return qtext(texts.ptAlwaysOn());
    case ColumnNote::neededForGst: return qtext(texts.psNeededForGst());
    case ColumnNote::none: return {};
  }
  return {};
}

// One column's row: its tick, its heading field and the line under it.
QWidget* columnRow(ColumnChoices& choices, const l10n::CommonTexts& texts, const std::string& key,
                   SampleTable* sample) {
  // Read once, when the row is built. Later edits change the choices and the sample, but not
  // whether this row can be ticked or its heading edited.
  const ColumnRowState state = choices.row(key);
  const QString title = qtext(columnTitle(texts, key, choices.facts().fieldNames));
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* tick = new QCheckBox(row);
  tick->setObjectName(qtext("pt-on-" + key));
  tick->setAccessibleName(title);
  // Set before the signal is connected, so filling in the first state does not count as an edit.
  tick->setChecked(state.ticked);
  tick->setEnabled(state.tickable);
  // The row is the context object, so the connection ends with it. The choices and the sample are
  // held without ownership and must still exist whenever the box is toggled.
  QObject::connect(tick, &QCheckBox::toggled, row, [&choices, key, sample](bool on) {
    choices.setOn(key, on);
    sample->refresh();
  });
  line->addWidget(tick, 0, Qt::AlignTop);
  auto* field = new QVBoxLayout;
  field->setSpacing(2);
  auto* label = ui::plainLabel(title, {.style = "bodySmall", .wraps = true}, row);
  field->addWidget(label);
  auto* heading = new QLineEdit(qtext(choices.heading(key)), row);
  heading->setObjectName(qtext("pt-heading-" + key));
  // An emptied field shows the column's own title again as the hint.
  heading->setPlaceholderText(title);
  heading->setAccessibleName(title);
  heading->setMaxLength(20);
  heading->setEnabled(state.headingEditable);
  label->setBuddy(heading);
  // textEdited reports the user's typing only, not text set by code.
  QObject::connect(heading, &QLineEdit::textEdited, row, [&choices, key, sample](const QString& text) {
    choices.setHeading(key, text.toStdString());
    sample->refresh();
  });
  field->addWidget(heading);
  if (state.note != ColumnNote::none) {
    auto* note = ui::plainLabel(noteText(texts, state.note, key), {.style = "bodySmall", .wraps = true}, row);
    note->setObjectName(qtext("pt-note-" + key));
    field->addWidget(note);
  }
  line->addLayout(field, 1);
  return row;
}

}  // namespace

QCoro::Task<std::optional<std::vector<domain::printing::TableColumn>>> showTableColumnsDialog(
    QWidget* screen, const l10n::CommonTexts& texts, bool editable,
    std::vector<domain::printing::TableColumn> columns, std::vector<std::optional<std::string>> fieldNames,
    bool gstShop, domain::products::ProductSettings items) {
  QVBoxLayout* outer = nullptr;
  auto* dialog = ui::modalDialog(screen, "pt-dialog", qtext(texts.ptTitle()), &outer);
  // Lives as long as the dialog's widgets that refer to it.
  auto choices = std::make_shared<ColumnChoices>(
      std::move(columns), ColumnChoiceFacts{editable, gstShop, std::move(fieldNames), std::move(items)});
  outer->addWidget(ui::plainLabel(texts.ptTitle(), {.style = "titleLarge", .wraps = true}));
  auto* scroll = new QScrollArea(dialog);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setMaximumWidth(1000);
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(ui::plainLabel(texts.ptHint(), {.style = "bodySmall", .wraps = true}));
  auto* sampleScroll = new QScrollArea(content);
  sampleScroll->setFrameShape(QFrame::NoFrame);
  sampleScroll->setWidgetResizable(true);
  sampleScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made before the column rows, since each of them keeps this pointer to refresh the sample.
  auto* sample = new SampleTable(*choices, texts, sampleScroll);
  sampleScroll->setWidget(sample);
  // The 16 pixels over the table's height leave room for the horizontal scroll bar when the
  // columns are wider than the dialog.
  sampleScroll->setFixedHeight(sampleHeight + 16);
  column->addWidget(sampleScroll);
  auto* groups = new ColumnGroups(content);
  for (const ColumnGroup group : {ColumnGroup::product, ColumnGroup::more, ColumnGroup::amounts}) {
    auto* box = new QWidget(groups);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(ui::plainLabel(groupHeading(texts, group), {.style = "titleSmall", .wraps = true}, box));
    auto* divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    rows->addWidget(divider);
    for (const std::string& key : choices->rowsOf(group)) rows->addWidget(columnRow(*choices, texts, key, sample));
    // Takes up the spare height, so a group with few rows stays at the top beside a longer one.
    rows->addStretch(1);
    groups->line()->addWidget(box, 1);
  }
  column->addWidget(groups);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  const auto buttons = ui::addAnswerButtons(dialog, outer, qtext(texts.bpCancel()), "pt-cancel",
                                                 qtext(texts.done()), "pt-done");
  // When the columns are not editable, Done is off and the dialog can only be left without a
  // result.
  buttons.yes->setEnabled(editable);
  // Shared between the Done handler and the coroutine, so the answer does not depend on the dialog
  // still existing when it is read.
  auto result = std::make_shared<std::optional<std::vector<domain::printing::TableColumn>>>();
  QObject::connect(buttons.no, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(buttons.yes, &QPushButton::clicked, dialog, [dialog, choices, result] {
    *result = choices->result();
    dialog->accept();
  });
  dialog->resize(1048, 640);
  co_await ui::openUntilClosed(dialog);
  co_return *result;
}

}  // namespace tamvio::features::billpage
