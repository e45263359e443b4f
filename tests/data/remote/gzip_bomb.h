#pragma once
// A gzip stream that inflates far beyond what it weighs on the wire, made
// piece by piece as it is sent: for the client's tests and its bench.
#include <QByteArray>
#include <zlib.h>

namespace tamvio::data::remote::testing {

// "{" and then spaces without end: never an answer, only a load.
inline QByteArray spaces(qint64 size) { return QByteArray(size, ' '); }

// A gzip stream of "{" and then spaces, a GiB unless told, made as it is
// sent: a thousandth of that on the wire.
class GzipBomb {
public:
  explicit GzipBomb(qint64 inflated = qint64{1} << 30) : inflated_(inflated) {
    deflateInit2(&stream_, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  }
  ~GzipBomb() { deflateEnd(&stream_); }
  GzipBomb(const GzipBomb&) = delete;
  GzipBomb& operator=(const GzipBomb&) = delete;

  // The next piece of the stream; empty once it is all sent.
  QByteArray next() {
    QByteArray output;
    while (output.isEmpty() && !done_) output = step();
    return output;
  }

  static constexpr qint64 piece = qint64{1} << 20;

private:
  // Deflates one more piece of input; zlib may keep all of its output back.
  QByteArray step() {
    QByteArray input = fed_ == 0 ? "{" + spaces(piece - 1) : spaces(piece);
    fed_ += input.size();
    const bool last = fed_ >= inflated_;
    stream_.next_in = reinterpret_cast<Bytef*>(input.data());
    stream_.avail_in = static_cast<uInt>(input.size());
    QByteArray output;
    int result = Z_OK;
    do {
      char buffer[64 << 10];
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = sizeof buffer;
      result = deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
      output.append(buffer, static_cast<qsizetype>(sizeof buffer - stream_.avail_out));
    } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
    done_ = last;
    return output;
  }

  z_stream stream_{};
  qint64 inflated_;
  qint64 fed_ = 0;
  bool done_ = false;
};

}  // namespace tamvio::data::remote::testing
