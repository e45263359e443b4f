#include "domain/printing/print_money.h"

#include "core/money.h"

namespace tamvio::domain::printing {

namespace {

// The magnitude of INT64_MIN does not fit an int64_t; it does fit uint64_t.
std::uint64_t magnitudeOf(std::int64_t paise) {
  return paise < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
}

std::string unsignedPlain(std::uint64_t magnitude, const PrintMoney& money) {
  // Adding 50 cannot wrap: the magnitude is at most 2^63.
  const std::uint64_t rupees = money.decimals ? magnitude / 100 : (magnitude + 50) / 100;
  std::string text = money.grouping ? core::groupIndian(rupees) : std::to_string(rupees);
  if (money.decimals) {
    const std::uint64_t paise = magnitude % 100;
    text += '.';
    text += char('0' + paise / 10);
    text += char('0' + paise % 10);
  }
  return text;
}

}  // namespace

std::string PrintMoney::plain(std::int64_t paise) const {
  const std::string text = unsignedPlain(magnitudeOf(paise), *this);
  return paise < 0 ? "-" + text : text;
}

std::string PrintMoney::operator()(std::int64_t paise) const {
  const std::string text = symbol + unsignedPlain(magnitudeOf(paise), *this);
  return paise < 0 ? "-" + text : text;
}

}  // namespace tamvio::domain::printing
