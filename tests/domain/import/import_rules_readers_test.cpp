/*
 * Pins how the text of an import cell becomes a typed value: paise, thousandths, basis points, yes
 * or no, a phone, a state code or an expiry date. The number, yes/no and expiry tests walk tables
 * that keep three outcomes apart: a value, std::nullopt for a blank cell, and core::FormatError
 * for text that cannot be read. Phones and state codes differ, since unusable text gives
 * std::nullopt there instead of an exception.
 */
#include <gtest/gtest.h>

#include "core/domain_error.h"
#include "domain/import/import_rules.h"

namespace tamvio::domain::import {
namespace {

using Reader = std::optional<std::int64_t> (*)(std::string_view);

struct NumberCase {
  const char* cell;
  // std::nullopt here means the cell counts as blank, which is a successful read; a row that must
  // throw sets `fails`, and then this value is not looked at.
  std::optional<std::int64_t> value;
  bool fails = false;
};

// Shared by the three number tests, which works because those readers have the same signature and
// can be passed as plain function pointers.
void expectReads(Reader reader, const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    // The rows share the same two expectations, so without the trace a failure would not say which
    // cell caused it.
    SCOPED_TRACE(c.cell);
    if (c.fails) {
      EXPECT_THROW(reader(c.cell), core::FormatError);
    } else {
      EXPECT_EQ(reader(c.cell), c.value);
    }
  }
}

// Amounts are scaled by 100 and rounded once, on the decimal digits: 0.285 is 28.5 paise and gives
// 29, while 0.284999 is 28.4999 and gives 28. The upper limit is checked before rounding, so
// 100000000000 passes but 100000000000.004 is refused although it would round to the same paise.
// Huge exponents must end cleanly too: a large positive one throws, a large negative one gives 0.
TEST(ImportReaders, PaiseExactlyWithHalvesAwayFromZero) {
  expectReads(ImportRules::paise, {
                                      {"", std::nullopt},
                                      {" ₹ ", std::nullopt},
                                      {"1250.50", 125050},
                                      {"₹1,250.50", 125050},
                                      {"Rs. 1,250.50", 125050},
                                      {"rs1250.5", 125050},
                                      {"INR 1,250.50", 125050},
                                      {"0.285", 29},  // not 28, as binary floating point would give
                                      {"0.284999", 28},
                                      {"-0.285", -29},
                                      {"1.005", 101},
                                      {"-500", -50000},
                                      {"+7", 700},
                                      {".5", 50},
                                      {"5.", 500},
                                      {"1e3", 100000},
                                      {"2.5E-1", 25},
                                      {"100000000000", 10000000000000},
                                      {"100000000000.004", std::nullopt, true},
                                      {"1e12", std::nullopt, true},
                                      {"1e999999999999999", std::nullopt, true},
                                      {"1e-999999999", 0},
                                      {"1.2.3", std::nullopt, true},
                                      {"abc", std::nullopt, true},
                                      {"Infinity", std::nullopt, true},
                                      {"NaN", std::nullopt, true},
                                      {"१२", std::nullopt, true},
                                      {"-", std::nullopt, true},
                                  });
}

// Same rules with a factor of 1000: 1,234.5678 is 1234567.8 thousandths and gives 1234568. The
// largest accepted value is 1000000000, again compared before rounding. A unit after the number is
// refused, not ignored.
TEST(ImportReaders, Milli) {
  expectReads(ImportRules::milli, {
                                      {"", std::nullopt},
                                      {"12", 12000},
                                      {"1,234.5678", 1234568},
                                      {"0.0005", 1},
                                      {"-0.0005", -1},
                                      {"0.00049", 0},
                                      {"1000000000", 1000000000000},
                                      {"1000000000.0001", std::nullopt, true},
                                      {"12 kg", std::nullopt, true},
                                  });
}

// A number below 1 is taken as a fraction and one from 1 upwards as a percentage: 0.18 x 10,000
// and 18 x 100 both give 1800. The boundary matters, because "1" must mean 1 percent (100) and not
// 100 percent (10000). Results outside 0 to 10000 are refused.
TEST(ImportReaders, GstBasisPoints) {
  expectReads(ImportRules::gstBp, {
                                      {"", std::nullopt},
                                      {"5", 500},
                                      {"5%", 500},
                                      {"0.05", 500},
                                      {"GST 18 %", 1800},
                                      {"0.18", 1800},
                                      {"0.125", 1250},
                                      {"12.5", 1250},
                                      {"0", 0},
                                      {"1", 100},
                                      {"100", 10000},
                                      {"105", std::nullopt, true},
                                      {"-5", std::nullopt, true},
                                      {"five", std::nullopt, true},
                                  });
}

// "without" begins with "with", so a reader that looked for the positive word first would turn
// "Without tax" into true. Numbers other than the listed "1" are not taken as yes: "2" throws.
TEST(ImportReaders, YesNo) {
  struct Case {
    const char* cell;
    std::optional<bool> value;
    bool fails = false;
  };
  const std::vector<Case> cases{
      {"", std::nullopt}, {"Inclusive", true}, {"with GST", true}, {"हाँ", true},      {"YES", true},
      {"1", true},        {"excl. tax", false}, {"without", false}, {"Without tax", false}, {"नहीं", false},
      {"N", false},       {"बिना टैक्स", false}, {"maybe", std::nullopt, true},  {"2", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    if (c.fails) {
      EXPECT_THROW(ImportRules::yesNo(c.cell), core::FormatError);
    } else {
      EXPECT_EQ(ImportRules::yesNo(c.cell), c.value);
    }
  }
}

// Country code, leading zero, spaces, dashes and plus sign are dropped until ten digits remain, so
// the first four spellings give one number.
TEST(ImportReaders, PhoneAndItsMatchingForm) {
  EXPECT_EQ(ImportRules::phone("+91 98765 43210"), "9876543210");
  EXPECT_EQ(ImportRules::phone("91-9876543210"), "9876543210");
  EXPECT_EQ(ImportRules::phone("09876543210"), "9876543210");
  EXPECT_EQ(ImportRules::phone("9876543210"), "9876543210");
  // Ten digits are not enough: a number starting with 5 is turned down. So are one that is too
  // short and one with a digit left over after the prefix 91.
  EXPECT_EQ(ImportRules::phone("5876543210"), std::nullopt);
  EXPECT_EQ(ImportRules::phone("98765"), std::nullopt);
  EXPECT_EQ(ImportRules::phone("919876543210 1"), std::nullopt);
  // The key used for matching is the bare ten digits, while the stored form carries +91; comparing
  // a stored phone with an imported one therefore needs phoneKey on the stored side.
  EXPECT_EQ(ImportRules::phoneKey("+919876543210"), "9876543210");
  EXPECT_EQ(ImportRules::phoneKey("098765 43210"), "9876543210");
  EXPECT_EQ(ImportRules::storedPhone("9876543210"), "+919876543210");
}

// Codes are padded to two digits and names are matched without regard to case or outer spaces, so
// "7" and " dElHi " both give "07".
TEST(ImportReaders, StateCode) {
  EXPECT_EQ(ImportRules::stateCode("7"), "07");
  EXPECT_EQ(ImportRules::stateCode("07"), "07");
  EXPECT_EQ(ImportRules::stateCode(" dElHi "), "07");
  EXPECT_EQ(ImportRules::stateCode("Maharashtra"), "27");
  EXPECT_EQ(ImportRules::stateCode("Atlantis"), std::nullopt);
  EXPECT_EQ(ImportRules::stateCode(""), std::nullopt);
}

// A date with two parts is month and year and means the last day of that month, so "2/28" is
// February 2028 and gives the 29th, not 28 February. With three parts the day comes first unless
// the year leads: "1-4-2027" is 1 April. A bare number is a day count, where 46000 gives
// 2025-12-09 and 20000 is refused. Days that do not exist throw instead of rolling into the next
// month.
TEST(ImportReaders, Expiry) {
  struct Case {
    const char* cell;
    std::optional<std::string> date;
    bool fails = false;
  };
  const std::vector<Case> cases{
      {"", std::nullopt},
      {"46000", "2025-12-09"},
      {"03/27", "2027-03-31"},
      {"2/28", "2028-02-29"},
      {"3/2027", "2027-03-31"},
      {"3 / 2027", "2027-03-31"},
      {"31.03.2027", "2027-03-31"},
      {"1-4-2027", "2027-04-01"},
      {"2027-03-31", "2027-03-31"},
      {"29/02/2028", "2028-02-29"},
      {"31/04/2027", std::nullopt, true},
      {"29/02/2027", std::nullopt, true},
      {"13/2027", std::nullopt, true},
      {"2027-02-30", std::nullopt, true},
      {"20000", std::nullopt, true},
      {"soon", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    if (c.fails) {
      EXPECT_THROW(ImportRules::expiry(c.cell), core::FormatError);
    } else {
      EXPECT_EQ(ImportRules::expiry(c.cell), c.date);
    }
  }
}

}  // namespace
}  // namespace tamvio::domain::import
