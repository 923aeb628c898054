/*
 * Builds eight frame pictures and a close button, all hidden, then keeps them in step with a
 * sub-room through two mediator messages. The opening message carries the sub-room's rectangle and
 * fits the pieces to it. The moved message carries the sub-room object, whose position, scale and
 * alpha are copied. The frame shows at any alpha above zero, takes input only at full alpha and
 * hides again at zero. Until the first Layout call, every piece sits at the origin.
 */
#include "game/interface/frame_subroom.h"

#include "engine/render/render.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/dialog_parts.h"
#include "game/interface/interf_button.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr float kPieceZ = -99, kButtonZ = -98;
constexpr int kCursorHand = 4;
} // namespace

nG_FrameSubroom::nG_FrameSubroom(const std::string& frameName)
{
    name = frameName;
    // Follow turns these on as the sub-room fades in.
    active = visible = input = false;
    if (zK_Mediator* mediator = GetMediator())
    {
        // The destructor drops these listens, so messages can still arrive after the frame leaves
        // the tree, which OnMessage checks for.
        mediator->Listen(MSG_SUBROOM_MOVED, this);
        mediator->Listen(MSG_SUBROOM_OPENING, this);
    }

    struct Piece
    {
        const char* texture;
        float flipX, flipY;
    };
    // Four textures give eight pieces, with a negative flip mirroring a picture. Indices 0-3 are
    // corners, 4-5 the left and right edges, and 6-7 the top and bottom edges, the order Layout
    // relies on.
    static const Piece pieces[8] = {
        {"assets/interface/subroom/frame_0", 1, 1},   {"assets/interface/subroom/frame_0", 1, -1},
        {"assets/interface/subroom/frame_0", -1, -1}, {"assets/interface/subroom/frame_1", 1, 1},
        {"assets/interface/subroom/frame_2", 1, 1},   {"assets/interface/subroom/frame_2", -1, 1},
        {"assets/interface/subroom/frame_3", 1, 1},   {"assets/interface/subroom/frame_3", 1, -1},
    };
    for (int i = 0; i < 8; ++i)
    {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%d", i);
        pieces_[i] = dialog_parts::AddPicture(this, name + suffix, pieces[i].texture, 0, 0, kPieceZ);
        // Layout later overwrites each edge's scale along its length with a non-negative stretch;
        // this loses nothing because every edge's flip on that axis is +1.
        pieces_[i]->scaleX = pieces[i].flipX;
        pieces_[i]->scaleY = pieces[i].flipY;
    }

    auto close = std::make_unique<nG_InterfButton>(name + "_close_btn");
    InterfButtonDesc desc;
    desc.layer1Texture = "assets/interface/subroom/btn_close";
    desc.hoverCursor = kCursorHand;
    close->Build(desc);
    // The 40 x 40 input square is centred on the button's origin.
    close->SetInputRect(-20, -20, 40, 40);
    close->clickMessage = MSG_CLOSE_SUBROOM;
    close->posZ = kButtonZ;
    closeButton_ = close.get();
    AddChild(this, std::move(close));
}

nG_FrameSubroom::~nG_FrameSubroom()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_FrameSubroom::Follow(const zK_Object& subRoom)
{
    const float alpha = subRoom.params.alpha;
    // Only one branch runs per call: a jump from 0 straight to 1 first only shows the frame, and
    // input comes on the next call. While fading out, input stays on until alpha reaches 0.
    if (visible && alpha == 0)
        visible = input = active = false;
    else if (!visible && alpha > 0)
        visible = active = true;
    else if (!input && alpha == 1)
        input = true;
    posX = subRoom.posX;
    posY = subRoom.posY;
    scaleX = subRoom.scaleX;
    scaleY = subRoom.scaleY;
    params.alpha = alpha;
}

void nG_FrameSubroom::Layout(const zK_Rect& bounds)
{
    // Corners are placed inset from the rectangle, but edges sit at 0 on the other axis, so they
    // are centred only for a rectangle centred on the origin.
    const float x = bounds.x, y = bounds.y, w = bounds.width, h = bounds.height;
    auto put = [this](int i, float px, float py) {
        pieces_[i]->posX = px;
        pieces_[i]->posY = py;
        pieces_[i]->posZ = kPieceZ;
    };
    put(0, x + kCornerInset, y + kCornerInset);
    put(1, x + kCornerInset, y + h - kCornerInset);
    put(2, x + w - kCornerInset, y + h - kCornerInset);
    put(3, x + w - kCornerInset, y + kCornerInset);
    put(4, x - 5, 0);
    put(5, x + w + 5, 0);
    put(6, 0, y - 3);
    put(7, 0, y + h + 3);
    // The flips live in the sign of the scale, the stretch in its size; where the corners meet,
    // an edge has nothing left to cover and must not turn round.
    const float stretchY = std::max(0.0f, (h - kCorners) / kEdgeLength);
    // For example, w = 400 gives (400 - 136) / 120 = 2.2. For w = 100 the result would be
    // negative, which would mirror the piece, so it is clamped to 0.
    const float stretchX = std::max(0.0f, (w - kCorners) / kEdgeLength);
    pieces_[4]->scaleY = pieces_[5]->scaleY = stretchY;
    pieces_[6]->scaleX = pieces_[7]->scaleX = stretchX;

    // Each opening puts the button just outside the top-right corner and resets its state, with
    // its second layer transparent again.
    closeButton_->posX = x + w + 4;
    closeButton_->posY = y - 1;
    closeButton_->posZ = kButtonZ;
    closeButton_->SetState(nG_InterfButton::Normal);
    if (closeButton_->layer1)
        closeButton_->layer1->params.alpha = 0;
}

void nG_FrameSubroom::OnMessage(int id, void* data)
{
    // Taken out of the interface and waiting for its destruction.
    if (!data || !IsAttached())
        return;
    switch (id)
    {
    case MSG_SUBROOM_MOVED:
        Follow(*static_cast<const zK_Object*>(data));
        return;
    case MSG_SUBROOM_OPENING:
        Layout(*static_cast<const zK_Rect*>(data));
        return;
    default:
        return;
    }
}
