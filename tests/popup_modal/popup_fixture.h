// Test support for the popup, the modal window and the sub-room frame: the application started on a
// one-room level with a close-up and a panel module to lift, the pictures of the popup and frame as
// plain blocks of their sizes, and the platform renderer, so composed popups are real render targets.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/platform/render_vx4.h"
#include "game/flow/application.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"

#include <gtest/gtest.h>
#include <string>

namespace popup_test {

using namespace zk_test;

class PopupTest : public ::testing::Test
{
public:
    static constexpr int kScreenSize = 256;

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "pm.xml": room "hall" with a screen-wide "catcher" under everything, the 400 x 300
    // close-up "closeup" in the rooms hub, and "panel.xml" with the 200 x 100 sprite "panel" (whose
    // press calls "call(panel)") and "badge". Trigger calls "call(x)" append "x <sender>" to the Lua
    // table `calls`; "ng_modalwindow_click" appends "click <sender>". Then starts the level.
    void StartLevel();
    // One update and one draw, as the frame loop does: a close-up's transition starts with its first
    // frame shown.
    void Tick(float seconds = 1.0f / 60.0f);
    // Ticks of 1/60 s covering the time.
    void Run(float seconds);
    // The Lua table `calls` joined with ", ", and emptied.
    std::string TakeCalls();
    void Press(float x, float y);
    void Move(float x, float y);

    template <typename T> T& Child(const std::string& name) { return *static_cast<T*>(Find(name)); }
    zK_Object* Find(const std::string& name);
    bool InStorage(const zK_Object* object);
    // How many reports name it; the other panels report the pictures this folder lacks.
    int ReportsAbout(const std::string& what) const;

    nG_Application* app = nullptr;
    zK_Render_Vx4 renderer;
    ErrorLog errors;
};

} // namespace popup_test
