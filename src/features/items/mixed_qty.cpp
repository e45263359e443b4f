/*
 * Builds one text field per count level, fills them from a starting quantity and turns what is
 * typed back into one stock quantity. MixedCount does the arithmetic both ways, so this widget
 * only has to keep `fields_` in the same order as `levels_`.
 */
#include "features/items/mixed_qty.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"
#include "ui/qt_text.h"

namespace tamvio::features::items {

namespace {

constexpr int kMixedFieldWidth = 110;
constexpr int kMixedGap = 8;

}  // namespace

MixedQty::MixedQty(std::vector<domain::units::CountLevel> levels, std::int64_t initialMilli, const QString& keyPrefix,
                   bool autofocus, QWidget* parent)
    : QWidget(parent), levels_(std::move(levels)), autofocus_(autofocus) {
  setObjectName(keyPrefix);
  auto* row = new ui::FlowLayout(this, kMixedGap, ui::FlowRows::fromLeft);
  row->setContentsMargins(0, 0, 0, 0);
  // Read from `levels_`, since the `levels` parameter was moved from in the initialiser list. The
  // loop needs one text per level.
  const std::vector<std::string> shown = domain::units::MixedCount::texts(levels_, initialMilli);
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const QString unit = ui::qtext(levels_[i].unit);
    // The plus goes between levels, so three levels get two of them.
    if (i > 0) {
      auto* plus = new QLabel(QStringLiteral("+"), this);
      plus->setObjectName(keyPrefix + "-plus");
      plus->setAlignment(Qt::AlignCenter);
      row->addWidget(plus);
    }
    auto* box = new QWidget(this);
    box->setFixedWidth(kMixedFieldWidth);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto* field = new QLineEdit(ui::qtext(shown[i]), box);
    field->setObjectName(keyPrefix + "-" + unit);
    field->setAccessibleName(unit);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* suffix = new QLabel(unit, box);
    suffix->setObjectName(field->objectName() + "-suffix");
    // Plain text keeps a unit name that looks like markup from being rendered as rich text.
    suffix->setTextFormat(Qt::PlainText);
    ui::setTone(suffix, "muted");
    line->addWidget(field, 1);
    line->addWidget(suffix);
    row->addWidget(box);
    fields_.push_back(field);
  }
}

std::optional<std::int64_t> MixedQty::stockMilli() const {
  std::vector<std::string> typed;
  typed.reserve(fields_.size());
  // Texts are collected in field order, which is the level order MixedCount pairs them with.
  for (const QLineEdit* field : fields_) typed.push_back(field->text().toStdString());
  return domain::units::MixedCount::stockMilli(levels_, typed);
}

void MixedQty::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (autofocus_ && !fields_.empty()) {
    // Cleared before focusing, so hiding and showing the widget again does not pull the focus back
    // to the first field.
    autofocus_ = false;
    fields_.front()->setFocus();
  }
}

}  // namespace tamvio::features::items
