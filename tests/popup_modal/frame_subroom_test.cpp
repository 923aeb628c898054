/*
 * Checks the sub-room frame around an open close-up: the test sends the opening message with
 * chosen bounds and reads back where the eight frame pieces and the close button land, then drives
 * a real close-up open and shut through Lua. The first four pieces are corners set 18 pixels
 * inside the bounds and mirrored by negative scales, and the last four are edges stretched over
 * what the corners leave. The second test follows the frame through the close-up's fade, hovers
 * and presses its close button, and checks that a reopened frame starts with the button back in
 * its normal state.
 */
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/frame_subroom.h"
#include "game/interface/interf_button.h"
#include "popup_fixture.h"

namespace popup_test {
namespace {

class FrameSubroom : public PopupTest
{
protected:
    nG_FrameSubroom& Frame() { return Child<nG_FrameSubroom>("ng_frame_subroom"); }
};

// Who sent message 55, the close request the level answers.
class CloseRequests : public zK_Listener
{
public:
    // Listening starts in the constructor and UnlistenAll in the destructor drops it, so the
    // mediator keeps no pointer to this object once the test scope ends.
    CloseRequests() { GetMediator()->Listen(MSG_CLOSE_SUBROOM, this); }
    ~CloseRequests() override { GetMediator()->UnlistenAll(this); }
    // The message data is read as a NameMsg, and its sender name is appended so the test can check
    // both the count and the order of requests.
    void OnMessage(int, void* data) override { senders.push_back(static_cast<const NameMsg*>(data)->name); }
    std::vector<std::string> senders;
};

TEST_F(FrameSubroom, EdgePiecesStretchOverWhatTheCornersLeave)
{
    StartLevel();
    const struct
    {
        float w, h;
        // Expected edge scales: 136 is the length the two corners take up, and 120 is the edge
        // picture's length. For 400 x 300 that gives (400 - 136) / 120 = 2.2 across and (300 -
        // 136) / 120 ≈ 1.367 down.
        float stretchX, stretchY;
    } cases[] = {
        {400, 300, (400 - 136) / 120.0f, (300 - 136) / 120.0f},
        {136, 136, 0, 0},
        // Smaller than its corners: the edges vanish rather than turn round.
        {100, 60, 0, 0},
        {1024, 768, (1024 - 136) / 120.0f, (768 - 136) / 120.0f},
    };
    nG_FrameSubroom& frame = Frame();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.w)) + " x " + std::to_string(int(c.h)));
        // Bounds are centred on the origin, so the side edges expect posY 0 and the top and bottom
        // edges expect posX 0.
        zK_Rect bounds{-c.w / 2, -c.h / 2, c.w, c.h};
        SendMessage(MSG_SUBROOM_OPENING, &bounds);
        const auto& pieces = frame.FramePieces();
        const float x = bounds.x, y = bounds.y;
        // Side edges sit 5 pixels outside the bounds and top and bottom edges sit 3 pixels
        // outside. The far piece of each pair is flipped by a negative scale, and every piece sits
        // at depth -99.
        const struct
        {
            float x, y, scaleX, scaleY;
        } expected[8] = {
            {x + 18, y + 18, 1, 1},
            {x + 18, y + c.h - 18, 1, -1},
            {x + c.w - 18, y + c.h - 18, -1, -1},
            {x + c.w - 18, y + 18, 1, 1},
            {x - 5, 0, 1, c.stretchY},
            {x + c.w + 5, 0, -1, c.stretchY},
            {0, y - 3, c.stretchX, 1},
            {0, y + c.h + 3, c.stretchX, -1},
        };
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(pieces[i]->posX, expected[i].x);
            EXPECT_FLOAT_EQ(pieces[i]->posY, expected[i].y);
            EXPECT_FLOAT_EQ(pieces[i]->posZ, -99);
            EXPECT_FLOAT_EQ(pieces[i]->scaleX, expected[i].scaleX);
            EXPECT_FLOAT_EQ(pieces[i]->scaleY, expected[i].scaleY);
        }
        // The close button sits 4 pixels right of and 1 pixel above the top-right corner.
        EXPECT_FLOAT_EQ(frame.CloseButton()->posX, x + c.w + 4);
        EXPECT_FLOAT_EQ(frame.CloseButton()->posY, y - 1);
        EXPECT_EQ(frame.CloseButton()->GetState(), nG_InterfButton::Normal);
    }
    EXPECT_EQ(frame.FramePieces()[7]->name, "ng_frame_subroom_7");
    EXPECT_EQ(frame.CloseButton()->name, "ng_frame_subroom_close_btn");
}

TEST_F(FrameSubroom, FollowsTheCloseUpsFadeAndItsButtonClosesIt)
{
    StartLevel();
    CloseRequests requests;
    nG_FrameSubroom& frame = Frame();
    ASSERT_TRUE(RunLua("OpenSubRoom('closeup')"));
    ASSERT_EQ(LuaString("GetCurrentRoom()"), "closeup");
    Tick();
    Tick();
    // Opening: shown and moving with the close-up, but not yet taking input.
    EXPECT_TRUE(frame.visible && frame.active);
    EXPECT_FALSE(frame.input);
    EXPECT_GT(frame.params.alpha, 0);
    EXPECT_LT(frame.scaleX, 1);
    // The close-up picture is 400 x 300, so the bounds start at x = -200 and the first corner
    // lands at -200 + 18.
    EXPECT_FLOAT_EQ(frame.FramePieces()[0]->posX, -200 + 18);
    EXPECT_FLOAT_EQ(frame.FramePieces()[4]->scaleY, (300 - 136) / 120.0f);

    Run(0.8f);
    EXPECT_TRUE(frame.input);
    EXPECT_FLOAT_EQ(frame.params.alpha, 1);
    EXPECT_FLOAT_EQ(frame.scaleX, 1);
    EXPECT_FLOAT_EQ(frame.posX, 512);
    EXPECT_FLOAT_EQ(frame.posY, 384);

    // The knob sits on the top-right corner, outside the close-up.
    Move(512 + 200 + 4, 384 - 150 - 1);
    EXPECT_EQ(frame.CloseButton()->GetState(), nG_InterfButton::Hover);
    Press(512 + 200 + 4, 384 - 150 - 1);
    ASSERT_EQ(requests.senders.size(), 1u);
    EXPECT_EQ(requests.senders[0], "ng_frame_subroom_close_btn");
    Run(0.8f);
    EXPECT_FALSE(frame.visible || frame.active || frame.input);
    EXPECT_EQ(LuaString("GetCurrentRoom()"), "hall");

    // Opened again, the button is laid out afresh without its hover picture.
    ASSERT_TRUE(RunLua("OpenSubRoom('closeup')"));
    EXPECT_EQ(frame.CloseButton()->GetState(), nG_InterfButton::Normal);
    EXPECT_FALSE(frame.CloseButton()->layer1->visible);
    Run(0.8f);
    EXPECT_TRUE(frame.visible && frame.input);
}

} // namespace
} // namespace popup_test
