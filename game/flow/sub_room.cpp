/*
 * A sub-room is a room that grows with an ease-in curve from (startX, startY) to (endX, endY),
 * scaling from 0 to 1, and shrinks back the same way. During both transitions it draws a full-size
 * snapshot of itself with its children hidden. Each new position is broadcast as
 * MSG_SUBROOM_MOVED, which is sent from Update and when it settles Open or Closed.
 */
#include "game/flow/sub_room.h"

#include "engine/frame/engine_types.h"
#include "engine/render/render.h"
#include "engine/render/texture.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/sl_helper.h"
#include "game/flow/messages.h"

namespace {
float EaseIn(float from, float to, float f)
{
    return zK_AnimTrack::Interpolate(from, to, f, zK_AnimTrack::CURVE_EASE_IN);
}
} // namespace

nG_SubRoom::nG_SubRoom()
{
    name = "ng_subroom";
    params.offsetX = params.offsetY = 0;
}

void nG_SubRoom::Reset()
{
    nG_Room::Reset();
    params.offsetX = params.offsetY = 0;
    startX = startY = endX = endY = 0;
}

void nG_SubRoom::ReadProps(zK_SLHelper& sl)
{
    nG_Room::ReadProps(sl);
    sl.ReadInt("start_x", startX);
    sl.ReadInt("start_y", startY);
    sl.ReadInt("end_x", endX);
    sl.ReadInt("end_y", endY);
}

void nG_SubRoom::WriteProps(zK_SLHelper& sl)
{
    nG_Room::WriteProps(sl);
    sl.WriteInt("start_x", startX);
    sl.WriteInt("start_y", startY);
    sl.WriteInt("end_x", endX);
    sl.WriteInt("end_y", endY);
}

const char* nG_SubRoom::GetType() const
{
    return "subroom";
}

void nG_SubRoom::OnAttach()
{
    nG_Room::OnAttach();
    // Children are clipped to the close-up's picture.
    if (texture_)
    {
        // The crop comes from the rectangle of the current frame. Without a texture the crop stays
        // unset.
        cropRect = texture_->GetRect(params.frame);
        cropRectInit = true;
    }
}

void nG_SubRoom::Close(bool animated)
{
    // The snapshot is taken while the children are still drawn. A repeated close during Closing
    // keeps the existing snapshot.
    if (animated && state_ != RoomState::Closing)
        Snapshot();
    nG_Room::Close(animated);
}

void nG_SubRoom::Snapshot()
{
    snapshot_.reset();
    zK_Render* renderer = GetRenderer();
    if (!renderer)
        return;
    const float w = inputRect.width, h = inputRect.height;
    const bool mayUpdate = mayUpdate_;
    // The sub-room is made centred, full-size and drawing its children only for the render.
    // Afterwards it is left hidden at scale 0, whatever it was before, and the next Update sets
    // the scale again.
    drawChildren = true;
    posX = w / 2;
    posY = h / 2;
    scaleX = scaleY = 1;
    renderer->BeginRenderTarget(w, h);
    DrawTree(this, *renderer, zK_DrawParams());
    snapshot_ = renderer->EndRenderTarget();
    drawChildren = false;
    scaleX = scaleY = 0;
    mayUpdate_ = mayUpdate;
}

void nG_SubRoom::SetState(RoomState state)
{
    // The base runs first so the settings below override it. For example, Opening ends with
    // drawChildren false even when the base enabled it.
    nG_Room::SetState(state);
    switch (state)
    {
    case RoomState::Closed:
        // Once closed it sits at the end point at scale 0 and alpha 0, and its snapshot is
        // dropped.
        posX = float(endX);
        posY = float(endY);
        scaleX = scaleY = 0;
        params.alpha = 0;
        SendMoved();
        snapshot_.reset();
        break;
    case RoomState::Opening:
    case RoomState::Closing:
        drawChildren = false;
        break;
    case RoomState::Open:
        drawChildren = true;
        posX = float(endX);
        posY = float(endY);
        scaleX = scaleY = 1;
        params.alpha = 1;
        SendMoved();
        break;
    default:
        break;
    }
}

void nG_SubRoom::Update(const UpdateTime& time)
{
    // A false result means no draw has happened since Open, so nothing moves yet.
    if (!UpdateRoom(time))
        return;
    float f = 0;
    if (state_ == RoomState::Opening)
        f = transitionTime_ / kTransitionSeconds;
    else if (state_ == RoomState::Closing)
        f = (kTransitionSeconds - transitionTime_) / kTransitionSeconds;
    // f is 0 when Open or Closed, at the start of Opening and at the end of Closing. For Closing
    // at 0.15 s, f is (0.6 - 0.15) / 0.6 = 0.75.
    if (f == 0)
        return;
    posX = EaseIn(float(startX), float(endX), f);
    posY = EaseIn(float(startY), float(endY), f);
    // Scale and alpha share one eased fraction, so the close-up grows and fades in together.
    scaleX = scaleY = params.alpha = EaseIn(0, 1, f);
    SendMoved();
}

void nG_SubRoom::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    // Unlike the room, the alpha is not recomputed here; the snapshot uses the state passed in.
    if ((state_ == RoomState::Opening || state_ == RoomState::Closing) && snapshot_)
        renderer.DrawTexture(snapshot_, state);
    else
        renderer.DrawTexture(texture_, state);
    mayUpdate_ = true;
}

void nG_SubRoom::SendMoved()
{
    // The payload is the sub-room itself as a zK_Object pointer, as the message list gives for
    // MSG_SUBROOM_MOVED.
    SendMessage(MSG_SUBROOM_MOVED, static_cast<zK_Object*>(this));
}
