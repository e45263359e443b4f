/*
 * Turns an exception into a column of widgets, built once in the constructor. The sentence is
 * always there, while the detail and the row of actions are added only when there is something to
 * show. The error itself is not kept, so another failure or language needs a new view.
 */
#include "ui/error_view.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "l10n/areas/ui.h"
#include "display/friendly_error.h"
#include "ui/flow_layout.h"
#include "ui/icon_glyph.h"

namespace tamvio::ui {

ErrorView::ErrorView(const l10n::UiTexts& texts, const std::exception_ptr& error,
                     const std::vector<QWidget*>& actions, QWidget* parent)
    : QWidget(parent) {
  setObjectName("error-view");
  auto* column = new QVBoxLayout(this);
  column->setSpacing(8);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // only the height it needs
  auto* message = new QLabel(QString::fromStdString(display::friendlyError(texts, error)), this);
  message->setObjectName("error-view-message");
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignCenter);
  column->addWidget(message);
  if (display::showsTechnicalDetail(error)) {
    auto* detail = new QLabel(QString::fromStdString(display::technicalDetail(error)), this);
    detail->setObjectName("error-view-detail");
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    // Lets the user select the detail and copy it, with the mouse or the keyboard.
    detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTextStyle(detail, "bodySmall");
    setTone(detail, "outline");
    column->addWidget(detail);
  }
  // Without actions there is no row at all, as an empty one would still add the column's spacing.
  if (!actions.empty()) {
    auto* row = new QWidget(this);
    row->setObjectName("error-view-actions");
    auto* flow = new FlowLayout(row);
    for (QWidget* action : actions) flow->addWidget(action);
    column->addWidget(row);
  }
}

}  // namespace tamvio::ui
