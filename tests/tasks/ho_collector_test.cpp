// The hidden-object collector (lift, fade, sparkles, disposal or keeping) and the panel's cheat keys
// that click the objects of unfinished lines.
#include "engine/frame/engine_core.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene.h"
#include "game/flow/messages.h"
#include "tasks_fixture.h"

using namespace tasks_test;

namespace {
// The object's origin carried through its world matrix. Tests use it to check that an object keeps
// its screen position when its parent changes.
VX40::TVec3 ScreenPosition(const zK_Object* object)
{
    return WorldMatrix(object).Transform(VX40::TVec3{});
}

// Detaches the object and destroys it directly, not through a script call.
void Destroy(zK_Object* object)
{
    DestroyObject(RemoveChild(object->Parent(), object, false));
}
} // namespace

TEST_F(TasksTest, CollectedObjectFadesUnderSparklesThenGoes)
{
    StartHunt();
    RunLua("SwitchRoom('a', 0)");
    Tick();
    zK_Object* hat = Find("hat");
    const VX40::TVec3 before = ScreenPosition(hat);
    RunLua("CollectHoObject('hat')");

    // After reparenting to the collector the screen position is unchanged, so the object's
    // transform is compensated for the new parent.
    EXPECT_EQ(hat->Parent(), Collector());
    EXPECT_FALSE(hat->input);
    EXPECT_FLOAT_EQ(ScreenPosition(hat).x, before.x);
    EXPECT_FLOAT_EQ(ScreenPosition(hat).y, before.y);
    ASSERT_EQ(hat->tracks.size(), 1u);
    EXPECT_EQ(hat->tracks[0].kind, 8);
    ASSERT_EQ(Collector()->Collected().size(), 1u);
    EXPECT_FALSE(Collector()->Collected()[0].keep);
    auto* effect = dynamic_cast<zK_ParticleSystem*>(Find("ng_ho_collector_effect_hat"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), Collector());
    EXPECT_EQ(Collector()->Collected()[0].effect.get(), effect);
    EXPECT_EQ(effect->params.blendMode, 2);
    EXPECT_FLOAT_EQ(effect->posZ, 1000);
    ASSERT_NE(effect->Impl(), nullptr);
    // The sparkles use the hat itself as their mask.
    EXPECT_EQ(effect->Impl()->maskObject.get(), hat);

    // After 60 ticks the hat has faded out. After 92 ticks in all, the hat, its sparkles and its
    // record are gone.
    Ticks(60);
    EXPECT_NEAR(hat->params.alpha, 0, 0.01f) << "faded out after one second";
    Ticks(32);
    EXPECT_EQ(Find("hat"), nullptr);
    EXPECT_EQ(Find("ng_ho_collector_effect_hat"), nullptr);
    EXPECT_TRUE(Collector()->Collected().empty());
    EXPECT_TRUE(Faults().empty());
}

TEST_F(TasksTest, CollectedRewardIsKeptInvisible)
{
    StartHunt();
    RunLua("SetTasksCompleteData('a', 'key', 'close_hunt') CollectHoObject('key')");
    zK_Object* key = Find("key");
    ASSERT_EQ(Collector()->Collected().size(), 1u);
    // The key is a task's complete data, which makes it a reward. keep is set, so after fading it
    // stays under the collector at alpha 0 and no sparkles remain.
    EXPECT_TRUE(Collector()->Collected()[0].keep);
    Ticks(100);
    EXPECT_TRUE(Collector()->Collected().empty());
    EXPECT_EQ(Find("key"), key);
    EXPECT_EQ(key->Parent(), Collector());
    EXPECT_FLOAT_EQ(key->params.alpha, 0);
    EXPECT_EQ(Find("ng_ho_collector_effect_key"), nullptr);
}

TEST_F(TasksTest, WhileRestoringOrdinaryObjectsGoAtOnceAndRewardsStillFade)
{
    StartHunt(false);
    RunLua("SetTasksCompleteData('a', 'key', '') CollectHoObject('hat') CollectHoObject('key')");
    // The ordinary hat is destroyed at once, while the reward key still goes to the collector with
    // its single track.
    EXPECT_EQ(Find("hat"), nullptr);
    zK_Object* key = Find("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Parent(), Collector());
    ASSERT_EQ(Collector()->Collected().size(), 1u);
    EXPECT_TRUE(Collector()->Collected()[0].keep);
    EXPECT_EQ(key->tracks.size(), 1u);
}

TEST_F(TasksTest, CollectorIgnoresBadNamesAndOutlivesItsObjects)
{
    StartHunt();
    // Unknown and empty names are ignored without any fault.
    RunLua("CollectHoObject('nothing') CollectHoObject('')");
    EXPECT_TRUE(Collector()->Collected().empty());
    EXPECT_TRUE(Faults().empty());

    // Each of these four objects is refused with one fault, and the collector survives being asked
    // to take itself.
    for (const char* name : {"ng_interface", "ng_ho_collector", "zk_origin", "ng_level"})
        RunLua(std::string("CollectHoObject('") + name + "')");
    EXPECT_EQ(Faults().size(), 4u);
    EXPECT_TRUE(errors.Saw("Error: hidden-object collector cannot take \"ng_interface\"!"));
    EXPECT_NE(Find("ng_ho_collector"), nullptr);
    EXPECT_TRUE(Collector()->Collected().empty());

    // Asked twice, the hat is collected once; destroyed while it fades, its record and sparkles go.
    RunLua("CollectHoObject('hat') CollectHoObject('hat') CollectHoObject('cup_mul0')");
    ASSERT_EQ(Collector()->Collected().size(), 2u);
    Destroy(Find("hat"));
    // Parked by a script while it fades, the cup is no longer the collector's: it survives unfaded.
    RunLua("ObjDelete('cup_mul0')");
    // One tick is enough for the collector to drop the records and sparkles of both objects that
    // left it.
    Tick();
    EXPECT_TRUE(Collector()->Collected().empty());
    EXPECT_EQ(Find("ng_ho_collector_effect_hat"), nullptr);
    EXPECT_EQ(Find("ng_ho_collector_effect_cup_mul0"), nullptr);
    zK_Object* cup = Find("cup_mul0");
    ASSERT_NE(cup, nullptr);
    // The cup carries no fade track once it is parked.
    EXPECT_TRUE(cup->tracks.empty());
}

TEST_F(TasksTest, CloseUpObjectKeepsItsPlaceOnScreen)
{
    StartHunt();
    RunLua("SwitchRoom('a', 0)");
    // Inside an opened sub-room the coin's screen position also depends on that room's placement,
    // and collecting it must keep that spot.
    app->Level()->OpenSubRoom("box", 10, 20, 512, 384, false);
    Tick();
    zK_Object* coin = Find("coin");
    const VX40::TVec3 before = ScreenPosition(coin);
    RunLua("CollectHoObject('coin')");
    ASSERT_EQ(coin->Parent(), Collector());
    EXPECT_FLOAT_EQ(ScreenPosition(coin).x, before.x);
    EXPECT_FLOAT_EQ(ScreenPosition(coin).y, before.y);
}

TEST_F(TasksTest, CheatCollectAllClicksUnfinishedLinesLastFirstWithoutSparkles)
{
    StartHunt();
    RunLua("AddTask('ho_hat', 1, 'a') AddTask('ho_cup', 2, 'a') AddTask('ho_key', 1, 'a') AddTask('ho_vase', "
           "1, 'a')"
           "SwitchRoom('a', 0)");
    Tick();
    SendMessage(MSG_CHEAT_COLLECT_ALL, nullptr);
    EXPECT_EQ(TakeCalls(), "") << "only a panel fully up takes the cheat";
    RaisePanel();

    // The hat is on its way into the interface already, the key is struck, the vase has no click.
    RunLua("CollectHoObject('hat') CompleteTask('ho_key')");
    SendMessage(MSG_CHEAT_COLLECT_ALL, nullptr);
    // Of the lines, only the two-copy cup line is still clickable, so both of its copies are
    // clicked.
    EXPECT_EQ(TakeCalls(), "cup_mul0, cup_mul1");
    EXPECT_TRUE(Line("a", 1)->Done());
    // Cheat clicks make no sparkles, while the hat's earlier collection keeps its own.
    EXPECT_EQ(Find("ng_ho_collector_effect_cup_mul0"), nullptr);
    EXPECT_EQ(Find("ng_ho_collector_effect_cup_mul1"), nullptr);
    EXPECT_NE(Find("ng_ho_collector_effect_hat"), nullptr);
    // Sparkles are turned off only for the cheat's own clicks and are on again afterwards.
    EXPECT_TRUE(Collector()->EffectsOn());
    // The hat plus the two cups.
    EXPECT_EQ(Collector()->Collected().size(), 3u);
}

TEST_F(TasksTest, CheatCollectOneClicksTheFirstObjectOfOneLine)
{
    StartHunt();
    RunLua("AddTask('ho_cup', 2, 'a') SwitchRoom('a', 0)");
    RaisePanel();
    SendMessage(MSG_CHEAT_COLLECT_ONE, nullptr);
    EXPECT_EQ(TakeCalls(), "cup_mul0");
    // One press clicks one object, leaving the line with a count of 1.
    EXPECT_EQ(Line("a", 0)->Count(), 1);
    // Unlike collect-all, collect-one leaves the sparkles on.
    EXPECT_NE(Find("ng_ho_collector_effect_cup_mul0"), nullptr);
    SendMessage(MSG_CHEAT_COLLECT_ONE, nullptr);
    // With cup_mul0 already in the collector, the next press moves on to the other copy.
    EXPECT_EQ(TakeCalls(), "cup_mul1") << "the first copy is in the interface now";
    EXPECT_EQ(heard.Take(), "22:0 22:1 37:,");
}
