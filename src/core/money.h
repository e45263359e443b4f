#pragma once
// An amount of money as a whole number of paise (100 paise = 1 rupee).
// Amounts are stored and computed as integers only; this type exists to do
// arithmetic on them and to write and read rupee texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvio::core {

class Money {
public:
  constexpr explicit Money(std::int64_t paise) : paise_(paise) {}

  constexpr std::int64_t paise() const { return paise_; }

  // Sums and differences stay exact; IntegerOverflow outside the safe range.
  Money operator+(Money other) const;
  Money operator-(Money other) const;
  friend constexpr bool operator==(Money, Money) = default;

  // The rupee text in the Indian pattern: "₹1,23,456.78", "-₹50.50".
  // With `compact`, whole rupees drop the paise: "₹1,500" (but "₹1,500.50").
  std::string format(bool compact = false) const;
  std::string toString() const { return format(); }

  // The paise of a typed amount ("1,250.5", " ₹ 99 "), or nothing when the text
  // is not an amount. Never negative: no sign is accepted. At most twelve
  // whole-rupee digits and two decimals.
  static std::optional<std::int64_t> parsePaise(std::string_view text);

private:
  std::int64_t paise_;
};

// Whole-number digits with Indian grouping: the last three digits form one
// group and every two before them another (1,23,45,678).
std::string groupIndian(std::uint64_t whole);

}  // namespace tamvio::core
