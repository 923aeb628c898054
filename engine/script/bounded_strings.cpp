/*
 * Provides Lua's find, match, gmatch, gsub and rep with matching work metered and bounded. Each
 * entry point prepares a MatchState with StartMatch and calls Match at each candidate start. Level
 * and depth are reset for every attempt, while uncharged steps carry over. Match loops over plain
 * items and recurses through MatchNested for captures, optional items and repetitions, raising a
 * Lua error past kMaxMatchDepth. Step passes batched work to ChargeScriptWork. A find without
 * special characters skips the matcher, and rep checks its size against ScriptMemoryLimit first.
 */
#include "engine/script/bounded_strings.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/script/sandbox.h"

#include <cctype>
#include <cstddef>
#include <cstring>

// Errors leave these functions by longjmp through Lua, so nothing here owns a resource: only plain
// structs and pointers into strings the Lua stack keeps alive.
namespace {
constexpr char kEsc = '%';
// A pattern containing none of these makes find use the plain byte search.
constexpr const char* kSpecials = "^$*+?.([%-";
// Negative capture lengths mark state: -1 is a capture still open, and -2 is a position capture
// "()", which is pushed as an index.
constexpr int kCapUnfinished = -1;
constexpr int kCapPosition = -2;
// Deep enough for any real pattern, shallow enough for the C stack (each item that may backtrack
// nests one call).
constexpr int kMaxMatchDepth = 200;
// Matcher steps charged to the budget at a time.
constexpr long long kChargeStep = 4096;
// Bytes a plain search scans for one step of work.
constexpr long long kBytesPerStep = 64;

// Holds one search's state: the subject's bounds, the captures opened so far (level), the
// MatchNested nesting (depth) and work not yet charged (steps).
struct MatchState
{
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    int level;
    int depth;
    long long steps;
    struct
    {
        const char* init;
        ptrdiff_t len;
    } capture[LUA_MAXCAPTURES];
};

// The ctype functions need values from 0 to 255, and a plain char may be signed.
unsigned char Uchar(char c)
{
    return static_cast<unsigned char>(c);
}

// Charges the whole accumulated count at once. The amount exceeds kChargeStep when one call adds
// many units, as a long back-reference does.
void Step(MatchState* ms, long long units = 1)
{
    ms->steps += units;
    if (ms->steps >= kChargeStep)
    {
        const long long steps = ms->steps;
        ms->steps = 0;
        ChargeScriptWork(ms->L, steps);
    }
}

// Maps the digit to an index, '1' to 0. It rejects an index never opened or one still open, as in
// "(a%1)".
int CheckCapture(MatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// The innermost open capture is the one a ')' closes.
int CaptureToClose(MatchState* ms)
{
    for (int level = ms->level - 1; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just past one item: "%d" spans two bytes, "." one byte, and a set runs
// through its ']'. The loop advances before looking for ']', so "[]]" is a set holding ']'.
const char* ClassEnd(MatchState* ms, const char* p)
{
    switch (*p++)
    {
    case kEsc:
        if (*p == '\0')
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        do
        {
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == kEsc && *p != '\0')
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// Lowercase class letters test the class and uppercase ones negate it, so %D accepts non-digits.
// Any other character matches only itself, as %. matches a dot.
bool MatchClass(int c, int cl)
{
    int res;
    switch (std::tolower(cl))
    {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return cl == c;
    }
    return std::islower(cl) ? res != 0 : res == 0;
}

// p is the '[' and ec the closing ']'. A dash forms a range only when a character follows it
// before ec, so "[a-]" holds 'a' and '-'. A leading '^' inverts every result.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (*(p + 1) == '^')
    {
        sig = false;
        p++;
    }
    while (++p < ec)
    {
        if (*p == kEsc)
        {
            p++;
            if (MatchClass(c, Uchar(*p)))
                return sig;
        }
        else if (*(p + 1) == '-' && p + 2 < ec)
        {
            p += 2;
            if (Uchar(*(p - 2)) <= c && c <= Uchar(*p))
                return sig;
        }
        else if (Uchar(*p) == c)
            return sig;
    }
    return !sig;
}

bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p)
    {
    case '.': return true;
    case kEsc: return MatchClass(c, Uchar(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return Uchar(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

// One nested call of the matcher, counted against the depth bound.
const char* MatchNested(MatchState* ms, const char* s, const char* p)
{
    if (++ms->depth > kMaxMatchDepth)
        luaL_error(ms->L, "pattern too complex");
    const char* res = Match(ms, s, p);
    ms->depth--;
    return res;
}

// Handles %bxy. The subject must start with x. A counter rises on x and falls on y, and the match
// ends just past the y that brings it to zero. For example, "%b()" over "(a(b))c" stops before
// 'c'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p)
{
    if (*p == 0 || *(p + 1) == 0)
        luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    const char b = *p;
    const char e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd)
    {
        Step(ms);
        if (*s == e)
        {
            if (--cont == 0)
                return s + 1;
        }
        else if (*s == b)
            cont++;
    }
    return nullptr;
}

// Greedy repetition: counts the matching items, then tries the rest of the pattern after each
// count from most to none. "a*b" on "aaab" succeeds on the first try, at count 3.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(Uchar(*(s + i)), p, ep))
    {
        Step(ms);
        i++;
    }
    while (i >= 0)
    {
        if (const char* res = MatchNested(ms, s + i, ep + 1))
            return res;
        i--;
    }
    return nullptr;
}

// Lazy repetition: tries the rest first and takes one more item only when that fails.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* res = MatchNested(ms, s, ep + 1))
            return res;
        if (s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

// On failure the level is taken back, so the next alternative sees no stale capture.
const char* StartCapture(MatchState* ms, const char* s, const char* p, int what)
{
    const int level = ms->level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = MatchNested(ms, s, p);
    if (!res)
        ms->level--;
    return res;
}

// On failure the capture reopens, so backtracking can close it at another position.
const char* EndCapture(MatchState* ms, const char* s, const char* p)
{
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = MatchNested(ms, s, p);
    if (!res)
        ms->capture[l].len = kCapUnfinished;
    return res;
}

// Charges the captured length. A position capture holds -2, which as size_t exceeds any remaining
// length, so a back-reference to one never matches.
const char* MatchCapture(MatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    const size_t len = size_t(ms->capture[l].len);
    Step(ms, ptrdiff_t(len) > 0 ? ptrdiff_t(len) : 0);
    if (size_t(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// Returns the end of the match of p at s, or null. Plain items advance inside the loop, so only
// items with a choice add nesting.
const char* Match(MatchState* ms, const char* s, const char* p)
{
    for (;;)
    {
        Step(ms);
        switch (*p)
        {
        case '(':
            if (*(p + 1) == ')')
                return StartCapture(ms, s, p + 2, kCapPosition);
            return StartCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '\0':
            return s;
        case '$':
            // '$' anchors only as the last pattern character. Anywhere else it is a literal.
            if (*(p + 1) == '\0')
                return s == ms->srcEnd ? s : nullptr;
            break;
        case kEsc:
            if (*(p + 1) == 'b')
            {
                s = MatchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f')
            {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // A frontier needs the previous byte ('\0' at the start) outside the set and the
                // current byte inside it. At the subject's end, *s is the '\0' that ends every Lua
                // string.
                const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                if (MatchBracketClass(Uchar(previous), p, ep - 1) || !MatchBracketClass(Uchar(*s), p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(Uchar(*(p + 1))))
            {
                s = MatchCapture(ms, s, Uchar(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single-character item, possibly with a repetition suffix.
        const char* ep = ClassEnd(ms, p);
        const bool m = s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep);
        switch (*ep)
        {
        case '?':
            if (m)
                if (const char* res = MatchNested(ms, s + 1, ep + 1))
                    return res;
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!m)
                return nullptr;
            s++;
            p = ep;
            continue;
        }
    }
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e)
{
    // Past the opened captures, only index 0 is valid, and only when no capture exists. It then
    // stands for the whole match from s to e.
    if (i >= ms->level)
    {
        if (i == 0)
            lua_pushlstring(ms->L, s, size_t(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == kCapUnfinished)
        luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, size_t(l));
}

int PushCaptures(MatchState* ms, const char* s, const char* e)
{
    // With no captures, match pushes the whole match. find passes a null s, so it adds nothing
    // after its two indices.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        PushOneCapture(ms, i, s, e);
    return levels;
}

void StartMatch(MatchState* ms, lua_State* L, const char* s, size_t length)
{
    ms->L = L;
    ms->srcInit = s;
    ms->srcEnd = s + length;
    ms->level = 0;
    ms->depth = 0;
    ms->steps = 0;
}

ptrdiff_t RelativePosition(ptrdiff_t pos, size_t length)
{
    // For example, -1 on a 5-byte string gives 5, and -10 floors at 0.
    if (pos < 0)
        pos += ptrdiff_t(length) + 1;
    return pos >= 0 ? pos : 0;
}

int FindAux(lua_State* L, bool find)
{
    size_t l1 = 0;
    size_t l2 = 0;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    // Becomes an offset clamped to 0..l1, so starts of 0 and 1 both begin at the first byte.
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    if (init < 0)
        init = 0;
    else if (size_t(init) > l1)
        init = ptrdiff_t(l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr))
    {
        // memmem searches in linear time, where a naive search of a long needle would not.
        ChargeScriptWork(L, (long long)(l1 - size_t(init)) / kBytesPerStep);
        // An empty needle matches at the start offset: find("abc", "", 2) returns 2 and 1.
        const void* found = l2 == 0 ? s + init : memmem(s + init, l1 - size_t(init), p, l2);
        if (found)
        {
            const char* s2 = static_cast<const char*>(found);
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, ptrdiff_t(s2 - s) + ptrdiff_t(l2));
            return 2;
        }
    }
    else
    {
        MatchState ms;
        const bool anchor = *p == '^';
        if (anchor)
            p++;
        const char* s1 = s + init;
        StartMatch(&ms, L, s, l1);
        do
        {
            ms.level = 0;
            ms.depth = 0;
            if (const char* res = Match(&ms, s1, p))
            {
                if (find)
                {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L)
{
    return FindAux(L, true);
}

int MatchString(lua_State* L)
{
    return FindAux(L, false);
}

// The upvalues are the subject, the pattern and the next offset. '^' is not stripped here, so it
// matches a literal '^'.
int GmatchAux(lua_State* L)
{
    MatchState ms;
    size_t ls = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    StartMatch(&ms, L, s, ls);
    for (const char* src = s + size_t(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; src++)
    {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = Match(&ms, src, p))
        {
            // For example, gmatch("baa", "a*") yields "", "aa" and "" before the offset passes the
            // end and iteration stops.
            lua_Integer next = e - s;
            if (e == src)
                next++; // an empty match moves on by at least one position
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int Gmatch(lua_State* L)
{
    // The checks turn number arguments into strings in place, so the upvalues always hold strings.
    // The pushed 0 is the first offset.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

// %0 is the whole match, %1 to %9 are captures, and '%' before any other character gives that
// character, so "%%" is '%'. With no captures, "%1" is also the whole match.
void AddReplacementText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l = 0;
    const char* text = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; i++)
    {
        if (text[i] != kEsc)
            luaL_addchar(b, text[i]);
        else
        {
            i++;
            if (!std::isdigit(Uchar(text[i])))
                luaL_addchar(b, text[i]);
            else if (text[i] == '0')
                luaL_addlstring(b, s, size_t(e - s));
            else
            {
                PushOneCapture(ms, text[i] - '1', s, e);
                luaL_addvalue(b);
            }
        }
    }
}

// A function receives all captures and a table is indexed by the first one, with the whole match
// standing in when there are none. A false or nil result keeps the matched text. A result that is
// neither string nor number is an error.
void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        AddReplacementText(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        lua_pushlstring(L, s, size_t(e - s)); // keep the original text
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(b);
}

int Gsub(lua_State* L)
{
    size_t srcl = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    // The default allows a replacement at every position, including an empty match at the end.
    const int maxS = luaL_optint(L, 4, int(srcl) + 1);
    const bool anchor = *p == '^';
    if (anchor)
        p++;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    int n = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    StartMatch(&ms, L, src, srcl);
    while (n < maxS)
    {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(&ms, src, p);
        if (e)
        {
            n++;
            AddValue(&ms, &b, src, e);
        }
        // A non-empty match moves past itself; otherwise one byte is copied. For example,
        // gsub("abc", "x*", "-") gives "-a-b-c-" and 4.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    luaL_addlstring(&b, src, size_t(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

// Refuses a result larger than the state may hold before building any of it, and builds the rest
// by doubling copies instead of one byte at a time.
int Rep(lua_State* L)
{
    size_t l = 0;
    const char* s = luaL_checklstring(L, 1, &l);
    const int n = luaL_checkint(L, 2);
    if (n <= 0 || l == 0)
    {
        lua_pushliteral(L, "");
        return 1;
    }
    const size_t limit = ScriptMemoryLimit(L);
    // Divides rather than multiplies, so l * n is never computed before it is known to fit. With a
    // limit of 25, 3 bytes times 10 is refused because 3 > 2.
    if (l > limit / size_t(n))
        return luaL_error(L, "not enough memory: string.rep of %d copies of %d bytes", n, int(l));
    const size_t total = l * size_t(n);
    // The buffer is userdata, so an error leaves nothing to free. It is removed once the result
    // string is pushed.
    char* out = static_cast<char*>(lua_newuserdata(L, total));
    std::memcpy(out, s, l);
    for (size_t done = l; done < total;)
    {
        // Each copy doubles the filled part, clipped at the end. For 3 bytes times 5, the chunks
        // are 3, 6 and 3.
        const size_t chunk = done < total - done ? done : total - done;
        std::memcpy(out + done, out, chunk);
        done += chunk;
    }
    lua_pushlstring(L, out, total);
    lua_remove(L, -2);
    return 1;
}
} // namespace

void InstallBoundedStrings(lua_State* L)
{
    const luaL_Reg functions[] = {
        {"find", Find}, {"match", MatchString}, {"gmatch", Gmatch}, {"gsub", Gsub}, {"rep", Rep}, {nullptr, nullptr},
    };
    for (const luaL_Reg* f = functions; f->name; ++f)
    {
        lua_pushcfunction(L, f->func);
        // Index -2 is the target table, under the function just pushed.
        lua_setfield(L, -2, f->name);
    }
}
