// A numeric locale whose decimal point is a comma, for tests that show a
// conversion reads and writes the same texts in any locale. setup.sh
// generates de_DE.UTF-8; without any such locale the test fails
// (Require() says so), it does not skip.
//
//   const DecimalCommaLocale comma;
//   ASSERT_TRUE(comma.Require());
//   ... conversions ...
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class DecimalCommaLocale {
 public:
  // Sets LC_NUMERIC to the first locale found with a decimal comma.
  DecimalCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
        active_ = true;
        return;
      }
    std::setlocale(LC_NUMERIC, saved_.c_str());
  }
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  ::testing::AssertionResult Require() const {
    if (active_) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no locale with a decimal comma: ./setup.sh generates de_DE.UTF-8";
  }

 private:
  std::string saved_;
  bool active_ = false;
};
