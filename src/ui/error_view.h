#pragma once
// The view of a failure: its friendly sentence, the technical detail for
// unexpected failures, and the actions (a retry button, say) in a centred
// row that wraps. Texts from outside are shown as plain text.
#include <QtWidgets/QWidget>

#include <exception>
#include <vector>

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

class ErrorView : public QWidget {
  Q_OBJECT
public:
  // The view takes the actions as its children.
  ErrorView(const l10n::UiTexts& texts, const std::exception_ptr& error,
            const std::vector<QWidget*>& actions = {}, QWidget* parent = nullptr);
};

}  // namespace tamvio::ui
