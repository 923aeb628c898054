// Test support for the task panel and the collector: a level on a small module of rooms with hidden
// objects, the string table the lines read, and a recorder of the messages the panel sends.
#pragma once

#include "engine/frame/mediator.h"
#include "game/flow/application.h"
#include "game/flow/level.h"
#include "game/interface/ho_collector.h"
#include "game/interface/task.h"
#include "game/interface/tasks.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tasks_test {

using namespace zk_test;

// Records the inventory switch (22) and the reward requests (37) as "22:1", "37:key,close_hunt".
class Heard : public zK_Listener
{
public:
    Heard();
    ~Heard() override;
    void OnMessage(int id, void* data) override;
    // Everything heard joined with " ", and forgotten.
    std::string Take();

    std::vector<std::string> messages;
};

class TasksTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the level on "hunt.xml": rooms "a" (hat, cup_mul0, cup_mul1, key, vase), "b" (pen), "c"
    // (empty) and the close-up "box" (coin) parked in the rooms hub. Clicking an object runs
    // "find(<task id>)", which appends the object to the Lua table `calls`, collects it and completes
    // the task. Unless `settle` is false, two ticks follow, so the level's restoring phase is over.
    void StartHunt(bool settle = true);
    // One frame: the engine's update, then a draw of the live tree.
    void Tick(float seconds = 1.0f / 60.0f);
    void Ticks(int count);
    // Ticks until the panel is fully up (slide 1) or fully down (not visible); fails after 5 s.
    void RaisePanel();
    void LowerPanel();
    // The Lua table `calls` joined with ", ", and emptied.
    std::string TakeCalls();
    // Reported errors other than the missing pictures, fonts and videos of the interface's panels,
    // which these tests do not provide.
    std::vector<std::string> Faults() const;

    nG_Tasks* Tasks();
    nG_HoCollector* Collector();
    zK_Object* Find(const std::string& name);
    nG_Task* Line(const std::string& group, size_t index);

    nG_Application* app = nullptr;
    NullRender renderer;
    ErrorLog errors;
    Heard heard;
};

} // namespace tasks_test
