#pragma once
// A list view over a model whose rows are drawn by look-alike widgets: one
// widget per kind of row, made once, never seen, set to a row's data in
// place and painted where the row goes. A list of thousands of rows costs the
// widgets of one row of each kind, yet looks as a column of widgets did.
//
// The parts of a look are its widgets with a "part" property: a part's key is
// that property followed by the row's key (keyRole), as the widgets of a row
// were named, so that tests and the screen find a part by the old name. Parts
// that are buttons can be pressed: by a click, or by the keys: Tab and
// Backtab go from part to part and row to row and leave the list at its ends,
// Up and Down go from row to row, Left and Right from part to part, Space
// presses the part the keys are on. The list keeps the row and part the keys
// are on while its rows change.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QListView>

class QAbstractButton;

namespace tamvio::ui {

// The widget that draws the rows of one kind.
class RowLook : public QWidget {
public:
  using QWidget::QWidget;
  // Sets the widgets to the row's data, changing only what differs.
  virtual void showRow(const QModelIndex& index) = 0;
};

class LookList : public QListView {
  Q_OBJECT
public:
  enum Role {
    kindRole = Qt::UserRole + 64,  // int: which look draws the row
    keyRole,                       // QString: the end of the row's part names
  };
  // A part was pressed: its "part" property and the row.
  using Press = std::function<void(const QModelIndex& index, const QString& part)>;

  explicit LookList(Press press, QWidget* parent = nullptr);
  ~LookList() override;

  // The list takes the look over; it draws the rows whose kindRole is `kind`.
  void addLook(int kind, RowLook* look);
  // Room between rows, as a column's spacing gave.
  void setRowGap(int pixels) { gap_ = pixels; }

  // The key of the part the keys are on, empty when none shows.
  QString keyPart();
  // Puts the keys on the part of that key (false when no row shows it).
  bool setKeyPart(const QString& key);
  // Where the part of that key is drawn, in the viewport's coordinates,
  // after scrolling its row into view; none when no row shows it.
  std::optional<QRect> placeOf(const QString& key);
  // Presses the part of that key as a click would (false when no row shows it as a button).
  bool press(const QString& key);
  // The text the part of that key shows (a button's or a label's).
  std::optional<QString> textOf(const QString& key);

  void setModel(QAbstractItemModel* model) override;
  void doItemsLayout() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class LookPainter;
  struct Spot {
    QPersistentModelIndex index;
    QString part;
    bool operator==(const Spot& other) const { return index == other.index && part == other.part; }
  };

  // The look set to the row and sized to its width; null for a kind without one.
  RowLook* lookFor(const QModelIndex& index, int width);
  int rowHeight(const QModelIndex& index);
  void paintRow(QPainter* painter, const QRect& rect, const QModelIndex& index);
  // The pressable parts of a row, in the order the keys visit them.
  std::vector<QAbstractButton*> buttonsOf(RowLook* look) const;
  QStringList partsOf(const QModelIndex& index);
  std::optional<Spot> spotAt(const QPoint& point);
  std::optional<Spot> find(const QString& key);
  QWidget* partWidget(RowLook* look, const QString& part) const;
  // One part on, or `step` rows on (the first part of the row); false past the ends.
  bool stepPart(int step);
  bool stepRow(int step);
  void moveKeysTo(const Spot& spot);
  void updateRow(const QPersistentModelIndex& index);
  void forget(int first, int last);

  Press press_;
  QWidget* holder_ = nullptr;  // the looks' parent, outside the list's view
  std::map<int, RowLook*> looks_;
  std::vector<int> heights_;  // by row, -1 until measured at the current width
  int measuredWidth_ = -1;
  int gap_ = 0;
  Spot keys_;
  QString keptKey_;
  std::optional<Spot> hovered_;
  std::optional<Spot> pressed_;
  std::vector<QMetaObject::Connection> modelConnections_;
};

}  // namespace tamvio::ui
