#pragma once
// The notice of the repeat bills made since it was last closed: a card with
// their count and the newest five, each opening its bill (or the bill with
// sharing asked for); closing it clears the maker's list. Nothing at all
// while the list is empty. Being shown starts the background work, so the
// maker lives while the notice does.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/providers/cells.h"
#include "features/shell/home/home_context.h"

class QVBoxLayout;

namespace tamvio::features::home {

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

  HomeContext& context_;
  QVBoxLayout* column_;
  std::unique_ptr<Rows> rows_;
  app::Listening makerListening_;
  app::Listening idsListening_;
  int counted_ = 0;
};

}  // namespace tamvio::features::home
