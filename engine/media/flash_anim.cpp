/*
 * Loads a keyframed composition from an XML file and plays it frame by frame. Load fills the image
 * list and the frame list, where each frame holds entries that point into the image list by id and
 * carry fully resolved draw parameters. OnAttach and OnDetach fetch and drop the images' textures,
 * and Reattach repeats both after a reload so the textures match the new image list. Update moves
 * frame_ forward against the frame time, and Draw combines each entry's parameters with the
 * file-wide base and the caller's state.
 */
#include "engine/media/flash_anim.h"

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/frame/mediator.h"
#include "engine/render/frame_texture.h"
#include "engine/render/resource_cache.h"
#include "engine/render/texture.h"
#include "engine/scene/factory.h"
#include "engine/scene/sl_helper.h"
#include "engine/scene/xml_file.h"
#include "engine/script/trigger_manager.h"

#include <algorithm>
#include <tinyxml.h>
#include <unordered_map>

namespace {
// Keeps the resource's directory with a trailing slash so image names can be appended to it:
// anims\cursor\walk becomes "anims/cursor/", and a name without any slash gives "".
std::string FolderOf(const std::string& res)
{
    std::string folder = res;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// The value is written only when the attribute is present and numeric, which is what lets absent
// attributes keep their defaults or carried-forward values.
void ReadFloat(const TiXmlElement* element, const char* name, float& value)
{
    double number = 0;
    if (element->QueryDoubleAttribute(name, &number) == TIXML_SUCCESS)
        value = float(number);
}

// The attributes an image entry (or the whole animation) may carry; absent ones keep `params`.
void ReadDrawAttributes(const TiXmlElement* element, zK_DrawParams& params)
{
    ReadFloat(element, "alp", params.alpha);
    ReadFloat(element, "color_r", params.red);
    ReadFloat(element, "color_g", params.green);
    ReadFloat(element, "color_b", params.blue);
    // Row vectors: rows 0 and 1 hold the linear part, row 3 the translation.
    ReadFloat(element, "m00", params.matrix.m[0][0]);
    ReadFloat(element, "m01", params.matrix.m[0][1]);
    ReadFloat(element, "m10", params.matrix.m[1][0]);
    ReadFloat(element, "m11", params.matrix.m[1][1]);
    ReadFloat(element, "pos_x", params.matrix.m[3][0]);
    ReadFloat(element, "pos_y", params.matrix.m[3][1]);
}
} // namespace

zK_FlashAnim::~zK_FlashAnim()
{
    // The base destructor can no longer reach OnDetach of this class.
    if (IsAttached())
        Deactivate(this);
}

void zK_FlashAnim::Play(const std::string& endTrigger)
{
    timeLeft_ = frameTime_;
    playing_ = true;
    frame_ = 0;
    endTrigger_ = endTrigger;
}

void zK_FlashAnim::Stop()
{
    playing_ = false;
}

void zK_FlashAnim::SetPaused(bool paused)
{
    playing_ = !paused;
}

void zK_FlashAnim::Reattach()
{
    if (IsAttached())
    {
        OnDetach();
        OnAttach();
    }
}

void zK_FlashAnim::SetRes(const std::string& resName)
{
    if (resName != res_)
        res_ = resName;
    Load();
    Reattach();
}

void zK_FlashAnim::Load()
{
    // Both lists are cleared first, so a missing or malformed file leaves an empty animation,
    // which Draw skips, rather than the previous one.
    images_.clear();
    frames_.clear();
    TiXmlDocument document;
    if (!LoadXmlFile(document, ResolveFileName(res_, ".xml")))
    {
        // A file that exists but does not parse is ignored like one without the root.
        if (document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
            ReportError("Error: flashanim could not find \"%s\" file!", res_.c_str());
        return;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "animation")
        return;

    // These are reset before reading because a query leaves an absent attribute's old value in
    // place.
    loop_ = 0;
    loopFrame_ = 0;
    root->QueryIntAttribute("loop", &loop_);
    root->QueryIntAttribute("loop_frame", &loopFrame_);
    double fps = 0;
    root->QueryDoubleAttribute("fps", &fps);
    // Without a rate the animation steps one frame per update rather than never.
    frameTime_ = fps > 0 ? float(1.0 / fps) : 0.0f;
    // The base is reset before it is read, so attributes the root leaves out fall back to
    // zK_DrawParams defaults instead of a previous file's values.
    base_.Reset();
    ReadDrawAttributes(root, base_);

    const std::string folder = FolderOf(res_);
    if (const TiXmlElement* objects = root->FirstChildElement("objects"))
        for (const TiXmlElement* object = objects->FirstChildElement("object"); object;
             object = object->NextSiblingElement("object"))
        {
            FlashImage image;
            const char* res = object->Attribute("res");
            image.res = folder + (res ? res : "");
            const char* type = object->Attribute("type");
            image.type = type ? type : "";
            ReadFloat(object, "w", image.w);
            ReadFloat(object, "h", image.h);
            images_.push_back(std::move(image));
        }

    // The file stores changes only: every attribute an entry leaves out carries forward from the
    // same image's previous entry.
    std::unordered_map<int, zK_DrawParams> running;
    if (const TiXmlElement* frames = root->FirstChildElement("frames"))
        for (const TiXmlElement* frame = frames->FirstChildElement("frame"); frame;
             frame = frame->NextSiblingElement("frame"))
        {
            FlashFrame entries;
            for (const TiXmlElement* object = frame->FirstChildElement("object"); object;
                 object = object->NextSiblingElement("object"))
            {
                FlashEntry entry;
                object->QueryIntAttribute("id", &entry.id);
                // On an image's first entry its running state starts from zK_DrawParams defaults.
                // An object without an id keeps -1, shares a single state with the others like it,
                // and is skipped by Draw.
                zK_DrawParams& state = running[entry.id];
                object->QueryIntAttribute("frame", &state.frame);
                object->QueryIntAttribute("blendmode", &state.blendMode);
                ReadDrawAttributes(object, state);
                // The entry takes a copy, so later entries that edit the running state leave this
                // frame unchanged.
                entry.params = state;
                entries.push_back(entry);
            }
            frames_.push_back(std::move(entries));
        }
}

void zK_FlashAnim::ReadProps(zK_SLHelper& sl)
{
    zK_Object::ReadProps(sl);
    // The res property is read before frame and playing so that the reloaded file's frame time
    // seeds timeLeft_. A saved playing value of true restarts at frame 0, overriding the frame
    // just read.
    if (sl.ReadString("res", res_))
    {
        Load();
        Reattach();
    }
    sl.ReadInt("frame", frame_);
    bool playing = false;
    if (sl.ReadBool("playing", playing))
    {
        playing_ = playing;
        if (playing)
        {
            timeLeft_ = frameTime_;
            frame_ = 0;
        }
    }
    sl.ReadString("endtrig", endTrigger_);
}

void zK_FlashAnim::WriteProps(zK_SLHelper& sl)
{
    zK_Object::WriteProps(sl);
    sl.WriteString("res", res_);
    sl.WriteInt("frame", frame_);
    sl.WriteBool("playing", playing_);
    sl.WriteString("endtrig", endTrigger_);
}

const char* zK_FlashAnim::GetType() const
{
    return "flashanim";
}

void zK_FlashAnim::Reset()
{
    zK_Object::Reset();
    timeLeft_ = 0;
    playing_ = false;
    frame_ = 0;
    endTrigger_.clear();
}

void zK_FlashAnim::OnAttach()
{
    // Textures are looked up by each image's folder-qualified res, and any other type leaves the
    // image without a texture.
    for (FlashImage& image : images_)
    {
        if (image.type == "texture")
            image.texture = GetTexture(image.res);
        else if (image.type == "frametexture")
            image.texture = GetFrameTexture(image.res);
        else
            image.texture.reset();
    }
}

void zK_FlashAnim::OnDetach()
{
    for (FlashImage& image : images_)
        image.texture.reset();
}

void zK_FlashAnim::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (!playing_)
        return;
    // At 25 fps frameTime_ is 0.04. An update of 0.05 s leaves -0.01, moves one frame on, and
    // adding the frame time leaves 0.03, so the overshoot carries over. Only one frame advances
    // per update, however long the update was.
    timeLeft_ -= time.elapsed;
    if (timeLeft_ > 0)
        return;
    ++frame_;
    if (frame_ >= int(frames_.size()))
    {
        // Only a loop value of 1 loops. If the loop frame lies outside the frame list, Draw draws
        // nothing.
        if (loop_ == 1)
            frame_ = loopFrame_;
        else
        {
            // With 3 frames, frame_ reaches 3 and is set back to 2, the last frame; with no frames
            // it stays at 0.
            frame_ = std::max(0, frame_ - 1);
            playing_ = false;
            // Run at once, like an animated sprite's end: scripts park objects rather than
            // destroy them, so this object outlives the call.
            if (!endTrigger_.empty() && HasCore())
                GetCore().triggers().RunCall(name, endTrigger_);
            return;
        }
    }
    timeLeft_ += frameTime_;
}

void zK_FlashAnim::Draw(zK_Render& renderer, const zK_DrawParams& state)
{
    if (frame_ < 0 || size_t(frame_) >= frames_.size())
        return;
    zK_DrawParams params = state;
    // The file's base sits between each entry's own values and the caller's state. Colours and
    // alpha multiply, so alpha 0.5 in the base and 0.5 in the entry draw at 0.25 under an opaque
    // state.
    const VX40::TMat4 outer = base_.matrix * state.matrix;
    for (const FlashEntry& entry : frames_[size_t(frame_)])
    {
        // Entries that name no loaded image are skipped, including those without an id.
        if (entry.id < 0 || size_t(entry.id) >= images_.size())
            continue;
        const FlashImage& image = images_[size_t(entry.id)];
        const zK_DrawParams& own = entry.params;
        params.alpha = base_.alpha * state.alpha * own.alpha;
        params.red = base_.red * state.red * own.red;
        params.green = base_.green * state.green * own.green;
        params.blue = base_.blue * state.blue * own.blue;
        params.frame = own.frame;
        params.blendMode = own.blendMode;
        // The entry's own transform applies first, so its origin is the image's top-left corner.
        params.matrix = own.matrix * outer;
        // The offset is half the image size taken from the file's w and h, so an image without
        // them gets offset 0.
        params.offsetX = image.w / 2;
        params.offsetY = image.h / 2;
        renderer.DrawTexture(image.texture, params);
    }
}
