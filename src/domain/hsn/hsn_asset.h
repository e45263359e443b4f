#pragma once
// Reading the HSN and SAC list shipped with the application: a gzip file of
// UTF-8 text in the form HsnIndex::fromTsv reads. The caller names the file;
// the index is built once per run.
#include <filesystem>
#include <string>
#include <string_view>

#include "domain/hsn/hsn_index.h"

namespace tamvio::domain::hsn {

struct HsnAsset {
  // Far above the real list (about 1.4 MB), so a damaged file cannot make
  // the reader take unbounded memory.
  static constexpr std::size_t maxTextBytes = 64 * 1024 * 1024;

  // The index of the gzip file at the path. Throws core::FormatError when
  // the file cannot be read, is not gzip, or is not UTF-8 text.
  static HsnIndex read(const std::filesystem::path& path);
  // The text inside gzip bytes; core::FormatError as above.
  static std::string unzip(std::string_view gzipBytes);
};

}  // namespace tamvio::domain::hsn
