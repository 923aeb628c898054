// One line of the task list: a string-table text with the number still to find, struck grey once found.
#pragma once

#include "engine/text/text.h"

#include <string>

class nG_Task : public zK_Text
{
public:
    static constexpr const char* kFont = "assets/fonts/garapremrpro";
    static constexpr const char* kCountText = "interface_tasks_count";

    // The line is named after its id, which is also its string-table key; it starts invisible.
    nG_Task(const std::string& taskId, int count, bool highlighted);

    // One object of the line found: the count falls, and the last one strikes the line. A struck line
    // stays as it is.
    void Find();
    void SetHighlighted(bool highlighted);
    // Text and colour from the count, the struck flag and the highlight.
    void Refresh();

    const std::string& TaskId() const { return taskId_; }
    int Count() const { return count_; }
    bool Done() const { return done_; }
    bool Highlighted() const { return highlighted_; }

private:
    std::string taskId_;
    int count_ = 1;
    bool highlighted_ = false;
    bool done_ = false;
};
