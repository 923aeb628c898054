/*
 * Builds the parts the hint and skip buttons share under one holder sprite: the captioned button,
 * a charge video, a looping static video and two lights. Each part is kept only as an object link,
 * so every accessor returns null once the part is gone, and each helper checks for that. Derived
 * classes set the recharge time and what is shown with ApplyGameMode, fill the charge video with
 * SeekCharge, enable the button with SetButtonEnabled and start the lights with PlayReadyPulse.
 */
#include "game/interface/charge_button.h"

#include "engine/media/video.h"
#include "engine/scene/anim_track.h"
#include "engine/scene/sprite.h"
#include "game/flow/messages.h"
#include "game/interface/btn_layout.h"
#include "game/interface/interf_button.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kAlphaTrack = 8;
constexpr int kBlueTrack = 11;
constexpr int kAdditiveBlend = 2;

// Keys as (time, curve, value); every segment linear.
constexpr float kPulseAlpha[] = {0,    0, 0.1f, 1.5f, 0, 0.65f, 3.0f, 0, 0.4f,
                                 4.5f, 0, 0.8f, 6.0f, 0, 0.4f,  7.5f, 0, 0.1f};
// One row per light, three keys each: both start and end at 1 over two seconds, dipping at one
// second to 0.3 for the first light and to 0 for the second.
constexpr float kPulseBlue[2][9] = {{0, 0, 1.0f, 1.0f, 0, 0.3f, 2.0f, 0, 1.0f},
                                    {0, 0, 1.0f, 1.0f, 0, 0.0f, 2.0f, 0, 1.0f}};

// The cast checks nothing: each link must hold an object of the type it is read as.
template <typename T> T* As(const zK_ObjectLink& link)
{
    return static_cast<T*>(link.get());
}

// Keeps the raw pointer before ownership moves to the parent, so the caller still has the child
// after the unique_ptr is emptied.
template <typename T> T* Adopt(zK_Object* parent, std::unique_ptr<T> child)
{
    T* raw = child.get();
    AddChild(parent, std::move(child));
    return raw;
}
} // namespace

void RestartVideo(zK_Video* video)
{
    if (!video)
        return;
    if (video->IsPlaying())
        video->Stop();
    video->Play("");
}

float ClampRecharge(float fraction)
{
    // NaN fails the comparison and falls to 0 like any negative. For example, 1.7 becomes 1, 0.4
    // stays 0.4, and -0.2 or NaN becomes 0.
    return fraction > 0 ? std::min(fraction, 1.0f) : 0.0f;
}

nG_ChargeButton::nG_ChargeButton(const std::string& ownerName, const char* caption, int clickMessage)
{
    name = ownerName;
    auto holder = std::make_unique<zK_Sprite>();
    holder->name = name + "_dummy";
    // Only the height is fixed here; PlaceHolder sets the x from the current screen width.
    holder->posY = kHolderY;
    zK_Sprite* box = Adopt(this, std::move(holder));
    holder_ = zK_ObjectLink(box);

    auto button = std::make_unique<nG_InterfButton>(name + "_b");
    button->Build(btn_layout::CaptionedDesc("assets/interface/main/menu_btn",
                                            "assets/interface/main/menu_btn_over", caption, 20, 2, 5));
    // The button's pictures face the other way from the menu button's.
    for (zK_Sprite* picture : {button->layer0, button->layer1})
        if (picture)
            picture->scaleX = -1;
    button->SetInputRect(-70, -140, 140, 160);
    button->posX = -13;
    button->posY = 84;
    button->posZ = 1;
    button->clickMessage = clickMessage;
    // Parented to the holder, so moving the holder moves the button with it.
    button_ = zK_ObjectLink(Adopt(box, std::move(button)));

    // AddVideo parents to Holder(), so holder_ must already be set above. The charge video at z 10
    // is drawn under the static one at 12, and the lights at 20 and 21 are above both.
    charge_ = zK_ObjectLink(AddVideo("_charge", "assets/interface/hint/hint", 10));
    zK_Video* still = AddVideo("_static", "assets/interface/hint/hint_static", 12);
    still->SetLooped(true);
    static_ = zK_ObjectLink(still);

    for (int i = 0; i < 2; ++i)
    {
        auto light = std::make_unique<zK_Sprite>();
        light->name = name + "_eff_1";
        light->SetRes("assets/interface/hint/hint_light");
        light->posX = 28;
        light->posZ = float(20 + i);
        light->params.blendMode = kAdditiveBlend;
        // Invisible until PlayReadyPulse animates their alpha.
        light->params.alpha = 0;
        light->input = false;
        lights_[i] = zK_ObjectLink(Adopt(box, std::move(light)));
    }
}

nG_ChargeButton::~nG_ChargeButton()
{
    // Drops every subscription made through this listener, so the mediator holds no pointer to the
    // destroyed object.
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

zK_Sprite* nG_ChargeButton::Holder() const
{
    return As<zK_Sprite>(holder_);
}

nG_InterfButton* nG_ChargeButton::Button() const
{
    return As<nG_InterfButton>(button_);
}

zK_Video* nG_ChargeButton::ChargeVideo() const
{
    return As<zK_Video>(charge_);
}

zK_Video* nG_ChargeButton::StaticVideo() const
{
    return As<zK_Video>(static_);
}

zK_Sprite* nG_ChargeButton::Light(int index) const
{
    // Any other index gives null rather than reading past the two links.
    return index == 0 || index == 1 ? As<zK_Sprite>(lights_[index]) : nullptr;
}

zK_Video* nG_ChargeButton::AddVideo(const char* suffix, const char* res, float z)
{
    auto video = std::make_unique<zK_Video>();
    video->name = name + suffix;
    video->SetRes(res);
    video->posZ = z;
    video->input = false;
    // Progress is shown by seeking, which needs the frame count.
    video->SetCountFrames(true);
    zK_Object* holder = Holder();
    // If a script destroyed the holder, the video goes under the button object itself.
    return Adopt(holder ? holder : this, std::move(video));
}

void nG_ChargeButton::PlaceHolder()
{
    if (zK_Sprite* holder = Holder())
        holder->posX = btn_layout::FromLeftEdge(QueryAppWidth(), kHolderInset);
}

void nG_ChargeButton::SetButtonEnabled(bool enabled)
{
    nG_InterfButton* button = Button();
    // The button counts as enabled in any state but Disabled; SetEnabled runs only when that
    // differs from the request.
    if (button && (button->GetState() != nG_InterfButton::Disabled) != enabled)
        button->SetEnabled(enabled);
}

void nG_ChargeButton::ApplyGameMode(int mode)
{
    rechargeSeconds_ = mode == 0 ? kEasySeconds : kHardSeconds;
    // Only the button and the lights are hidden for modes above 1. The videos are left as they
    // are, and the recharge time is still set, to 60 s.
    const bool shown = mode == 0 || mode == 1;
    if (nG_InterfButton* button = Button())
        button->visible = button->input = shown;
    for (int i = 0; i < 2; ++i)
        if (zK_Sprite* light = Light(i))
            light->visible = shown;
}

void nG_ChargeButton::PlayReadyPulse()
{
    // 18 floats, which is six keys ending at 7.5 s; each blue row is 9 floats, three keys.
    const int alphaCount = int(sizeof kPulseAlpha / sizeof kPulseAlpha[0]);
    for (int i = 0; i < 2; ++i)
        if (zK_Sprite* light = Light(i))
        {
            StartTrack(light, kAlphaTrack, false, false, "", kPulseAlpha, alphaCount);
            StartTrack(light, kBlueTrack, false, false, "", kPulseBlue[i], 9);
        }
}

void nG_ChargeButton::SeekCharge(int frame)
{
    zK_Video* charge = ChargeVideo();
    if (charge && frame >= 0 && frame != charge->Frame())
        charge->SetFrame(frame);
}
