#pragma once
// The body of a page that shows one answer of the server (the business's
// people, its devices): a centred spinner until the first answer, EmptyState
// with the friendly sentence of a failure (with "Try again" when the page
// offers it), else what the page draws from the answer. One request is
// pending at a time: a reload replaces the one under way, and until its
// answer arrives the last answer stays on show. Each answer is drawn afresh
// and the focus goes back to the control of the same name.
#include <exception>
#include <functional>
#include <optional>

#include <QtWidgets/QWidget>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

class QVBoxLayout;

namespace tamvio::l10n {
class SettingsTexts;
}

namespace tamvio::features::settings {

class ServerAnswerView : public QWidget {
  Q_OBJECT
public:
  using Json = nlohmann::ordered_json;
  using Fetch = std::function<QCoro::Task<Json>()>;
  // Fills the column of a fresh content widget from the answer.
  using Draw = std::function<void(QVBoxLayout* column, const Json& answer)>;

  // `name` prefixes the object names: "-loading", "-failed", "-retry", "-list".
  ServerAnswerView(const char* name, std::function<const l10n::SettingsTexts&()> texts, bool offersRetry,
                   Fetch fetch, Draw draw, QWidget* parent = nullptr);

  void reload();
  // The answer on show, none before the first or after a failure.
  const std::optional<Json>& answer() const { return answer_; }
  bool loading() const { return loading_; }
  // Draws the answer on show again (a change of the user or of the business).
  void redraw();

signals:
  // After each answer or failure has been drawn.
  void settled();

private:
  QCoro::Task<void> fetch(int generation);

  QString name_;
  std::function<const l10n::SettingsTexts&()> texts_;
  bool offersRetry_;
  Fetch fetch_;
  Draw draw_;
  std::optional<Json> answer_;
  std::exception_ptr failure_;
  bool loading_ = false;
  int generation_ = 0;
  QWidget* spinner_ = nullptr;
  QWidget* shown_ = nullptr;  // the content or the failure view
};

}  // namespace tamvio::features::settings
