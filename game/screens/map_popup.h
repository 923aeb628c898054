// The map's location card: a room's picture, title and open tasks in a framed card that grows out of
// the pointer after a short rest on the room and shrinks away on leave or press.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <array>
#include <memory>
#include <string>

struct nG_MapRoom;
class zK_Sprite;
class zK_Texture;

class nG_MapPopup : public zK_Object, public zK_Listener
{
public:
    enum Mode : int
    {
        Waiting = 0, // the delay runs before the card is built
        Showing = 1, // the card grows, then stays
        Hiding = 2,  // the card shrinks; a pending room waits again once it is gone
    };
    static constexpr float kDelay = 0.35f; // seconds the pointer rests before a card is built
    static constexpr float kSpeed = 5.0f;  // progress per second: growing and shrinking take 0.2 s

    struct Point
    {
        float x = 0, y = 0;
    };

    explicit nG_MapPopup(const std::string& popupName);
    ~nG_MapPopup() override;

    // Builds the frame pieces and the card sprite; the popup is hidden and waits for a request. Run
    // once, by the constructor: it also resets the object's properties.
    void Reset() override;
    void Update(const UpdateTime& time) override;
    // A press on the fully shown card puts it away; the press still reaches what lies below.
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnAttach() override;
    // The composed card lives in a render target, which a device loss empties: compose it again.
    void Restore(bool flag) override;
    void OnMessage(int id, void* data) override;

    void RequestShow(const std::string& picture, const std::string& room,
                     std::shared_ptr<const nG_MapRoom> record);
    void RequestHide();

    Mode GetMode() const { return mode_; }
    float Progress() const { return progress_; }
    float Delay() const { return delay_; }
    const std::string& Room() const { return room_; }
    Point Start() const { return start_; }
    Point Target() const { return target_; }
    // The content box of the card built last (the composed picture adds the frame's margins).
    float CardWidth() const { return cardWidth_; }
    float CardHeight() const { return cardHeight_; }
    const std::shared_ptr<zK_Texture>& Composed() const { return composed_; }
    zK_Sprite* FinalSprite() const;

private:
    void EnterMode(Mode mode);
    void ApplyProgress(float progress);
    // Builds the card at the pointer: composes it, then places its start and target.
    void BuildCard();
    // Measures, lays out and draws the card's parts into `composed_`; sets the card's size.
    void ComposeCard();
    void Place();

    Mode mode_ = Hiding;
    float progress_ = 0;
    float delay_ = 0;
    std::string room_;
    std::string picture_;
    std::weak_ptr<const nG_MapRoom> record_;
    Point start_, target_;
    float cardWidth_ = 0, cardHeight_ = 0;
    std::array<zK_ObjectLink, 9> frame_;
    zK_ObjectLink finalSprite_;
    std::shared_ptr<zK_Texture> composed_;
};
