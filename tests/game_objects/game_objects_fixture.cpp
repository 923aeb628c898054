/*
 * Gives each game object test a fresh engine core with the engine and game particle kinds
 * registered, and attaches test objects to the scene. TearDown undoes SetUp in reverse order: the
 * core goes first and the resource cache last.
 */
#include "game_objects_fixture.h"

#include "engine/frame/engine_core.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "game/flow/particle_system_gm.h"
#include "tests/support/environment.h"

namespace game_objects_test {
namespace {

// Registered during static initialisation, so gtest sets up this 256 by 256 headless environment
// once for the whole test binary.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment("game_objects", 256, 256));

} // namespace

void GameObjectTest::SetUp()
{
    CreateResourceCache();
    RegisterEngineKinds();
    RegisterGameParticleKinds();
    GetCore();
}

void GameObjectTest::TearDown()
{
    DestroyCore();
    SetHoverObject(nullptr);
    SetDragObject(nullptr);
    DestroyResourceCache();
}

zK_Object* GameObjectTest::Add(const std::string& kind, const std::string& name, zK_Object* parent)
{
    std::unique_ptr<zK_Object> object = CreateObject(kind, name);
    // The raw pointer is taken before the move, because the unique_ptr is empty once it has been
    // handed to Attach.
    zK_Object* raw = object.get();
    Scene& scene = GetCore().scene();
    // A failed attach is only an expectation, so the test goes on and still gets the pointer. The
    // object's name is printed to tell which add failed.
    EXPECT_TRUE(Attach(scene, parent ? parent : scene.Origin(), std::move(object))) << name;
    return raw;
}

} // namespace game_objects_test
