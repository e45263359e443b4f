/*
 * Checks the state list with its lookups by code and by GSTIN, and how an address and a PIN join
 * into one line. Unknown codes give an empty name, while a GSTIN that yields no state gives
 * std::nullopt.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "domain/places/places.h"
#include "domain/tax/gstin.h"

namespace tamvio::domain::places {
namespace {

// Appends the computed check character, so a test can fail on the state alone.
std::string validGstin(const std::string& firstFourteen) { return firstFourteen + tax::Gstin::checkDigit(firstFourteen); }

TEST(Places, StatesAndAddresses) {
  ASSERT_EQ(indianStates().size(), 38u);
  EXPECT_EQ(indianStates().front(), std::make_pair(std::string("35"), std::string("Andaman and Nicobar Islands")));
  EXPECT_EQ(indianStates().back(), std::make_pair(std::string("96"), std::string("Other country")));
  EXPECT_EQ(stateName("27"), "Maharashtra");
  EXPECT_EQ(stateName("99"), "");
  EXPECT_EQ(stateName(std::nullopt), "");

  const std::string good = validGstin("27ABCDE1234F1Z");
  EXPECT_EQ(stateFromGstin(" " + core::lowerCase(good)), "27");
  EXPECT_EQ(stateFromGstin("27ABCDE1234F1Z"), std::nullopt);
  // The check character is right here, but 99 is not a listed state, so no code is returned.
  EXPECT_EQ(stateFromGstin(validGstin("99ABCDE1234F1Z")), std::nullopt);

  EXPECT_EQ(addressLine("12 MG Road", std::nullopt), "12 MG Road");
  EXPECT_EQ(addressLine(std::nullopt, "400001"), "PIN 400001");
  EXPECT_EQ(addressLine("12 MG Road", "400001"), "12 MG Road, PIN 400001");
  EXPECT_EQ(addressLine(std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tamvio::domain::places
