// The hint button: in a hidden-object scene it marks one of the objects still to find, elsewhere it
// hands the hint to the scripts; then it recharges, shown by a filling video.
#pragma once

#include "game/interface/charge_button.h"

#include <string>
#include <vector>

class nG_HoHintEffect;

class nG_BtnHint : public nG_ChargeButton
{
public:
    enum State : int
    {
        Ready = 0,
        Recharging = 1,
    };
    static constexpr int kAttempts = 20;      // task lines asked for before the scripts take over
    static constexpr float kCloseLead = 0.5f; // seconds the closing video is given before the fill
    static constexpr float kMarkerZ = 500.0f;

    explicit nG_BtnHint(const std::string& ownerName);

    // Ready shows the looping idle video; Recharging plays the closing video, then the fill.
    void SetState(State state);
    // Places the holder, moves from the closing video to the fill and seeks the fill to the progress.
    void Refresh();
    // After a click: the sound, then a marker in a hidden-object scene, else the scripts' hint.
    void UseHint();

    void Update(const UpdateTime& time) override;
    void OnAttach() override;
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    // The frame of a charge video of frameCount frames for the progress; never negative while the
    // recharge runs (the first half second, given to the closing video, shows the first frame),
    // -1 once it is over.
    static int ChargeFrame(float remaining, float seconds, int frameCount);

    State GetState() const { return state_; }
    zK_Video* CloseVideo() const;
    // The markers on screen; a marker a script destroyed is not counted.
    std::vector<nG_HoHintEffect*> Markers() const;

private:
    // Marks the room's children that answer to the line's object; false when none does.
    bool MarkObjects(zK_Object* room, const std::string& taskId);
    void AddMarker(const zK_Object* target);
    void RemoveFinishedMarkers();
    // Runs a trigger with this button as sender; false when the call destroyed this button.
    bool Fire(const char* trigger);
    void SetVideoAlpha(float alpha);

    State state_ = Ready;
    float videoAlpha_ = 1.0f; // set by the skip button as it fades in and out
    zK_ObjectLink close_;
    std::vector<zK_ObjectLink> markers_;
};
