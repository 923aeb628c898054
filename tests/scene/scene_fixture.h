// Test support: a fresh engine core per test, a log of the trigger calls objects queue, and the
// errors the engine reports.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEngineKinds();
        Lua("function note(s) notes = (notes or '') .. s .. ' ' end");
    }
    void TearDown() override
    {
        DestroyCore();
        SetHoverObject(nullptr);
        SetDragObject(nullptr);
    }

    Scene& scene() { return GetCore().scene(); }
    lua_State* L() { return GetCore().lua(); }

    // Runs Lua code in the engine state; fails the test on a Lua error.
    void Lua(const std::string& code) { zk_test::RunLua(code); }
    std::string LuaString(const std::string& expression)
    {
        Lua("zk_test_value = tostring(" + expression + ")");
        lua_getglobal(L(), "zk_test_value");
        std::string value = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_pop(L(), 1);
        return value;
    }
    // What scripts noted so far, in order; the notes start over.
    std::string Notes()
    {
        std::string notes = LuaString("notes or ''");
        Lua("notes = nil");
        return notes;
    }
    // Runs the queued calls and returns what they noted, in order.
    std::string RunNotes()
    {
        GetCore().triggers().RunQueued();
        return Notes();
    }
    void Define(const std::string& name, const std::string& code)
    {
        GetCore().triggers().AddTrigger(std::make_unique<zK_Trigger>(name, code));
    }

    // A plain object with a 0..w x 0..h input rectangle whose event slots note "<name>.<slot>".
    zK_Object* Add(zK_Object* parent, const std::string& name, float x, float y, float w = 10, float h = 10)
    {
        auto object = CreateObject("obj", name);
        object->posX = x;
        object->posY = y;
        object->inputRectInit = true;
        object->inputRect = zK_Rect{0, 0, w, h};
        static const char* const slots[] = {"mdown",       "mup",         "menter",   "mleave",
                                            "menter_drag", "mleave_drag", "dragdrop", "drag"};
        for (int slot = 0; slot < zK_Object::EV_COUNT; ++slot)
            object->events[slot] = "*note('" + name + "." + slots[slot] + "')";
        zK_Object* raw = object.get();
        Attach(scene(), parent, std::move(object));
        return raw;
    }

    void Route(int type, float x, float y)
    {
        EngineEvent event;
        event.type = type;
        event.key = EngineEvent::kMouseKey;
        event.x = x;
        event.y = y;
        scene().SetPointer(x, y);
        scene().RouteInput(event);
    }
    void Tick(float seconds = 1.0f / 60) { scene().Update(zk_test::Step(seconds)); }

    zK_Mediator mediator;
    zk_test::ErrorLog errors; // after the mediator, which it listens on
};
