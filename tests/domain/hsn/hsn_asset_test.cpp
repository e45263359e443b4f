/*
 * Packs small texts as gzip and checks that HsnAsset::read turns a whole file into a searchable
 * HsnIndex, while a missing, plain or cut file ends in core::FormatError. The bytes are built in
 * memory, put on disk by the fixture and removed after each test. HsnAsset::unzip is also called
 * directly on bytes, for the text that is not UTF-8 and for the empty text.
 */
#include "domain/hsn/hsn_asset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "core/domain_error.h"

namespace tamvio::domain::hsn {
namespace {

std::string gzipped(std::string_view text) {
  z_stream stream{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own wrapper.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, uLong(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = uInt(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

class HsnAssetFile : public ::testing::Test {
protected:
  void TearDown() override { std::filesystem::remove(path); }
  void write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("hsn_asset_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                      "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".gz");
};

TEST_F(HsnAssetFile, ReadsTheIndexOfAGzipFile) {
  write(gzipped("G\t1006\tRICE\nS\t9987\tRepair services\n"));
  const HsnIndex index = HsnAsset::read(path);
  ASSERT_EQ(index.codes().size(), 2u);
  EXPECT_EQ(index.search("chawal", 3)[0].code.code, "1006");
  EXPECT_EQ(index.search("repair", 3, {}, true)[0].code.code, "9987");
}

TEST_F(HsnAssetFile, DamagedOrMissingFilesAreFormatErrors) {
  EXPECT_THROW(HsnAsset::read(path), core::FormatError);  // not there
  write("G\t1006\tRICE\n");
  EXPECT_THROW(HsnAsset::read(path), core::FormatError);  // not gzip
  const std::string whole = gzipped("G\t1006\tRICE\n");
  // The gzip trailer is 8 bytes, checksum then length, so dropping 6 leaves the compressed data
  // whole and breaks just the trailer.
  write(whole.substr(0, whole.size() - 6));
  EXPECT_THROW(HsnAsset::read(path), core::FormatError);  // cut short
  EXPECT_THROW(HsnAsset::unzip(gzipped("G\t1006\t\xFF\xFE\n")), core::FormatError);  // not UTF-8
  EXPECT_EQ(HsnAsset::unzip(gzipped("")), "");
}

}  // namespace
}  // namespace tamvio::domain::hsn
