#pragma once
// Choosing or creating the business to work in: the start screen while no
// business is open, and the same chooser in the switch-business dialog.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>

#include "data/session/session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tamvio::ui {
class StatePicker;
}
namespace tamvio::app {
struct PageContext;
}

namespace tamvio::l10n {
class SigninTexts;
}

namespace tamvio::features::signin {

class SignInActions;

// What a new business sends: name (trimmed), state_code (when chosen),
// gst_mode ("regular" or "none"), gstin (trimmed, in capitals; only when registered).
data::session::Json newBusinessForm(const QString& name, const std::optional<std::string>& stateCode, bool gst,
                                    const QString& gstin);

class BusinessChooser : public QWidget {
public:
  BusinessChooser(SignInActions& actions, const l10n::SigninTexts& texts, bool inDialog,
                  QWidget* parent = nullptr);

  // Told when a business was opened or created in dialog form.
  std::function<void()> onDone;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QCoro::Task<void> fetch();
  void showState();
  QWidget* makeList();
  void makeForm();
  bool formShown() const;
  bool validate();
  QCoro::Task<void> create();
  QCoro::Task<void> open(data::session::BusinessChoice choice);
  QCoro::Task<void> run(std::function<QCoro::Task<void>()> action);
  void setBusy(bool busy);
  void setGstin(const QString& text);

  SignInActions& actions_;
  const l10n::SigninTexts& texts_;
  bool inDialog_;
  int fetches_ = 0;
  bool loading_ = true;
  std::exception_ptr failure_;
  std::optional<std::vector<data::session::BusinessChoice>> list_;
  bool formAsked_ = false;
  bool busy_ = false;
  std::optional<std::string> stateCode_;

  QVBoxLayout* column_;
  QWidget* shown_ = nullptr;  // the progress, failure or list view now shown
  QWidget* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLabel* nameError_ = nullptr;
  ui::StatePicker* picker_ = nullptr;
  QCheckBox* gst_ = nullptr;
  QWidget* gstinBox_ = nullptr;
  QLineEdit* gstin_ = nullptr;
  QLabel* gstinError_ = nullptr;
  QPushButton* create_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Route "/start": "Your business", with "Log out", above the chooser.
class StartScreen : public QWidget {
public:
  StartScreen(SignInActions& actions, const l10n::SigninTexts& texts, QWidget* parent = nullptr);
};

// The switch-business dialog ("switch-business") over `parent`; completes when it closes.
QCoro::Task<void> showSwitchBusiness(QWidget* parent, SignInActions& actions, const l10n::SigninTexts& texts);
QCoro::Task<void> showSwitchBusiness(QWidget* parent, app::PageContext& context);

}  // namespace tamvio::features::signin
