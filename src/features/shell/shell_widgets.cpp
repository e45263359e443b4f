/*
 * Builds the shell's rows as push buttons whose icon and label are child labels in a layout. The
 * object names given in iconRow() are how setRowLabel() finds the label again. Selection is a
 * dynamic property on the row and its labels, which the style reads.
 */
#include "features/shell/shell_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <vector>

#include "ui/elided_label.h"
#include "ui/icon_glyph.h"

namespace tamvio::features {

namespace {

// As tall as its row of icon and label needs at the text size shown, and never below its minimum.
class RowButton : public QPushButton {
public:
  using QPushButton::QPushButton;
  // QPushButton would measure its own text and icon, which these rows leave empty, so the size
  // comes from the layout.
  QSize sizeHint() const override { return layout()->sizeHint().expandedTo(minimumSize()); }
  QSize minimumSizeHint() const override {
    // A minimum width of 0 from the layout's side lets the row narrow, and its label is then cut.
    return QSize(0, layout()->minimumSize().height()).expandedTo(minimumSize());
  }
};

}  // namespace

// The caller must give the button a layout before it is measured, as both size hints read it.
QPushButton* laidOutButton(QWidget* parent) { return new RowButton(parent); }

QPushButton* iconRow(const QString& icon, const QString& label, const QString& trailing, int indent,
                     QWidget* parent) {
  auto* row = new RowButton(parent);
  row->setProperty("shellRow", true);
  row->setFlat(true);
  row->setCursor(Qt::PointingHandCursor);
  row->setAccessibleName(label);
  row->setMinimumHeight(40);
  row->setProperty("focusRadius", 8);  // the corners of its selected fill
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8 + indent, 6, 6, 6);
  layout->setSpacing(10);
  QLabel* glyph = ui::iconLabel(icon.isEmpty() ? QString() : icon, 20, QString(), row);
  glyph->setObjectName("row-icon");
  layout->addWidget(glyph);
  auto* text = new ui::ElidedLabel(1, row);
  text->setObjectName("row-label");
  // Before its text: the tip of a cut label goes to the row.
  text->setAttribute(Qt::WA_TransparentForMouseEvents);
  text->setFullText(label);
  layout->addWidget(text, 1);
  if (!trailing.isEmpty()) {
    QLabel* after = ui::iconLabel(trailing, 20, QString(), row);
    after->setObjectName("row-trailing");
    layout->addWidget(after);
  }
  // Presses and hovering over the labels must reach the button beneath them.
  for (QLabel* child : row->findChildren<QLabel*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  return row;
}

void setRowLabel(QPushButton* row, const QString& label) {
  row->setAccessibleName(label);
  // A button without a "row-label" child just gets the accessible name.
  if (auto* text = row->findChild<ui::ElidedLabel*>("row-label")) text->setFullText(label);
}

void setRowSelected(QPushButton* row, bool selected) {
  row->setProperty("selected", selected);
  for (QWidget* widget : row->findChildren<QLabel*>()) {
    widget->setProperty("selected", selected);
    // A style sheet does not look at a changed property by itself; unpolish and polish make it
    // match its rules again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
  }
  row->style()->unpolish(row);
  row->style()->polish(row);
}

}  // namespace tamvio::features
