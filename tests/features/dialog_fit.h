#pragma once
// Whether a dialog with a scrolling part lets a person read and reach its
// fields: the dialogs of every area that grow to their screen share this one
// check.
#include <QtGui/QScreen>
#include <QtWidgets/QDialog>
#include <QtWidgets/QScrollArea>

#include <string>
#include <vector>

namespace tamvio::features::testing {

// What keeps a person from reading or reaching a field of a scrolling dialog:
// the dialog opened shorter than its fields though the screen had room, or a
// field running under the scroll bar (the column wider than the part shown).
inline std::vector<std::string> fieldsOutOfSight(QDialog* dialog) {
  std::vector<std::string> wrong;
  auto* scroll = dialog->findChild<QScrollArea*>();
  if (scroll == nullptr) return {"no scrolling part"};
  QWidget* content = scroll->widget();
  QWidget* shown = scroll->viewport();
  if (content->width() > shown->width())
    wrong.push_back("the fields are " + std::to_string(content->width()) + " wide in " +
                    std::to_string(shown->width()));
  for (QWidget* field : content->findChildren<QWidget*>()) {
    if (!field->isVisibleTo(content) || field->objectName().isEmpty()) continue;
    const int right = field->mapTo(content, QPoint(field->width(), 0)).x();
    if (right > shown->width()) wrong.push_back(field->objectName().toStdString() + " runs under the scroll bar");
  }
  const int room = dialog->screen()->availableGeometry().height();
  const bool scrolls = content->height() > shown->height();
  if (scrolls && dialog->frameGeometry().height() < room - 4)
    wrong.push_back("scrolls at " + std::to_string(dialog->height()) + " high with " + std::to_string(room) +
                    " to grow into");
  if (dialog->frameGeometry().height() > room)
    wrong.push_back("taller than the screen: " + std::to_string(dialog->frameGeometry().height()));
  return wrong;
}

}  // namespace tamvio::features::testing
