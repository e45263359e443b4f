#pragma once
// Pages of printed documents for review: each sample of one table made into
// a PDF and each of its pages rendered at 72 dpi (a pixel a point).
#include <filesystem>

namespace tamvio::shots {

// Writes <folder>/<sample>.pdf and <sample>-<page>.png for every sample
// that can be made, after emptying the folder; names the ones that cannot
// on the error stream. The number of pages written, or -1 when a PDF or a
// picture could not be written. Nothing without pdftoppm (poppler-utils).
int writePrintShots(const std::filesystem::path& folder);

}  // namespace tamvio::shots
