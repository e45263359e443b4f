#pragma once
// Pictures the user picks for the business profile (logo, signature). They
// are stored as Base64 text of a PNG or JPEG of at most 80 KB, so that they
// sync with the profile like any other field. Every decode runs under an
// allocation limit, and bytes that do not decode are no picture.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

namespace tamvio::core {

inline constexpr std::size_t maxPictureBytes = 81920;

// The picture file's bytes shrunk until they fit in `maxPictureBytes`, as
// Base64 text: PNG first, else JPEG on white, at 400, 300, 200 and then 100
// pixels on the longer side. Nothing when the bytes do not decode or even the
// smallest picture does not fit.
std::optional<std::string> shrinkPicture(std::string_view bytes);

// A stored picture (Base64 text, possibly from another device) decoded for
// showing or printing. Nothing for text far beyond the stored size, text that
// is not Base64, or bytes that do not decode.
std::optional<QImage> storedPicture(std::string_view base64);

}  // namespace tamvio::core
