// A fixture that starts every test from a clean simulated host and zeroed settings.
#pragma once

#include <gtest/gtest.h>

#include "settings.h"
#include "sim_host/sim_host.h"
#include "tests/support/native_calls.h"

namespace test_support {

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::host().reset();
        settings = Settings{};
    }
    void TearDown() override {
        sim::host().reset();
        settings = Settings{};
    }
    sim::SimHost& world() { return sim::host(); }
};

}  // namespace test_support
