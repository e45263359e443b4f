// Pictures and vector shapes.
#include "print/picture.h"

#include <algorithm>
#include <cstring>

#include "print/block.h"
#include "print/layout_internal.h"
#include "print/print_error.h"

namespace tamvio::print {

namespace internal {

// Gives up the surface when the last picture, node or frame that shares the data is gone.
PictureData::~PictureData() {
  if (surface) cairo_surface_destroy(surface);
}

namespace {

// The position in the bytes that `readPng` moves on from call to call; `at` never passes the end.
struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};

// Called by cairo for each run of bytes it wants. It gives the full length or an error, so a file
// cut short fails to decode. The test subtracts from the size, which cannot overflow as `at` plus
// `length` might.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // The cast matters where char is signed: byte 0x80 would otherwise fill the upper bits with
  // ones. The bytes 00 00 02 80 give 640.
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Sides below 1 are refused first, so the division is never by zero. At the limit, 8192 by 2048
// passes and 8193 by 2048 does not.
void checkSize(long long width, long long height) {
  if (width <= 0 || height <= 0) throw PictureError("the picture has no pixels");
  // Divided, not multiplied: two 32-bit sides from a header overflow a product.
  if (width > maxPicturePixels / height) throw PictureError("the picture is too large to print");
}

class PictureFrame final : public Frame {
public:
  PictureFrame(double width, double height, std::shared_ptr<const PictureData> data)
      : Frame(width, height), data_(std::move(data)) {}

  void paint(cairo_t* cr, double x, double y) const override {
    // The smaller ratio fits the whole picture without distortion, centred in the frame. A picture
    // of 200 by 100 in a frame of 100 by 80 has scale 0.5, is drawn 100 by 50 and starts 15 below
    // the frame's top.
    double scale = std::min(width / data_->width, height / data_->height);
    // Scaling by 0 would put the cairo context into an error state and stop all later drawing.
    // Written this way, the test also catches a NaN.
    if (!(scale > 0)) return;
    double w = data_->width * scale, h = data_->height * scale;
    cairo_save(cr);
    cairo_translate(cr, x + (width - w) / 2, y + (height - h) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, data_->surface, 0, 0);
    // The filter belongs to the pattern that the line before has just made, so it must be set
    // after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }

private:
  std::shared_ptr<const PictureData> data_;
};

class PictureNode final : public Node {
public:
  PictureNode(std::shared_ptr<const PictureData> data, double height)
      : data_(std::move(data)), height_(std::max(0.0, height)) {}

  Extent extent(LayoutContext&) const override {
    // Starts with a double, so the ratio is not cut to an integer: 300 by 100 pixels at height 40
    // are 120 wide. Both widths are equal because a picture has no place to break.
    double w = height_ * data_->width / data_->height;
    return {w, w};
  }
  FramePtr layout(LayoutContext&, double width, std::optional<double> height) const override {
    // A narrower width keeps the frame's height; `paint` then shrinks the picture inside it.
    return std::make_shared<PictureFrame>(width, height.value_or(height_), data_);
  }

private:
  std::shared_ptr<const PictureData> data_;
  double height_;
};

// The drawn size is kept apart from the frame's size: a larger frame leaves blank space on both
// sides and below, and does not stretch the shapes.
class ShapesFrame final : public Frame {
public:
  ShapesFrame(double width, double height, std::shared_ptr<const Shapes> shapes, double drawnWidth,
              double drawnHeight)
      : Frame(width, height), shapes_(std::move(shapes)), drawnWidth_(drawnWidth), drawnHeight_(drawnHeight) {}

  void paint(cairo_t* cr, double x, double y) const override {
    // The scale divides by these sizes.
    if (!(shapes_->width > 0 && shapes_->height > 0)) return;
    cairo_save(cr);
    cairo_translate(cr, x + (width - drawnWidth_) / 2, y);
    cairo_scale(cr, drawnWidth_ / shapes_->width, drawnHeight_ / shapes_->height);
    setColour(cr, shapes_->colour);
    // The rectangles are in the shapes' own units, which the scale turns into points. They are
    // filled as one path, so a translucent colour does not darken where they overlap.
    for (const Rect& r : shapes_->rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
  }

private:
  std::shared_ptr<const Shapes> shapes_;
  double drawnWidth_, drawnHeight_;
};

class ShapesNode final : public Node {
public:
  ShapesNode(Shapes shapes, double width, double height)
      : shapes_(std::make_shared<const Shapes>(std::move(shapes))), width_(std::max(0.0, width)),
        height_(std::max(0.0, height)) {}

  Extent extent(LayoutContext&) const override { return {width_, width_}; }
  FramePtr layout(LayoutContext&, double width, std::optional<double> height) const override {
    // Narrower room shrinks both ways alike: a QR code stays square.
    double scale = width_ > width ? width / width_ : 1;
    // Shapes of 80 by 80 in a width of 60 have scale 0.75 and become 60 by 60. A given height
    // changes only the frame.
    double w = width_ * scale, h = height_ * scale;
    return std::make_shared<ShapesFrame>(width, height.value_or(h), shapes_, w, h);
  }

private:
  std::shared_ptr<const Shapes> shapes_;
  double width_, height_;
};

}  // namespace
}  // namespace internal

Picture::Picture(std::shared_ptr<const internal::PictureData> data) : data_(std::move(data)) {}

Picture Picture::png(std::string_view bytes) {
  // The size comes from the header, before anything is allocated for it.
  static constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
  // The 24 bytes reach to the end of the height field, so both reads below stay inside the data.
  if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR")
    throw PictureError("the bytes are not a PNG picture");
  internal::checkSize(internal::bigEndian32(bytes, 16), internal::bigEndian32(bytes, 20));
  internal::PngReader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(internal::readPng, &reader);
  auto data = std::make_shared<internal::PictureData>();
  // Handed over before the status check, so that the surface is released when the check throws.
  data->surface = surface;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) throw PictureError("the PNG picture does not decode");
  data->width = cairo_image_surface_get_width(surface);
  data->height = cairo_image_surface_get_height(surface);
  // Checks the decoded size too, as later code divides by these sides.
  internal::checkSize(data->width, data->height);
  return Picture(std::move(data));
}

Picture Picture::rgba(int width, int height, std::string_view pixels) {
  internal::checkSize(width, height);
  // Cannot overflow, since `checkSize` has already limited the product.
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw PictureError("the pixels do not match the picture's size");
  auto data = std::make_shared<internal::PictureData>();
  data->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(data->surface) != CAIRO_STATUS_SUCCESS) throw PictureError("no memory for the picture");
  data->width = width;
  data->height = height;
  // cairo must finish pending drawing before its memory is written directly, and must be told
  // afterwards through `cairo_surface_mark_dirty`.
  cairo_surface_flush(data->surface);
  unsigned char* out = cairo_image_surface_get_data(data->surface);
  int stride = cairo_image_surface_get_stride(data->surface);
  const auto* in = reinterpret_cast<const unsigned char*>(pixels.data());
  for (int y = 0; y < height; ++y) {
    // Lines are found by the stride, which cairo chooses and which need not be the width times 4.
    auto* line = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x, in += 4) {
      // cairo keeps premultiplied alpha in native-endian 32-bit words.
      std::uint32_t a = in[3];
      // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 101, where plain division
      // gives 100. Alpha 255 leaves a colour as it is and alpha 0 makes it 0.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      line[x] = (a << 24) | (pre(in[0]) << 16) | (pre(in[1]) << 8) | pre(in[2]);
    }
  }
  cairo_surface_mark_dirty(data->surface);
  return Picture(std::move(data));
}

int Picture::width() const { return data_->width; }
int Picture::height() const { return data_->height; }

Block picture(const Picture& picture, double height) {
  return Block(std::make_shared<internal::PictureNode>(picture.data(), height));
}

Block shapes(Shapes shapes, double width, double height) {
  return Block(std::make_shared<internal::ShapesNode>(std::move(shapes), width, height));
}

}  // namespace tamvio::print
