#pragma once
// A text box for a category or a brand that offers the names already in use
// as the person types: every name that holds the typed text (ignoring case)
// and is not just that text; an empty box offers them all.
#include <QtWidgets/QWidget>

#include <optional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace tamvio::l10n {
class UiTexts;
}

namespace tamvio::ui {

// The names to offer for the typed text, in the list's order.
QStringList categorySuggestions(const QStringList& names, const QString& typed);

class CategoryField : public QWidget {
  Q_OBJECT
public:
  // The label defaults to "Category"; "(optional)" follows it. The item form
  // uses at most 50 characters for a category and 60 for a brand.
  CategoryField(const l10n::UiTexts& texts, QStringList names, std::optional<QString> label, int maxLength,
                QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  QString text() const;
  // The names offered now.
  QStringList offered() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void offer();

  QStringList names_;
  QLineEdit* edit_;
  QStringListModel* model_;
  QCompleter* completer_;
};

}  // namespace tamvio::ui
