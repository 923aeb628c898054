/*
 * Adds the hint and its ready/recharging cycle to the charge button. A click switches to
 * Recharging, which disables the button, then UseHint either marks the room's matching objects or
 * runs the scripts' hint trigger. Update drains remaining_ from 1 to 0, and Refresh swaps the
 * closing video for the fill once the closing video stops, seeking the fill to the progress.
 * Marker links are pruned each update once the marker is finished or gone.
 */
#include "game/interface/btn_hint.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/sound_hub.h"
#include "engine/media/video.h"
#include "engine/scene/scene.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/ho_hint_effect.h"

#include <algorithm>
#include <memory>

namespace {
constexpr const char* kClickSound = "assets/levels/common/audio/ad_clickhint_sfx";
} // namespace

nG_BtnHint::nG_BtnHint(const std::string& ownerName)
    : nG_ChargeButton(ownerName, "interface_button_hint", MSG_HINT_CLICK)
{
    close_ = zK_ObjectLink(AddVideo("_close", "assets/interface/hint/hint_close", 11));
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {MSG_HINT_CLICK, MSG_GET_HINT_TIMER, MSG_HINT_VIDEO_ALPHA, MSG_CHEAT_HINT,
                       MSG_GAME_MODE, MSG_SET_HINT_TIMER})
            mediator->Listen(id, this);
    // Runs last, once the close video exists, so the idle video starts, remaining_ is 0 and the
    // button is enabled.
    SetState(Ready);
}

zK_Video* nG_BtnHint::CloseVideo() const
{
    return static_cast<zK_Video*>(close_.get());
}

std::vector<nG_HoHintEffect*> nG_BtnHint::Markers() const
{
    std::vector<nG_HoHintEffect*> shown;
    for (const zK_ObjectLink& link : markers_)
        if (link)
            shown.push_back(static_cast<nG_HoHintEffect*>(link.get()));
    return shown;
}

int nG_BtnHint::ChargeFrame(float remaining, float seconds, int frameCount)
{
    const float elapsed = (1 - remaining) * seconds;
    // The negated test also returns -1 for a NaN elapsed, and the lead check keeps the divisor
    // seconds - kCloseLead above zero. With remaining 0.5, seconds 10 and 20 frames: elapsed 5, (5
    // - 0.5) / 9.5 * 20 = 9.47, frame 9.
    if (!(elapsed < seconds) || seconds <= kCloseLead)
        return -1;
    // Truncated toward zero; before the lead is over the quotient is negative and the fill waits
    // on its first frame.
    const int frame = int((elapsed - kCloseLead) / (seconds - kCloseLead) * float(frameCount));
    return std::max(0, frame);
}

void nG_BtnHint::SetState(State state)
{
    state_ = state;
    zK_Video* charge = ChargeVideo();
    zK_Video* still = StaticVideo();
    zK_Video* close = CloseVideo();
    if (state == Recharging)
    {
        // A recharge always starts full; the fill stays hidden until Refresh sees the closing
        // video end.
        remaining_ = 1.0f;
        if (charge)
            charge->visible = false;
        if (still)
        {
            still->visible = false;
            still->Stop();
        }
        if (close)
        {
            close->visible = true;
            RestartVideo(close);
        }
    }
    else
    {
        remaining_ = 0;
        if (charge)
            charge->visible = false;
        if (still)
        {
            still->visible = true;
            still->Play("");
            if (videoAlpha_ <= 0)
                still->SetPaused(true);
        }
        if (close)
        {
            close->visible = false;
            close->Stop();
        }
    }
    Refresh();
}

void nG_BtnHint::Refresh()
{
    PlaceHolder();
    if (state_ == Recharging)
    {
        zK_Video* charge = ChargeVideo();
        zK_Video* close = CloseVideo();
        // A closing video that could not open counts as played, so the fill still appears.
        const bool closed = !close || !close->IsOpen() || !close->IsPlaying();
        // Once the fill is visible this branch is not taken again, so the closing video is not
        // checked on later frames.
        if (charge && !charge->visible && closed)
        {
            if (close)
                close->visible = false;
            charge->visible = true;
        }
        if (charge && charge->visible)
            SeekCharge(ChargeFrame(remaining_, rechargeSeconds_, charge->GetFrameCount()));
    }
    SetButtonEnabled(state_ == Ready);
}

void nG_BtnHint::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (state_ == Recharging && remaining_ > 0)
    {
        // With rechargeSeconds_ 60 and a 0.5 s frame, remaining_ drops by 1/120; the clamp makes
        // the exact comparison with 0 below reachable.
        remaining_ = std::max(0.0f, remaining_ - time.elapsed / rechargeSeconds_);
        Refresh();
        if (remaining_ == 0)
        {
            PlayReadyPulse();
            SetState(Ready);
        }
    }
    RemoveFinishedMarkers();
}

void nG_BtnHint::OnAttach()
{
    zK_Object::OnAttach();
    Refresh();
}

void nG_BtnHint::Restore(bool flag)
{
    zK_Object::Restore(flag);
    Refresh();
}

bool nG_BtnHint::Fire(const char* trigger)
{
    if (!HasCore())
        return true;
    // The link is taken before the call, because only it can be tested once the trigger has
    // returned.
    const zK_ObjectLink self(this);
    GetCore().triggers().RunCall(name, trigger);
    return bool(self);
}

void nG_BtnHint::UseHint()
{
    if (zK_SoundHub* hub = GetSoundHub())
        hub->Play(kClickSound, "sfx", false, true, "", 0);
    bool tasksShown = false;
    SendMessage(MSG_TASKS_SHOWN, &tasksShown);
    if (tasksShown)
    {
        if (!Fire("ng_hint_ho_pressed"))
            return;
        zK_Object* room = nullptr;
        SendMessage(MSG_CURRENT_ROOM, &room);
        // Each pass asks for a task line anew and stops at the first line whose object is found;
        // with no room, or after kAttempts misses, the scripts' hint runs instead.
        for (int attempt = 0; room && attempt < kAttempts; ++attempt)
        {
            std::string taskId;
            SendMessage(MSG_HINT_TASK, &taskId);
            if (MarkObjects(room, taskId))
                return;
        }
    }
    Fire("ng_show_hint");
}

// Without a '_' in the id, find returns npos and npos + 1 wraps to 0, so the whole id is the base;
// "grp_key" gives "key".
bool nG_BtnHint::MarkObjects(zK_Object* room, const std::string& taskId)
{
    // The line id is a group prefix, "_", then the object's base name.
    const std::string base = taskId.substr(taskId.find('_') + 1);
    // An empty name would be found in every child's.
    if (base.empty())
        return false;
    // Only children that take input qualify, matched by substring, so "key" finds both "key" and
    // "key_mul1".
    std::vector<const zK_Object*> candidates;
    for (const auto& child : room->Children())
        if (child->input && child->name.find(base) != std::string::npos)
            candidates.push_back(child.get());
    const std::string copies = base + "_mul";
    // Candidates keep child order, and each is marked up to and including the first copy: "key",
    // "key_mul1", "key_mul2" marks the first two.
    for (const zK_Object* candidate : candidates)
    {
        AddMarker(candidate);
        // Interchangeable copies: one marked is enough.
        if (candidate->name.find(copies) != std::string::npos)
            break;
    }
    return !candidates.empty();
}

void nG_BtnHint::AddMarker(const zK_Object* target)
{
    auto marker = std::make_unique<nG_HoHintEffect>(name + "_eff" + target->name);
    marker->posZ = kMarkerZ;
    // The target lives in the scene's space, the marker in the interface's.
    const VX40::TVec3 world = WorldMatrix(target).Transform(VX40::TVec3{});
    const VX40::TVec3 local = WorldMatrix(this).InverseAffine().Transform(world);
    marker->Place(local.x, local.y);
    markers_.push_back(zK_ObjectLink(marker.get()));
    if (HasCore())
        Attach(GetCore().scene(), this, std::move(marker));
    else
        AddChild(this, std::move(marker));
}

void nG_BtnHint::RemoveFinishedMarkers()
{
    // The index advances only on a kept marker, since erase shifts the next link into slot i;
    // empty links are erased too.
    for (size_t i = 0; i < markers_.size();)
    {
        auto* marker = static_cast<nG_HoHintEffect*>(markers_[i].get());
        if (marker && !marker->Finished())
        {
            ++i;
            continue;
        }
        markers_.erase(markers_.begin() + long(i));
        if (marker && marker->Parent())
            DestroyObject(RemoveChild(marker->Parent(), marker, false));
    }
}

void nG_BtnHint::SetVideoAlpha(float alpha)
{
    videoAlpha_ = alpha;
    for (zK_Video* video : {ChargeVideo(), CloseVideo(), StaticVideo()})
        if (video)
            video->params.alpha = alpha;
    // Under a fully shown skip button the idle loop would be decoded for nobody; it resumes where
    // it was as the skip button fades out.
    if (zK_Video* still = StaticVideo(); still && state_ == Ready)
        still->SetPaused(alpha <= 0);
}

void nG_BtnHint::OnMessage(int id, void* data)
{
    switch (id)
    {
    case MSG_HINT_CLICK:
        // The state switches before UseHint, so the button is already disabled while the hint's
        // triggers run.
        SetState(Recharging);
        UseHint();
        return;
    case MSG_GET_HINT_TIMER:
        if (data)
            *static_cast<float*>(data) = remaining_;
        return;
    case MSG_SET_HINT_TIMER:
        if (data)
        {
            const float fraction = ClampRecharge(*static_cast<const float*>(data));
            // SetState(Recharging) resets remaining_ to 1, so the fraction is stored after it and
            // Refresh reseeks the fill to that fraction.
            SetState(fraction != 0 ? Recharging : Ready);
            remaining_ = fraction;
            Refresh();
        }
        return;
    case MSG_HINT_VIDEO_ALPHA:
        if (data)
            SetVideoAlpha(*static_cast<const float*>(data));
        return;
    case MSG_GAME_MODE:
        if (data)
            ApplyGameMode(*static_cast<const int*>(data));
        return;
    case MSG_CHEAT_HINT:
        SetState(Ready);
        return;
    default:
        return;
    }
}
