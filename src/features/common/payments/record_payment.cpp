#include "features/common/payments/record_payment.h"

namespace tamvio::features::payments {

QCoro::Task<std::optional<std::string>> recordPayment(QWidget*, app::PageContext&, bool, PaymentFor) {
  co_return std::nullopt;
}

}  // namespace tamvio::features::payments
