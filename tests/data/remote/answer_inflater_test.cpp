// A compressed answer inflated piece by piece as the network hands it over:
// whole bodies in any slicing, the cap to the byte, and broken streams.
#include "data/remote/answer_inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace tamvio::data::remote {
namespace {

// The bytes packed with zlib in the given header form (15 + 16: gzip; 15: zlib).
QByteArray packed(const QByteArray& plain, int window) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY);
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(plain.size()))) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

struct Fed {
  bool accepted = true;
  bool ended = false;
  QByteArray out;
};

Fed feedInSlices(const QByteArray& stream, qsizetype slice, qint64 limit) {
  AnswerInflater inflater;
  Fed fed;
  for (qsizetype at = 0; at < stream.size() && fed.accepted; at += slice)
    fed.accepted = inflater.feed(stream.mid(at, slice), fed.out, limit);
  fed.ended = inflater.ended();
  return fed;
}

TEST(AnswerInflater, ReadsWholeBodiesInAnySlicingAndStopsAtTheCap) {
  // Text that packs well and inflates past several of the inflater's pieces.
  QByteArray plain;
  for (int i = 0; plain.size() < (300 << 10); ++i) plain += "{\"n\":" + QByteArray::number(i) + "},";
  const QByteArray gzip = packed(plain, 15 + 16);
  const QByteArray zlib = packed(plain, 15);
  const QByteArray exactPieces(qsizetype{128} << 10, 'x');  // inflates to a whole number of pieces
  struct Row {
    const char* label;
    QByteArray stream;
    qsizetype slice;
    qint64 limit;
    bool accepted;
    bool ended;
    QByteArray expected = {};  // when accepted and ended: the plain text
  };
  const std::vector<Row> rows = {
      {"gzip whole", gzip, gzip.size(), plain.size(), true, true, plain},
      {"gzip a byte at a time", gzip, 1, plain.size(), true, true, plain},
      {"zlib in odd slices", zlib, 777, plain.size(), true, true, plain},
      {"output that fills its room exactly", packed(exactPieces, 15 + 16), 1 << 20, exactPieces.size(), true, true,
       exactPieces},
      {"one byte over the cap", gzip, 4096, plain.size() - 1, false, false},
      {"cut off before its end", gzip.left(gzip.size() / 2), 4096, plain.size(), true, false},
      {"bytes after its end", gzip + "junk", gzip.size() + 4, plain.size(), false, true},
      {"not compressed at all", plain.left(1000), 1000, plain.size(), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Fed fed = feedInSlices(row.stream, row.slice, row.limit);
    EXPECT_EQ(fed.accepted, row.accepted);
    EXPECT_EQ(fed.ended, row.ended);
    EXPECT_LE(fed.out.size(), row.limit + 1);
    if (row.accepted && row.ended) EXPECT_EQ(fed.out, row.expected);
  }
}

TEST(AnswerInflater, ReadsTheEncodingsItAsksFor) {
  for (const char* encoding : {"gzip", "GZIP", "x-gzip", "deflate"}) EXPECT_TRUE(AnswerInflater::reads(encoding)) << encoding;
  for (const char* encoding : {"", "identity", "br", "zstd", "gzip, br"}) EXPECT_FALSE(AnswerInflater::reads(encoding)) << encoding;
}

}  // namespace
}  // namespace tamvio::data::remote
