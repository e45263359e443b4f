#include "print_setup_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include "features/settings/setup/print_setup_screen.h"
#include "picker_shots.h"
#include "shot_business.h"
#include "ui/card.h"

namespace tamvio::shots {
namespace {

// The page with its sample bill made and the preview drawn.
features::setup::PrintSetupScreen* openedOn(ShotBusiness& page) {
  auto* screen = new features::setup::PrintSetupScreen(page.context());
  page.column()->addWidget(screen);
  for (int round = 0; round < 4; ++round) QApplication::processEvents();
  return screen;
}

}  // namespace

QWidget* printSetupShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  openedOn(*page);
  return page;
}

// The roll printer chosen: its designs, bold text and blank lines, the receipt previewed.
QWidget* printSetupThermalShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = openedOn(*page);
  if (auto* thermal = screen->findChild<QAbstractButton*>("segment-thermal")) thermal->click();
  // The preview is drawn a moment after the last change.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < features::setup::PrintSetupScreen::kPreviewPauseMs + 100) QApplication::processEvents();
  return page;
}

QWidget* printSetupColumnsShot(ShotContext& shot) {
  auto* page = new ShotBusiness(shot);
  auto* screen = openedOn(*page);
  if (auto* table = screen->findChild<ui::TapCard*>("ps-table")) table->tap();
  QApplication::processEvents();
  if (auto* dialog = page->findChild<QDialog*>("pt-dialog")) placeDialog(*page, dialog);
  return page;
}

}  // namespace tamvio::shots
