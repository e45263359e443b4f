#pragma once
// The lower blocks of the product page: list rows, the serial numbers, the
// purchase lots, and the dialogs of the reservations and of one serial
// number's movements.
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include "data/local/tables/items_table.h"
#include "data/repositories/batch_serial.h"
#include "data/repositories/counter_closing.h"
#include "data/repositories/order_reads.h"

class QWidget;

namespace tamvio::app {
struct PageContext;
}
namespace tamvio::l10n {
class ItemsTexts;
}

namespace tamvio::features::items {

// The non-empty parts joined by " · ".
std::string joinParts(const std::vector<std::string>& parts);

// An icon (in the tone, none: plain), a title, a subtitle and an end text;
// with an action it is a Tab stop that runs it on a click, Space or Enter.
QWidget* listRow(const QString& icon, const char* tone, const std::string& title, const std::string& subtitle,
                 const std::string& end, const QString& name, std::function<void()> open);
// Sets the texts of a row made by listRow in place (its subtitle and end
// text where it was made with them).
void setListRow(QWidget* row, const std::string& title, const std::string& subtitle, const std::string& end);

// The reservations as they are now; a row opens its document.
QCoro::Task<void> reservationsDialog(QWidget* screen, app::PageContext& context, data::local::Item item,
                                     std::vector<data::repositories::Reservation> reservations);
// The movements of exactly that number, live while open; a row with a document opens it.
QCoro::Task<void> serialMovesDialog(QWidget* screen, app::PageContext& context, std::string itemId, std::string serial);

}  // namespace tamvio::features::items
