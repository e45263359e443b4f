#pragma once
// A decoded picture for printed documents (a logo, a signature). Decoding
// happens once, when the picture is made; copies share the pixels, and a
// document that shows one picture on many pages embeds it once.
#include <memory>
#include <string_view>

namespace tamvio::print {

namespace internal {
struct PictureData;
}

class Picture {
public:
  // PNG file bytes. PictureError when they are not a PNG or the picture is
  // larger than `maxPicturePixels`.
  static Picture png(std::string_view bytes);
  // Pixels as straight-alpha RGBA bytes, row after row (as the picture code
  // gives them after decoding a stored JPEG or PNG). PictureError when the
  // size is empty, too large, or disagrees with the bytes.
  static Picture rgba(int width, int height, std::string_view pixels);

  int width() const;
  int height() const;
  const std::shared_ptr<const internal::PictureData>& data() const { return data_; }

private:
  explicit Picture(std::shared_ptr<const internal::PictureData> data);
  std::shared_ptr<const internal::PictureData> data_;
};

// 16 megapixels: far beyond any logo, far below what would exhaust memory.
inline constexpr long long maxPicturePixels = 16LL * 1024 * 1024;

}  // namespace tamvio::print
