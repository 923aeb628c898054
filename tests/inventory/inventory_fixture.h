// Test support for the inventory: a fresh engine core per test with the application running a level
// on a small module of items and parts, a cursor that remembers its shape, and pointer input.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/render/cursor.h"
#include "game/flow/application.h"
#include "game/interface/inventory.h"
#include "game/interface/inventory_obj.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace inventory_test {

using namespace zk_test;

// Keeps its position and the shape selected last.
class ShapeCursor : public zK_Cursor
{
public:
    void SetSystemMode(bool system) override { systemMode_ = system; }
    bool GetSystemMode() const override { return systemMode_; }
    void Select(int index) override { current_ = index; }
    void SetPosition(float x, float y) override { x_ = x, y_ = y; }
    void Draw(zK_Render&) override {}
    void Update(float) override {}
    int AddShape(const std::string&, int, int, int) override { return 0; }
};

class InventoryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the level on "inv.xml": in storage the draggable "key" (40 x 40, drop trigger "drop"),
    // "gem", the animated "coin" (animations "SetCount1" to "SetCount3"), and the parts "key_part"
    // at (100, 100) and "shard1" to "shard3" at (100|300|500, 100). Lua `on_start` code, if given,
    // runs in the start trigger, while the level is restoring. `landed` lists the senders of the
    // trigger "landed"; the trigger "drop" counts `drops` and removes the dropped item when
    // `take_drop` is true. Then runs the level past its restoring phase.
    void StartLevel(const std::string& onStart = "");
    void Tick(float seconds = 1.0f / 60.0f);
    // Ticks of 1/60 s for about that long.
    void Run(float seconds);
    void Move(float x, float y);
    void Press(float x, float y);

    nG_Inventory& Inv();
    nG_InventoryObj* Item(const std::string& name) { return Inv().Item(name); }
    // Where the object stands on screen.
    VX40::TVec3 ScreenPos(const std::string& name);
    // Makes `count` plain objects "<prefix>1" ... in storage and adds them in order.
    void AddPlainItems(const std::string& prefix, int count);

    nG_Application* app = nullptr;
    std::unique_ptr<ShapeCursor> cursor;
    NullRender renderer;
    ErrorLog errors;
};

} // namespace inventory_test
