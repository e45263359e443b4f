#include "features/common/more_details_editor.h"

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
#include "ui/plain_label.h"
#include "ui/qt_text.h"

namespace tamvio::features::setup {

using ui::qtext;

// The grab handle of a row: a drag starts on the press and ends where the
// mouse is let go; Up and Down move the row while the handle has the focus.
class DragHandle : public QLabel {
public:
  DragHandle(MoreDetailsEditor& editor, std::size_t at, QWidget* parent)
      : QLabel(QStringLiteral("⠿"), parent), editor_(editor), at_(at) {
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setFixedWidth(24);
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_) return QLabel::mouseReleaseEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    const int y = editor_.rowsHolder_->mapFromGlobal(event->globalPosition().toPoint()).y();
    const std::size_t to = editor_.dropIndex(at_, y);
    if (to != at_) editor_.moveRow(at_, to);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const std::size_t count = editor_.rows_.rows().size();
    if (event->key() == Qt::Key_Up && at_ > 0) return editor_.moveRow(at_, at_ - 1);
    if (event->key() == Qt::Key_Down && at_ + 1 < count) return editor_.moveRow(at_, at_ + 1);
    QLabel::keyPressEvent(event);
  }

private:
  MoreDetailsEditor& editor_;
  std::size_t at_;
  bool dragging_ = false;
};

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
  rowsColumn_ = new QVBoxLayout(rowsHolder_);
  rowsColumn_->setContentsMargins(0, 0, 0, 0);
  rowsColumn_->setSpacing(4);
  column->addWidget(rowsHolder_);
  legend_ = ui::plainLabel("☑ " + qtext(texts.moreDetailPrint()),
                           {.style = "bodySmall", .tone = "muted", .wraps = true}, this);
  legend_->setObjectName("more-details-legend");
  legend_->setAlignment(Qt::AlignRight);
  column->addWidget(legend_);
  chips_ = new QWidget(this);
  chips_->setObjectName("more-details-chips");
  chipFlow_ = new ui::FlowLayout(chips_, 8, ui::FlowRows::fromLeft);
  chipFlow_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(chips_);
  rebuild();
}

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

void MoreDetailsEditor::showChecks(std::size_t at) {
  if (at >= rowWidgets_.size()) return;
  const MoreDetailRow& row = rows_.rows()[at];
  QWidget* line = rowWidgets_[at];
  auto show = [this](QLabel* label, std::optional<MoreDetailProblem> problem) {
    if (label == nullptr) return;
    const QString text = checked_ ? problemText(problem) : QString();
    label->setText(text);
    label->setVisible(!text.isEmpty());
  };
  show(line->findChild<QLabel*>(line->objectName() + "-name-error"), MoreDetailsRows::nameProblem(row));
  show(line->findChild<QLabel*>(line->objectName() + "-value-error"), MoreDetailsRows::valueProblem(row));
}

bool MoreDetailsEditor::validate() {
  checked_ = true;
  for (std::size_t at = 0; at < rowWidgets_.size(); ++at) showChecks(at);
  return rows_.valid();
}

void MoreDetailsEditor::moveRow(std::size_t from, std::size_t to) {
  rows_.move(from, to);
  rebuild();
  // The moved row keeps the focus on its handle, so the keys can move it on.
  const std::size_t landed = std::min(to, rowWidgets_.size() - 1);
  if (auto* handle = rowWidgets_[landed]->findChild<QLabel*>(rowWidgets_[landed]->objectName() + "-drag"))
    handle->setFocus();
}

std::size_t MoreDetailsEditor::dropIndex(std::size_t from, int y) const {
  // The place among the other rows: the number of other rows whose middle lies above the drop.
  std::size_t before = 0;
  for (std::size_t at = 0; at < rowWidgets_.size(); ++at) {
    if (at == from) continue;
    const QRect box = rowWidgets_[at]->geometry();
    if (box.center().y() < y) ++before;
  }
  return before;
}

void MoreDetailsEditor::rebuild() {
  // The old rows go once the event that asked (a click on one of them) is over.
  for (QWidget* line : rowWidgets_) {
    line->hide();
    rowsColumn_->removeWidget(line);
    line->setObjectName({});
    line->deleteLater();
  }
  rowWidgets_.clear();
  for (std::size_t at = 0; at < rows_.rows().size(); ++at) {
    const MoreDetailRow& row = rows_.rows()[at];
    const QString key = "more-detail-" + QString::number(at);
    auto* line = new QWidget(rowsHolder_);
    line->setObjectName(key);
    auto* across = new QHBoxLayout(line);
    across->setContentsMargins(0, 0, 0, 0);
    auto* handle = new DragHandle(*this, at, line);
    handle->setObjectName(key + "-drag");
    handle->setToolTip(qtext(texts_.moreDetailDrag()));
    handle->setAccessibleName(handle->toolTip());
    across->addWidget(handle, 0, Qt::AlignTop);

    auto field = [&](const char* part, const QString& label, const std::string& text, int maxLength) {
      auto* box = new QWidget(line);
      auto* stack = new QVBoxLayout(box);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(2);
      auto* edit = new QLineEdit(qtext(text), box);
      edit->setObjectName(key + "-" + part);
      edit->setPlaceholderText(label);
      edit->setAccessibleName(label);
      edit->setMaxLength(maxLength);
      stack->addWidget(edit);
      auto* error = ui::plainLabel(QString(), {.style = "bodySmall", .tone = "error", .wraps = true}, box);
      error->setObjectName(key + "-" + part + "-error");
      error->hide();
      stack->addWidget(error);
      return std::pair{box, edit};
    };
    auto [nameBox, name] = field("name", qtext(texts_.colName()), row.name, 30);
    nameBox->setFixedWidth(150);
    across->addWidget(nameBox, 0, Qt::AlignTop);
    auto [valueBox, value] = field("value", qtext(texts_.moreDetailValue()), row.value, 60);
    across->addWidget(valueBox, 1, Qt::AlignTop);
    auto* print = new QCheckBox(line);
    print->setObjectName(key + "-print");
    print->setChecked(row.print);
    print->setToolTip(qtext(texts_.moreDetailPrint()));
    print->setAccessibleName(print->toolTip());
    across->addWidget(print, 0, Qt::AlignTop);
    QPushButton* remove = ui::iconButton("close", (key + "-remove").toUtf8().constData());
    remove->setToolTip(qtext(texts_.remove()));
    remove->setAccessibleName(remove->toolTip());
    across->addWidget(remove, 0, Qt::AlignTop);

    connect(name, &QLineEdit::textEdited, this, [this, at](const QString& text) {
      rows_.row(at).name = text.toStdString();
      showChecks(at);
      refreshChips();
    });
    connect(value, &QLineEdit::textEdited, this, [this, at](const QString& text) {
      rows_.row(at).value = text.toStdString();
      showChecks(at);
    });
    connect(print, &QCheckBox::toggled, this, [this, at](bool on) { rows_.row(at).print = on; });
    connect(remove, &QPushButton::clicked, this, [this, at] {
      rows_.remove(at);
      rebuild();
    });
    rowsColumn_->addWidget(line);
    rowWidgets_.push_back(line);
    showChecks(at);
  }
  legend_->setVisible(!rows_.rows().empty());
  refreshChips();
}

void MoreDetailsEditor::refreshChips() {
  ui::clearChildren(chips_);
  const bool room = rows_.rows().size() < MoreDetailsRows::maxRows;
  chips_->setVisible(room);
  if (!room) return;
  const auto chip = [this](const QString& text, const QString& icon, const QString& name, std::string added) {
    auto* button = ui::pickerButton(text, "chip", name, chips_);
    ui::setGlyphIcon(button, icon);
    chipFlow_->addWidget(button);
    button->show();
    connect(button, &QPushButton::clicked, this, [this, added = std::move(added)] {
      if (!rows_.add(added)) return;
      rebuild();
      // Straight on to the new row's number (or its name, for a row of one's own).
      QWidget* line = rowWidgets_.back();
      const char* part = added.empty() ? "-name" : "-value";
      if (auto* edit = line->findChild<QLineEdit*>(line->objectName() + part)) edit->setFocus();
    });
  };
  int index = 0;
  for (const std::string& name : rows_.suggestions()) {
    chip(qtext(name), "add", "more-detail-suggest-" + QString::number(index++), name);
  }
  chip(qtext(texts_.moreDetailAdd()), "edit", "more-detail-add", {});
}

}  // namespace tamvio::features::setup
