// Test support for the strategy guide: the guide's fonts and pictures in every test folder, a
// four-page book in two chapters, and a guide object live under the origin root.
#pragma once

#include "engine/frame/engine_types.h"
#include "engine/platform/render_vx4.h"
#include "game/screens/strategy_guide.h"
#include "tests/support/engine_helpers.h"
#include "tests/support/error_log.h"

#include <gtest/gtest.h>
#include <string>

namespace guide_test {

using namespace zk_test;

// Chapter "Manor": page 0 with pictures at 0, 2, 4 and page 1 with one at 3; chapter "Grounds":
// page 2 without pictures and page 3 with all six. The pictures are book/screens/p1 ... p10.
extern const char* const kBook;

class GuideTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` as book/guide.xml (unless null) and attaches a guide on "book/guide".
    nG_StrategyGuide& Open(const char* text = kBook);
    void Tick(float seconds = 1.0f / 60.0f);
    // Ticks of 1/60 s covering the time.
    void Run(float seconds);
    void Press(float x, float y);
    void Send(int id, void* data = nullptr);
    int GetPage();

    template <typename T = zK_Object> T& Child(const std::string& name)
    {
        zK_Object* found = FindChild(guide, name, true);
        EXPECT_NE(found, nullptr) << name;
        return *static_cast<T*>(found);
    }

    nG_StrategyGuide* guide = nullptr;
    zK_Render_Vx4 renderer;
    ErrorLog errors;
};

} // namespace guide_test
