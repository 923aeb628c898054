// The render tests' surface size; files, pixels and the error log come from the shared test support.
#pragma once

#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/files.h"
#include "tests/support/pixels.h"

namespace fixture {

using namespace zk_test;

constexpr int kScreenWidth = 256, kScreenHeight = 256;

} // namespace fixture
