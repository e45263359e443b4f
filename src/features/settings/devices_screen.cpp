/*
 * Lists the devices of the open business as the server reports them and lets the user change their
 * billing flag or remove them. The answer view runs the loader and hands its result to draw(),
 * which makes a card for each device. Clicks on a card lead to update(), for a removal by way of
 * the question in remove(). The page keeps no list of its own: after an accepted change it asks
 * the server again and draws the new answer.
 */
#include "features/settings/devices_screen.h"

#include <stdexcept>

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/errors/error_hooks.h"
#include "app/providers/provider_graph.h"
#include "app/root/page_context.h"
#include "data/session/active_business.h"
#include "features/settings/admin_widgets.h"
#include "features/settings/admin_json.h"
#include "features/settings/server_answer_view.h"
#include "l10n/areas/settings.h"
#include "ui/app_bar.h"
#include "ui/busy_run.h"
#include "ui/buttons.h"
#include "ui/card.h"
#include "ui/icon_glyph.h"
#include "ui/message_bar.h"
#include "ui/page_column.h"
#include "ui/plain_label.h"
#include "ui/qt_text.h"
#include "ui/question.h"

namespace tamvio::features::settings {
namespace {

using ui::qtext;

}  // namespace

DevicesScreen::DevicesScreen(app::PageContext& context, AdminServer server, QWidget* parent)
    : QWidget(parent), context_(context), server_(std::move(server)) {
  setObjectName("devices-screen");
  new ui::MessageBarHost(this);
  const l10n::SettingsTexts& texts = context_.texts();
  QVBoxLayout* column = ui::pageColumn(this, 640, ui::appBar(qtext(texts.devices()), nullptr));
  body_ = new ServerAnswerView(
      "devices", context_.texts, false,
      [this]() -> QCoro::Task<Json> {
        // The business is looked up inside the loader, so a reload after a switch asks for the new
        // one.
        const auto business = context_.graph.activeBusiness();
        if (!business) throw std::runtime_error("No business is open.");
        auto asking = server_.devices(business->id, business->deviceId);
        // An answer without "devices" counts as an empty list.
        co_return (co_await std::move(asking)).value("devices", Json::array());
      },
      [this](QVBoxLayout* into, const Json& answer) { draw(into, answer); }, this);
  column->addWidget(body_);
  column->addStretch(1);
  // Another business, or this computer acting as another device: its list.
  businessListening_ = context_.graph.businessChanged.listen([this] { body_->reload(); });
  // The first load; it needs body_ in place, and later ones come from a change of business or an
  // accepted update.
  body_->reload();
}

void DevicesScreen::draw(QVBoxLayout* column, const Json& answer) {
  const l10n::SettingsTexts& texts = context_.texts();
  auto* hint = ui::plainLabel(texts.devicesHint(), {.style = "bodyMedium", .wraps = true});
  hint->setObjectName("devices-hint");
  column->addWidget(hint);
  const auto business = context_.graph.activeBusiness();
  const std::string mine = business ? business->deviceId : std::string();
  if (!answer.is_array()) return;
  for (const Json& device : answer) {
    if (!device.is_object()) continue;
    // Without a device id of our own no card is marked as this computer; otherwise an entry whose
    // id reads as empty would match it.
    column->addWidget(card(device, !mine.empty() && textOf(device, "id") == mine));
  }
}

// What a card offers depends on two flags. A revoked device gets only its mark, with no bin and no
// tick. This computer, if not revoked, has no bin and a disabled tick, so it can't remove itself
// or change its own billing here. Other devices get both controls.
QWidget* DevicesScreen::card(const Json& device, bool mine) {
  const l10n::SettingsTexts& texts = context_.texts();
  const std::string id = textOf(device, "id");
  const std::string name = textOf(device, "name");
  const std::string platform = textOf(device, "platform");
  const bool revoked = flagOf(device, "revoked");
  const QString prefix = qtext("device-" + id);
  auto* card = new ui::Card;
  card->setObjectName(prefix);
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  const bool phone = platform == "android" || platform == "ios";
  auto* icon = ui::iconLabel(phone ? "smartphone" : "computer", 28, "primary", card);
  icon->setObjectName(prefix + "-icon");
  icon->setProperty("glyphName", phone ? "smartphone" : "computer");
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  const std::string title = mine ? name + " · " + texts.thisDevice() : name;
  auto* heading = ui::plainLabel(title, {.style = "titleMedium", .wraps = true});
  heading->setObjectName(prefix + "-title");
  words->addWidget(heading);
  // A missing or malformed user list counts as nobody. Series code "B" with three users makes the
  // line from "INV-B" and 3.
  const std::size_t people = device.contains("users") && device["users"].is_array() ? device["users"].size() : 0;
  auto* line = ui::plainLabel(
      texts.billSeries("INV-" + textOf(device, "series_code")) + " · " + texts.peopleCount(static_cast<int>(people)),
      {.style = "bodyMedium", .wraps = true});
  line->setObjectName(prefix + "-line");
  words->addWidget(line);
  top->addLayout(words, 1);
  if (revoked) {
    top->addWidget(chipLabel(qtext(texts.removed()), prefix + "-removed"), 0, Qt::AlignTop);
  } else if (!mine) {
    QPushButton* bin = ui::iconButton("delete", nullptr);
    bin->setObjectName(prefix + "-remove");
    bin->setToolTip(qtext(texts.removeDevice()));
    bin->setAccessibleName(bin->toolTip());
    // The id and name are copied into the handler, as the answer they were read from need not
    // outlive the drawing.
    connect(bin, &QPushButton::clicked, this, [this, id, name] {
      app::detached(remove(id, name), ui::reportUnhandled);
    });
    top->addWidget(bin, 0, Qt::AlignTop);
  }
  card->content()->addLayout(top);
  if (!revoked) {
    // A single "&" in a check box's text would mark a shortcut key and vanish, so each one is
    // doubled.
    auto* canBill = new QCheckBox(qtext(texts.canBill()).replace("&", "&&"));
    canBill->setObjectName(prefix + "-can-bill");
    const bool canWrite = flagOf(device, "can_write");
    canBill->setChecked(canWrite);
    canBill->setEnabled(!mine);
    // The tick shows the server's flag: a click only asks for the change.
    connect(canBill, &QCheckBox::clicked, this, [this, canBill, id, canWrite] {
      canBill->setChecked(canWrite);
      // Asks for the opposite of the flag the card was drawn with: drawn ticked, a click sends
      // false. The tick itself moves only when the list is drawn again after the reload.
      app::detached(update(id, !canWrite, false), ui::reportUnhandled);
    });
    card->content()->addWidget(canBill);
  }
  return card;
}

// With canWrite none, no new billing flag is given, as for a removal. The arguments are taken by
// value because the card and its handlers may be gone before the server answers. Without an open
// business nothing is sent.
QCoro::Task<void> DevicesScreen::update(std::string deviceId, std::optional<bool> canWrite, bool revoke) {
  QPointer<DevicesScreen> self(this);
  const auto business = context_.graph.activeBusiness();
  if (!business) co_return;
  try {
    auto asking = server_.updateDevice(business->id, business->deviceId, deviceId, canWrite, revoke);
    co_await std::move(asking);
  } catch (...) {
    // The page may have been closed during the request, so the failure is shown only if it still
    // stands. The list is not reloaded then, and the cards stay as drawn.
    if (self) ui::showError(this, context_.texts(), std::current_exception());
    co_return;
  }
  if (self) body_->reload();
}

// The name serves only the question. After a yes, update() does the rest: it reports a failure or
// reloads the list.
QCoro::Task<void> DevicesScreen::remove(std::string deviceId, std::string name) {
  QPointer<DevicesScreen> self(this);
  const l10n::SettingsTexts& texts = context_.texts();
  auto asking =
      ui::ask(this, removal("remove-device-dialog", texts.removeDevice(), texts.removeDeviceConfirm(name), texts));
  const bool yes = co_await std::move(asking);
  // Tested before update() is called, since that reads members of a page which may have closed
  // while the question was open.
  if (!self || !yes) co_return;
  co_await update(std::move(deviceId), std::nullopt, true);
}

}  // namespace tamvio::features::settings
