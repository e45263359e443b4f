#pragma once
// A moment as the shop's clock reads it. The business keeps Indian Standard
// Time whatever zone the computer is set to, and the files it writes say so;
// a screen that showed the computer's zone would tell another time for the
// same moment. Every time a screen shows goes through here.
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <chrono>
#include <cstdint>

#include "core/business_date.h"
#include "core/moment.h"

namespace tamvio::ui {

inline QDateTime businessDateTime(std::int64_t millisSinceEpoch) {
  return QDateTime::fromMSecsSinceEpoch(millisSinceEpoch,
                                        QTimeZone(static_cast<int>(core::BusinessDate::istOffset.count())));
}

inline QDateTime businessDateTime(core::Moment moment) {
  return businessDateTime(
      static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count()));
}

}  // namespace tamvio::ui
