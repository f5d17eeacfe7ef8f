// A clean window layer on virtual time for each test; failures of the layer are collected, not fatal.
#pragma once
#include "mfc/Afx.h"
#include "mfc/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::UseVirtualTime();
    pf::test::Reset();
    pf::test::SetFailureHandler([this](const std::string& what) { failures.push_back(what); });
  }
  void TearDown() override {
    pf::test::Reset();
    pf::UseRealTime();
  }
  // Fails the test for layer failures nobody expected.
  void ExpectNoFailures() { EXPECT_TRUE(failures.empty()) << failures.front(); }

  std::vector<std::string> failures;
};
