/*
 * Turns a gzip file into an HsnIndex: `read` loads the bytes, `unzip` inflates them and checks the
 * encoding, and the index parses the text. A failure in loading, unpacking or the encoding check
 * throws core::FormatError, so no partly read list gets through.
 */
#include "domain/hsn/hsn_asset.h"

#include <unicode/utf8.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "core/domain_error.h"

namespace tamvio::domain::hsn {

namespace {

bool validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  // The 32-bit positions that the ICU macro works with are wide enough, since `unzip` passes at
  // most maxTextBytes (64 MiB).
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

std::string HsnAsset::unzip(std::string_view gzipBytes) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer, not a bare zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw core::FormatError("The HSN list cannot be unpacked");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipBytes.data()));
  stream.avail_in = static_cast<uInt>(gzipBytes.size());
  std::string text;
  char buffer[64 * 1024];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - stream.avail_out;
    // A stream cut short ends here too: without input inflate makes no progress, and its
    // Z_BUF_ERROR is neither accepted status. The size is tested before the append, so the text
    // never grows past the cap.
    if ((status != Z_OK && status != Z_STREAM_END) || (status == Z_OK && produced == 0 && stream.avail_in == 0) ||
        text.size() + produced > maxTextBytes) {
      inflateEnd(&stream);
      throw core::FormatError("The HSN list is damaged");
    }
    text.append(buffer, produced);
  }
  inflateEnd(&stream);
  if (!validUtf8(text)) throw core::FormatError("The HSN list is not UTF-8 text");
  return text;
}

HsnIndex HsnAsset::read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw core::FormatError("The HSN list cannot be opened: " + path.string());
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw core::FormatError("The HSN list cannot be read: " + path.string());
  return HsnIndex::fromTsv(unzip(bytes));
}

}  // namespace tamvio::domain::hsn
