// Events: scripted input files for replayed runs, and the translation of SDL events into TEvents.
#include "vxcore/event_translation.h"
#include "vxcore/internal.h"
#include "vxcore/platform.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace VX40 {
namespace {
// One entry per script verb: its spelling, the TEvent type it produces and how many numbers must
// follow it.
struct VerbShape
{
    const char* name;
    int type;
    int argumentCount;
};

// Mouse verbs take X Y in display pixels; key and char verbs take one code; activate a flag.
constexpr VerbShape kVerbs[] = {
    {"mousedown", TEvent::kMouseDown, 2}, {"mouseup", TEvent::kMouseUp, 2}, {"move", TEvent::kMouseMove, 2},
    {"keydown", TEvent::kKeyDown, 1},     {"keyup", TEvent::kKeyUp, 1},     {"char", TEvent::kChar, 1},
    {"activate", TEvent::kActivate, 1},   {"quit", TEvent::kQuit, 0},
};

// The whole token must be consumed with no range error. errno is cleared first because strtol sets
// it only on failure. Leading whitespace and a sign, as in "+5", are accepted.
bool ParseLong(const str& text, long& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

// The same strict rule applies to floats. Inf and nan, which strtof otherwise accepts, are also
// refused.
bool ParseFloat(const str& text, float& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

// Parses the tokens of one non-blank line; returns "" or the problem.
str ParseLine(const std::vector<str>& tokens, TScriptedEvent& out)
{
    // tokens is never empty here, because vxParseEventsText skips blank lines before calling.
    long frame = 0;
    if (!ParseLong(tokens[0], frame))
        return "bad frame number '" + tokens[0] + "'";
    if (frame < 0)
        return "frame must not be negative (" + tokens[0] + ")";
    if (tokens.size() < 2)
        return "missing event after the frame number";
    const str& verb = tokens[1];
    const VerbShape* shape = nullptr;
    // Linear search over the eight verbs. The names are distinct, so at most one entry matches.
    for (const VerbShape& candidate : kVerbs)
        if (verb == candidate.name)
            shape = &candidate;
    if (!shape)
        return "unknown event '" + verb + "'";
    // For example, "10 move 5" has three tokens, so given is 1 against the 2 expected and the line
    // is refused as missing an argument.
    const int given = int(tokens.size()) - 2;
    if (given < shape->argumentCount)
        return "missing argument for '" + verb + "' (expects " + std::to_string(shape->argumentCount) + ")";
    if (given > shape->argumentCount)
        return "too many arguments for '" + verb + "' (expects " + std::to_string(shape->argumentCount) + ")";

    out.frame = frame;
    // Reset so nothing from an earlier line carries over; a quit line leaves every field but type
    // at its default.
    out.event = TEvent();
    out.event.type = shape->type;
    if (shape->argumentCount == 2)
    {
        if (!ParseFloat(tokens[2], out.event.x))
            return "bad number '" + tokens[2] + "'";
        if (!ParseFloat(tokens[3], out.event.y))
            return "bad number '" + tokens[3] + "'";
        // Replayed clicks are left-button clicks.
        if (shape->type != TEvent::kMouseMove)
            out.event.source = TEvent::kSourceMouseLeft;
    }
    else if (shape->argumentCount == 1)
    {
        long code = 0;
        // The range check keeps the int cast from overflowing.
        if (!ParseLong(tokens[2], code) || code < 0 || code > INT_MAX)
            return "bad number '" + tokens[2] + "'";
        // activate 0 or 1 gives the same values that focus lost and focus gained produce in
        // TranslateSdlEvent.
        if (shape->type == TEvent::kActivate && code > 1)
            return "activate takes 0 or 1, not " + tokens[2];
        out.event.value = int(code);
    }
    return {};
}
} // namespace

bool vxParseEventsText(const str& text, const str& name, std::vector<TScriptedEvent>& out, str& error)
{
    std::vector<TScriptedEvent> events;
    std::istringstream lines(text);
    str line;
    // number counts every physical line, blank and comment-only lines included, so an error such
    // as "events.txt:3: unknown event 'jump'" points at the real line.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // Everything from the first '#' on is dropped, so a comment-only line ends up empty and is
        // skipped.
        const size_t hash = line.find('#');
        if (hash != str::npos)
            line.erase(hash);
        // Splitting on whitespace makes spacing and tabs irrelevant and strips the '\r' that
        // getline leaves on CRLF lines.
        std::istringstream words(line);
        std::vector<str> tokens;
        for (str word; words >> word;)
            tokens.push_back(word);
        if (tokens.empty())
            continue;
        TScriptedEvent event;
        const str problem = ParseLine(tokens, event);
        // The first bad line ends the whole parse and out is left untouched.
        if (!problem.empty())
        {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        events.push_back(event);
    }
    // Lines may come in any order; events of one frame keep the order they were written in.
    std::stable_sort(events.begin(), events.end(),
                     [](const TScriptedEvent& a, const TScriptedEvent& b) { return a.frame < b.frame; });
    // out is assigned only when every line parsed.
    out = std::move(events);
    return true;
}

bool vxParseEventsFile(const str& path, std::vector<TScriptedEvent>& out, str& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return vxParseEventsText(text.str(), path, out, error);
}

namespace internal {

TVec2 WindowToDisplay(float x, float y, const PointerSpace& space)
{
    TVec2 out{x, y};
    // Before the window has a size, positions pass through unchanged.
    if (space.windowWidth <= 0 || space.windowHeight <= 0)
        return out;
    const Letterbox box =
        ComputeLetterbox(space.backWidth, space.backHeight, space.drawableWidth, space.drawableHeight);
    if (box.width <= 0 || box.height <= 0)
        return out;
    // Window coordinates are first scaled to drawable pixels, because the letterbox is computed in
    // drawable pixels.
    const float px = x * float(space.drawableWidth) / float(space.windowWidth);
    const float py = y * float(space.drawableHeight) / float(space.windowHeight);
    // The bar offset is then removed and the box stretched to back-buffer size. For a box with x =
    // 160 and width 960 over a 640-wide back buffer, px = 640 gives (640-160)*640/960 = 320.
    out.x = (px - float(box.x)) * float(space.backWidth) / float(box.width);
    out.y = (py - float(box.y)) * float(space.backHeight) / float(box.height);
    return out;
}

std::vector<int> DecodeUtf8(const char* text)
{
    std::vector<int> points;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // A null text yields an empty vector.
    while (p && *p)
    {
        const unsigned char lead = *p;
        int length = 0, point = 0, minimum = 0;
        // A lone continuation byte (0x80..0xBF) or 0xF8..0xFF leaves length at 0 and so is
        // invalid.
        if (lead < 0x80)
            length = 1, point = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, point = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, point = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, point = lead & 0x07, minimum = 0x10000;
        int used = 1;
        bool valid = length > 0;
        // Stops at the first byte not of the form 10xxxxxx. The terminating NUL fails that test,
        // so a truncated sequence never reads past the string. For E2 82 AC, point goes 2, then
        // 130, then 8364 (U+20AC).
        for (; valid && used < length; ++used)
        {
            if ((p[used] & 0xC0) != 0x80)
                valid = false;
            else
                point = (point << 6) | (p[used] & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values above
        // U+10FFFF and UTF-16 surrogate halves.
        if (valid && (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)))
            valid = false;
        if (!valid)
        {
            // Skip only the bad lead byte so a following good character still decodes.
            points.push_back(0xFFFD);
            ++p;
            continue;
        }
        points.push_back(point);
        p += length;
    }
    return points;
}

namespace {
// Buttons other than left, right and middle are reported as kSourceUser.
int ButtonSource(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return TEvent::kSourceMouseLeft;
    case SDL_BUTTON_RIGHT:
        return TEvent::kSourceMouseRight;
    case SDL_BUTTON_MIDDLE:
        return TEvent::kSourceMouseMiddle;
    default:
        return TEvent::kSourceUser;
    }
}

// Only type and position are set; every other field keeps its TEvent default.
TEvent PointerEvent(int type, int x, int y, const PointerSpace& space)
{
    TEvent out;
    out.type = type;
    const TVec2 p = WindowToDisplay(float(x), float(y), space);
    out.x = p.x;
    out.y = p.y;
    return out;
}
} // namespace

void TranslateSdlEvent(const SDL_Event& event, const PointerSpace& space, std::vector<TEvent>& out)
{
    switch (event.type)
    {
    case SDL_QUIT:
        out.push_back(TEvent{});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int type = event.type == SDL_MOUSEBUTTONDOWN ? TEvent::kMouseDown : TEvent::kMouseUp;
        TEvent e = PointerEvent(type, event.button.x, event.button.y, space);
        e.source = ButtonSource(event.button.button);
        out.push_back(e);
        break;
    }
    case SDL_MOUSEMOTION:
        out.push_back(PointerEvent(TEvent::kMouseMove, event.motion.x, event.motion.y, space));
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // Wheel events are mapped at the current mouse position, read from SDL and passed through
        // the same letterbox mapping as other pointer events.
        SDL_GetMouseState(&x, &y);
        TEvent e = PointerEvent(TEvent::kMouseWheel, x, y, space);
        // Flipped (natural) scrolling is negated so a given sign always means the same physical
        // direction. A purely horizontal scroll has y = 0 and produces no event.
        e.value = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (e.value != 0)
            out.push_back(e);
        break;
    }
    case SDL_KEYDOWN: {
        TEvent e;
        e.type = TEvent::kKeyDown;
        e.value = event.key.keysym.sym;
        // Auto-repeated presses are marked kSourceRepeat.
        e.source = event.key.repeat ? TEvent::kSourceRepeat : TEvent::kSourceUser;
        const bool enter = event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (enter && alt)
        {
            // The Enter belongs to the shortcut: mark it so the engine does not also act on it.
            e.source = TEvent::kSourceRepeat;
            out.push_back(e);
            // Held Alt+Enter repeats still emit the key event but no further toggle, so fullscreen
            // flips once per press.
            if (!event.key.repeat)
            {
                TEvent toggle;
                toggle.type = TEvent::kToggleFullscreen;
                out.push_back(toggle);
            }
            break;
        }
        out.push_back(e);
        break;
    }
    case SDL_KEYUP: {
        TEvent e;
        e.type = TEvent::kKeyUp;
        e.value = event.key.keysym.sym;
        out.push_back(e);
        break;
    }
    case SDL_TEXTINPUT:
        // One kChar per code point, so three composed or pasted characters give three events in
        // order.
        for (int point : DecodeUtf8(event.text.text))
        {
            TEvent e;
            e.type = TEvent::kChar;
            e.value = point;
            out.push_back(e);
        }
        break;
    case SDL_WINDOWEVENT: {
        TEvent e;
        // Window events not listed here return without pushing anything.
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_LEAVE:
            e.type = TEvent::kMouseLeave;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.type = TEvent::kActivate;
            e.value = 1;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            e.type = TEvent::kActivate;
            e.value = 0;
            break;
        // SDL also posts SDL_QUIT when the last window closes; the loop delivers one quit per turn.
        case SDL_WINDOWEVENT_CLOSE:
            e.type = TEvent::kQuit;
            break;
        default:
            return;
        }
        out.push_back(e);
        break;
    }
    default:
        break;
    }
}

} // namespace internal
} // namespace VX40
