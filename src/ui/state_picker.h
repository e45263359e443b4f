#pragma once
// The choice of an Indian state or territory: an optional "Not set" entry,
// then every state by name, in the order they are offered for picking.
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <string>

class QComboBox;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

class StatePicker : public QWidget {
  Q_OBJECT
public:
  using OnChange = std::function<void(std::optional<std::string> code)>;

  // A chosen code that no entry carries shows an empty field (or "Not set").
  StatePicker(const l10n::UiTexts& texts, std::optional<std::string> chosen, bool offerNotSet,
              OnChange onChange, QWidget* parent = nullptr);

  QComboBox* field() const { return field_; }

private:
  QComboBox* field_;
};

}  // namespace tamvio::ui
