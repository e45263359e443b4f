/*
 * Turns Base64 text into a PNG picture: line breaks and spaces go first, then one block decode,
 * then the bytes that stood for padding are cut off.
 */
#include "data/bill_pdf/stored_picture.h"

#include <openssl/evp.h>

#include <algorithm>
#include <string>

#include "print/print_error.h"

namespace tamvio::data::bill_pdf {

namespace layout = tamvio::print;

layout::Picture storedPng(std::string_view base64) {
  std::string text(base64);
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
  if (text.empty() || text.size() % 4 != 0) throw layout::PictureError("the stored picture is not Base64");
  std::string bytes(text.size() / 4 * 3, '\0');
  const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (decoded < 0) throw layout::PictureError("the stored picture is not Base64");
  // The block decoder counts the padding as zero bytes.
  std::size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  // "QQ==" decodes to 3 bytes with a padding of 2, so 1 byte is kept; left in, the extra zeros
  // would trail the picture's data.
  bytes.resize(static_cast<std::size_t>(decoded) - padding);
  return layout::Picture::png(bytes);
}

}  // namespace tamvio::data::bill_pdf
