/*
 * Checks that the scene's per-tick update walk copes with tree changes made from inside an
 * object's own update. Counted counts its updates and runs a one-shot action; UpdateWalkTest::Make
 * attaches one under a given parent. For each case the scene is rebuilt, b makes its change during
 * the first tick, and over two ticks every object other than the one moved or removed must be
 * updated exactly once per tick.
 */
#include "tests/scene/scene_fixture.h"

#include <functional>

namespace {
// Counts its updates; runs a one-shot action from its update, as an end trigger does.
class Counted : public zK_Object
{
public:
    void Update(const UpdateTime& time) override
    {
        zK_Object::Update(time);
        ++updates;
        // Moving the action out and clearing it before running makes it one-shot, so the change
        // happens only in the first tick, and the action may itself set a new one.
        std::function<void()> run = std::move(action);
        action = nullptr;
        if (run)
            run();
    }
    int updates = 0;
    std::function<void()> action;
};

class UpdateWalkTest : public CoreTest
{
public:
    Counted* Make(zK_Object* parent, const std::string& name, float z = 0)
    {
        auto object = std::make_unique<Counted>();
        object->name = name;
        object->posZ = z;
        Counted* raw = object.get();
        Attach(scene(), parent, std::move(object));
        return raw;
    }
};
} // namespace

TEST_F(UpdateWalkTest, TreeChangesFromAnUpdateLeaveEveryOtherObjectUpdatedOnce)
{
    struct Case
    {
        const char* what;
        // Run from the update of b (siblings a b c d under the origin, x below c); returns the object
        // it moved or removed, if any: every other one must be updated once per tick.
        std::function<zK_Object*(UpdateWalkTest&, Scene&, Counted* a, Counted* b, Counted* c, Counted* d)> change;
    };
    const Case cases[] = {
        {"detach itself",
         [](UpdateWalkTest&, Scene& s, Counted*, Counted* b, Counted*, Counted*) -> zK_Object* {
             Attach(s, s.Storage(), b);
             return b;
         }},
        {"detach an earlier sibling",
         [](UpdateWalkTest&, Scene& s, Counted* a, Counted*, Counted*, Counted*) -> zK_Object* {
             Attach(s, s.Storage(), a);
             return a;
         }},
        {"delete a later sibling",
         [](UpdateWalkTest&, Scene& s, Counted*, Counted*, Counted*, Counted* d) -> zK_Object* {
             // The child is first removed from the origin and then destroyed, so d no longer
             // exists when the walk goes on.
             DestroyObject(RemoveChild(s.Origin(), d, false));
             return d;
         }},
        {"attach a new object in front",
         [](UpdateWalkTest& t, Scene& s, Counted*, Counted*, Counted*, Counted*) -> zK_Object* {
             // Pos_z -1 places the new object before a; it is not among the checked objects.
             t.Make(s.Origin(), "n", -1);
             return nullptr;
         }},
        {"attach a parked one at the end",
         [](UpdateWalkTest&, Scene& s, Counted*, Counted*, Counted*, Counted*) -> zK_Object* {
             Attach(s, s.Origin(), FindObject(s, "parked"));
             return nullptr;
         }},
        {"move itself to the front by pos_z",
         [](UpdateWalkTest&, Scene& s, Counted*, Counted* b, Counted*, Counted*) -> zK_Object* {
             b->posZ = -5;
             SortChildren(s.Origin());
             return b;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts over from DestroyCore, so objects from the previous case take no part.
        DestroyCore();
        Counted* a = Make(scene().Origin(), "a");
        Counted* b = Make(scene().Origin(), "b");
        Counted* cc = Make(scene().Origin(), "c");
        Counted* d = Make(scene().Origin(), "d");
        Counted* x = Make(cc, "x");
        Counted* parked = Make(scene().Storage(), "parked");
        zK_Object* gone = nullptr;
        // Captured by reference, so gone receives whatever object the case reports as moved or
        // removed.
        b->action = [&] { gone = c.change(*this, scene(), a, b, cc, d); };
        for (int tick = 1; tick <= 2; ++tick)
        {
            Tick();
            for (Counted* o : {a, b, cc, d, x})
            {
                // The moved or deleted object is skipped; only the pointer is compared, so a
                // destroyed d is never read.
                if (o != gone)
                {
                    EXPECT_EQ(o->updates, tick) << o->name << " after tick " << tick;
                }
            }
        }
        // Only the "attach a parked one" case moves parked under the origin; it is attached during
        // tick 1 and updated then and in tick 2, giving 2. Left in storage it is never updated,
        // giving 0.
        EXPECT_EQ(parked->updates, parked->Parent() == scene().Origin() ? 2 : 0);
    }
}
