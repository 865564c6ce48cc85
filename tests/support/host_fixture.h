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
        sim_host::host().reset();
        settings = Settings{};
    }
    void TearDown() override {
        sim_host::host().reset();
        settings = Settings{};
    }
    sim_host::SimHost& world() { return sim_host::host(); }
};

}  // namespace test_support
