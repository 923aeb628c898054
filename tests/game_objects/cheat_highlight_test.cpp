// The cheat overlay: toggled by its message, it outlines pointer-reactive objects of its target in
// red (pressable) or green, tints sprites without an input rectangle, and skips input-off subtrees.
#include "engine/frame/engine_core.h"
#include "engine/scene/scene.h"
#include "game/flow/cheat_highlight.h"
#include "game/flow/messages.h"
#include "game_objects_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace game_objects_test;

namespace {

// RGBA in 0 to 1, compared through ExpectColour against the four floats a mark carries.
struct Colour
{
    float r, g, b, a;
};
// Red marks pressable objects, green marks every other pointer-reactive object.
const Colour kRed{1, 0, 0, 1};
const Colour kGreen{0, 1, 0, 1};

class CheatHighlightTest : public GameObjectTest
{
protected:
    // The room is the overlay's target; only objects under it are marked.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        room = Add("obj", "room");
        highlight.SetTarget(room);
    }

    // The message carries no data, and each send flips the overlay between on and off.
    void Toggle() { SendMessage(MSG_CHEAT_HIGHLIGHT, nullptr); }

    // A plain object with an explicit 10 x 10 input rectangle and the given slot filled.
    zK_Object* Reactive(const std::string& name, zK_Object::EventSlot slot, zK_Object* parent = nullptr)
    {
        // inputRectInit must be set for the explicit rectangle to count, and filling the slot is
        // what makes the object reactive to the overlay.
        zK_Object* object = Add("obj", name, parent ? parent : room);
        object->inputRectInit = true;
        object->inputRect = zK_Rect{0, 0, 10, 10};
        object->events[slot] = "*x = 1";
        return object;
    }

    // Draws the overlay with a state of its own that must not leak into the marks.
    void DrawOverlay()
    {
        zK_DrawParams state;
        // This translation and alpha differ from anything expected, so if they leaked into a mark
        // the corner or alpha checks would fail.
        state.matrix = VX40::TMat4::Translation(500, 500);
        state.alpha = 0.25f;
        highlight.Draw(render, state);
    }

    static void ExpectColour(const float* colour, Colour expected)
    {
        EXPECT_FLOAT_EQ(colour[0], expected.r);
        EXPECT_FLOAT_EQ(colour[1], expected.g);
        EXPECT_FLOAT_EQ(colour[2], expected.b);
        EXPECT_FLOAT_EQ(colour[3], expected.a);
    }

    zK_Object* room = nullptr;
    // The overlay is not in the scene; tests draw it directly into the recorder.
    nG_CheatHighlight highlight;
    // Records outline lines and textured draws in separate lists.
    LineRecorder render;
};

TEST_F(CheatHighlightTest, StartsOffAboveEverythingAndOutOfThePointersWay)
{
    EXPECT_EQ(highlight.name, "ng_cheat_highlight");
    EXPECT_FLOAT_EQ(highlight.posZ, 999999);
    EXPECT_FALSE(highlight.input);
    EXPECT_FALSE(highlight.IsOn());
}

TEST_F(CheatHighlightTest, EachTabFlipsTheOverlay)
{
    // A pressable door: no lines while off, one four-line outline after one toggle, none after the
    // second.
    Reactive("door", zK_Object::EV_MDOWN);
    DrawOverlay();
    EXPECT_TRUE(render.lines.empty());

    Toggle();
    DrawOverlay();
    EXPECT_EQ(render.lines.size(), 4u);

    Toggle();
    render.lines.clear();
    DrawOverlay();
    EXPECT_TRUE(render.lines.empty());
    EXPECT_FALSE(highlight.IsOn());
}

TEST_F(CheatHighlightTest, PressableObjectsAreRedOtherReactiveOnesGreen)
{
    struct Case
    {
        std::vector<zK_Object::EventSlot> slots;
        bool marked;
        Colour colour;
    };
    // MDOWN alone or with another slot gives red; MENTER, DRAG or MENTER_DRAG alone gives green.
    const Case cases[] = {
        {{zK_Object::EV_MDOWN}, true, kRed},
        {{zK_Object::EV_MENTER}, true, kGreen},
        {{zK_Object::EV_DRAG}, true, kGreen},
        {{zK_Object::EV_MENTER_DRAG}, true, kGreen},
        {{zK_Object::EV_MENTER, zK_Object::EV_MDOWN}, true, kRed},
        // Slots the pointer alone does not reveal leave the object unmarked.
        {{zK_Object::EV_MUP, zK_Object::EV_MLEAVE, zK_Object::EV_MLEAVE_DRAG, zK_Object::EV_DRAGDROP},
         false,
         {}},
    };
    Toggle();
    for (const Case& c : cases)
    {
        // Reactive fills the first slot and the loop below fills the rest.
        zK_Object* object = Reactive("thing", c.slots[0]);
        for (zK_Object::EventSlot slot : c.slots)
            object->events[slot] = "*x = 1";
        render.lines.clear();
        DrawOverlay();
        ASSERT_EQ(render.lines.size(), c.marked ? 4u : 0u) << zK_Object::kEventKeys[c.slots[0]];
        for (const LineRecorder::Line& line : render.lines)
            ExpectColour(line.colour, c.colour);
        // Each case's object is destroyed before the next, so every draw sees only one object.
        DestroyObject(RemoveChild(room, object, false));
    }
}

TEST_F(CheatHighlightTest, OutlineIsTheInputRectMovedByTheDrawOffsetOnScreen)
{
    room->posX = 10;
    room->posY = 20;
    room->scaleX = room->scaleY = 2;
    zK_Object* object = Reactive("chest", zK_Object::EV_MENTER);
    object->posX = object->posY = 5;
    object->inputRect = zK_Rect{0, 0, 10, 4};
    object->params.offsetX = 1;
    object->params.offsetY = 2;
    // The object's own alpha and blend mode must not carry into the lines either.
    object->params.alpha = 0.5f;
    object->params.blendMode = 3;

    Toggle();
    DrawOverlay();
    // Local (x, y) lands at ((x + 5) * 2 + 10, (y + 5) * 2 + 20); the rectangle spans (1, 2)-(11, 6).
    const float expected[4][2] = {{22, 34}, {42, 34}, {42, 42}, {22, 42}};
    ASSERT_EQ(render.lines.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const LineRecorder::Line& line = render.lines[size_t(i)];
        EXPECT_NEAR(line.from.x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(line.from.y, expected[i][1], 1e-4) << i;
        EXPECT_NEAR(line.to.x, expected[(i + 1) % 4][0], 1e-4) << i;
        EXPECT_NEAR(line.to.y, expected[(i + 1) % 4][1], 1e-4) << i;
        // The corners are already on screen: the line itself goes out with a default state.
        EXPECT_EQ(std::memcmp(line.params.matrix.m, VX40::TMat4().m, sizeof line.params.matrix.m), 0);
        EXPECT_FLOAT_EQ(line.params.alpha, 1);
        EXPECT_EQ(line.params.blendMode, 0);
    }
    // An object with an input rectangle gets lines only, never a textured draw.
    EXPECT_TRUE(render.draws.empty());
}

TEST_F(CheatHighlightTest, SpriteWithoutInputRectGetsAnAdditiveTintedCopyOfItsImage)
{
    // The sprite has no input rectangle, so the overlay draws its texture again instead of an
    // outline.
    WriteSolidPng("pic.png", 8, 4, 0xff336699);
    room->posX = 100;
    zK_Object* sprite = Add("spr", "vase", room);
    sprite->SetRes("pic");
    sprite->posX = 7;
    // With angle 0.5 the local point (1, 0) lands at x = 100 + 7 + cos(0.5), after the room and
    // sprite offsets.
    sprite->ang = 0.5f;
    sprite->params.alpha = 0.4f;
    sprite->params.blue = 0.2f;
    sprite->params.offsetX = 3;
    sprite->params.repeatU = 2;
    sprite->events[zK_Object::EV_MENTER] = "*x = 1";
    ASSERT_NE(sprite->GetTextureRef(), nullptr);
    ASSERT_FALSE(sprite->inputRectInit);

    Toggle();
    DrawOverlay();
    EXPECT_TRUE(render.lines.empty());
    ASSERT_EQ(render.draws.size(), 1u);
    const zK_DrawParams& p = render.draws[0].params;
    EXPECT_EQ(render.draws[0].texture, sprite->GetTextureRef().get());
    // The sprite's own alpha 0.4 and blue 0.2 are replaced by the green tint.
    const float tint[4] = {p.red, p.green, p.blue, p.alpha};
    ExpectColour(tint, kGreen);
    EXPECT_EQ(p.blendMode, 2);
    // The rest of the sprite's own state stays, and it sits where the sprite is on screen.
    EXPECT_FLOAT_EQ(p.offsetX, 3);
    EXPECT_FLOAT_EQ(p.repeatU, 2);
    const VX40::TVec3 at = p.matrix.Transform({1, 0, 0});
    const VX40::TVec3 want = WorldMatrix(sprite).Transform({1, 0, 0});
    EXPECT_NEAR(at.x, want.x, 1e-4);
    EXPECT_NEAR(at.y, want.y, 1e-4);
    EXPECT_NEAR(want.x, 107 + std::cos(0.5f), 1e-4);

    // Filling the press slot makes the sprite pressable, so the tint turns red.
    sprite->events[zK_Object::EV_MDOWN] = "*x = 1";
    render.draws.clear();
    DrawOverlay();
    ASSERT_EQ(render.draws.size(), 1u);
    EXPECT_FLOAT_EQ(render.draws[0].params.red, 1);
    EXPECT_FLOAT_EQ(render.draws[0].params.green, 0);
}

TEST_F(CheatHighlightTest, PlainObjectWithoutInputRectIsNotDrawnButItsChildrenAre)
{
    // The shelf is pressable but has no input rectangle and is not a sprite, so it gets neither
    // lines nor a draw; its reactive child still gets a green outline.
    zK_Object* shelf = Add("obj", "shelf", room);
    shelf->events[zK_Object::EV_MDOWN] = "*x = 1";
    Reactive("book", zK_Object::EV_MENTER, shelf);

    Toggle();
    DrawOverlay();
    EXPECT_TRUE(render.draws.empty());
    ASSERT_EQ(render.lines.size(), 4u);
    ExpectColour(render.lines[0].colour, kGreen);
}

TEST_F(CheatHighlightTest, InputOffHidesTheWholeSubtree)
{
    zK_Object* cabinet = Reactive("cabinet", zK_Object::EV_MDOWN);
    Reactive("drawer", zK_Object::EV_MDOWN, cabinet);
    Reactive("lamp", zK_Object::EV_MENTER);
    // Input off on the cabinet hides it and its drawer, leaving only the lamp marked.
    cabinet->input = false;

    Toggle();
    DrawOverlay();
    ASSERT_EQ(render.lines.size(), 4u); // the lamp alone
    ExpectColour(render.lines[0].colour, kGreen);

    // Input off on the room itself hides every mark beneath it.
    room->input = false;
    render.lines.clear();
    DrawOverlay();
    EXPECT_TRUE(render.lines.empty());
}

TEST_F(CheatHighlightTest, DestroyedTargetDrawsNothing)
{
    Reactive("door", zK_Object::EV_MDOWN);
    Toggle();
    // Destroying the target clears the overlay's reference, so Target() reads null and the draw
    // produces nothing.
    DestroyObject(RemoveChild(GetCore().scene().Origin(), room, false));
    EXPECT_EQ(highlight.Target(), nullptr);
    DrawOverlay();
    EXPECT_TRUE(render.lines.empty());
    EXPECT_TRUE(render.draws.empty());

    // The level hands over the next room the same way.
    zK_Object* next = Add("obj", "next_room");
    Reactive("gate", zK_Object::EV_MDOWN, next);
    // The overlay is still on from the earlier toggle, so the new target's gate is outlined at
    // once.
    highlight.SetTarget(next);
    DrawOverlay();
    EXPECT_EQ(render.lines.size(), 4u);
}

} // namespace
