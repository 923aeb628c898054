// The character dialog: a speaker's portrait beside a framed 400 x 140 text box, with a continue
// prompt and a skip button, driven by ShowCharacterDialog and CloseCharacterDialog.
#pragma once

#include "game/interface/dialog_parts.h"

#include <memory>
#include <string>

class nG_CharacterDialog : public nG_LineDialog
{
public:
    explicit nG_CharacterDialog(const std::string& dialogName);

    // The composed picture is generated and is lost with the display device: compose it again.
    void Restore(bool flag) override;
    // The parts' pictures and the prompt's text exist from now on: the box is composed.
    void OnAttach() override;

    zK_Object* TextWindow() const { return window_; }
    zK_Text* Prompt() const { return prompt_; }
    const dialog_parts::Frame& FramePieces() const { return frame_; }
    // The frame and the prompt as one picture; null when it could not be made.
    const std::shared_ptr<zK_Texture>& Composed() const { return composed_; }
    zK_Sprite* BoxSprite() const { return box_; }

protected:
    void MoveWindow(int x, int y) override;
    void Prepare() override;

private:
    void ComposeBox();

    zK_Object* window_ = nullptr;
    zK_Text* prompt_ = nullptr;
    zK_Sprite* box_ = nullptr;
    dialog_parts::Frame frame_{};
    std::shared_ptr<zK_Texture> composed_;
};
