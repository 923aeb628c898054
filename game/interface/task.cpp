/*
 * Holds one task-list line. Its colour and text are always recomputed by Refresh from the count,
 * the struck flag and the highlight. Find and SetHighlighted change that state and then call
 * Refresh, so the displayed line follows every change.
 */
#include "game/interface/task.h"

#include "engine/text/string_table.h"

#include <cstdio>

namespace {
void SetColour(zK_Object& object, float red, float green, float blue)
{
    object.params.red = red;
    object.params.green = green;
    object.params.blue = blue;
}
} // namespace

nG_Task::nG_Task(const std::string& taskId, int count, bool highlighted)
    : zK_Text(taskId), taskId_(taskId), count_(count), highlighted_(highlighted)
{
    SetFontSize(20);
    SetMaxWidth(-1);
    SetDispRawText(false);
    SetAlign(1);
    SetRes(kFont);
    input = false;
    visible = false;
    // Gives the line its first text and colour before it is ever shown.
    Refresh();
}

void nG_Task::Find()
{
    if (done_)
        return;
    // A count below one is a data slip; such a line is struck by its first find rather than never.
    if (count_ <= 1)
        done_ = true;
    else
        --count_;
    Refresh();
}

void nG_Task::SetHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    Refresh();
}

void nG_Task::Refresh()
{
    // Grey for a struck line takes precedence over the highlight colour.
    if (done_)
        SetColour(*this, 0.4f, 0.4f, 0.4f);
    else if (highlighted_)
        SetColour(*this, 170 / 255.0f, 125 / 255.0f, 255 / 255.0f);
    else
        SetColour(*this, 230 / 255.0f, 255 / 255.0f, 204 / 255.0f);

    // A count of one or less shows the id itself. From two up, the kCountText entry is filled with
    // the looked-up name and the number; a count of 3, for example, passes the name and "3". When
    // there is no string table, StringTable::kMissing is used as the name.
    if (count_ < 2)
    {
        SetText(taskId_);
        return;
    }
    const StringTable* table = GetStringTable();
    const std::string name = table ? table->LookUp(taskId_) : std::string(StringTable::kMissing);
    char count[16];
    std::snprintf(count, sizeof count, "%d", count_);
    SetText(kCountText, name, count);
}
