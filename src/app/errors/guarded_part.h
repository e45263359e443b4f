#pragma once
// A part of a page built through a function that may throw. When building
// fails, the failure is logged (kind "page") and the error box takes the
// part's place while the rest of the page keeps working; the box's Try again
// builds the part anew, and a new failure gives a new box.
#include <QWidget>
#include <functional>

#include "app/errors/error_box.h"

namespace tamvio::app {

class GuardedPart : public QWidget {
  Q_OBJECT
public:
  // `build` makes the part (without a parent; the holder takes it).
  GuardedPart(core::ErrorLog& log, std::function<QWidget*()> build, const l10n::AppLocalizations* texts,
              SaveReport save, QWidget* parent = nullptr);

  // The part as built, or null while the error box stands in its place.
  QWidget* part() const { return part_; }
  // Builds the part again now, replacing what is shown.
  void rebuild();

signals:
  void rebuilt();

private:
  core::ErrorLog& log_;
  std::function<QWidget*()> build_;
  const l10n::AppLocalizations* texts_;
  SaveReport save_;
  QWidget* shown_ = nullptr;
  QWidget* part_ = nullptr;
};

// Every routed page built inside a guarded part (see PageGuard): failures are
// logged and shown in the page's place, in the texts of the moment, with a
// Save button that saves through `saveFor` the part.
std::function<QWidget*(std::function<QWidget*()> build)> guardedPages(
    core::ErrorLog& log, std::function<const l10n::AppLocalizations&()> texts,
    std::function<SaveReport(QWidget& parent)> saveFor);

}  // namespace tamvio::app
