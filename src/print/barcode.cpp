/*
 * Turns a code into bar rectangles with zint and wraps them as a block that the page layout can
 * place. barcode() checks and encodes the code, and barcodeBlock() puts the result in a node. At
 * layout the node divides its height between the bars and an optional line of text, then hands
 * both to a frame that paints them. Node and frames share one unchanging copy of the shapes, so
 * repeated layouts do not copy the rectangles.
 */
#include "print/barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>
#include <new>

#include "print/layout_internal.h"

namespace tamvio::print {

namespace internal {
namespace {

class BarcodeFrame final : public Frame {
public:
  struct Placement {
    double x = 0, y = 0, width = 0, height = 0;
  };

  BarcodeFrame(double width, double height, std::shared_ptr<const Shapes> bars, Placement at, FramePtr text)
      : Frame(width, height), bars_(std::move(bars)), at_(at), text_(std::move(text)) {}

  void paint(cairo_t* cr, double x, double y) const override {
    // Bars without height are skipped, and the checks on the shapes keep the scale below from
    // dividing by zero.
    if (at_.height > 0 && bars_->width > 0 && bars_->height > 0) {
      cairo_save(cr);
      cairo_translate(cr, x + at_.x, y + at_.y);
      // Width and height scale separately, so the bars fill their placement whatever proportions
      // zint gave them.
      cairo_scale(cr, at_.width / bars_->width, at_.height / bars_->height);
      setColour(cr, bars_->colour);
      for (const Rect& r : bars_->rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    // Painted after the restore, so the bars' scale does not distort the text.
    if (text_) text_->paint(cr, x + at_.x, y + at_.y + at_.height);
  }

private:
  std::shared_ptr<const Shapes> bars_;
  Placement at_;  // of the bars; the code's line lies right under them
  FramePtr text_;
};

class BarcodeNode final : public Node {
public:
  BarcodeNode(const Barcode& barcode, const BarcodeLook& look)
      : bars_(std::make_shared<const Shapes>(barcode.bars)),
        width_(std::max(0.0, look.width)),
        maxHeight_(std::max(0.0, look.maxHeight)) {
    if (look.text) code_ = print::text(barcode.code, *look.text, {.align = Align::centre, .fit = Fit::shrink});
  }

  // Both values are the wished width, yet layout() still narrows the bars when given less.
  Extent extent(LayoutContext&) const override { return {width_, width_}; }

  // The frame takes the whole space offered, with bars and text centred in it. For example, a look
  // of 80 by 40 in a space of 100 by 50 with text 10 high puts the bars at x 10, y 5, sized 80 by
  // 30, and the text at y 35. Without a height the room is 0, so neither bars nor text appear.
  FramePtr layout(LayoutContext& context, double width, std::optional<double> height) const override {
    const double given = std::max(0.0, height.value_or(0));
    const double w = std::min(width_, std::max(0.0, width));
    const double room = std::min(given, maxHeight_);
    FramePtr text;
    double textHeight = 0;
    if (code_ && w > 0) {
      text = context.layout(*code_, w);
      textHeight = text->height;
      // Without room for bars above it the code alone would be no barcode.
      if (textHeight >= room) {
        text = nullptr;
        textHeight = 0;
      }
    }
    const BarcodeFrame::Placement at{(width - w) / 2, (given - room) / 2, w, room - textHeight};
    return std::make_shared<BarcodeFrame>(width, given, bars_, at, std::move(text));
  }

private:
  std::shared_ptr<const Shapes> bars_;
  double width_, maxHeight_;
  std::optional<Block> code_;
};

}  // namespace
}  // namespace internal

Barcode barcode(Symbology symbology, std::string_view code) {
  const bool ean = symbology == Symbology::ean13;
  // zint's EAN symbology also takes EAN-8, short codes and add-ons.
  if (ean && (code.size() != 13 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })))
    throw BarcodeError("EAN-13: the code is not 13 digits");
  // zint reads a length of 0 as a request to look for a terminating null, which a string_view need
  // not have.
  if (code.empty()) throw BarcodeError("Code 128: the code is empty");
  // The deleter frees the symbol on every way out, including the throws below.
  const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
  if (!symbol) throw std::bad_alloc();
  // This EAN variant verifies the thirteenth digit as the check digit, so a wrong one ends in
  // BarcodeError.
  symbol->symbology = ean ? BARCODE_EANX_CHK : BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  // zint draws no text of its own; the node adds the line when the look asks for it.
  symbol->show_hrt = 0;
  symbol->guard_descent = 0;
  symbol->output_options |= BARCODE_NO_QUIET_ZONES;
  const char* name = ean ? "EAN-13: " : "Code 128: ";
  // Results below ZINT_ERROR are warnings and are let through.
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(code.data()),
                      static_cast<int>(code.size())) >= ZINT_ERROR)
    throw BarcodeError(name + std::string(symbol->errtxt));
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || symbol->vector == nullptr)
    throw BarcodeError(name + std::string(symbol->errtxt));
  Barcode result{.symbology = symbology,
                 .code = std::string(code),
                 .bars = {.width = symbol->vector->width, .height = symbol->vector->height, .rects = {}},
                 .modules = symbol->width};
  // The list belongs to the symbol and is freed with it, so each rectangle is copied out.
  for (const zint_vector_rect* rect = symbol->vector->rectangles; rect != nullptr; rect = rect->next)
    result.bars.rects.push_back({rect->x, rect->y, rect->width, rect->height});
  return result;
}

Block barcodeBlock(const Barcode& barcode, const BarcodeLook& look) {
  return Block(std::make_shared<internal::BarcodeNode>(barcode, look));
}

}  // namespace tamvio::print
