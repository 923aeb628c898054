// Test support for the hint and skip buttons: the application started on a hidden-object room, the
// buttons' own videos and pictures made once per binary, a stand-in for the task panel, and a
// sound hub that records what it is asked to play.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/media/sound_hub.h"
#include "game/flow/application.h"
#include "game/interface/btn_hint.h"
#include "game/interface/btn_skip.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hint_skip_test {

using namespace zk_test;

// The frame counts of the buttons' videos: the closing video lasts 0.2 s, less than the half second
// the fill waits for it.
constexpr int kChargeFrames = 100;
constexpr int kCloseFrames = 5;
constexpr int kStaticFrames = 10;

// Answers in place of the task panel: whether it is up, and the line to hint (each ask counted).
class FakeTasks : public zK_Listener
{
public:
    FakeTasks();
    ~FakeTasks() override;
    void OnMessage(int id, void* data) override;

    bool shown = true;
    std::string line;
    bool hideRoom = false; // answers "no current room" after the level
    int lineAsks = 0;
};

class RecordingHub : public zK_SoundHub
{
public:
    void Play(const std::string& name, const std::string& category, bool loop, bool load,
              const std::string& endTrigger, float fadeIn) override;
    void Mute(bool) override {}

    std::vector<std::string> plays; // "name|category"
};

class HintSkipTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the level on "ho.xml": room "ho" at (10, 20) holding key (100, 100), key_shadow,
    // monkey, key_off (no input), cup_mul0 (300, 200), cup_mul1, vase (no input). The triggers
    // ng_hint_ho_pressed, ng_show_hint and skip_it append "<trigger> <sender>" to the Lua table
    // `calls`. With `room` false no room is opened.
    void StartLevel(bool room = true);
    // Frames of the engine's update and a draw, `seconds` in steps of at most a quarter second.
    void Run(float seconds);
    std::string TakeCalls();
    void Press(float x, float y);
    // Presses the centre of the button's input rectangle on the screen.
    void PressButton(const nG_ChargeButton& owner);

    nG_BtnHint& Hint();
    nG_BtnSkip& Skip();
    float HintTimer() { return float(LuaNumber("GetHintTimer()")); }
    float SkipTimer() { return float(LuaNumber("GetSkipTimer()")); }
    RecordingHub& Hub();

    nG_Application* app = nullptr;
    NullRender renderer;
    ErrorLog errors;
};

} // namespace hint_skip_test
