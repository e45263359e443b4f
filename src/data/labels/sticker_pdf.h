#pragma once
// Price stickers and designed barcode labels laid out as a PDF, on a roll
// one or two labels across or on A4 sheets of labels. Fixed texts are
// English; item names, headings and lines print in their own script. The
// builder keeps nothing: every call makes a new document from its arguments.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/labels/sticker.h"
#include "data/labels/sticker_layout.h"
#include "print/document.h"

namespace tamvio::data::labels {

struct StickerOptions {
  std::optional<std::string> shop = {};  // printed atop price stickers at least 24 mm tall
  // The position of the first label on the first sheet, from 1, so that a
  // sheet with labels already used is filled from there; kept within the
  // sheet. A roll ignores it.
  int start = 1;
};

struct StickerPdf {
  // The PDF's bytes: pages of the layout's page format without margins (A4
  // for a sheet, one row of labels for a roll), the labels in order.
  // std::invalid_argument for no stickers; print::BarcodeError for a code
  // neither EAN-13 nor Code 128 can carry.
  static std::string build(const ::tamvio::print::Fonts& fonts, const std::vector<Sticker>& stickers, BarcodeSize size,
                           const StickerLayout& layout, const StickerOptions& options = {});

  // The positions (from 0) in `stickers` of those whose barcode would have
  // bars narrower than two dots of a 203 dpi label printer, which scanners
  // fail to read: a caller warns before printing and suggests a larger
  // barcode or label. print::BarcodeError as build.
  static std::vector<std::size_t> thinBars(const std::vector<Sticker>& stickers, BarcodeSize size,
                                           const StickerLayout& layout);
};

}  // namespace tamvio::data::labels
