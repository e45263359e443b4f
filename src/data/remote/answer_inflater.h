#pragma once
// A compressed answer inflated as it arrives, never past a cap: Qt's own
// decompression hands over whatever a small body inflates to before anyone
// can look, so the client asks for compression itself and inflates here.
#include <QByteArray>
#include <memory>
#include <string_view>

namespace tamvio::data::remote {

class AnswerInflater {
public:
  // Whether a Content-Encoding value is one this class reads (gzip or deflate).
  static bool reads(std::string_view encoding);

  AnswerInflater();
  ~AnswerInflater();
  AnswerInflater(const AnswerInflater&) = delete;
  AnswerInflater& operator=(const AnswerInflater&) = delete;

  // Appends what `packed` inflates to onto `out`. False when the stream is
  // broken, goes on after its end, or `out` would grow past `limit`.
  bool feed(const QByteArray& packed, QByteArray& out, qint64 limit);
  // Whether the stream has reached its end (else the body was cut off).
  bool ended() const { return ended_; }

private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  bool ended_ = false;
};

}  // namespace tamvio::data::remote
