#include "data/remote/answer_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace tamvio::data::remote {

namespace {

// Inflated a piece at a time, so that the cap is checked before memory is taken.
constexpr qint64 piece = qint64{64} << 10;
// zlib's window with 32 added: it tells a gzip stream from a zlib one by its header.
constexpr int eitherHeader = 15 + 32;

}  // namespace

struct AnswerInflater::Stream {
  z_stream z{};
  Stream() {
    if (inflateInit2(&z, eitherHeader) != Z_OK) throw std::runtime_error("zlib set-up failed");
  }
  ~Stream() { inflateEnd(&z); }
};

bool AnswerInflater::reads(std::string_view encoding) {
  std::string lower(encoding);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "gzip" || lower == "x-gzip" || lower == "deflate";
}

AnswerInflater::AnswerInflater() : stream_(std::make_unique<Stream>()) {}

AnswerInflater::~AnswerInflater() = default;

bool AnswerInflater::feed(const QByteArray& packed, QByteArray& out, qint64 limit) {
  if (packed.isEmpty()) return true;
  if (ended_) return false;
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  z.avail_in = static_cast<uInt>(packed.size());
  // On until the input is used up and zlib holds nothing back (a call that
  // filled its room may have more to give).
  bool filled = false;
  do {
    const qint64 room = std::min(piece, limit - out.size() + 1);
    if (room <= 0) return false;
    const qsizetype at = out.size();
    out.resize(at + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    filled = z.avail_out == 0;
    out.resize(at + room - z.avail_out);
    if (out.size() > limit) return false;
    if (rc == Z_STREAM_END) {
      ended_ = true;
      return z.avail_in == 0;
    }
    if (rc == Z_BUF_ERROR) return z.avail_in == 0;  // nothing more until more input comes
    if (rc != Z_OK) return false;
  } while (z.avail_in > 0 || filled);
  return true;
}

}  // namespace tamvio::data::remote
