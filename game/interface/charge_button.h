// What the hint and skip buttons share: a captioned button at the lower left that refills over a
// recharge time, a charge video that fills with it, and two lights that pulse when it is ready.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class nG_InterfButton;
class zK_Sprite;
class zK_Video;

class nG_ChargeButton : public zK_Object, public zK_Listener
{
public:
    static constexpr float kEasySeconds = 40.0f; // recharge time in game mode 0
    static constexpr float kHardSeconds = 60.0f; // in every other mode
    static constexpr float kHolderY = 660.0f;
    static constexpr float kHolderInset = 86.0f; // from the left screen edge

    ~nG_ChargeButton() override;

    float Remaining() const { return remaining_; }
    float RechargeSeconds() const { return rechargeSeconds_; }

    // The parts, by their roles; null once a script has destroyed one.
    zK_Sprite* Holder() const;
    nG_InterfButton* Button() const;
    zK_Video* ChargeVideo() const;
    zK_Video* StaticVideo() const;
    zK_Sprite* Light(int index) const;

protected:
    // Builds the holder with the button, the charge and static videos and the two lights.
    nG_ChargeButton(const std::string& ownerName, const char* caption, int clickMessage);

    // A video under the holder that takes no input and counts its frames when it opens.
    zK_Video* AddVideo(const char* suffix, const char* res, float z);
    // Keeps the holder its distance to the left screen edge.
    void PlaceHolder();
    // Changes the button only when its look must change, so a hovered button keeps its hover.
    void SetButtonEnabled(bool enabled);
    // Mode 0 recharges faster; modes above 1 hide the button and the lights.
    void ApplyGameMode(int mode);
    void PlayReadyPulse();
    // Shows a frame of the charge video; no seek for a negative frame, no decode for the frame shown.
    void SeekCharge(int frame);

    float remaining_ = 0; // fraction of the recharge still to go; 0 when ready
    float rechargeSeconds_ = kEasySeconds;

private:
    zK_ObjectLink holder_;
    zK_ObjectLink button_;
    zK_ObjectLink charge_;
    zK_ObjectLink static_;
    zK_ObjectLink lights_[2];
};

// Restarts a video from its first frame, even while it is playing.
void RestartVideo(zK_Video* video);
// Scripts may pass any number as a fraction; a recharge runs from full (1) to none (0), and one
// outside that range (or not a number) could never end.
float ClampRecharge(float fraction);
