// What the dialogs share: their text lines and pictures, the nine-piece frame, objects they borrow
// from the scene, and the line dialog that the character and story dialogs are made of.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

class zK_Sprite;
class zK_Text;
class zK_Texture;
class nG_InterfButton;

namespace dialog_parts {

constexpr int kCursorDefault = 1;
constexpr int kCursorHand = 4;
constexpr int kCursorDown = 6;
constexpr const char* kLineFont = "assets/fonts/garapremrpro";
constexpr const char* kButtonFont = "assets/fonts/benguat_regular";

// A text line: font, size, wrapping width (-1 for none) and colour in bytes.
struct TextStyle
{
    const char* font;
    int size;
    int maxWidth;
    int red, green, blue;
};

zK_Text* AddText(zK_Object* parent, const std::string& name, const TextStyle& style, float x, float y,
                 float z);
zK_Sprite* AddPicture(zK_Object* parent, const std::string& name, const char* texture, float x, float y,
                      float z);

// The nine pieces of a dialog frame, named prefix + "_bg_0" ... "_bg_8": four corners, four edges
// and the centre, made from four pictures flipped into place.
using Frame = std::array<zK_Sprite*, 9>;
Frame AddFrame(zK_Object* parent, const std::string& prefix);
// Lays the pieces round a w x h box centred on the origin; the edges and centre stretch to fill it.
void PlaceFrame(const Frame& frame, float w, float h);

// Draws the parts in order into a new w x h render target with the origin at its centre, each made
// visible just for its own draw; parts that never change are then drawn as one picture. Null without
// a renderer or when the platform refuses the target.
std::shared_ptr<zK_Texture> ComposeParts(std::initializer_list<zK_Object*> parts, float w, float h);

void SelectCursor(int shape);
// Queued like every call that input makes, so a script answering it never changes the tree while
// the event is still being routed through it.
void FireCall(const std::string& sender, const std::string& call);
// The bottom interface layer fades out while a line dialog is up, and back in when it closes.
void FadeInterface(bool visible);

// The object a script names for a dialog to show (a speaker, a reward), looked up in the live tree
// and the storage root. Null for an empty name, for an unknown one (reported), and for the dialog
// itself, its own parts and anything it sits inside: adopting those would tear the tree apart.
// `borrowed` is what the dialog shows already, which may be named again, as may anything else it
// borrowed earlier.
zK_Object* FindBorrowable(const zK_Object* dialog, const zK_Object* borrowed, const std::string& name);
// Moves the object under the parent (activated or parked as the parent is); true when it got there.
bool Adopt(zK_Object* parent, zK_Object* object);
// Parks a borrowed object back under the storage root if the lender still holds it.
void GiveBack(const zK_Object* lender, zK_Object* object);

} // namespace dialog_parts

// A line of a conversation in a window of its own: it fades in over the faded-out bottom interface,
// cross-fades to each next line, and fades out again. A press anywhere continues once the fades are
// done; a caption button skips.
class nG_LineDialog : public zK_Object, public zK_Listener
{
public:
    enum State : int
    {
        Opening = 0, // the dialog fades in
        TextOut = 1, // the old line fades out
        TextIn = 2,  // the new line fades in (and stays)
        Closing = 3, // the dialog fades out; closed once the timer reaches 0
    };

    ~nG_LineDialog() override;

    // x and y move the text window when both are non-zero (character dialog only).
    void Open(const std::string& text, const std::string& portrait, const std::string& continueTrigger,
              const std::string& skipTrigger, int x, int y);
    void Close();

    void Update(const UpdateTime& time) override;
    bool HandleInput(const EngineEvent& event, zK_Object* alreadyHit, const zK_DrawParams& state) override;
    void OnMessage(int id, void* data) override;
    void OnAttach() override;
    void Restore(bool flag) override;

    State GetState() const { return state_; }
    float Timer() const { return timer_; }
    zK_Object* Portrait() const { return portrait_.get(); }
    const std::string& Text() const { return text_; }
    zK_Text* LineText() const { return lineText_; }
    nG_InterfButton* SkipButton() const { return skipButton_; }

protected:
    struct Setup
    {
        int showMessage; // CharacterDialogMsg: Open or Close
        int skipMessage; // the skip button's click
        float portraitZ;
        bool skipWhileFading;
    };
    nG_LineDialog(const std::string& dialogName, const Setup& setup);

    nG_InterfButton* AddSkipButton(const char* caption, float y);
    // Puts the parts that keep to the right screen edge where the logical width W wants them.
    virtual void Place(float width);
    virtual void MoveWindow(int x, int y) { (void)x, (void)y; }
    // A line is about to be shown.
    virtual void Prepare() {}
    // The dialog has faded out completely.
    virtual void OnClosed() {}

    zK_Text* lineText_ = nullptr;
    nG_InterfButton* skipButton_ = nullptr;

private:
    void EnterState(State state);
    void TakePortrait(const std::string& portraitName);
    bool OnSkipButton(const zK_Object* hit) const;

    Setup setup_;
    State state_ = Closing;
    float timer_ = 0;
    std::string text_, continueTrigger_, skipTrigger_;
    zK_ObjectLink portrait_;
};
