/*
 * Lets the user fill in, reorder and remove rows of a name, a value and a print mark. The list in
 * rows_ holds the data and the widgets show it: a handler changes the list and, except for the
 * print box, calls showRows, which works out the view and has KeptRows match the line widgets to
 * it by key. Handlers hold a row's key and look up its index when they run, since moves and
 * removals shift the indexes. The drag handle changes the order through moveRow, and the chips
 * append rows through addRow.
 */
#include "features/common/more_details_editor.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "l10n/areas/common.h"
#include "ui/buttons.h"
#include "ui/dialog_frame.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/kept_rows.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using ui::qtext;

// The grab handle of a row: a drag starts on the press and ends where the
// mouse is let go; Up and Down move the row while the handle has the focus.
// It knows its row by key, so it stays right as the row moves.
class DragHandle : public QLabel {
public:
  DragHandle(MoreDetailsEditor& editor, std::size_t key, QWidget* parent)
      : QLabel(QStringLiteral("⠿"), parent), editor_(editor), key_(key) {
    setCursor(Qt::OpenHandCursor);
    // A label takes no focus by default; without this policy neither Tab nor a click would bring
    // the Up and Down keys here.
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFixedWidth(24);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // Not passing the press to QLabel leaves the event accepted, so Qt sends the release here too,
    // even when the mouse is let go over another row.
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_) return QLabel::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    const auto at = editor_.rows_.indexOf(key_);
    if (!at) return;
    // The drop point is taken into the holder's coordinates, the ones in which dropIndex reads the
    // lines' geometry.
    const int y = editor_.rowsHolder_->mapFromGlobal(event->globalPosition().toPoint()).y();
    const std::size_t to = editor_.dropIndex(*at, y);
    if (to != *at) editor_.moveRow(*at, to);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const std::size_t count = editor_.rows_.rows().size();
    const auto at = editor_.rows_.indexOf(key_);
    // Up on the first row and Down on the last fall through to QLabel, so a key at either end
    // leaves the list as it is.
    if (at && event->key() == Qt::Key_Up && *at > 0) return editor_.moveRow(*at, *at - 1);
    if (at && event->key() == Qt::Key_Down && *at + 1 < count) return editor_.moveRow(*at, *at + 1);
    QLabel::keyPressEvent(event);
  }

private:
  MoreDetailsEditor& editor_;
  std::size_t key_;
  bool dragging_ = false;
};

namespace {

// The widgets of one row, made once for its key; their names follow the row's place.
class DetailLine : public QWidget {
public:
  using QWidget::QWidget;
  // makeLine fills in these pointers. The widgets are children of the line, directly or inside a
  // field's box, so they go when it goes.
  DragHandle* handle = nullptr;
  QLineEdit* name = nullptr;
  QLabel* nameError = nullptr;
  QLineEdit* value = nullptr;
  QLabel* valueError = nullptr;
  QCheckBox* print = nullptr;
  QPushButton* remove = nullptr;
};

void setNameOf(QObject* object, const QString& name) {
  if (object->objectName() != name) object->setObjectName(name);
}

void setTextOf(QLineEdit* edit, const std::string& text) {
  const QString shown = qtext(text);
  // setText moves the cursor to the end, and a refresh runs on each typed character. Comparing
  // first leaves the cursor alone while the person types in the middle of a word.
  if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

MoreDetailsEditor::MoreDetailsEditor(const l10n::CommonTexts& texts, MoreDetailsRows& rows, const QString& hint,
                                     QWidget* parent)
    : QWidget(parent), texts_(texts), rows_(rows) {
  setObjectName("more-details");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(ui::plainLabel(texts.moreDetails(), {.style = "titleMedium", .wraps = true}));
  auto* hintLabel = ui::plainLabel(hint, {.style = "bodySmall", .wraps = true});
  hintLabel->setObjectName("more-details-hint");
  column->addWidget(hintLabel);
  rowsHolder_ = new QWidget(this);
  auto* rowsColumn = new QVBoxLayout(rowsHolder_);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(4);
  lines_ = std::make_unique<ui::KeptRows<MoreDetailLine, std::size_t, QVBoxLayout>>(
      rowsColumn, [](const MoreDetailLine& line) { return line.key; },
      [this](const MoreDetailLine& line) { return makeLine(line); },
      [this](QWidget* widget, const MoreDetailLine& line) { showLine(widget, line); });
  column->addWidget(rowsHolder_);
  legend_ = ui::plainLabel("☑ " + qtext(texts.moreDetailPrint()),
                           {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  legend_->setObjectName("more-details-legend");
  legend_->setAlignment(Qt::AlignRight);
  column->addWidget(legend_);
  chips_ = new QWidget(this);
  chips_->setObjectName("more-details-chips");
  auto* chipFlow = new ui::FlowLayout(chips_, 8, ui::FlowRows::fromLeft);
  chipFlow->setContentsMargins(0, 0, 0, 0);
  // Each click handler keeps its own copy of the name to add; an empty one, as for the last chip,
  // adds a row the person names.
  const auto chip = [&](const QString& text, const QString& icon, std::string added) {
    auto* button = ui::pickerButton(text, "chip", QString(), chips_);
    ui::setGlyphIcon(button, icon);
    chipFlow->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, added = std::move(added)] { addRow(added); });
    return button;
  };
  // Made in the order of moreDetailSuggestions, which showRows relies on when it compares the two
  // by index.
  for (const std::string& name : moreDetailSuggestions()) suggestionChips_.push_back(chip(qtext(name), "add", name));
  ownChip_ = chip(qtext(texts_.moreDetailAdd()), "edit", {});
  ownChip_->setObjectName("more-detail-add");
  column->addWidget(chips_);
  // Comes last, as the refresh uses the lines, the legend and the chips made above.
  showRows();
}

MoreDetailsEditor::~MoreDetailsEditor() = default;

QString MoreDetailsEditor::problemText(std::optional<MoreDetailProblem> problem) const {
  if (!problem) return {};
  switch (*problem) {
    case MoreDetailProblem::nameNeeded: return qtext(texts_.nameRequired());
    case MoreDetailProblem::valueNeeded: return qtext(texts_.moreDetailValueRequired());
    case MoreDetailProblem::badPan: return qtext(texts_.moreDetailPanError());
    case MoreDetailProblem::badFssai: return qtext(texts_.moreDetailFssaiError());
  }
  return {};
}

bool MoreDetailsEditor::validate() {
  // Set before the refresh and not cleared by it, so later refreshes, those on typing included,
  // are worked out as checked too.
  checked_ = true;
  showRows();
  return rows_.valid();
}

// The moved row is the same widget, so the handle keeps the focus and the keys can move it on.
void MoreDetailsEditor::moveRow(std::size_t from, std::size_t to) {
  rows_.move(from, to);
  showRows();
}

// Leaving the moved row out of the count makes the result its final index. With middles at 20, 60
// and 100, dragging the first row to 70 passes one other row and gives 1; letting go at 30 gives
// 0, its own place, so nothing moves.
std::size_t MoreDetailsEditor::dropIndex(std::size_t from, int y) const {
  // The place among the other rows: the number of other rows whose middle lies above the drop.
  std::size_t before = 0;
  const auto& rows = rows_.rows();
  for (std::size_t at = 0; at < rows.size(); ++at) {
    if (at == from) continue;
    const QWidget* line = lines_->find(rows[at].key);
    if (line != nullptr && line->geometry().center().y() < y) ++before;
  }
  return before;
}

void MoreDetailsEditor::addRow(const std::string& name) {
  if (!rows_.add(name)) return;
  // The refresh makes the new row's widget, so it has to come before the lookup, which takes the
  // new row to be the last.
  showRows();
  // Straight on to the new row's number (or its name, for a row of one's own).
  if (auto* line = static_cast<DetailLine*>(lines_->find(rows_.rows().back().key))) {
    (name.empty() ? line->name : line->value)->setFocus();
  }
}

void MoreDetailsEditor::showRows() {
  const MoreDetailsView view = moreDetailsView(rows_, checked_);
  lines_->show(view.lines);
  legend_->setVisible(view.legend);
  chips_->setVisible(view.chips);
  // The free names keep their order; a chip's name is its place among those shown.
  std::size_t next = 0;
  for (std::size_t i = 0; i < suggestionChips_.size(); ++i) {
    QPushButton* chip = suggestionChips_[i];
    // Both lists run in the same order, so one index into the free names is enough. If the second
    // of three suggestions is taken, the first chip gets number 0, the second is hidden and loses
    // its name, and the third gets 1.
    const bool free = next < view.suggestions.size() && view.suggestions[next] == moreDetailSuggestions()[i];
    setNameOf(chip, free ? "more-detail-suggest-" + QString::number(next) : QString());
    chip->setVisible(free);
    if (free) ++next;
  }
}

QWidget* MoreDetailsEditor::makeLine(const MoreDetailLine& row) {
  auto* line = new DetailLine(rowsHolder_);
  auto* across = new QHBoxLayout(line);
  across->setContentsMargins(0, 0, 0, 0);
  line->handle = new DragHandle(*this, row.key, line);
  line->handle->setToolTip(qtext(texts_.moreDetailDrag()));
  line->handle->setAccessibleName(line->handle->toolTip());
  across->addWidget(line->handle, 0, Qt::AlignTop);

  // Builds a box with the edit above its hidden error label; the label goes back through `error`,
  // the box and the edit as the result.
  auto field = [&](const QString& label, int maxLength, QLabel** error) {
    auto* box = new QWidget(line);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto* edit = new QLineEdit(box);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setMaxLength(maxLength);
    stack->addWidget(edit);
    *error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, box);
    (*error)->hide();
    stack->addWidget(*error);
    return std::pair{box, edit};
  };
  auto [nameBox, name] = field(qtext(texts_.colName()), 30, &line->nameError);
  nameBox->setFixedWidth(150);
  across->addWidget(nameBox, 0, Qt::AlignTop);
  auto [valueBox, value] = field(qtext(texts_.moreDetailValue()), 60, &line->valueError);
  across->addWidget(valueBox, 1, Qt::AlignTop);
  line->name = name;
  line->value = value;
  line->print = new QCheckBox(line);
  line->print->setToolTip(qtext(texts_.moreDetailPrint()));
  line->print->setAccessibleName(line->print->toolTip());
  across->addWidget(line->print, 0, Qt::AlignTop);
  line->remove = ui::iconButton("close", "");
  line->remove->setToolTip(qtext(texts_.remove()));
  line->remove->setAccessibleName(line->remove->toolTip());
  across->addWidget(line->remove, 0, Qt::AlignTop);

  // Each change goes to the row of this key, wherever it stands by then.
  const std::size_t key = row.key;
  // textEdited comes from the person's input and not from setText, so a refresh that writes texts
  // back does not set this off again.
  connect(name, &QLineEdit::textEdited, this, [this, key](const QString& text) {
    if (const auto at = rows_.indexOf(key)) rows_.row(*at).name = text.toStdString();
    showRows();
  });
  connect(value, &QLineEdit::textEdited, this, [this, key](const QString& text) {
    if (const auto at = rows_.indexOf(key)) rows_.row(*at).value = text.toStdString();
    showRows();
  });
  connect(line->print, &QCheckBox::toggled, this, [this, key](bool on) {
    if (const auto at = rows_.indexOf(key)) rows_.row(*at).print = on;
  });
  connect(line->remove, &QPushButton::clicked, this, [this, key] {
    if (const auto at = rows_.indexOf(key)) rows_.remove(*at);
    showRows();
  });
  return line;
}

void MoreDetailsEditor::showLine(QWidget* widget, const MoreDetailLine& row) {
  auto* line = static_cast<DetailLine*>(widget);
  const QString key = "more-detail-" + QString::number(row.at);
  // Set on each refresh because a move changes `at`: while it is 0, the value field is called
  // "more-detail-0-value".
  setNameOf(line, key);
  setNameOf(line->handle, key + "-drag");
  setNameOf(line->name, key + "-name");
  setNameOf(line->nameError, key + "-name-error");
  setNameOf(line->value, key + "-value");
  setNameOf(line->valueError, key + "-value-error");
  setNameOf(line->print, key + "-print");
  setNameOf(line->remove, key + "-remove");
  setTextOf(line->name, row.name);
  setTextOf(line->value, row.value);
  if (line->print->isChecked() != row.print) {
    // setChecked would emit toggled, whose handler writes to the list; the blocker keeps a refresh
    // from being taken for a click.
    const QSignalBlocker quiet(line->print);
    line->print->setChecked(row.print);
  }
  for (auto [label, problem] : {std::pair{line->nameError, row.nameProblem}, std::pair{line->valueError, row.valueProblem}}) {
    const QString text = problemText(problem);
    if (label->text() != text) label->setText(text);
    // A hidden label takes no room in the layout, so a row without problems stays low.
    label->setVisible(!text.isEmpty());
  }
}

}  // namespace tamvio::features::setup
