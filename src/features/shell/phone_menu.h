#pragma once
// The menu page of the phone layout (the sixth tab): the business card, one
// card per menu group with the person's entries, and a last card with
// settings, backup, sync and lock.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QWidget>

#include "app/providers/cells.h"
#include "ui/kept_rows_fwd.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvio::l10n {
class ShellTexts;
}
namespace tamvio::app {
class ProviderGraph;
}

namespace tamvio::features {

struct PhoneMenuSection;

struct PhoneMenuSource {
  app::ProviderGraph& graph;
  std::function<const l10n::ShellTexts&()> texts;
  std::function<void(std::string_view path)> go;
  std::function<void(std::string_view path)> push;
  std::function<void(QWidget* parent)> switchBusiness;
  std::function<void()> syncNow;
  std::function<void()> lock;
};

// Whether a path is the first page of a tab (the menu goes there instead of stacking it).
bool isTabRoot(std::string_view path);

class PhoneMenu : public QWidget {
public:
  explicit PhoneMenu(PhoneMenuSource source, QWidget* parent = nullptr);
  ~PhoneMenu() override;
  // Shows again what the session, the rights and the business say, in place.
  void refresh();

private:
  void makeBusinessCard(QWidget* parent);
  void makeLastCard(QWidget* parent);

  PhoneMenuSource source_;
  QVBoxLayout* cards_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* user_ = nullptr;
  QPushButton* switch_ = nullptr;
  std::unique_ptr<ui::KeptRows<PhoneMenuSection, std::string>> sections_;
  QPushButton* settings_ = nullptr;
  QPushButton* backup_ = nullptr;
  QPushButton* sync_ = nullptr;
  QPushButton* lock_ = nullptr;
  app::Listening sessionListening_;
  app::Listening businessListening_;
};

}  // namespace tamvio::features
