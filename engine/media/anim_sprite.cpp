/*
 * Plays frame animations on a sprite. LoadAnimations reads the resource's XML into named
 * animations, each a list of atlas frame numbers with a frame time, a loop flag and a cross-fade
 * flag. Play selects one by name. Update moves it one frame each time timeLeft_ runs out and runs
 * the end trigger when a non-looping one finishes, and Draw can blend in the next frame. The atlas
 * is fetched on attach.
 */
#include "engine/media/anim_sprite.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/render/frame_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/scene/xml_file.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <tinyxml.h>

namespace {
// The folder part of a resource name: backslashes read as slashes, cut after the last slash.
std::string FolderOf(const std::string& res)
{
    // Example: "gfx\anims\bird" gives "gfx/anims/", while a name without a slash gives an empty
    // folder.
    std::string folder = res;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool AttributeIsOne(const TiXmlElement* element, const char* name)
{
    int value = 0;
    // A missing or non-integer attribute counts as off, and so does any value other than 1.
    return element->QueryIntAttribute(name, &value) == TIXML_SUCCESS && value == 1;
}
} // namespace

zK_AnimSprite::~zK_AnimSprite()
{
    // Destruction stops without running the end trigger: nothing to do beyond the sprite's part.
}

void zK_AnimSprite::LoadAnimations()
{
    // All play state is reset first, so a missing or unparsable file leaves a sprite with no
    // animations rather than stale ones.
    playing_ = false;
    endTrigger_.clear();
    current_ = -1;
    frameIndex_ = 0;
    animations_.clear();
    frameTextureName_.clear();

    const std::string path = ResolveFileName(res_, ".xml");
    TiXmlDocument document;
    if (!LoadXmlFile(document, path))
    {
        // A file that exists but does not parse is not reported: only a missing one is.
        if (document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
            ReportError("Error: animsprite %s could not find \"%s\" file to load!", name.c_str(),
                        path.c_str());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "animation")
        return;
    const char* atlas = root->Attribute("frame_texture");
    // The atlas is named relative to the animation file's folder; without frame_texture the name
    // is that folder alone.
    frameTextureName_ = FolderOf(res_) + (atlas ? atlas : "");

    // After the first function element, every following sibling element is read as an animation,
    // whatever its tag.
    for (const TiXmlElement* function = root->FirstChildElement("function"); function;
         function = function->NextSiblingElement())
    {
        Animation animation;
        if (const char* text = function->Attribute("name"))
            animation.name = text;
        int milliseconds = 0;
        // A missing frametime leaves 0 ms; for example, frametime 80 gives 0.08 s.
        function->QueryIntAttribute("frametime", &milliseconds);
        animation.frameTime = float(milliseconds) / 1000.0f;
        animation.loop = AttributeIsOne(function, "loop");
        animation.crossFade = AttributeIsOne(function, "alpha");
        for (const TiXmlElement* frame = function->FirstChildElement("frame"); frame;
             frame = frame->NextSiblingElement())
        {
            // A frame without a number shows the atlas's first frame.
            int idx = 0;
            frame->QueryIntAttribute("idx", &idx);
            animation.frames.push_back(idx);
        }
        animations_.push_back(std::move(animation));
    }
}

const zK_AnimSprite::Animation* zK_AnimSprite::CurrentAnimation() const
{
    if (current_ < 0 || size_t(current_) >= animations_.size())
        return nullptr;
    return &animations_[size_t(current_)];
}

const zK_AnimSprite::Animation* zK_AnimSprite::AnimationFor(const std::string& animation) const
{
    if (!animation.empty())
        for (const Animation& candidate : animations_)
            if (candidate.name == animation)
                return &candidate;
    // An empty or unknown name falls back to the playing animation, or to none while stopped.
    return playing_ ? CurrentAnimation() : nullptr;
}

// An unknown name changes nothing, not even the end trigger; a known one restarts at its first
// frame with a full frame time.
void zK_AnimSprite::Play(const std::string& animation, const std::string& endTrigger)
{
    for (size_t i = 0; i < animations_.size(); ++i)
    {
        if (animations_[i].name != animation)
            continue;
        current_ = int(i);
        endTrigger_ = endTrigger;
        playing_ = true;
        timeLeft_ = animations_[i].frameTime;
        frameIndex_ = 0;
        // An animation without frames plays nothing but keeps the frame shown.
        if (!animations_[i].frames.empty())
            SetFrame(animations_[i].frames[0]);
        return;
    }
}

void zK_AnimSprite::Stop()
{
    // Afterwards CurrentAnimation is null and atlas frame 0 is shown; the end trigger is not run.
    SetFrame(0);
    playing_ = false;
    current_ = -1;
}

void zK_AnimSprite::SetPaused(bool paused)
{
    // Only playing_ changes, so frameIndex_ and timeLeft_ survive and unpausing resumes mid-frame.
    playing_ = !paused;
}

bool zK_AnimSprite::IsPlaying() const
{
    return playing_;
}

int zK_AnimSprite::GetFrame() const
{
    return params.frame;
}

int zK_AnimSprite::GetFrameCount(const std::string& animation) const
{
    const Animation* found = AnimationFor(animation);
    return found ? int(found->frames.size()) : 0;
}

void zK_AnimSprite::SetFrame(int frame)
{
    params.frame = frame;
    if (!inputRectInit && texture_)
        inputRect = texture_->GetRect(frame);
}

float zK_AnimSprite::GetDuration(const std::string& animation) const
{
    const Animation* found = AnimationFor(animation);
    // Example: 8 frames at 0.1 s give 0.8 s; loops are not counted.
    return found ? found->frameTime * float(found->frames.size()) : 0.0f;
}

void zK_AnimSprite::SetRes(const std::string& resName)
{
    res_ = resName;
    LoadAnimations();
    // Re-attaching fetches the atlas named by the newly loaded file.
    if (IsAttached())
    {
        OnDetach();
        OnAttach();
    }
}

void zK_AnimSprite::ReadProps(zK_SLHelper& sl)
{
    // The plain sprite's reading is skipped on purpose: "res" names the animation file here.
    zK_Object::ReadProps(sl);
    std::string resName = res_;
    // Only a changed res reloads, so reading the same res keeps the loaded animations.
    if (sl.ReadString("res", resName) && resName != res_)
        SetRes(resName);
    int frame = 0;
    if (sl.ReadInt("frame", frame))
        SetFrame(frame);
    bool playing = false;
    const bool hasPlaying = sl.ReadBool("playing", playing);
    // This defaults to the current animation's name, so input without animfunc keeps the same
    // animation.
    std::string animation = CurrentAnimation() ? CurrentAnimation()->name : std::string();
    sl.ReadString("animfunc", animation);
    sl.ReadString("endtrig", endTrigger_);
    // A true playing flag restarts the named animation at its first frame, overriding the frame
    // read above; a missing flag leaves play state untouched.
    if (hasPlaying && playing)
        Play(animation, endTrigger_);
    else if (hasPlaying)
        playing_ = false;
}

void zK_AnimSprite::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
    sl.WriteInt("frame", params.frame);
    sl.WriteBool("playing", playing_);
    sl.WriteString("animfunc", CurrentAnimation() ? CurrentAnimation()->name : std::string());
    sl.WriteString("endtrig", endTrigger_);
}

const char* zK_AnimSprite::GetType() const
{
    return "anim";
}

void zK_AnimSprite::Reset()
{
    // The shown frame survives the base reset, while play stops and the selection is dropped.
    const int frame = params.frame;
    zK_Sprite::Reset();
    params.frame = frame;
    playing_ = false;
    current_ = -1;
}

void zK_AnimSprite::OnAttach()
{
    texture_ = GetFrameTexture(frameTextureName_);
    SetFrame(params.frame);
}

void zK_AnimSprite::Update(const UpdateTime& time)
{
    zK_Sprite::Update(time);
    const Animation* animation = CurrentAnimation();
    if (!playing_ || !animation)
        return;
    // Example: with frameTime 0.1, timeLeft 0.02 and an update of 0.05, timeLeft becomes -0.03, so
    // the next frame shows with 0.07 left.
    timeLeft_ -= time.elapsed;
    if (timeLeft_ > 0)
        return;
    // One step per update: a long frame leaves the surplus in timeLeft, caught up frame by frame.
    ++frameIndex_;
    const int count = int(animation->frames.size());
    if (frameIndex_ < count)
    {
        timeLeft_ += animation->frameTime;
        SetFrame(animation->frames[size_t(frameIndex_)]);
    }
    else if (animation->loop && count > 0)
    {
        frameIndex_ = 0;
        timeLeft_ += animation->frameTime;
        SetFrame(animation->frames[0]);
    }
    else
    {
        // The index stays on the last frame shown; an animation without frames stays at 0.
        frameIndex_ = std::max(0, frameIndex_ - 1);
        playing_ = false;
        // Run at once, so an animation the trigger starts shows in this same tick. This object
        // outlives the call: scripts park objects rather than destroy them, and level switches
        // wait for the application's own update.
        if (!endTrigger_.empty() && HasCore())
            GetCore().triggers().RunCall(name, endTrigger_);
    }
}

void zK_AnimSprite::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    renderer.DrawTexture(texture_, state);
    const Animation* animation = CurrentAnimation();
    if (!playing_ || !animation || !animation->crossFade || animation->frameTime <= 0)
        return;
    // The fade target is the following frame, or the first when looping past the end. Example:
    // frameTime 0.1 with 0.025 left draws it at 0.75 of the state's alpha.
    int next = frameIndex_ + 1;
    const int count = int(animation->frames.size());
    if (next >= count && animation->loop)
        next = 0;
    if (next < 0 || next >= count)
        return;
    zK_DrawParams fading = state;
    fading.frame = animation->frames[size_t(next)];
    fading.alpha *= 1.0f - std::max(timeLeft_, 0.0f) / animation->frameTime;
    renderer.DrawTexture(texture_, fading);
}

std::unique_ptr<zK_Object> MakeCursorAnimation(const std::string& name)
{
    // Builds an anim sprite whose res is its own name, then starts its DoAnim animation with no
    // end trigger.
    auto sprite = std::make_unique<zK_AnimSprite>();
    sprite->name = name;
    sprite->SetRes(name);
    Activate(sprite.get());
    sprite->Play("DoAnim", "");
    return sprite;
}
