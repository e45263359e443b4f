#include "features/shell/frame_rights.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/providers/provider_graph.h"
#include "app/root/shell_slots.h"
#include "features/common/nav_groups.h"
#include "l10n/areas/shell.h"
#include "ui/qt_text.h"

namespace tamvio::features {

namespace {

using ui::qtext;

}  // namespace

FrameRights frameRights(bool canWrite, const std::vector<std::string>& editRights) {
  if (!canWrite) return {};
  return {hasAnyRight(editRights, {"billing"}), hasAnyRight(editRights, {"billing", "collection"}),
          hasAnyRight(editRights, {"purchases"})};
}

FrameRights frameRightsOf(const app::ProviderGraph& graph, const app::ShellSlots* shellSlots) {
  const auto business = graph.activeBusiness();
  FrameRights offered = frameRights(business && business->canWrite, graph.editRights());
  const bool recordsPayments = shellSlots != nullptr && shellSlots->recordPayment;
  offered.mayCollect = offered.mayCollect && recordsPayments;
  offered.mayPayOut = offered.mayPayOut && recordsPayments;
  return offered;
}

std::string shortcutLabel(std::string_view key) { return "Ctrl+" + std::string(key); }

QDialog* showShortcuts(QWidget* parent, const l10n::ShellTexts& t, const FrameRights& rights) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName("shortcuts");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(qtext(t.keyboardShortcuts()));
  dialog->setFixedWidth(360);
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(qtext(t.keyboardShortcuts()));
  title->setProperty("textStyle", "titleLarge");
  column->addWidget(title);
  auto* grid = new QGridLayout;
  grid->setColumnMinimumWidth(0, 110);
  grid->setVerticalSpacing(4);
  const std::string minus = "\u2212";
  const struct {
    std::string key;
    std::string meaning;
    bool shown;
  } rows[] = {
      {shortcutLabel("N"), t.newBill(), rights.mayBill},
      {"F2", t.quickCounter(), rights.mayBill},
      {shortcutLabel("K"), t.search(), true},
      {"F3", t.receivePayment(), rights.mayCollect},
      {"F4", t.payOut(), rights.mayPayOut},
      {"Esc", t.backOrClose(), true},
      {shortcutLabel("+") + " / " + shortcutLabel(minus), t.textBigger() + " / " + t.textSmaller(), true},
      {shortcutLabel("0"), t.textNormal(), true},
      {"F1", t.thisList(), true},
  };
  int row = 0;
  for (const auto& entry : rows) {
    if (!entry.shown) continue;
    auto* key = new QLabel(qtext(entry.key));
    key->setTextFormat(Qt::PlainText);
    QFont bold = key->font();
    bold.setBold(true);
    key->setFont(bold);
    key->setObjectName("shortcut-key");
    auto* meaning = new QLabel(qtext(entry.meaning));
    meaning->setTextFormat(Qt::PlainText);
    meaning->setWordWrap(true);
    grid->addWidget(key, row, 0);
    grid->addWidget(meaning, row, 1);
    ++row;
  }
  column->addLayout(grid);
  auto* buttons = new QDialogButtonBox;
  auto* close = buttons->addButton(qtext(t.close()), QDialogButtonBox::RejectRole);
  close->setObjectName("shortcuts-close");
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  column->addWidget(buttons);
  dialog->open();
  return dialog;
}

}  // namespace tamvio::features
