#include "core/upi_link.h"

#include <gtest/gtest.h>

namespace tamvio::core {
namespace {

TEST(UpiPayLink, ParametersInOrderAndFormEncoded) {
  EXPECT_EQ(upiPayLink(12345, "Sharma General Store", "sharma.store@okbank", "Bill INV-12"),
            "upi://pay?pa=sharma.store%40okbank&pn=Sharma+General+Store&am=123.45&cu=INR&tn=Bill+INV-12");
  EXPECT_EQ(upiPayLink(5, "A", "a@b"), "upi://pay?pa=a%40b&pn=A&am=0.05&cu=INR");
  EXPECT_EQ(upiPayLink(100000, "A", "a@b"), "upi://pay?pa=a%40b&pn=A&am=1000.00&cu=INR");
}

TEST(UpiPayLink, EncodesEveryOtherByteOfUtf8AndWritesEmptyValuesAsTheKey) {
  EXPECT_EQ(upiPayLink(100, "राम & Co.~", "r@x"), "upi://pay?pa=r%40x&pn=%E0%A4%B0%E0%A4%BE%E0%A4%AE+%26+Co.~&am=1.00&cu=INR");
  EXPECT_EQ(upiPayLink(100, "", "r@x", ""), "upi://pay?pa=r%40x&pn&am=1.00&cu=INR&tn");
}

TEST(UpiPayLink, NoLinkWithoutAUpiIdOrAnAmount) {
  EXPECT_FALSE(upiPayLink(0, "A", "a@b"));
  EXPECT_FALSE(upiPayLink(-100, "A", "a@b"));
  EXPECT_FALSE(upiPayLink(100, "A", std::nullopt));
  EXPECT_FALSE(upiPayLink(100, "A", ""));
}

}  // namespace
}  // namespace tamvio::core
