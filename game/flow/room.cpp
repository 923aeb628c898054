/*
 * Rooms move through Closed, Opening, Open and Closing. Open and Close run the pre-calls at once,
 * and SetState queues the open and close calls as a room settles. UpdateRoom advances the
 * transition clock, but only after Draw has set mayUpdate_ since the last Open. An animated open
 * renders a snapshot with full alpha, hides the live room and fades the snapshot in over
 * kTransitionSeconds.
 */
#include "game/flow/room.h"

#include "engine/frame/display_mode.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/render.h"
#include "engine/scene/sl_helper.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"

#include <algorithm>

namespace {
// Queued calls run later through the trigger manager, while RunRoomCall runs them on the spot. An
// empty call or a missing core does nothing.
void QueueRoomCall(const zK_Object& room, const std::string& call)
{
    if (!call.empty() && HasCore())
        GetCore().triggers().QueueCall(room.name, call);
}

void RunRoomCall(const zK_Object& room, const std::string& call)
{
    if (!call.empty() && HasCore())
        GetCore().triggers().RunCall(room.name, call);
}
} // namespace

nG_Room::nG_Room()
{
    name = "ng_room";
    ResetRoomFields();
}

void nG_Room::ResetRoomFields()
{
    params.offsetX = 512;
    params.offsetY = 384;
    transitionTime_ = 0;
    mayUpdate_ = true;
    state_ = RoomState::Closed;
    snapshot_.reset();
}

void nG_Room::Reset()
{
    zK_Sprite::Reset();
    ResetRoomFields();
}

void nG_Room::ReadProps(zK_SLHelper& sl)
{
    zK_Sprite::ReadProps(sl);
    sl.ReadString("trg_open", openCall);
    sl.ReadString("trg_close", closeCall);
    sl.ReadString("trg_preopen", preOpenCall);
    sl.ReadString("trg_preclose", preCloseCall);
}

void nG_Room::WriteProps(zK_SLHelper& sl)
{
    zK_Sprite::WriteProps(sl);
    sl.WriteString("trg_open", openCall);
    sl.WriteString("trg_close", closeCall);
    sl.WriteString("trg_preopen", preOpenCall);
    sl.WriteString("trg_preclose", preCloseCall);
}

const char* nG_Room::GetType() const
{
    return "room";
}

void nG_Room::Open(bool animated)
{
    RunRoomCall(*this, preOpenCall);
    mayUpdate_ = false;
    if (animated)
    {
        // The snapshot is taken at full opacity, and then the live room is set to 0 so that only
        // the fading snapshot shows.
        params.alpha = 1;
        Snapshot();
        params.alpha = 0;
        SetState(RoomState::Opening);
    }
    else
        SetState(RoomState::Open);
}

void nG_Room::Close(bool animated)
{
    RunRoomCall(*this, preCloseCall);
    SetState(animated ? RoomState::Closing : RoomState::Closed);
}

void nG_Room::Snapshot()
{
    snapshot_.reset();
    zK_Render* renderer = GetRenderer();
    if (!renderer)
        return;
    const float width = QueryAppWidth();
    // DrawTree reaches this room's Draw, which sets the flag, so the saved value is put back to
    // keep the clock waiting for a real frame.
    const bool mayUpdate = mayUpdate_; // drawing into the snapshot is not a frame the player saw
    renderer->BeginRenderTarget(width, inputRect.height);
    zK_DrawParams origin;
    // This centres the logical-width scene in a wider target. If the app width exceeds
    // kLogicalWidth by 200, the tree shifts right by 100.
    origin.matrix = VX40::TMat4::Translation((width - kLogicalWidth) / 2, 0);
    DrawTree(this, *renderer, origin);
    snapshot_ = renderer->EndRenderTarget();
    mayUpdate_ = mayUpdate;
}

void nG_Room::SetState(RoomState state)
{
    switch (state)
    {
    case RoomState::Closed:
        // Close(false) queues the close call at once, while an animated close queues it only when
        // the clock reaches kTransitionSeconds.
        QueueRoomCall(*this, closeCall);
        params.alpha = 0;
        updateChildren = false;
        input = false;
        break;
    case RoomState::Opening:
        transitionTime_ = 0;
        input = false;
        // The snapshot shows the children; the live ones, at alpha 0, would only cost fill.
        drawChildren = !snapshot_;
        break;
    case RoomState::Open:
        QueueRoomCall(*this, openCall);
        input = true;
        updateChildren = true;
        drawChildren = true;
        snapshot_.reset();
        params.alpha = 1;
        break;
    case RoomState::Closing:
        updateChildren = false;
        transitionTime_ = 0;
        input = false;
        break;
    // An unknown state changes nothing, and state_ keeps its old value.
    default:
        return;
    }
    state_ = state;
}

bool nG_Room::UpdateRoom(const UpdateTime& time)
{
    // Nothing updates, not even the sprite's own animation, until a Draw has run since Open.
    if (!mayUpdate_)
        return false;
    zK_Sprite::Update(time);
    if (state_ == RoomState::Opening || state_ == RoomState::Closing)
    {
        // The clock is clamped at the limit. At 0.25 s per frame it reads 0.25, 0.5 and then 0.6,
        // and the third update switches the state.
        transitionTime_ = std::min(transitionTime_ + time.elapsed, kTransitionSeconds);
        if (transitionTime_ >= kTransitionSeconds)
            SetState(state_ == RoomState::Opening ? RoomState::Open : RoomState::Closed);
    }
    return true;
}

void nG_Room::Update(const UpdateTime& time)
{
    UpdateRoom(time);
}

void nG_Room::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (state_ == RoomState::Opening && snapshot_)
    {
        zK_DrawParams faded = state;
        // The incoming alpha is replaced, not multiplied. At 0.3 s of 0.6 the snapshot draws at
        // 0.5, and at 0 it is skipped.
        faded.alpha = transitionTime_ / kTransitionSeconds;
        if (faded.alpha > 0)
            renderer.DrawTexture(snapshot_, faded);
    }
    else
        renderer.DrawTexture(texture_, state);
    // Setting the flag here lets the next UpdateRoom run.
    mayUpdate_ = true;
}
