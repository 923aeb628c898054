// Test support for the map: the application started on a one-room level whose module defines
// "ng_map_teleport", three small map screens with plain pictures, a cursor that follows the routed
// pointer, and the platform renderer, so location cards are composed into real render targets.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/platform/render_vx4.h"
#include "engine/render/cursor.h"
#include "game/flow/application.h"
#include "game/screens/map.h"
#include "game/screens/map_popup.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>

namespace map_test {

using namespace zk_test;

// Only the position matters to the map: cards grow out of it.
class TestCursor : public zK_Cursor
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

class MapTest : public ::testing::Test
{
public:
    static constexpr int kScreenSize = 256;

protected:
    void SetUp() override;
    void TearDown() override;

    // Screen 1 holds "hall" (200, 200), "library" (400, 200) and "study" (600, 200); screen 2
    // "garden" (200, 400); screen 3 "chapel" (300, 300); screens 4 and 5 have no file. Room pictures
    // are 120 x 80, their hover pictures 80 x 60. Call before StartLevel to change a screen.
    void WriteScreen(int number, const std::string& xml);
    // Places the application for a logical screen `width` wide (the design screen centred on it) and
    // starts the level; "ng_map_teleport"
    // appends "teleport <param_0> <sender>" to the Lua table `calls`, as "call(x)" appends "x <sender>".
    void StartLevel(int width = 1024);
    void Tick(float seconds = 1.0f / 60.0f);
    // Ticks of 1/60 s covering the time.
    void Run(float seconds);
    void Press(float x, float y);
    void Move(float x, float y);
    // The Lua table `calls` joined with ", ", and emptied.
    std::string TakeCalls();
    void Lua(const std::string& code) { RunLua(code); }

    nG_Map& Map();
    nG_MapPopup& Popup() { return *Map().Popup(); }
    const nG_MapRoom* Room(int screen, const std::string& name);
    zK_Object* Find(const std::string& name);
    // The map button's message, as the map button sends it.
    void ToggleMap();

    nG_Application* app = nullptr;
    zK_Render_Vx4 renderer; // the engine's renderer: cards are composed by it
    NullRender frameSink;   // where the ticks draw the tree
    TestCursor cursor;
    ErrorLog errors;
};

} // namespace map_test
