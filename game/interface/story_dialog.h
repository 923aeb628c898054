// The story dialog: a narrated line between two cinema bars, with the speaker's portrait, a
// talking puppet, a continue prompt and a skip button, driven by ShowStoryDialog and CloseStoryDialog.
#pragma once

#include "game/interface/dialog_parts.h"

#include <string>

class zK_Video;

class nG_StoryDialog : public nG_LineDialog
{
public:
    explicit nG_StoryDialog(const std::string& dialogName);

    zK_Text* Prompt() const { return prompt_; }
    zK_Video* Puppet() const { return puppet_; }
    zK_Sprite* Bar(int index) const { return bars_[index]; }

protected:
    void Place(float width) override;
    void OnClosed() override;

private:
    zK_Sprite* bars_[2] = {nullptr, nullptr};
    zK_Text* prompt_ = nullptr;
    zK_Video* puppet_ = nullptr;
};
