#pragma once
// A list of suggestions under a line edit, shared by the product cells and
// the customer box of the bill page. The edit keeps the keyboard: typing goes
// on in it while the list shows; Up and Down move through the list, Enter and
// Tab take the highlighted entry (or the edit's own Enter runs when none is),
// Escape closes it. A pinned entry ("Add new …") stays last whatever matches,
// or first where the list asks for it.
#include <functional>
#include <optional>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QLineEdit;
class QListView;
class QStandardItemModel;

namespace tamvio::features::billpage {

class SuggestionPopup : public QObject {
public:
  struct Entry {
    QString text;
    QString detail;  // a second line (price, stock, phone); may be empty
    QString key{};   // the entry's element key, kept under keyRole; may be empty
  };
  static constexpr int keyRole = Qt::UserRole + 1;

  // The popup belongs to `editor`; `objectName` names its list for tests.
  SuggestionPopup(QLineEdit* editor, const QString& objectName);
  ~SuggestionPopup() override;

  // Shows the entries under the edit (hides without any entry); none highlighted.
  void show(const std::vector<Entry>& entries, const std::optional<Entry>& pinned = std::nullopt);
  void hide();
  bool shown() const;
  // The list opens below `under` too while it shows (lines under the edit
  // that the list must not hide), and follows it as it moves or grows.
  void setBelow(QWidget* under);
  // The pinned entry leads the list instead of closing it.
  void setPinnedFirst(bool first) { pinnedFirst_ = first; }
  // The highlighted entry: its index among the entries, -1 for the pinned one; none without one.
  std::optional<int> highlighted() const;
  QListView* list() const { return list_; }

  // An entry was taken (by key or click): its index, -1 for the pinned one.
  std::function<void(int index)> picked;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void take(int row);
  void move(int step);
  int indexOf(int row) const;  // a row of the list as the index `picked` tells
  void place();

  QLineEdit* editor_;
  QListView* list_;
  QPointer<QWidget> under_;
  QStandardItemModel* model_;
  bool hasPinned_ = false;
  bool pinnedFirst_ = false;
  int count_ = 0;
};

}  // namespace tamvio::features::billpage
