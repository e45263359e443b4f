#pragma once
// What a page shows in place of content it could not load: the friendly
// sentence for the failure, below it (for failures that are not refusals the
// user can act on) the technical text in small selectable type, and the
// page's actions in a centred row that wraps.
#include <QList>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

namespace tamvio::app {

// White space folded to single blanks, cut to 220 characters followed by "…".
std::string technicalText(std::string_view text);

class ErrorView : public QWidget {
public:
  // `technical` empty: no technical line. The view takes the actions.
  ErrorView(const QString& friendly, const QString& technical, const QList<QWidget*>& actions,
            QWidget* parent = nullptr);
};

}  // namespace tamvio::app
