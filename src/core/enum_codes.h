#pragma once
// The stored code texts of an enumeration, one per value in declaration order,
// with the lookups both ways. Enumerations that are stored declare one table
// of these beside themselves; the codes are then a stored format.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tamvio::core {

template <typename E, std::size_t N>
class EnumCodes {
public:
  constexpr explicit EnumCodes(std::array<std::string_view, N> codes) : codes_(codes) {}

  constexpr std::string_view code(E value) const { return codes_[static_cast<std::size_t>(value)]; }

  // The value whose code equals the text exactly (case counts), if any.
  constexpr std::optional<E> find(std::string_view code) const {
    for (std::size_t i = 0; i < N; ++i) {
      if (codes_[i] == code) return static_cast<E>(i);
    }
    return std::nullopt;
  }

  constexpr E findOr(std::string_view code, E fallback) const { return find(code).value_or(fallback); }

  constexpr const std::array<std::string_view, N>& codes() const { return codes_; }

private:
  std::array<std::string_view, N> codes_;
};

}  // namespace tamvio::core
