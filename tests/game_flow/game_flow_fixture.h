// Test support for the game flow: a fresh engine core per test with the application started on a
// small module of rooms, and ticks that update and draw the way the frame loop does.
#pragma once

#include "engine/frame/engine_types.h"
#include "game/flow/application.h"
#include "game/flow/level.h"
#include "game/flow/room.h"
#include "game/flow/sub_room.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>

namespace game_flow_test {

using namespace zk_test;

class GameFlowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "rooms.xml": rooms "a", "b" and "c", sub-room "box" (start 10,20, end 512,384), all parked in
    // the rooms hub by the start trigger; every room call appends "<call> <sender>" to the Lua table
    // `calls`. Then starts the level on it.
    void StartRoomsLevel();
    // One frame: the engine's update of `seconds`, then a draw of the live tree.
    void Tick(float seconds = 1.0f / 60.0f);
    void Ticks(int count);
    // The Lua table `calls` joined with ", ", and emptied.
    std::string TakeCalls();
    void Press(float x, float y);

    nG_Level& level() { return *app->Level(); }
    nG_Room* Room(const std::string& name);
    nG_SubRoom* Box();

    nG_Application* app = nullptr;
    NullRender renderer;
    ErrorLog errors;
};

} // namespace game_flow_test
