#pragma once
// The sample shop on a database file, a shown page the pickers open over,
// and the waits and finds their tests share.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../business_rig.h"
#include "../../../app/support/task_outcome.h"
#include "ui/theme/app_theme.h"
#include "data/session/session.h"

namespace tamvio::features::pickers::testing {

class PickerRig : public ::testing::Test, public features::testing::BusinessRig {
protected:
  PickerRig() : BusinessRig(Books::onFile) {
    session.change([](app::SessionView& view) {
      view.rights = data::session::Rights::all();
      view.visibleRights = view.rights;
    });
    ui::theme::AppTheme::light(ui::theme::AppLook::royal).applyTo(page);
    page.resize(1000, 760);
    page.show();
  }
  // Closes what is still open and waits until the pick ends, so that it
  // never resumes into a test that has gone.
  void closeAndWait(const std::function<bool()>& ended) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QDialog*>(widget) != nullptr) widget->close();
    }
    runUntil(ended);
  }

  // The dialog of that object name now shown, or null.
  template <typename T>
  static T* shown(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == name && widget->isVisible()) return qobject_cast<T*>(widget);
    }
    return nullptr;
  }

  template <typename T>
  static T* part(QWidget* dialog, const QString& name) {
    T* found = dialog->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }

  // The texts of the visible labels whose names start so, in the order made.
  static std::vector<std::string> labelTexts(QWidget* dialog, const QString& prefix, const QString& suffix = {}) {
    std::vector<std::string> texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->objectName().startsWith(prefix) && label->objectName().endsWith(suffix) && label->isVisibleTo(dialog))
        texts.push_back(label->text().toStdString());
    }
    return texts;
  }

  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  data::repositories::BillingRepository& books() { return *graph->repository(); }

  QWidget page;
};

using tamvio::testing::keep;
using tamvio::testing::Outcome;

// One pick at a time over the page: its dialog and how it ended.
template <typename Result>
class PickRig : public PickerRig {
protected:
  explicit PickRig(const char* name) : name_(name) {}
  ~PickRig() override { closeAndWait([this] { return !dialog || outcome.done; }); }

  // Starts the pick and waits for its dialog.
  QDialog* start(QCoro::Task<std::optional<Result>> pick) {
    outcome = {};
    tamvio::testing::keep(std::move(pick), outcome);
    runUntil([this] { return shown<QDialog>(name_) != nullptr; });
    dialog = shown<QDialog>(name_);
    return dialog;
  }
  // Waits for the pick to end, its dialog gone: its result, or none.
  std::optional<Result> closedWith() {
    runUntil([this] { return outcome.done; });
    EXPECT_EQ(shown<QDialog>(name_), nullptr);
    return outcome.value.value_or(std::nullopt);
  }

  Outcome<std::optional<Result>> outcome;
  QDialog* dialog = nullptr;

private:
  const char* name_;
};

}  // namespace tamvio::features::pickers::testing
