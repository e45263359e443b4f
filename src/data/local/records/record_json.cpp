#include "data/local/records/record_json.h"

#include "data/local/sql/column.h"

namespace tamvio::data::local::records {

// The stored tables print a moment in exactly this form; one formatter serves both.
std::string utcText(core::Moment moment) { return sql::plainText(moment); }

}  // namespace tamvio::data::local::records
