#pragma once
// Where stock or documents count, as SQL: the place keys the reads take.
// "" = the main place (rows without a godown), "firm:" + id = that firm,
// "firm1:" + id = the business's first firm, which also owns rows without a
// firm, any other text = a godown.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tamvio::data::repositories {

// A place given where only a firm key with a well-formed firm id will do.
class NotAFirm : public std::invalid_argument {
public:
  explicit NotAFirm(const std::string& place) : std::invalid_argument("Not a firm: " + place) {}
};

// A row filter for one place: SQL of our own with at most one "?", and the
// value to bind to it (none for the main place).
struct PlaceCondition {
  std::string condition;
  std::optional<std::string> id{};

  friend bool operator==(const PlaceCondition&, const PlaceCondition&) = default;
};

// The filter of a place key; with an alias every column is prefixed by it.
PlaceCondition placeSql(std::string_view place, std::string_view alias = {});
// The SQL with every FROM or JOIN of invoices, ledger_entries,
// stock_movements, payments and expenses narrowed to the firm of the key;
// unchanged without a key. NotAFirm unless the key is a firm key whose id
// is a canonical lower-case UUID.
std::string scopedTo(std::string_view sql, const std::optional<std::string>& place);
// The same narrowed to the documents of any of the firm keys; unchanged
// for an empty list.
std::string scopedTo(std::string_view sql, const std::vector<std::string>& places);

}  // namespace tamvio::data::repositories
