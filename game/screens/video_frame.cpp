/*
 * A scene object that shows a cut-scene between two letterbox bar sprites, with the skip button as
 * a child of the top bar and the subtitle line as a child of the bottom bar. It listens to the
 * mediator. MSG_VIDEO_FRAME opens the frame through Show, which moves the named scene object under
 * it, or starts closing it through Hide. MSG_SUBTITLE drives the subtitle line, and
 * MSG_VIDEO_FRAME_SKIP runs Skip. Update moves fade_ towards 1 while open and towards 0 while
 * closing_, and Layout copies fade_ into the alpha every tick. At 0 the frame closes and the video
 * goes back to the scene origin.
 */
#include "game/screens/video_frame.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/media/subtitle_track.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/script/trigger_manager.h"
#include "game/flow/messages.h"
#include "game/interface/interf_button.h"
#include "game/screens/subtitles.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {
constexpr float kTopY = 28, kBottomY = 740, kCentreX = 512;
constexpr float kBarHalfHeight = 28;
constexpr float kBarsZ = 2;
constexpr float kVideoZ = 1; // below the bars
constexpr int kAttachTranslation = 2;

// The parent takes ownership through AddChild; the returned raw pointer stays usable only as long
// as the parent keeps the child.
zK_Sprite* AddBar(zK_Object* parent, const std::string& name, float y)
{
    auto bar = std::make_unique<zK_Sprite>();
    bar->name = name;
    bar->SetRes(nG_VideoFrame::kBarTexture);
    bar->posX = kCentreX;
    bar->posY = y;
    bar->posZ = kBarsZ;
    bar->scaleY = kBarHalfHeight;
    zK_Sprite* raw = bar.get();
    AddChild(parent, std::move(bar));
    return raw;
}

// The bottom interface layer fades out under the open frame and back in when it closes.
void FadeInterface(bool visible)
{
    // Sends MSG_INTERFACE_VISIBLE with `visible` as the second flag; the other two flags are
    // always true.
    InterfaceFlagsMsg flags{true, visible, true};
    SendMessage(MSG_INTERFACE_VISIBLE, &flags);
}

// Walks from `object` up its parent chain, so the result is true when root is the object itself or
// one of its ancestors.
bool Within(const zK_Object* root, const zK_Object* object)
{
    for (; object; object = object->Parent())
        if (object == root)
            return true;
    return false;
}
} // namespace

nG_VideoFrame::nG_VideoFrame(const std::string& frameName)
{
    name = frameName;
    params.alpha = 0;
    // Starts hidden and at alpha 0. Because closing_ starts true, Update keeps fade_ at 0 until
    // Show.
    SetOpen(false);
    if (zK_Mediator* mediator = GetMediator())
        for (int id : {int(MSG_SUBTITLE), int(MSG_VIDEO_FRAME), int(MSG_VIDEO_FRAME_SKIP)})
            mediator->Listen(id, this);

    top_ = AddBar(this, name + "_bg_0", kTopY);
    bottom_ = AddBar(this, name + "_bg_1", kBottomY);
    bottom_->input = false;

    auto skip = std::make_unique<nG_InterfButton>(name + "_skip_btn");
    InterfButtonDesc desc;
    desc.textId = "interface_videoframe_skip";
    desc.font = "assets/fonts/benguat_regular";
    const std::array<float, 3> colour = {0.8627f, 0.8471f, 0.7137f};
    desc.color0 = colour;
    desc.color1 = colour;
    skip->Build(desc);
    skip->SetInputRect(-30, -15, 60, 30);
    // Temporary: the Layout call at the end of the constructor sets it to width / 2 - 80.
    skip->posX = 412;
    skip->posZ = 5;
    skip->attachType = kAttachTranslation;
    skip->clickMessage = MSG_VIDEO_FRAME_SKIP;
    skip_ = skip.get();
    AddChild(top_, std::move(skip));

    auto subtitles = std::make_unique<nG_Subtitles>(name + "_sub");
    subtitles->attachType = kAttachTranslation;
    subtitles_ = subtitles.get();
    AddChild(bottom_, std::move(subtitles));

    // Computes the bar widths and the skip position for the current width; Update calls it again
    // every tick.
    Layout();
}

nG_VideoFrame::~nG_VideoFrame()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

void nG_VideoFrame::SetOpen(bool open)
{
    active = input = visible = open;
}

void nG_VideoFrame::Layout()
{
    const float width = QueryAppWidth();
    params.alpha = fade_;
    top_->scaleX = bottom_->scaleX = width / 2;
    // Example: at width 1024 the button sits at 432, relative to its parent, the top bar.
    skip_->posX = width / 2 - 80;
}

void nG_VideoFrame::Show(const VideoFrameMsg& message)
{
    // The skip button is shown and takes input only when the message asks for it.
    skip_->visible = skip_->input = skip_->active = message.skip;
    skipTrigger_ = message.trigger;
    passThrough_ = message.passThrough;
    TakeVideo(message.video);
    // Clearing closing_ turns Update's fade towards 1, even if a close was in progress.
    closing_ = false;
    SetOpen(true);
    FadeInterface(false);
}

void nG_VideoFrame::Hide()
{
    StartClosing();
}

void nG_VideoFrame::Skip()
{
    // Once closing has started, further skips are ignored, so the trigger is queued at most once
    // per showing.
    if (closing_)
        return;
    // Queued like every call that input makes: the trigger may remove the video or the frame.
    if (!skipTrigger_.empty() && HasCore())
        GetCore().triggers().QueueCall(name, skipTrigger_);
    skip_->SetState(nG_InterfButton::Normal);
    // Cleared, so a later Skip before the next Show queues nothing.
    skipTrigger_.clear();
    StartClosing();
}

void nG_VideoFrame::StartClosing()
{
    closing_ = true;
    // Input stops at once, while the fade-out still runs over the following ticks.
    input = false;
    FadeInterface(true);
}

void nG_VideoFrame::TakeVideo(const std::string& videoName)
{
    if (videoName.empty() || !HasCore())
        return;
    Scene& scene = GetCore().scene();
    zK_Object* object = FindObject(scene, videoName);
    // An unknown name or the object already held leaves the current video in place.
    if (!object || object == video_.get())
        return;
    // The frame's own bars and anything that holds the frame would tear the tree apart.
    if (Within(this, object) || Within(object, this))
    {
        ReportError("Warning: video frame cannot show \"%s\".", videoName.c_str());
        return;
    }
    // The previous video returns to the origin before the new one is attached.
    GiveBackVideo();
    Attach(scene, this, object);
    // If Attach did not make the frame the parent, video_ stays empty, because GiveBackVideo has
    // already cleared it.
    if (object->Parent() != this)
        return;
    object->posZ = kVideoZ;
    video_ = object;
}

void nG_VideoFrame::GiveBackVideo()
{
    zK_Object* video = video_.get();
    // Cleared before the checks, so the frame stops holding the video on every path.
    video_ = zK_ObjectLink();
    // A script may have moved it elsewhere meanwhile; then it stays where the script put it.
    if (!video || video->Parent() != this || !HasCore())
        return;
    Scene& scene = GetCore().scene();
    Attach(scene, scene.Origin(), video);
}

void nG_VideoFrame::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    // Example: at 1/60 s per tick the step is 0.025, so a full fade in or out takes about 40 ticks
    // (0.67 s).
    const float step = kFadeSpeed * time.elapsed;
    if (!closing_)
    {
        fade_ = std::min(1.0f, fade_ + step);
        Layout();
        return;
    }
    fade_ = std::max(0.0f, fade_ - step);
    Layout();
    // Also when the frame is hidden before it ever faded in: it must not stay open at alpha 0
    // holding the video.
    if (fade_ <= 0)
    {
        SetOpen(false);
        GiveBackVideo();
    }
}

bool nG_VideoFrame::HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state)
{
    zK_Object::HandleInput(event, alreadyHit, state);
    // Children get the event through the base class first; the return value then reports the event
    // as taken unless passThrough_ is set.
    return !passThrough_;
}

void nG_VideoFrame::OnMessage(int id, void* data)
{
    // Not when taken out of the interface and waiting for its destruction.
    if (!IsAttached())
        return;
    switch (id)
    {
    case MSG_SUBTITLE:
        // The type of `data` is chosen by the message id; null data is ignored.
        if (const auto* subtitle = static_cast<const zK_SubtitleMsg*>(data))
        {
            if (subtitle->show)
                subtitles_->ShowText(subtitle->text);
            else
                subtitles_->HideText();
        }
        return;
    case MSG_VIDEO_FRAME:
        if (const auto* frame = static_cast<const VideoFrameMsg*>(data))
        {
            if (frame->show)
                Show(*frame);
            else
                Hide();
        }
        return;
    case MSG_VIDEO_FRAME_SKIP:
        Skip();
        return;
    default:
        return;
    }
}
