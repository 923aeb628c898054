// Test support for the interface buttons: a level whose module defines the menu, guide and reset
// triggers, pictures for every button and a short clip under each puppet video name, and a
// recorder of the messages the buttons send to panels that may not exist in the test.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "game/flow/application.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"
#include "tests/support/recording_render.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace buttons_test {

using namespace zk_test;

// "30 <text> <x> <y>" for the bubble, "31" for its close, "46 <button>" for the map.
class PanelMessages : public zK_Listener
{
public:
    PanelMessages();
    ~PanelMessages() override;
    void OnMessage(int id, void* data) override;
    std::vector<std::string> Take();

    std::vector<std::string> seen;
};

class ButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Places the application for a logical screen `width` wide, then starts the level.
    void StartLevel(int width = 1024);
    void Tick(float seconds = 1.0f / 60.0f);
    // Ticks of 1/60 s adding up to `seconds`.
    void Run(float seconds);
    void Press(float x, float y);
    // The triggers' records "<trigger> <sender>" joined with ", ", and emptied.
    std::string TakeCalls();

    template <typename T> T* Find(const std::string& name) { return static_cast<T*>(FindNamed(name)); }
    zK_Object* FindNamed(const std::string& name);

    nG_Application* app = nullptr;
    NullRender renderer;
    ErrorLog errors;
    PanelMessages panels;
};

} // namespace buttons_test
