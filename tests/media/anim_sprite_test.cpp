// Animated sprites: reading animation files, frame timing, end triggers, cross-fading, pausing,
// properties and the script functions.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/anim_sprite.h"
#include "engine/platform/cursor_vx4.h"
#include "engine/render/cursor.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "media_fixture.h"

using namespace media;

namespace {
// Frame times are powers of two so that the stepping arithmetic is exact.
const char* const kWalkFile = R"(<animation frame_texture="hero">
  <function name="walk" frametime="125" loop="0"><frame idx="1"/><frame idx="2"/><frame idx="3"/></function>
  <function name="spin" frametime="125" loop="1"><frame idx="1"/><frame idx="2"/><frame idx="3"/></function>
  <function name="fade" frametime="250" loop="0" alpha="1"><frame idx="0"/><frame idx="1"/></function>
  <function name="bare" frametime="50" alpha=""><frame/><frame idx="2"/></function>
</animation>)";

// Each test builds a fresh resource cache and core, with a four-colour atlas named hero beside the
// walk file. It also adds an on_end trigger that stores its sender in ended_by and counts calls in
// ends. TearDown destroys the core before the cache.
struct AnimTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        MakeFolder("anims");
        WriteAtlas("anims/hero", "anims/hero_page", {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
        WriteText("anims/hero_walk.xml", kWalkFile);
        GetCore().triggers().AddTrigger(
            std::make_unique<zK_Trigger>("on_end", "ended_by = zk_params.sender ends = (ends or 0) + 1"));
    }
    void TearDown() override
    {
        DestroyCore();
        DestroyResourceCache();
    }

    // A live animated sprite named "hero" over the walk file (named with a backslash, as data does).
    zK_AnimSprite* AddHero(zK_Object* parent = nullptr)
    {
        // The scene takes ownership on Attach, so the returned pointer is valid only while the
        // sprite stays in the scene; a failed cast flags the test and returns null.
        std::unique_ptr<zK_Object> object = CreateObject("anim", "hero");
        auto* sprite = dynamic_cast<zK_AnimSprite*>(object.get());
        EXPECT_NE(sprite, nullptr);
        if (!sprite)
            return nullptr;
        // The backslash must resolve to anims/hero_walk.xml, and the atlas is then found beside it
        // as anims/hero.
        sprite->SetRes("anims\\hero_walk");
        Attach(GetCore().scene(), parent ? parent : GetCore().scene().Origin(), std::move(object));
        return sprite;
    }

    // Updates only the given object, so each test controls exactly how much time that object sees.
    static void Step(zK_Object* object, float dt) { object->Update(zk_test::Step(dt)); }
};
} // namespace

TEST_F(AnimTest, ReadsEveryAnimationAndFindsTheAtlasBesideTheFile)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_STREQ(hero->GetType(), "anim");
    EXPECT_EQ(hero->FrameTextureName(), "anims/hero");
    ASSERT_TRUE(hero->GetTextureRef());
    EXPECT_EQ(hero->GetTextureRef()->Name(), "anims/hero");

    const auto& animations = hero->Animations();
    ASSERT_EQ(animations.size(), 4u);
    EXPECT_EQ(animations[0].name, "walk");
    // frametime is in milliseconds, so 125 becomes 0.125 s.
    EXPECT_FLOAT_EQ(animations[0].frameTime, 0.125f);
    EXPECT_FALSE(animations[0].loop);
    EXPECT_TRUE(animations[1].loop);
    // alpha="1" turns cross-fading on, while an empty alpha leaves it off.
    EXPECT_TRUE(animations[2].crossFade);
    EXPECT_FALSE(animations[3].crossFade);
    EXPECT_EQ(animations[0].frames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(animations[3].frames, (std::vector<int>{0, 2})); // a frame without idx shows frame 0

    // An empty name means the current animation, giving 0 frames when none plays. Once spin
    // starts, even an unknown name reports spin's 3 frames and 3 × 0.125 = 0.375 s. fade lasts 2 ×
    // 0.25 = 0.5 s.
    EXPECT_EQ(hero->GetFrameCount("walk"), 3);
    EXPECT_EQ(hero->GetFrameCount(""), 0); // nothing playing
    EXPECT_FLOAT_EQ(hero->GetDuration("fade"), 0.5f);
    hero->Play("spin", "");
    EXPECT_EQ(hero->GetFrameCount("nonesuch"), 3);
    EXPECT_FLOAT_EQ(hero->GetDuration(""), 0.375f);

    // Frame 1's 4 x 4 cell with its pivot at the top-left becomes the input rectangle.
    EXPECT_EQ(hero->GetFrame(), 1);
    EXPECT_EQ(hero->inputRect.x, 0.0f);
    EXPECT_EQ(hero->inputRect.width, 4.0f);
}

TEST_F(AnimTest, NonLoopingAnimationStopsOnItsLastFrameAndRunsTheEndTriggerAtOnce)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    hero->Play("walk", "on_end");
    struct Tick
    {
        float at;
        int frame;
        bool playing;
    };
    // Steps of 1/16 s against a frame time of 1/8 s.
    const Tick ticks[] = {{0.0625f, 1, true}, {0.125f, 2, true},  {0.1875f, 2, true},
                          {0.25f, 3, true},   {0.3125f, 3, true}, {0.375f, 3, false}};
    // Frames advance at each 0.125 s boundary, so only every second step changes the frame. At
    // 0.375 s walk stops on frame 3 with its end trigger already run and nothing left queued.
    for (const Tick& tick : ticks)
    {
        Step(hero, 0.0625f);
        EXPECT_EQ(hero->GetFrame(), tick.frame) << "at " << tick.at;
        EXPECT_EQ(hero->IsPlaying(), tick.playing) << "at " << tick.at;
        EXPECT_EQ(LuaNumber("ends or 0"), tick.playing ? 0 : 1) << "at " << tick.at;
    }
    EXPECT_EQ(LuaString("ended_by"), "hero");
    EXPECT_EQ(GetCore().triggers().QueuedCount(), 0u);
    // A long step after the end neither moves the frame nor runs the trigger again.
    Step(hero, 1.0f);
    EXPECT_EQ(hero->GetFrame(), 3);
    EXPECT_EQ(LuaNumber("ends"), 1);
}

TEST_F(AnimTest, AnAnimationStartedByTheEndTriggerShowsInTheSameUpdate)
{
    // The trigger restarts the same sprite from script, and spin's first frame must show in the
    // same update that ended walk.
    GetCore().triggers().AddTrigger(
        std::make_unique<zK_Trigger>("walk_then_spin", "AnmPlay('hero', 'spin', '')"));
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    hero->Play("walk", "walk_then_spin");
    Step(hero, 0.125f);
    Step(hero, 0.125f);
    EXPECT_EQ(hero->GetFrame(), 3);
    Step(hero, 0.125f); // walk ends; its trigger starts spin on spin's first frame
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(hero->Animations()[size_t(hero->Current())].name, "spin");
    EXPECT_EQ(hero->GetFrame(), 1);
}

TEST_F(AnimTest, LoopingAnimationWrapsToItsFirstFrameWithoutTrigger)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    hero->Play("spin", "on_end");
    std::vector<int> shown;
    // Seven 0.125 s steps from frame 1 cycle through 2, 3, 1 and so on; wrapping never counts as
    // an end, so ends stays 0.
    for (int i = 0; i < 7; ++i)
    {
        Step(hero, 0.125f);
        shown.push_back(hero->GetFrame());
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(hero->IsPlaying());
    EXPECT_EQ(LuaNumber("ends or 0"), 0);
}

TEST_F(AnimTest, OneStepPerUpdateHoweverLongAndTheSurplusIsCaughtUpLater)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    hero->Play("spin", "");
    // A 1 s step still advances only one frame, leaving the timer at 0.125 - 1.0 + 0.125 = -0.75 s
    // owed.
    Step(hero, 1.0f);
    EXPECT_EQ(hero->GetFrame(), 2);
    EXPECT_FLOAT_EQ(hero->TimeLeft(), 0.125f - 1.0f + 0.125f);
    // The surplus drains one frame per update even with no time passing.
    Step(hero, 0.0f);
    EXPECT_EQ(hero->GetFrame(), 3);
    Step(hero, 0.0f);
    EXPECT_EQ(hero->GetFrame(), 1);
}

TEST_F(AnimTest, CrossFadeDrawsTheNextFrameOverTheCurrentAtTheElapsedShare)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    // With the sprite alpha at 0.8, the current frame draws at 0.8 and the next one at 0.8 times
    // the elapsed share of the frame.
    hero->params.alpha = 0.8f;
    RecordingRender render;
    auto drawOnce = [&] {
        render.draws.clear();
        DrawTree(hero, render, zK_DrawParams());
    };

    hero->Play("fade", "");
    Step(hero, 0.125f); // half of the 0.25 s frame
    drawOnce();
    ASSERT_EQ(render.draws.size(), 2u);
    EXPECT_EQ(render.draws[0].params.frame, 0);
    EXPECT_FLOAT_EQ(render.draws[0].params.alpha, 0.8f);
    EXPECT_EQ(render.draws[1].params.frame, 1);
    // 0.125 s of a 0.25 s frame is half, so the overlay draws at 0.8 × 0.5 = 0.4 from the same
    // atlas texture.
    EXPECT_FLOAT_EQ(render.draws[1].params.alpha, 0.4f);
    EXPECT_EQ(render.draws[1].texture, hero->GetTextureRef().get());

    // On the last frame of a non-looping animation there is nothing to fade to.
    Step(hero, 0.125f);
    drawOnce();
    EXPECT_EQ(render.draws.size(), 1u);
    // Animations without the flag never draw twice.
    hero->Play("walk", "");
    Step(hero, 0.0625f);
    drawOnce();
    EXPECT_EQ(render.draws.size(), 1u);
}

TEST_F(AnimTest, ScriptsPauseResumeStopAndLeaveOtherClassesAlone)
{
    zK_AnimSprite* hero = AddHero();
    ASSERT_NE(hero, nullptr);
    // The plain sprite gets the same AnmPlay request, and the script must still succeed.
    Attach(GetCore().scene(), GetCore().scene().Origin(), CreateObject("spr", "plain"));
    ASSERT_TRUE(RunLua("AnmPlay('hero', 'walk', 'on_end') AnmPlay('plain', 'walk', 'on_end')"));
    EXPECT_TRUE(hero->IsPlaying());
    Step(hero, 0.0625f);

    // Paused on frame 1 with 0.0625 s left, a 5 s step changes neither the frame nor the time
    // left.
    ASSERT_TRUE(RunLua("AnmPause('hero', 1)"));
    EXPECT_FALSE(hero->IsPlaying());
    Step(hero, 5.0f);
    EXPECT_EQ(hero->GetFrame(), 1);
    EXPECT_FLOAT_EQ(hero->TimeLeft(), 0.0625f);

    // Resuming spends the saved 0.0625 s and reaches frame 2.
    ASSERT_TRUE(RunLua("AnmPause('hero', 0)"));
    Step(hero, 0.0625f);
    EXPECT_EQ(hero->GetFrame(), 2);

    // Stop resets to frame 0 and current index -1; stopping a plain sprite or pausing a missing
    // name does not make the script fail.
    ASSERT_TRUE(RunLua("AnmStop('hero') AnmStop('plain') AnmPause('missing', 1)"));
    EXPECT_EQ(hero->GetFrame(), 0);
    EXPECT_EQ(hero->Current(), -1);
    EXPECT_FALSE(hero->IsPlaying());
}

TEST_F(AnimTest, PropertiesStartTheAnimationAndReportTheCurrentOne)
{
    Attach(GetCore().scene(), GetCore().scene().Origin(), CreateObject("anim", "cat"));
    // Setting res, animfunc, playing and endtrig in one call starts spin on its first frame with
    // the end trigger; pos_x goes through the same call.
    ASSERT_TRUE(RunLua("ObjSet('cat', {res = 'anims/hero_walk', playing = true, animfunc = 'spin',"
                       " endtrig = 'on_end', pos_x = 3})"));
    auto* cat = dynamic_cast<zK_AnimSprite*>(FindObject(GetCore().scene(), "cat"));
    ASSERT_NE(cat, nullptr);
    EXPECT_TRUE(cat->IsPlaying());
    EXPECT_EQ(cat->EndTrigger(), "on_end");
    EXPECT_EQ(cat->GetFrame(), 1);
    ASSERT_TRUE(cat->GetTextureRef());

    // ObjGet reports the resource, the current animation's name, the playing flag and the shown
    // frame.
    ASSERT_TRUE(RunLua("info = ObjGet('cat')"));
    EXPECT_EQ(LuaString("info.res"), "anims/hero_walk");
    EXPECT_EQ(LuaString("info.animfunc"), "spin");
    EXPECT_EQ(LuaString("tostring(info.playing)"), "true");
    EXPECT_EQ(LuaString("info.frame"), "1");
    EXPECT_EQ(LuaString("info.pos_x"), "3");

    // "frame" shows an atlas frame at once; "playing" false pauses where it is.
    ASSERT_TRUE(RunLua("ObjSet('cat', {frame = 3, playing = false})"));
    EXPECT_EQ(cat->GetFrame(), 3);
    EXPECT_FALSE(cat->IsPlaying());
}

TEST_F(AnimTest, BadFilesLeaveASpriteWithoutAnimations)
{
    // A truncated file and one with the wrong root both load nothing without logging, while a
    // missing file logs one error naming the sprite and the full .xml path.
    WriteText("anims/broken.xml", "<animation frame_texture='hero'><function name='x'");
    WriteText("anims/other.xml", "<frametexture/>");
    ErrorLog log;
    struct Case
    {
        const char* res;
        const char* message; // "" for none
    };
    const Case cases[] = {
        {"anims/absent", "Error: animsprite hero could not find \"anims/absent.xml\" file to load!"},
        {"anims/broken", ""},
        {"anims/other", ""},
    };
    for (const Case& c : cases)
    {
        log.texts.clear();
        zK_AnimSprite* hero = AddHero();
        ASSERT_NE(hero, nullptr);
        // Playing walk first shows that loading a bad resource also stops playback, and a later
        // Play finds no animation and stays stopped.
        hero->Play("walk", "");
        hero->SetRes(c.res);
        EXPECT_TRUE(hero->Animations().empty()) << c.res;
        EXPECT_EQ(hero->FrameTextureName(), "") << c.res;
        EXPECT_FALSE(hero->GetTextureRef()) << c.res;
        EXPECT_FALSE(hero->IsPlaying()) << c.res;
        hero->Play("walk", "");
        EXPECT_FALSE(hero->IsPlaying()) << c.res;
        if (*c.message)
            EXPECT_EQ(log.Count(c.message), 1) << c.res;
        else
            EXPECT_TRUE(log.texts.empty()) << c.res << ": " << (log.texts.empty() ? "" : log.texts[0]);
        RecordingRender render;
        // Drawing a sprite without a texture must not fail. The sprite is then removed and
        // destroyed so that the next case can add a new hero.
        DrawTree(hero, render, zK_DrawParams());
        DestroyObject(RemoveChild(GetCore().scene().Origin(), hero, false));
    }
}

TEST_F(AnimTest, CursorShapesWithAnAnimationFilePlayDoAnim)
{
    WriteText("anims/pointer.xml", "<animation frame_texture='hero'><function name='DoAnim' frametime='125' "
                                   "loop='1'><frame idx='2'/><frame idx='3'/></function></animation>");
    // When both files exist, the animation file is used rather than the png.
    WriteSolidPng("anims/pointer.png", 4, 4, 0xFFFFFFFFu); // the animation wins over the picture
    zK_Cursor_Vx4 cursor;
    // The shape's object is an animated sprite, already attached and playing DoAnim from its first
    // frame, index 2.
    const int index = cursor.AddShape("anims/pointer", 0, 0, 32512);
    const CursorShape& shape = cursor.Shapes()[size_t(index)];
    ASSERT_TRUE(shape.animated);
    auto* pointer = dynamic_cast<zK_AnimSprite*>(shape.object.get());
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->IsAttached());
    EXPECT_TRUE(pointer->IsPlaying());
    ASSERT_TRUE(pointer->GetTextureRef());
    EXPECT_EQ(pointer->GetFrame(), 2);

    cursor.Select(index);
    // Once the shape is selected, each 0.125 s cursor update steps the pointer one frame, wrapping
    // from 3 back to 2.
    cursor.Update(0.125f);
    EXPECT_EQ(pointer->GetFrame(), 3);
    cursor.Update(0.125f);
    EXPECT_EQ(pointer->GetFrame(), 2);
}
