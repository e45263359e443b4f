#pragma once
// The members of the attendance page: a list model over the day's rows and a
// list view that paints each member's card (the round letter, the name, the
// day's subtitle, a chevron and the four chips) with the theme's own card
// and chip rules, through hidden look-alike widgets. Nothing is made per
// member, so a day of 500 staff costs what is on screen, and a mark redraws
// one row.
//
// Keys name the parts of a card as the widgets of a card were named:
// "staff-card-", "staff-subtitle-" and "mark-<status>-" followed by the id.
// The keyboard: Up and Down go from member to member, Left and Right from the
// card to its chips and back, Space or Enter marks the chip under the keys or
// opens the member's month on the card itself.
#include <QtCore/QAbstractListModel>
#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QListView>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/repositories/staff_rows.h"

class QLabel;
class QPushButton;

namespace tamvio::l10n {
class StaffTexts;
}
namespace tamvio::ui {
class Card;
}

namespace tamvio::features::staff {

using Texts = std::function<const l10n::StaffTexts&()>;

class StaffDayModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum Role {
    idRole = Qt::UserRole + 1,
    subtitleRole,  // empty for none
    statusRole,    // the day's status, empty when not marked
  };

  explicit StaffDayModel(Texts texts, QObject* parent = nullptr);

  // The day's rows and its ISO weekday. The same members in the same order
  // (a mark) only redraw the rows that changed; other members reset the list.
  void show(const std::vector<data::repositories::StaffDayRow>& rows, int weekday);
  const std::vector<data::repositories::StaffDayRow>& rows() const { return rows_; }
  // The row of a member, or -1.
  int rowOf(const std::string& staffId) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  Texts texts_;
  std::vector<data::repositories::StaffDayRow> rows_;
  int weekday_ = 0;
};

class StaffDayList : public QListView {
  Q_OBJECT
public:
  using Open = std::function<void(const std::string& staffId)>;
  using Mark = std::function<void(const std::string& staffId, const std::string& status)>;

  StaffDayList(Texts texts, Open open, Mark mark, QWidget* parent = nullptr);

  StaffDayModel& rows() { return model_; }
  const StaffDayModel& rows() const { return model_; }
  // Where the part of a card a key names is drawn, in the viewport's
  // coordinates, after scrolling its row into view; none for a member not
  // listed or an unknown key.
  std::optional<QRect> placeOf(const std::string& key);
  // The keys and texts of the cards on screen whose text does not get the
  // room it needs (a name is elided, a chip is wider than the card).
  std::vector<std::string> cutTexts() const;
  // Room under the last card that the list never draws into (a floating button's).
  void leaveRoomBelow(int pixels) { setViewportMargins(0, 0, 0, pixels); }

  // Where each part of a card goes inside its row.
  struct Places {
    QRect card, avatar, name, subtitle, chevron;
    std::array<QRect, 4> chips;
    std::array<int, 4> chipNeeds{};  // the width each chip's text asks for
    int nameNeeds = 0, subtitleNeeds = 0;
  };
  Places places(const QRect& row, const QModelIndex& index) const;
  int rowHeight() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  friend class StaffCardPainter;
  // The part of a row under a point: a chip 0 to 3, -1 the card, none outside.
  std::optional<int> partAt(const QPoint& point, QModelIndex* index) const;
  void refreshLooks();
  void act(const QModelIndex& index, int part);
  void updateRow(const QModelIndex& index);

  Texts texts_;
  Open open_;
  Mark mark_;
  StaffDayModel model_;
  // Never shown: the theme's rules draw through them.
  ui::Card* cardLook_ = nullptr;
  QLabel* nameLook_ = nullptr;
  QLabel* subtitleLook_ = nullptr;
  QLabel* chevronLook_ = nullptr;
  std::array<QPushButton*, 4> chipLooks_{};
  std::array<QSize, 4> chipSizes_{};
  QMargins cardEdge_;
  int chipRows_ = 1;  // how many rows the chips take at the current width
  int keyPart_ = -1;  // where the keys are in the current row: a chip, or -1 the card
  QPersistentModelIndex hovered_;
  int hoveredPart_ = -2;
  QPersistentModelIndex pressed_;
  int pressedPart_ = -2;
};

}  // namespace tamvio::features::staff
