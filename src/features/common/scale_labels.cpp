/*
 * Reads the label format from the preference text as a JSON object; a missing setting and one that
 * fails to parse both come back as none, so callers need not tell them apart.
 */
#include "features/common/scale_labels.h"

#include <exception>

#include "core/json_object.h"
#include "platform/preferences.h"

namespace tamvio::features::billpage {

std::optional<domain::barcode::ScaleFormat> scaleFormatOf(const platform::Preferences& preferences) {
  const auto stored = preferences.value("scale_labels");
  if (!stored) return std::nullopt;
  try {
    return domain::barcode::ScaleFormat::parse(core::jsonObjectText(*stored));
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged setting reads no labels
  }
}

}  // namespace tamvio::features::billpage
