// Sprites in the live tree and in storage, and the engine cursor with its script functions.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/platform/cursor_vx4.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "render_fixture.h"
#include "vxcore/renderer.h"

using namespace fixture;

namespace {
// Registering engine kinds lets CreateObject("spr") make sprites. The core is destroyed before the
// cache, and three images are written for each test: red 16 × 16, blue 30 × 10, and a
// half-transparent 20 × 20.
struct SceneTest : ::testing::Test
{
    void SetUp() override
    {
        CreateResourceCache();
        RegisterEngineKinds();
        render.Init(kScreenWidth, kScreenHeight);
        MakeFolder("img");
        WriteSolidPng("img/red.png", 16, 16, 0xFFFF0000u);
        WriteSolidPng("img/blue.png", 30, 10, 0xFF0000FFu);
        // 20 x 20 with a transparent left half.
        std::vector<uint32_t> pixels(20 * 20);
        for (int i = 0; i < 20 * 20; ++i)
            pixels[size_t(i)] = i % 20 < 10 ? 0u : 0xFF00FF00u;
        WritePng("img/half.png", 20, 20, pixels);
    }
    void TearDown() override
    {
        DestroyCore();
        DestroyResourceCache();
    }

    Scene& scene() { return GetCore().scene(); }

    zK_Sprite* AddSprite(zK_Object* parent, const std::string& name, const std::string& res)
    {
        // The object goes to the scene through Attach. The returned raw pointer stays usable while
        // the scene owns it; nullptr means the factory did not make a sprite.
        std::unique_ptr<zK_Object> object = CreateObject("spr", name);
        auto* sprite = dynamic_cast<zK_Sprite*>(object.get());
        if (!sprite)
            return nullptr;
        sprite->SetRes(res);
        Attach(scene(), parent, std::move(object));
        return sprite;
    }

    void DrawFrame(zK_Cursor* cursor = nullptr)
    {
        render.BeginFrame();
        render.Begin2d();
        VX40::TRenderer::GetInstance()->FillRect(VX40::TRect{0, 0, kScreenWidth, kScreenHeight},
                                                 VX40::TColor32(0xFF000000u));
        // The cursor is drawn after End2d but before EndFrame, so it lands in the same frame above
        // the scene.
        scene().Draw(render);
        render.End2d();
        if (cursor)
            cursor->Draw(render);
        render.EndFrame();
    }

    zK_Render_Vx4 render;
};
} // namespace

TEST_F(SceneTest, SpriteHoldsItsTextureOnlyWhileLive)
{
    zK_Sprite* sprite = AddSprite(scene().Storage(), "parked", "img/blue");
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->GetType(), "spr");
    // A sprite parked in storage has no texture and an empty draw rect.
    EXPECT_FALSE(sprite->GetTextureRef());
    EXPECT_EQ(sprite->GetDrawRect().width, 0.0f);

    Attach(scene(), scene().Origin(), sprite);
    ASSERT_TRUE(sprite->GetTextureRef());
    EXPECT_EQ(sprite->GetTextureRef()->Name(), "img/blue");
    // Without an explicit input rect the image rectangle, centred on the origin, becomes it.
    EXPECT_EQ(sprite->inputRect.x, -15.0f);
    EXPECT_EQ(sprite->inputRect.y, -5.0f);
    EXPECT_EQ(sprite->inputRect.width, 30.0f);
    EXPECT_EQ(sprite->inputRect.height, 10.0f);

    std::weak_ptr<zK_Texture> held = sprite->GetTextureRef();
    Attach(scene(), scene().Storage(), sprite);
    EXPECT_FALSE(sprite->GetTextureRef());
    // Moving back to storage drops the sprite's reference, and nothing else keeps the texture
    // alive.
    EXPECT_TRUE(held.expired());
}

TEST_F(SceneTest, ScriptedResSwapsTheImageAtOnceWhenLiveAndOnAttachWhenParked)
{
    zK_Sprite* live = AddSprite(scene().Origin(), "live", "img/red");
    zK_Sprite* parked = AddSprite(scene().Storage(), "parked", "img/red");
    ASSERT_TRUE(live && parked);
    ASSERT_TRUE(RunLua("ObjSet('live', {res = 'img/blue'}) ObjSet('parked', {res = 'img/blue'})"));
    ASSERT_TRUE(live->GetTextureRef());
    EXPECT_EQ(live->GetTextureRef()->Name(), "img/blue");
    // The parked sprite only records the new name; it loads nothing until attached.
    EXPECT_FALSE(parked->GetTextureRef());
    EXPECT_EQ(parked->GetRes(), "img/blue");

    // The draw size comes from the newly loaded blue image, 30 × 10.
    EXPECT_EQ(LuaNumber("ObjGet('live').draw_width"), 30);
    EXPECT_EQ(LuaNumber("ObjGet('live').draw_height"), 10);
    lua_State* L = GetCore().lua();
    luaL_dostring(L, "return ObjGet('live').res");
    EXPECT_STREQ(lua_tostring(L, -1), "img/blue");
    // Clearing the stack leaves the shared Lua state empty for later calls.
    lua_settop(L, 0);

    Attach(scene(), scene().Origin(), parked);
    ASSERT_TRUE(parked->GetTextureRef());
    EXPECT_EQ(parked->GetTextureRef()->Name(), "img/blue");
}

TEST_F(SceneTest, TransparentPixelsPassThroughUnlessAnInputRectIsGiven)
{
    zK_Sprite* sprite = AddSprite(scene().Origin(), "half", "img/half");
    ASSERT_NE(sprite, nullptr);
    sprite->posX = 100;
    sprite->posY = 100;
    const zK_DrawParams state = Compose(sprite, zK_DrawParams(), 0);
    struct Case
    {
        bool inputRectInit;
        float x;
        bool hit;
    } cases[] = {
        {false, 95, false}, {false, 105, true}, {false, 115, false},
        {true, 95, true},   {true, 105, true},  {true, 115, false},
    };
    for (const Case& c : cases)
    {
        sprite->inputRectInit = c.inputRectInit;
        sprite->inputRect = zK_Rect{-10, -10, 20, 20};
        EXPECT_EQ(sprite->HitTestPoint(c.x, 100, state), c.hit) << c.inputRectInit << " " << c.x;
    }
}

TEST_F(SceneTest, SpriteDrawsItsImageWithItsState)
{
    zK_Sprite* sprite = AddSprite(scene().Origin(), "red", "img/red");
    ASSERT_NE(sprite, nullptr);
    sprite->posX = 50;
    sprite->posY = 60;
    sprite->scaleX = 2;
    DrawFrame();
    EXPECT_TRUE(Near(ReadPixel(50, 60), 255, 0, 0));
    // Scaled by 2 to 32 wide, the image spans x 34..66. Its 16-pixel height spans y 52..68, so y
    // 70 stays black.
    EXPECT_TRUE(Near(ReadPixel(35, 60), 255, 0, 0)); // scaled to 32 wide
    EXPECT_TRUE(Near(ReadPixel(50, 70), 0, 0, 0));

    // With no texture the sprite draws nothing.
    sprite->SetTextureRef(nullptr);
    DrawFrame();
    EXPECT_TRUE(Near(ReadPixel(50, 60), 0, 0, 0));
}

TEST_F(SceneTest, CursorRegistersTheEngineShapesAndSelectsWithinRange)
{
    MakeFolder("assets");
    MakeFolder("assets/cursors");
    WriteSolidPng("assets/cursors/cursor.png", 8, 8, 0xFFFF0000u);
    WriteSolidPng("assets/cursors/cursor_hand.png", 8, 8, 0xFF00FF00u);
    zK_Cursor_Vx4 cursor;
    // Constructing the cursor makes it the one GetCursor returns; before any shape is added,
    // Current() is −1.
    EXPECT_EQ(GetCursor(), &cursor);
    EXPECT_EQ(cursor.Current(), -1);
    AddEngineCursorShapes(cursor);
    ASSERT_EQ(cursor.Shapes().size(), 11u);
    // Adding the engine shapes selects shape 1. Shape 0 has neither an object nor a system cursor,
    // and shape 2's file is absent.
    EXPECT_EQ(cursor.Current(), 1);
    EXPECT_FALSE(cursor.Shapes()[0].object);
    EXPECT_EQ(cursor.Shapes()[0].systemCursor, nullptr);
    ASSERT_TRUE(cursor.Shapes()[1].object);
    EXPECT_STREQ(cursor.Shapes()[1].object->GetType(), "spr");
    EXPECT_TRUE(cursor.Shapes()[1].object->IsAttached());
    EXPECT_FALSE(cursor.Shapes()[2].object); // no file
    EXPECT_EQ(cursor.Shapes()[4].offsetX, 16);
    EXPECT_EQ(cursor.Shapes()[6].offsetX, -2);

    // Index 11 is one past the last of 11 shapes and −1 is below range, so both are ignored.
    // Selecting 0 is accepted even though that shape is empty.
    for (int ignored : {11, -1, 1})
    {
        cursor.Select(ignored);
        EXPECT_EQ(cursor.Current(), 1) << ignored;
    }
    cursor.Select(0);
    EXPECT_EQ(cursor.Current(), 0);
}

TEST_F(SceneTest, CursorDrawsTheCurrentShapeAtThePointerUnlessHiddenOrSystem)
{
    MakeFolder("assets");
    MakeFolder("assets/cursors");
    WriteSolidPng("assets/cursors/cursor.png", 8, 8, 0xFFFF0000u);
    zK_Cursor_Vx4 cursor;
    AddEngineCursorShapes(cursor);
    cursor.SetPosition(100, 100);

    struct Case
    {
        const char* what;
        int shape;
        bool hidden, system, drawn;
    } cases[] = {
        {"shape 1", 1, false, false, true},
        {"hidden", 1, true, false, false},
        {"system mode", 1, false, true, false},
        {"empty shape", 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        cursor.Select(c.shape);
        cursor.SetSystemMode(c.system);
        cursor.SetHidden(c.hidden);
        DrawFrame(&cursor);
        // Shape 1 sits 12, 23 from the pointer.
        const Bgra pixel = ReadPixel(112, 123);
        EXPECT_TRUE(Near(pixel, c.drawn ? 255 : 0, 0, 0)) << c.what;
        // The pointer's own position stays black in every case, so the shape is drawn away from
        // it.
        EXPECT_TRUE(Near(ReadPixel(100, 100), 0, 0, 0)) << c.what;
    }
    cursor.SetSystemMode(false);
    cursor.SetHidden(true);
    // Setting a position clears the hidden flag.
    cursor.SetPosition(10, 10); // a position update shows it again
    EXPECT_FALSE(cursor.Hidden());
}

TEST_F(SceneTest, AnimatedShapesComeFromTheirMakerAndUpdateOutsideSystemMode)
{
    struct Counter : zK_Object
    {
        void Update(const UpdateTime& time) override { seconds += time.elapsed; }
        float seconds = 0;
    };
    MakeFolder("anims");
    WriteText("anims/spin.xml", "<animation/>");
    WriteSolidPng("anims/spin.png", 4, 4, 0xFFFFFFFFu);
    // The maker serves only the first AddShape. With it cleared, the same name falls back to a
    // sprite from "anims/spin.png".
    SetAnimatedShapeMaker(
        [](const std::string&) -> std::unique_ptr<zK_Object> { return std::make_unique<Counter>(); });
    zK_Cursor_Vx4 cursor;
    const int index = cursor.AddShape("anims/spin", 0, 0, 32512);
    SetAnimatedShapeMaker(nullptr);
    const int fallback = cursor.AddShape("anims/spin", 0, 0, 32512);

    ASSERT_TRUE(cursor.Shapes()[size_t(index)].animated);
    EXPECT_FALSE(cursor.Shapes()[size_t(fallback)].animated);
    ASSERT_TRUE(cursor.Shapes()[size_t(fallback)].object);
    EXPECT_STREQ(cursor.Shapes()[size_t(fallback)].object->GetType(), "spr");

    auto* counter = static_cast<Counter*>(cursor.Shapes()[size_t(index)].object.get());
    cursor.Select(index);
    cursor.Update(0.5f);
    cursor.SetSystemMode(true);
    cursor.Update(0.25f);
    // Only the first 0.5 s reaches the shape; the 0.25 s given in system mode is not passed on.
    EXPECT_EQ(counter->seconds, 0.5f);
}

TEST_F(SceneTest, CursorScriptFunctionsSelectAndReportThePointer)
{
    ErrorLog log;
    zK_Cursor_Vx4 cursor;
    AddEngineCursorShapes(cursor);
    cursor.SetPosition(12.75f, 40.5f);
    ASSERT_TRUE(RunLua("SetCursor(4)"));
    EXPECT_EQ(cursor.Current(), 4);
    ASSERT_TRUE(RunLua("SetCursor()"));
    // A call with no argument changes nothing and logs nothing, while an explicit nil logs one
    // warning.
    EXPECT_EQ(cursor.Current(), 4);
    EXPECT_TRUE(log.texts.empty());
    ASSERT_TRUE(RunLua("SetCursor(nil)"));
    EXPECT_EQ(cursor.Current(), 4);
    EXPECT_EQ(log.Count("Warning: SetCursor try set cursor to nil!\n"), 1);
    // The reported position is truncated: 12.75 gives 12 and 40.5 gives 40.
    EXPECT_EQ(LuaNumber("CursorPosX()"), 12);
    EXPECT_EQ(LuaNumber("CursorPosY()"), 40);
}
