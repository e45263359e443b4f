#pragma once
// The check the layout tests of the areas make of a page or dialog in one
// language: every visible text gets the room it needs, and none is left in
// English where the language has words of its own.
#include <gtest/gtest.h>

#include <string>

#include "cut_texts.h"
#include "language_check.h"

namespace tamvio::features::testing {

inline void expectFitsIn(const std::string& what, QWidget* top, const std::string& language) {
  ASSERT_NE(top, nullptr) << what;
  const auto cut = cutTexts(top);
  EXPECT_TRUE(cut.empty()) << what << " in " << language << ": " << ::testing::PrintToString(cut);
  const auto left = englishLeftIn(shownTexts(top), language);
  EXPECT_TRUE(left.empty()) << what << " in " << language << ": " << ::testing::PrintToString(left);
}

}  // namespace tamvio::features::testing
