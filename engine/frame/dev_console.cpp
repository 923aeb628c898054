/*
 * The developer console: F12 opens a panel where typed Lua lines run in the core's Lua state, and
 * their echo, results, print output and errors collect in a scrolling log. While the panel is
 * closed, error and trace reports heard from the mediator show as a fading overlay at the top of
 * the screen. HandleEvent edits input_ and hands finished lines to SubmitInput and Evaluate.
 * OnMessage feeds both log_ and overlay_, and Update ages the overlay. Draw paints rectangles by
 * stretching a 2x2 white texture, and paints text from textures cached on each Line.
 */
#include "engine/frame/dev_console.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/engine_types.h"
#include "engine/render/draw_params.h"
#include "engine/render/generated_texture.h"
#include "engine/render/render.h"
#include "engine/render/resource_cache.h"
#include "engine/scene/factory.h"
#include "engine/script/sandbox.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <utility>

namespace {
// The single console: EnableDevConsole creates it, and DestroyDevConsole frees it, which also
// stops it listening to the mediator.
std::unique_ptr<zK_DevConsole> g_console;

// The text size in pixels passed to RenderText; kFontSize + 4 is also the height given to a line
// that has no texture.
constexpr int kFontSize = 16;
constexpr float kMargin = 8;
// Measured in bytes of input_, and checked before each typed character is appended.
constexpr size_t kMaxInput = 1000;
// A table is shown one level deep, up to this many fields and characters.
constexpr int kPreviewFields = 24;
// Applies to the whole preview text, braces included; a longer preview is cut and ended with "
// ...}".
constexpr size_t kPreviewChars = 400;

// The console's own face: a plain sans-serif when the game ships one, else the interface fonts.
const char* const kFontCandidates[] = {"assets/fonts/dejavu_sans", "assets/fonts/garapremrpro", "assets/fonts/gara",
                                       "assets/fonts/benguat_regular", "assets/fonts/aparaj"};

const float kErrorColour[4] = {1.0f, 0.47f, 0.42f, 1.0f};
const float kInputColour[4] = {0.62f, 0.84f, 1.0f, 1.0f};
const float kResultColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kOutputColour[4] = {0.86f, 0.86f, 0.7f, 1.0f};
const float kPanelColour[4] = {0.02f, 0.03f, 0.05f, 0.86f};
const float kTraceColour[4] = {1.0f, 0.86f, 0.55f, 1.0f};
const float kStripColour[4] = {0.0f, 0.0f, 0.0f, 0.75f};
const float kEdgeColour[4] = {0.35f, 0.55f, 0.8f, 1.0f};

// Any kind not listed, kLineError included, gets the error colour.
const float* ColourOf(int kind)
{
    switch (kind)
    {
    case zK_DevConsole::kLineInput:
        return kInputColour;
    case zK_DevConsole::kLineResult:
        return kResultColour;
    case zK_DevConsole::kLineOutput:
        return kOutputColour;
    case zK_DevConsole::kLineTrace:
        return kTraceColour;
    default:
        return kErrorColour;
    }
}

// True only for a regular file, so a folder with the name counts as absent.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Removes the last UTF-8 character, continuation bytes and all.
void EraseLastCharacter(std::string& text)
{
    // Pops bytes while they are continuation bytes (10xxxxxx) and stops after the lead byte: "é"
    // (C3 A9) pops A9, then C3, then stops.
    while (!text.empty())
    {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xC0) != 0x80)
            break;
    }
}

// A value as the console shows it: strings quoted when they are results, tables one level deep.
std::string Describe(lua_State* L, int index, bool quoteStrings, int depth)
{
    // Turns a relative index into an absolute one so it still names the same slot after the pushes
    // below: with 3 values on the stack, -1 becomes 3.
    index = index > 0 ? index : lua_gettop(L) + index + 1;
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
        lua_pushvalue(L, index); // lua_tostring converts in place; convert a copy
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        std::string value(text, length);
        return quoteStrings ? "\"" + value + "\"" : value;
    }
    case LUA_TTABLE: {
        // Only the outermost table is expanded; any table inside it shows as {...}.
        if (depth > 0)
            return "{...}";
        std::vector<std::pair<std::string, std::string>> fields;
        bool more = false;
        // lua_next leaves the key and value on the stack: popping only the value keeps the key for
        // the next step, and the early exit pops both so the stack is left as it was.
        lua_pushnil(L);
        while (lua_next(L, index) != 0)
        {
            if (int(fields.size()) >= kPreviewFields)
            {
                more = true;
                lua_pop(L, 2);
                break;
            }
            // String keys show bare; others are bracketed, e.g. [1]. Numeric keys go through the
            // copy at the number case, so lua_next's own key is never converted in place.
            std::string key = lua_type(L, -2) == LUA_TSTRING ? Describe(L, -2, false, depth + 1)
                                                              : "[" + Describe(L, -2, true, depth + 1) + "]";
            fields.emplace_back(std::move(key), Describe(L, -1, true, depth + 1));
            lua_pop(L, 1);
        }
        // Sorted by the shown key text so the preview is stable whatever the traversal order;
        // numeric keys sort as text, putting "[10]" before "[2]".
        std::sort(fields.begin(), fields.end());
        std::string text = "{";
        for (size_t i = 0; i < fields.size(); ++i)
            text += (i ? ", " : "") + fields[i].first + "=" + fields[i].second;
        if (more)
            text += ", ...";
        text += "}";
        if (text.size() > kPreviewChars)
            text = text.substr(0, kPreviewChars) + " ...}";
        return text;
    }
    default: {
        char buffer[64];
        // Functions, userdata and threads show their type name and address.
        std::snprintf(buffer, sizeof buffer, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
        return buffer;
    }
    }
}

// The console's print: the arguments, separated by spaces, join the log as output.
int ConsolePrint(lua_State* L)
{
    // Upvalue 1 is the console pointer set by CallWithConsolePrint; with none the joined text is
    // dropped.
    auto* console = static_cast<zK_DevConsole*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string text;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? " " : "") + Describe(L, i, false, 0);
    if (console)
        console->AddLine(text, zK_DevConsole::kLineOutput);
    return 0;
}

// Runs the chunk on top of the stack as every game script runs (the sandbox's bounds and work
// budget), with print writing into the console; the game's print is put back afterwards.
ScriptFailure CallWithConsolePrint(lua_State* L, zK_DevConsole* console)
{
    lua_getglobal(L, "print");
    // The game's print is held in a registry reference so it can be restored even when the script
    // reassigns print or fails.
    const int oldPrint = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, console);
    lua_pushcclosure(L, ConsolePrint, 1);
    lua_setglobal(L, "print");
    // The chunk's results, or its error message, stay on the stack for Evaluate to read.
    const ScriptFailure failure = CallScript(L, 0, LUA_MULTRET);
    lua_rawgeti(L, LUA_REGISTRYINDEX, oldPrint);
    lua_setglobal(L, "print");
    luaL_unref(L, LUA_REGISTRYINDEX, oldPrint);
    return failure;
}
} // namespace

zK_DevConsole::zK_DevConsole()
{
    // The destructor undoes this; both steps are skipped when no mediator exists.
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_ERROR, this);
}

zK_DevConsole::~zK_DevConsole()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->Unlisten(MSG_ERROR, this);
}

void zK_DevConsole::OnMessage(int id, void* data)
{
    // The data of MSG_ERROR is read as a C string.
    if (id != MSG_ERROR || !data)
        return;
    Line line;
    line.text = static_cast<const char*>(data);
    // Errors and scripts' traces share the one report path; only the colour tells them apart.
    line.kind = line.text.find("rror") != std::string::npos ? kLineError : kLineTrace;
    // Every report goes into both the log and the overlay, and each drops its oldest line once
    // over its cap.
    log_.push_back(line);
    if (log_.size() > kLogLines)
        log_.pop_front();
    overlay_.push_back(std::move(line));
    if (overlay_.size() > kOverlayLines)
        overlay_.pop_front();
}

void zK_DevConsole::AddLine(const std::string& text, int kind)
{
    // Unlike OnMessage, the line is also written to the debug log, and it never enters the
    // overlay.
    WriteDebugLog(("console: " + text).c_str());
    Line line;
    line.text = text;
    line.kind = kind;
    log_.push_back(std::move(line));
    if (log_.size() > kLogLines)
        log_.pop_front();
}

std::vector<std::string> zK_DevConsole::OverlayTexts() const
{
    std::vector<std::string> texts;
    for (const Line& line : overlay_)
        texts.push_back(line.text);
    return texts;
}

bool zK_DevConsole::HandleEvent(const EngineEvent& event)
{
    // F12 is always consumed and toggles the panel; while the panel is closed, every other event
    // goes to the game.
    if (event.type == EngineEvent::KeyDown && event.key == kKeyF12)
    {
        open_ = !open_;
        return true;
    }
    if (!open_)
        return false;
    switch (event.type)
    {
    case EngineEvent::KeyDown:
        if (event.key == kKeyReturn || event.key == kKeyPadEnter)
            SubmitInput();
        else if (event.key == kKeyBackspace)
            EraseLastCharacter(input_);
        else if (event.key == kKeyUp)
            RecallHistory(-1);
        else if (event.key == kKeyDown)
            RecallHistory(+1);
        else if (event.key == kKeyEscape)
            open_ = false;
        // Every key press is swallowed while the panel is open, so the game does not react to
        // typing.
        return true;
    case EngineEvent::Char:
        // Control characters come with their keys above; they are not text.
        if (event.character >= 32 && event.character != 127 && input_.size() < kMaxInput)
            AppendUtf8(input_, uint32_t(event.character));
        return true;
    case EngineEvent::KeyUp:
    case EngineEvent::MouseDown:
    case EngineEvent::MouseUp:
        // Key releases and mouse buttons are swallowed too.
        return true;
    default:
        // The pointer still moves, so the cursor stays where the hand is.
        return false;
    }
}

void zK_DevConsole::SubmitInput()
{
    // The line is copied before the input is cleared; a blank line is neither stored nor run.
    const std::string line = input_;
    input_.clear();
    draft_.clear();
    if (line.find_first_not_of(" \t") == std::string::npos)
        return;
    // A repeat of the newest entry is not stored again, and past kHistoryLines the oldest entry
    // goes; the index is put one past the end so the next Up recalls the newest.
    if (history_.empty() || history_.back() != line)
        history_.push_back(line);
    if (history_.size() > kHistoryLines)
        history_.erase(history_.begin());
    historyIndex_ = int(history_.size());
    Evaluate(line);
}

void zK_DevConsole::RecallHistory(int step)
{
    const int size = int(history_.size());
    // An index equal to the size means the unsent draft. Leaving it saves the input: with history
    // {a, b}, Up stores the draft and shows "b", and Down returns to the draft. Up at entry 0
    // stays there.
    historyIndex_ = std::min(historyIndex_, size);
    if (historyIndex_ == size)
        draft_ = input_;
    historyIndex_ = std::max(0, std::min(size, historyIndex_ + step));
    input_ = historyIndex_ == size ? draft_ : history_[size_t(historyIndex_)];
}

void zK_DevConsole::Evaluate(const std::string& line)
{
    AddLine("> " + line, kLineInput);
    if (!HasCore())
    {
        AddLine("no game state to run in", kLineError);
        return;
    }
    lua_State* L = GetCore().lua();
    // Every way out resets the stack to this height.
    const int base = lua_gettop(L);
    // An expression shows its values; only a line that is not one runs as a statement.
    if (LoadScriptChunk(L, "return " + line, "=console") != 0)
    {
        // The failed expression form's message is dropped; only the statement form's error is
        // shown.
        lua_settop(L, base);
        if (LoadScriptChunk(L, line, "=console") != 0)
        {
            AddLine(lua_isstring(L, -1) ? lua_tostring(L, -1) : "the line does not compile", kLineError);
            lua_settop(L, base);
            return;
        }
    }
    if (CallWithConsolePrint(L, this) != ScriptFailure::None)
    {
        AddLine(lua_isstring(L, -1) ? lua_tostring(L, -1) : "error (not a text)", kLineError);
        lua_settop(L, base);
        return;
    }
    // Anything above base was returned by the chunk: "1+1" loads as "return 1+1" and logs 2, while
    // a statement returns nothing and logs no result.
    const int count = lua_gettop(L) - base;
    if (count > 0)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? ", " : "") + Describe(L, base + i, true, 0);
        AddLine(text, kLineResult);
    }
    lua_settop(L, base);
}

void zK_DevConsole::Update(float seconds)
{
    for (Line& line : overlay_)
        line.age += seconds;
    // New lines go to the back and every age rises equally, so the front is always the oldest line
    // and the loop can stop at the first young one.
    while (!overlay_.empty() && overlay_.front().age >= kOverlaySeconds)
        overlay_.pop_front();
}

bool zK_DevConsole::EnsureFont()
{
    // Fonts are looked for only once; if none loads, text stays undrawn for the console's whole
    // life.
    if (fontTried_)
        return font_ != nullptr;
    fontTried_ = true;
    for (const char* name : kFontCandidates)
    {
        // Looked for first, so a game without the face gets no error line from the console itself.
        if (!FileExists(ResolveFileName(name, ".zkfnt")) && !FileExists(ResolveFileName(name, ".ttf")))
            continue;
        // The first candidate found on disk that yields a face is kept.
        std::shared_ptr<zK_Font> font = GetFont(name);
        if (font && font->HasFace())
        {
            font_ = std::move(font);
            return true;
        }
    }
    WriteDebugLog("console: no font found under assets/fonts/; the console draws its panels without text");
    return false;
}

std::shared_ptr<zK_GeneratedTexture> zK_DevConsole::LineTexture(Line& line, int wrapWidth)
{
    if (!EnsureFont() || line.text.empty())
        return nullptr;
    // A cached texture is rebuilt only when missing or when the wrap width changes; whoever
    // changes a line's text must reset its texture, as DrawPanel does for the input line.
    if (!line.texture || line.textureWidth != wrapWidth)
    {
        line.texture = font_->RenderText(line.text, kFontSize, wrapWidth, zK_Font::kAlignLeft);
        line.textureWidth = wrapWidth;
    }
    return line.texture;
}

void zK_DevConsole::Draw(zK_Render& renderer)
{
    // The white texture is made once; if the platform cannot make one, Draw paints nothing.
    if (!white_)
    {
        white_ = std::dynamic_pointer_cast<zK_GeneratedTexture>(CreatePlatformResource(kResourceGeneratedTexture));
        if (!white_)
            return;
        const float white[4] = {1, 1, 1, 1};
        white_->CreateSolid(2, 2, white);
    }
    renderer.Begin2d();
    if (open_)
        DrawPanel(renderer);
    else
        DrawOverlay(renderer);
    renderer.End2d();
}

void zK_DevConsole::FillRect(zK_Render& renderer, float x, float y, float width, float height,
                             const float colour[4])
{
    zK_DrawParams params;
    params.red = colour[0];
    params.green = colour[1];
    params.blue = colour[2];
    params.alpha = colour[3];
    // The white texture is centred on the rectangle and scaled from its own size: a 100-pixel
    // width over 2 pixels is a scale of 50.
    params.matrix = zK_DrawParams::BuildMatrix(x + width / 2, y + height / 2, 0, width / white_->Width(),
                                               height / white_->Height());
    renderer.DrawTexture(white_, params);
}

void zK_DevConsole::DrawText(zK_Render& renderer, const std::shared_ptr<zK_GeneratedTexture>& texture, float x, float y,
                             const float colour[4], float alpha)
{
    if (!texture)
        return;
    zK_DrawParams params;
    params.red = colour[0];
    params.green = colour[1];
    params.blue = colour[2];
    // The combined alpha is clamped to 0..1.
    params.alpha = std::max(0.0f, std::min(1.0f, colour[3] * alpha));
    params.matrix = zK_DrawParams::BuildMatrix(x + texture->Width() / 2, y + texture->Height() / 2, 0, 1, 1);
    renderer.DrawTexture(texture, params);
}

void zK_DevConsole::DrawOverlay(zK_Render& renderer)
{
    const float width = renderer.ScreenWidth();
    // The wrap width never drops below 64 pixels, even on a narrow screen.
    const int wrap = std::max(64, int(width - 4 * kMargin));
    float top = kMargin;
    // Oldest at the top, at the top of the screen where the game's own interface is thinnest; each
    // line fades out over its last half second.
    for (Line& line : overlay_)
    {
        std::shared_ptr<zK_GeneratedTexture> texture = LineTexture(line, wrap);
        const float height = texture ? texture->Height() : float(kFontSize + 4);
        const float fade = std::min(1.0f, (kOverlaySeconds - line.age) / 0.5f);
        const float strip[4] = {kStripColour[0], kStripColour[1], kStripColour[2], kStripColour[3] * fade};
        FillRect(renderer, kMargin, top, (texture ? texture->Width() : float(wrap)) + 2 * kMargin, height + 4,
                 strip);
        DrawText(renderer, texture, 2 * kMargin, top + 2, ColourOf(line.kind), fade);
        top += height + 6;
    }
}

void zK_DevConsole::DrawPanel(zK_Render& renderer)
{
    const float width = renderer.ScreenWidth();
    // The panel covers 45% of the screen height, but at least 120 pixels.
    const float height = std::max(120.0f, renderer.ScreenHeight() * 0.45f);
    const int wrap = std::max(64, int(width - 2 * kMargin));
    FillRect(renderer, 0, 0, width, height, kPanelColour);
    FillRect(renderer, 0, height, width, 2, kEdgeColour);

    const std::string prompt = "> " + input_ + "_";
    // The prompt, with "_" as the caret, is re-rendered only when its text changes.
    if (prompt != inputLineText_)
    {
        inputLineText_ = prompt;
        inputLine_.text = prompt;
        inputLine_.texture.reset();
    }
    std::shared_ptr<zK_GeneratedTexture> inputTexture = LineTexture(inputLine_, wrap);
    const float inputHeight = inputTexture ? inputTexture->Height() : float(kFontSize + 4);
    float bottom = height - kMargin - inputHeight;
    DrawText(renderer, inputTexture, kMargin, bottom, kInputColour, 1.0f);
    bottom -= 6;
    FillRect(renderer, kMargin, bottom, width - 2 * kMargin, 1, kEdgeColour);
    bottom -= 4;
    // The log from the newest line upwards, as far as the panel has room.
    for (auto line = log_.rbegin(); line != log_.rend(); ++line)
    {
        std::shared_ptr<zK_GeneratedTexture> texture = LineTexture(*line, wrap);
        const float lineHeight = texture ? texture->Height() : float(kFontSize + 4);
        // The log stops at the first line that would cross the top margin; older lines are not
        // drawn.
        if (bottom - lineHeight < kMargin)
            break;
        bottom -= lineHeight;
        DrawText(renderer, texture, kMargin, bottom, ColourOf(line->kind), 1.0f);
    }
}

void EnableDevConsole()
{
    // Calling it again keeps the existing console.
    if (!g_console)
        g_console = std::make_unique<zK_DevConsole>();
}

zK_DevConsole* GetDevConsole()
{
    return g_console.get();
}

void DestroyDevConsole()
{
    g_console.reset();
}
