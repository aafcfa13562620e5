// A fixture for tests that read messages: they are shown in English while the test runs, and
// the language before is put back after it.
#pragma once

#include <gtest/gtest.h>

#include "Messages.h"

namespace testing_support {

class EnglishMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = platform::MessageLanguage();
    platform::SetMessageLanguage(platform::TLanguage::English);
  }
  void TearDown() override { platform::SetMessageLanguage(before_); }

 private:
  platform::TLanguage before_ = platform::TLanguage::Czech;
};

}  // namespace testing_support
