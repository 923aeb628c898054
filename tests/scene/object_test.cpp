#include "engine/render/render.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/recording_render.h"

#include <algorithm>
#include <cmath>

namespace {
std::string ChildNames(const zK_Object* parent)
{
    std::string names;
    for (const auto& child : parent->Children())
        names += child->name;
    return names;
}

// Records the clips the draw traversal asks of the renderer.
class RecordingRender : public zk_test::NullRender
{
public:
    bool PushClip(const zK_Rect& rect) override
    {
        log += "push(" + std::to_string(int(rect.x)) + "," + std::to_string(int(rect.y)) + "," +
               std::to_string(int(rect.width)) + "," + std::to_string(int(rect.height)) + ") ";
        return true;
    }
    void PopClip() override { log += "pop "; }
    std::string log;
};

// An object that notes its draws and the state it was drawn with.
class Probe : public zK_Object
{
public:
    void Draw(zK_Render& renderer, const zK_DrawParams& state) override
    {
        static_cast<RecordingRender&>(renderer).log += name + " ";
        drawn = state;
    }
    zK_DrawParams drawn;
};

Probe* AddProbe(Scene& scene, zK_Object* parent, const std::string& name)
{
    auto probe = std::make_unique<Probe>();
    probe->name = name;
    Probe* raw = probe.get();
    Attach(scene, parent, std::move(probe));
    return raw;
}
} // namespace

using TreeTest = CoreTest;
using InputTest = CoreTest;
using DragTest = CoreTest;

TEST_F(TreeTest, SiblingsStaySortedByPosZStably)
{
    zK_Object* root = scene().Origin();
    const std::pair<const char*, float> children[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}};
    for (auto [name, z] : children)
    {
        auto object = CreateObject("obj", name);
        object->posZ = z;
        Attach(scene(), root, std::move(object));
    }
    EXPECT_EQ(ChildNames(root), "bdac");

    // Scripts change pos_z at any time; the next update restores the order.
    FindObject(scene(), "a")->posZ = -1;
    Tick();
    EXPECT_EQ(ChildNames(root), "abdc");
}

TEST_F(TreeTest, AddChildRefusesCyclesAndMovesBetweenParents)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    zK_Object* b = Add(a, "b", 0, 0);
    zK_Object* c = Add(b, "c", 0, 0);
    EXPECT_FALSE(AddChild(c, a)); // below its own descendant
    EXPECT_FALSE(AddChild(a, a));
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(a->Parent(), scene().Origin());

    EXPECT_TRUE(AddChild(a, c));
    EXPECT_EQ(ChildNames(a), "bc");
    EXPECT_EQ(b->ChildCount(), 0u);

    // The guard is by identity: names below the child, repeated or empty, never refuse it.
    zK_Object* other = Add(scene().Origin(), "other", 0, 0);
    Add(other, "a", 0, 0);
    EXPECT_TRUE(AddChild(a, other));
    EXPECT_EQ(other->Parent(), a);
    zK_Object* unnamed = Add(scene().Origin(), "", 0, 0);
    zK_Object* holder = Add(scene().Origin(), "holder", 0, 0);
    Add(holder, "", 0, 0);
    EXPECT_TRUE(AddChild(unnamed, holder));
    EXPECT_EQ(holder->Parent(), unnamed);
}

TEST_F(TreeTest, FindObjectSearchesTheLiveTreeBeforeStorage)
{
    zK_Object* live = Add(Add(scene().Origin(), "room", 0, 0), "key", 0, 0);
    zK_Object* parked = Add(scene().Storage(), "key", 0, 0);
    zK_Object* onlyParked = Add(scene().Storage(), "coin", 0, 0);
    EXPECT_EQ(FindObject(scene(), "key"), live);
    EXPECT_EQ(FindObject(scene(), "coin"), onlyParked);
    EXPECT_EQ(FindObject(scene(), "zk_origin"), scene().Origin());
    EXPECT_EQ(FindObject(scene(), "zk_storage"), scene().Storage());
    EXPECT_EQ(FindObject(scene(), "nothing"), nullptr);
    EXPECT_TRUE(live->IsAttached());
    EXPECT_FALSE(parked->IsAttached());

    // Moving between the roots keeps the attached state in step, subtree included.
    zK_Object* room = FindObject(scene(), "room");
    Attach(scene(), scene().Storage(), room);
    EXPECT_FALSE(room->IsAttached());
    EXPECT_FALSE(live->IsAttached());
    EXPECT_EQ(FindObject(scene(), "key"), parked); // direct children of storage come first
}

// The search order by name, written as the plain walk it must agree with: direct children first,
// then each child's subtree in order.
zK_Object* WalkedFind(const zK_Object* parent, const std::string& name, bool recurse)
{
    for (const auto& child : parent->Children())
        if (child->name == name)
            return child.get();
    if (recurse)
        for (const auto& child : parent->Children())
            if (zK_Object* found = WalkedFind(child.get(), name, true))
                return found;
    return nullptr;
}

TEST_F(TreeTest, FindingByNameAgreesWithTheWalkThroughMovesRenamesAndDeaths)
{
    // A tree where names repeat at every depth, changed at random; after each change every name is
    // looked up from several places, directly and recursively.
    std::vector<zK_Object*> objects = {scene().Origin(), scene().Storage()};
    const char* const names[] = {"a", "b", "c", "d", ""};
    unsigned seed = 7;
    auto next = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        return size_t((seed >> 8) % n);
    };
    for (int step = 0; step < 600; ++step)
    {
        const size_t kind = next(11);
        zK_Object* target = objects[next(objects.size())];
        if (kind < 5 || objects.size() < 8)
            objects.push_back(Add(target, names[next(5)], 0, 0));
        else if (kind == 10 && target->Parent())
        {
            target->posZ = float(next(3)); // reordered among its siblings as the update does
            SortChildren(target->Parent());
        }
        else if (kind < 7 && target->Parent())
            Attach(scene(), objects[next(objects.size())], target); // refused when it would cycle
        else if (kind < 9 && target->Parent())
            target->name = names[next(5)];
        else if (target->Parent() && target->ChildCount() == 0)
        {
            objects.erase(std::find(objects.begin(), objects.end(), target));
            DestroyObject(RemoveChild(target->Parent(), target, false));
        }
        for (const char* name : names)
            for (zK_Object* from : {objects[0], objects[1], objects[next(objects.size())]})
                for (bool recurse : {false, true})
                    ASSERT_EQ(FindChild(from, name, recurse), WalkedFind(from, name, recurse))
                        << "step " << step << ", name '" << name << "'";
    }
}

TEST_F(TreeTest, ARenameBySetPropertiesIsFoundUnderTheNewNameOnly)
{
    zK_Object* door = Add(scene().Origin(), "door", 0, 0);
    Lua("ObjSet('door', {name = 'gate'})");
    EXPECT_EQ(FindObject(scene(), "gate"), door);
    EXPECT_EQ(FindObject(scene(), "door"), nullptr);
}

TEST_F(TreeTest, AttachTypesChooseWhatTheChildInheritsFromItsParent)
{
    struct Case
    {
        int attachType;
        float x, y;               // where the child lands
        float draggedX, draggedY; // the same while its parent is dragged to (300, 200)
    };
    // Grandparent at (1000, 0); parent at (100, 50) in it, scale 2, quarter turn; child at (10, 0).
    const Case cases[] = {
        {0, 1100, 70, 300, 220}, // full transform: (10,0) scaled to (20,0), turned to (0,20), moved
        {1, 1120, 50, 320, 200}, // scale and position
        {2, 1110, 50, 310, 200}, // position only
        {3, 1010, 0, 1010, 0},   // none of the parent's own transform, the grandparent's still
        {7, 10, 0, 10, 0},       // unknown: screen coordinates
    };
    RecordingRender render;
    zK_Object* grand = Add(scene().Origin(), "grand", 1000, 0);
    for (const Case& c : cases)
    {
        zK_Object* parent = Add(grand, "parent", 100, 50);
        parent->scaleX = parent->scaleY = 2;
        parent->ang = 1.5707963f;
        parent->params.alpha = 0.5f;
        parent->dragPos = VX40::TVec3{300, 200, 0};
        Probe* child = AddProbe(scene(), parent, "child");
        child->posX = 10;
        child->params.alpha = 0.5f;
        child->attachType = c.attachType;
        scene().Draw(render);
        EXPECT_NEAR(child->drawn.matrix.m[3][0], c.x, 1e-3) << "attachtype " << c.attachType;
        EXPECT_NEAR(child->drawn.matrix.m[3][1], c.y, 1e-3) << "attachtype " << c.attachType;
        EXPECT_FLOAT_EQ(child->drawn.alpha, 0.25f);

        SetDragObject(parent);
        scene().Draw(render);
        EXPECT_NEAR(child->drawn.matrix.m[3][0], c.draggedX, 1e-3) << "dragged, attachtype " << c.attachType;
        EXPECT_NEAR(child->drawn.matrix.m[3][1], c.draggedY, 1e-3) << "dragged, attachtype " << c.attachType;
        SetDragObject(nullptr);
        DestroyObject(RemoveChild(grand, parent, false));
    }
}

TEST_F(TreeTest, DrawSkipsInvisibleSubtreesAndClipsToTheCropRectangle)
{
    RecordingRender render;
    Probe* a = AddProbe(scene(), scene().Origin(), "a");
    a->posX = 100;
    a->posY = 10;
    a->scaleX = 2;
    a->cropRectInit = true;
    a->cropRect = zK_Rect{0, 0, 50, 20};
    AddProbe(scene(), a, "a1");
    Probe* hidden = AddProbe(scene(), scene().Origin(), "b");
    hidden->visible = false;
    AddProbe(scene(), hidden, "b1");
    AddProbe(scene(), scene().Origin(), "c");

    scene().Draw(render);
    EXPECT_EQ(render.log, "push(100,10,100,20) a a1 pop c ");
}

TEST_F(TreeTest, DestroyingTheHoverObjectQueuesItsLeaveAndClearsTheDrag)
{
    zK_Object* a = Add(scene().Origin(), "a", 0, 0);
    Route(EngineEvent::MouseMove, 5, 5);
    EXPECT_EQ(HoverObject(), a);
    SetDragObject(a);
    RunNotes();

    DestroyObject(RemoveChild(scene().Origin(), a, false));
    EXPECT_EQ(HoverObject(), nullptr);
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(RunNotes(), "a.mleave ");

    // Clearing storage destroys what is parked there, children included.
    Add(Add(scene().Storage(), "p", 0, 0), "q", 0, 0);
    scene().ClearStorage();
    EXPECT_EQ(scene().Storage()->ChildCount(), 0u);
    EXPECT_EQ(FindObject(scene(), "q"), nullptr);
}

TEST_F(InputTest, HitTestPointUsesTheTransformedInputRectangle)
{
    zK_Object object;
    object.inputRect = zK_Rect{-10, -5, 20, 10};
    object.params.offsetX = 100; // the draw offset moves the rectangle before the transform
    zK_DrawParams state;
    state.matrix = zK_DrawParams::BuildMatrix(0, 0, 0.7853982f, 1, 1); // an eighth turn
    struct Case
    {
        float x, y;
        bool inside;
    };
    const float c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    const Case cases[] = {
        {100 * c, 100 * s, true},                      // the rectangle's centre
        {(109) * c, (109) * s, true},                  // near the far end, along the long side
        {(100) * c - 8 * s, (100) * s + 8 * c, false}, // beyond the short side
        {0, 0, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(object.HitTestPoint(k.x, k.y, state), k.inside) << k.x << "," << k.y;
}

TEST_F(InputTest, LaterSiblingTakesTheHitAndInputFalseHidesTheWholeSubtree)
{
    Add(scene().Origin(), "under", 0, 0);
    Add(scene().Origin(), "over", 0, 0); // same pos_z, added later: on top
    Route(EngineEvent::MouseDown, 5, 5);
    Route(EngineEvent::MouseUp, 5, 5);
    EXPECT_EQ(RunNotes(), "over.mdown over.mup ");

    zK_Object* box = Add(scene().Origin(), "box", 50, 0);
    Add(box, "inner", 0, 0);
    Route(EngineEvent::MouseDown, 55, 5);
    EXPECT_EQ(RunNotes(), "inner.mdown ");
    box->input = false; // children keep input true, yet the pointer no longer reaches them
    Route(EngineEvent::MouseDown, 55, 5);
    EXPECT_EQ(RunNotes(), "");

    // Keys reach no plain object.
    EngineEvent key;
    key.type = EngineEvent::KeyDown;
    key.key = 32;
    scene().RouteInput(key);
    EXPECT_EQ(RunNotes(), "");
}

TEST_F(InputTest, HoverFollowsThePointer)
{
    Add(scene().Origin(), "a", 0, 0);
    Add(scene().Origin(), "b", 20, 0);
    Route(EngineEvent::MouseMove, 5, 5);
    Route(EngineEvent::MouseMove, 6, 6); // still on a: nothing new
    Route(EngineEvent::MouseMove, 25, 5);
    Route(EngineEvent::MouseMove, 100, 100);
    EXPECT_EQ(RunNotes(), "a.menter a.mleave b.menter b.mleave ");
    EXPECT_EQ(HoverObject(), nullptr);
}

TEST_F(DragTest, PressDragDropAndSettle)
{
    zK_Object* item = Add(scene().Origin(), "item", 0, 0);
    item->drag = true;
    Add(scene().Origin(), "target", 100, 0);
    item->posZ = 1; // over the target while it moves

    Route(EngineEvent::MouseMove, 5, 5);
    Route(EngineEvent::MouseDown, 5, 5);
    EXPECT_EQ(DragObject(), item);
    EXPECT_EQ(HoverObject(), nullptr);
    EXPECT_EQ(RunNotes(), "item.menter item.mdown item.mleave ");

    // The dragged object follows the pointer and is invisible to the hit test.
    Route(EngineEvent::MouseMove, 105, 5);
    EXPECT_EQ(RunNotes(), "item.drag target.menter_drag ");
    Tick();
    RecordingRender render;
    scene().Draw(render);
    EXPECT_FLOAT_EQ(item->lastWorld.m[3][0], 105);
    EXPECT_FLOAT_EQ(item->lastWorld.m[3][1], 5);

    // The next press drops; the target's own press slot stays quiet during a drag.
    Route(EngineEvent::MouseDown, 105, 5);
    EXPECT_TRUE(scene().DropPending());
    Route(EngineEvent::MouseMove, 106, 5); // no drag move once the drop is pending
    EXPECT_EQ(RunNotes(), "item.dragdrop ");
    Tick();
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_FALSE(scene().DropPending());
    EXPECT_EQ(RunNotes(), "target.menter ");
}

TEST_F(DragTest, RealDragDropsOnReleaseAndTheHandlerMayKeepTheDrag)
{
    zK_Object* item = Add(scene().Origin(), "item", 0, 0);
    item->drag = true;
    Route(EngineEvent::MouseDown, 5, 5);
    Route(EngineEvent::MouseUp, 5, 5); // without realdrag a release does not drop
    EXPECT_FALSE(scene().DropPending());

    item->realDrag = true;
    item->events[zK_Object::EV_DRAGDROP] = "*note('kept') ObjDoNotDrop()";
    Route(EngineEvent::MouseUp, 5, 5);
    EXPECT_TRUE(scene().DropPending());
    // The dragged object never takes a hit, so the releases queue no event_mup.
    EXPECT_EQ(RunNotes(), "item.mdown kept ");
    Tick();
    EXPECT_EQ(DragObject(), item); // the drop handler asked to keep it

    item->events[zK_Object::EV_DRAGDROP].clear();
    Route(EngineEvent::MouseUp, 30, 30);
    RunNotes();
    Tick();
    EXPECT_EQ(DragObject(), nullptr);
}
