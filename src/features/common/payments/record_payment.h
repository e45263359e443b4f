#pragma once
// Takes money in (from a customer) or pays it out (to a supplier). Without a
// party it first asks for one; then the payment dialog for that party (and the
// bill, when given) and, on confirming, the repository's receive-payment or
// pay-out. Failures are shown on the screen; closing a dialog cancels quietly.
#include <optional>
#include <string>

#include <QCoro/QCoroTask>

class QWidget;

namespace tamvio::app {
struct PageContext;
}

namespace tamvio::features::payments {

struct PaymentFor {
  std::optional<std::string> partyId;
  std::optional<std::string> forBill;
};

// The id of the saved payment; none when nothing was saved.
QCoro::Task<std::optional<std::string>> recordPayment(QWidget* screen, app::PageContext& context, bool incoming,
                                                      PaymentFor what = {});

}  // namespace tamvio::features::payments
