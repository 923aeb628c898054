/*
 * Scans Lua text without running it. A light tokenizer turns the text into names, strings,
 * one-character symbols and number-like tokens, skipping whitespace and comments and counting
 * lines from firstLine. ScanScriptCalls finds plain calls, splits their top-level arguments and
 * marks those that are a single string literal. CompileScript compiles the text in a fresh state
 * and splits Lua's error text into a line and a message.
 */
#include "game/check/script_scan.h"

#include "engine/scene/xml_file.h"
#include "engine/script/sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {
struct Token
{
    enum Kind
    {
        Name,
        String,
        Symbol,
        Other,
    } kind = Other;
    std::string text;
    int line = 0;
};

// The level of a long bracket "[==[" at i, or -1.
int LongBracketLevel(const std::string& code, size_t i)
{
    // "[[" gives 0 and "[==[" gives 2; "[=" not followed by "[" gives -1.
    if (i >= code.size() || code[i] != '[')
        return -1;
    size_t j = i + 1;
    while (j < code.size() && code[j] == '=')
        ++j;
    return j < code.size() && code[j] == '[' ? int(j - i - 1) : -1;
}

// Skips past the closing bracket of the given level; counts lines on the way.
size_t SkipLong(const std::string& code, size_t i, int level, int& line, std::string* body)
{
    // i must point just past the opening bracket; an unclosed bracket runs to the end of the text,
    // and body never includes the closing bracket.
    const std::string close = "]" + std::string(size_t(level), '=') + "]";
    const size_t start = i;
    const size_t end = code.find(close, i);
    const size_t stop = end == std::string::npos ? code.size() : end;
    for (size_t k = start; k < stop; ++k)
        if (code[k] == '\n')
            ++line;
    if (body)
        *body = code.substr(start, stop - start);
    return end == std::string::npos ? code.size() : end + close.size();
}

std::vector<Token> Tokenize(const std::string& code, int line)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < code.size())
    {
        const char c = code[i];
        if (c == '\n')
        {
            ++line;
            ++i;
        }
        else if (std::isspace(static_cast<unsigned char>(c)))
            ++i;
        else if (c == '-' && code.compare(i, 2, "--") == 0)
        {
            // Skipping 4 + level characters passes "--[", the '=' signs and "[", so "--[==[" skips
            // 6. A plain comment stops before its newline so that the line is still counted.
            const int level = LongBracketLevel(code, i + 2);
            if (level >= 0)
                i = SkipLong(code, i + 4 + size_t(level), level, line, nullptr);
            else
                while (i < code.size() && code[i] != '\n')
                    ++i;
        }
        else if (c == '"' || c == '\'')
        {
            Token token{Token::String, {}, line};
            ++i;
            // A string also stops at a raw newline. Escaped n and t become newline and tab, and
            // any other escaped character is kept as is, so \" gives ".
            while (i < code.size() && code[i] != c && code[i] != '\n')
            {
                if (code[i] == '\\' && i + 1 < code.size())
                {
                    const char e = code[++i];
                    token.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    if (e == '\n')
                        ++line;
                }
                else
                    token.text += code[i];
                ++i;
            }
            ++i;
            tokens.push_back(token);
        }
        else if (c == '[' && LongBracketLevel(code, i) >= 0)
        {
            const int level = LongBracketLevel(code, i);
            Token token{Token::String, {}, line};
            // The text starts after "[", the '=' signs and "["; a newline right after the opening
            // is dropped, as Lua drops it, but it is still counted.
            size_t start = i + 2 + size_t(level);
            if (start < code.size() && code[start] == '\n')
            {
                ++line;
                ++start;
            }
            i = SkipLong(code, start, level, line, &token.text);
            tokens.push_back(token);
        }
        else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            Token token{Token::Name, {}, line};
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_'))
                token.text += code[i++];
            tokens.push_back(token);
        }
        else if (std::isdigit(static_cast<unsigned char>(c)))
        {
            // Digits, letters and dots stay together, so 0x1F or 1.5 is one Other token and is
            // never taken as a name or a literal.
            Token token{Token::Other, {}, line};
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '.'))
                token.text += code[i++];
            tokens.push_back(token);
        }
        else
        {
            // Every other character becomes a one-character symbol, so ".." yields two '.' tokens
            // and IsSymbol only needs text[0].
            tokens.push_back(Token{Token::Symbol, std::string(1, c), line});
            ++i;
        }
    }
    return tokens;
}

bool IsSymbol(const Token& token, char c)
{
    return token.kind == Token::Symbol && token.text[0] == c;
}
} // namespace

std::vector<nG_ScriptCall> ScanScriptCalls(const std::string& code, int firstLine)
{
    const std::vector<Token> tokens = Tokenize(code, firstLine);
    std::vector<nG_ScriptCall> calls;
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
    {
        if (tokens[i].kind != Token::Name || !IsSymbol(tokens[i + 1], '('))
            continue;
        // Field and method calls (a.b(, a:b() and definitions (function f() are skipped. The outer
        // loop does not jump past a call, so f(g("x")) reports both f and g.
        if (i > 0 && (IsSymbol(tokens[i - 1], '.') || IsSymbol(tokens[i - 1], ':') ||
                      (tokens[i - 1].kind == Token::Name && tokens[i - 1].text == "function")))
            continue;
        nG_ScriptCall call;
        call.function = tokens[i].text;
        call.line = tokens[i].line;
        // depth counts open brackets so that only commas at the call's own level split arguments:
        // f(g(a, b), c) has two arguments.
        int depth = 0;
        std::vector<const Token*> arg;
        const auto finish = [&call, &arg] {
            nG_ScriptArg out;
            if (!arg.empty())
                out.line = arg.front()->line;
            // An argument is literal only when it is exactly one string token: f("a") is literal,
            // f("a" .. x) is not.
            if (arg.size() == 1 && arg.front()->kind == Token::String)
            {
                out.literal = true;
                out.value = arg.front()->text;
            }
            call.args.push_back(out);
            arg.clear();
        };
        size_t j = i + 2;
        for (; j < tokens.size(); ++j)
        {
            const Token& token = tokens[j];
            if (IsSymbol(token, '(') || IsSymbol(token, '{') || IsSymbol(token, '['))
                ++depth;
            else if (IsSymbol(token, ')') || IsSymbol(token, '}') || IsSymbol(token, ']'))
            {
                // The matching ")" ends the call; without one, the scan runs to the last token.
                if (depth == 0)
                    break;
                --depth;
            }
            else if (depth == 0 && IsSymbol(token, ','))
            {
                finish();
                continue;
            }
            arg.push_back(&token);
        }
        // f() yields no arguments; otherwise the last argument is closed here.
        if (!arg.empty() || !call.args.empty())
            finish();
        calls.push_back(std::move(call));
    }
    return calls;
}

bool CompileScript(const std::string& code, int firstLine, int& errorLine, std::string& message)
{
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L)
        return true;
    // A chunk name starting with "=" is used as given, so Lua's messages begin with "code:".
    const std::string chunk = LuaChunkAtLine(code, firstLine);
    if (LoadScriptChunk(L.get(), chunk, "=code") == 0)
        return true;
    // "code:LINE: message"
    const std::string text = lua_tostring(L.get(), -1) ? lua_tostring(L.get(), -1) : "";
    errorLine = firstLine;
    message = text;
    // "code:12: '=' expected near 'x'" gives errorLine 12 and the message "'=' expected near 'x'";
    // text that does not parse this way keeps firstLine and the whole message.
    if (text.compare(0, 5, "code:") == 0)
    {
        char* end = nullptr;
        const long line = std::strtol(text.c_str() + 5, &end, 10);
        if (end && *end == ':')
        {
            errorLine = int(line);
            message = text.substr(size_t(end - text.c_str()) + 1);
            if (!message.empty() && message[0] == ' ')
                message.erase(0, 1);
        }
    }
    return false;
}
