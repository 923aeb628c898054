// Test support for particle effects: a fresh engine per test on the binary's headless surface, with
// files, the vertex-list recorder and the error log from the shared test support.
#pragma once

#include "engine/frame/engine_types.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>

namespace particles_test {

using namespace zk_test;

// Every test gets a fresh engine core (scene, Lua state with the script functions), a resource
// cache, the engine kinds and an unseeded rand() sequence.
class ParticleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Lua in the engine state; fails the test on a Lua error.
    static void Lua(const std::string& code) { RunLua(code); }

    ErrorLog errors;
};

} // namespace particles_test
