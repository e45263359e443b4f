#pragma once
// The notice of the repeat bills made since it was last closed: a card with
// their count and the newest five, each opening its bill (or the bill with
// sharing asked for); closing it clears the maker's list. Nothing at all
// while the list is empty. Being shown starts the background work, so the
// maker lives while the notice does.
#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "data/repositories/bill_detail.h"
#include "data/repositories/repeat_owed_date.h"
#include "features/shell/home/home_context.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tamvio::ui {
class Card;
}

namespace tamvio::features::home {

// What the notice shows, worked out from the maker's lists and the bills read so far.
struct RepeatNoticeState {
  struct Owed {
    std::string key;  // the line's object name
    std::string templateId;
    std::string date;
    std::string text;
  };
  struct Made {
    std::string id;
    std::string title;  // number and party
    std::string date;
    std::string total;
  };
  bool shown = false;
  std::string title;
  bool closable = false;  // bills were made: closing the notice forgets them
  std::vector<Owed> owed;
  std::vector<Made> made;  // the newest first, those read
};

// The newest five of `ids` (the last made first) that are worth reading.
std::vector<std::string> newestRepeatIds(const std::vector<std::string>& ids);
// `bill` gives a listed id's bill, none while it is not read yet or gone.
RepeatNoticeState repeatNoticeState(
    const l10n::ShellHomeTexts& texts, const std::vector<std::string>& ids,
    const std::vector<data::repositories::RepeatOwedDate>& owed,
    const std::function<const data::repositories::BillDetail*(const std::string& id)>& bill);

class RepeatNotice : public QWidget {
public:
  RepeatNotice(HomeContext& context, QWidget* parent = nullptr);
  ~RepeatNotice() override;
  RepeatNotice(const RepeatNotice&) = delete;
  RepeatNotice& operator=(const RepeatNotice&) = delete;

  // How many ids the notice counts now (0: hidden).
  int counted() const { return counted_; }

private:
  struct Rows;
  void follow();
  void refresh();
  QWidget* makeOwed(const RepeatNoticeState::Owed& owed);
  QWidget* makeMade(const RepeatNoticeState::Made& made);

  HomeContext& context_;
  QVBoxLayout* column_;
  std::unique_ptr<Rows> rows_;
  ui::Card* card_ = nullptr;
  QLabel* title_ = nullptr;
  QToolButton* close_ = nullptr;
  QColor tint_;
  QWidget* owedBox_ = nullptr;
  QWidget* madeBox_ = nullptr;
  std::unique_ptr<ui::KeptRows<RepeatNoticeState::Owed, std::string>> owed_;
  std::unique_ptr<ui::KeptRows<RepeatNoticeState::Made, std::string>> made_;
  app::Listening makerListening_;
  app::Listening idsListening_;
  int counted_ = 0;
};

}  // namespace tamvio::features::home
