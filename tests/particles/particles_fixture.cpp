/*
 * Gives every particle test the same start: one headless 256 x 256 environment is registered for
 * the whole test binary, and each test reseeds rand(), builds a resource cache, registers the
 * engine kinds and creates the core, then TearDown takes them down again.
 */
#include "particles_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "tests/support/environment.h"

#include <cstdlib>

namespace particles_test {
namespace {

const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("particle", 256, 256));

} // namespace

void ParticleTest::SetUp()
{
    std::srand(1); // the sequence an unseeded rand() gives, whatever ran before
    CreateResourceCache();
    RegisterEngineKinds();
    GetCore();
}

void ParticleTest::TearDown()
{
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
}

} // namespace particles_test
