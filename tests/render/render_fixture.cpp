// The test binary's environment: one headless GL surface, a mediator, and a fresh scratch folder per
// test that is the working directory (textures are looked up relative to it).
#include "render_fixture.h"

#include "tests/support/environment.h"

namespace {
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(
    new zk_test::HeadlessEnvironment("render", fixture::kScreenWidth, fixture::kScreenHeight));
} // namespace
