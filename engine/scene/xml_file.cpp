/*
 * Guards and wraps TinyXML parsing. A text-only scan measures element nesting so that over-deep
 * documents are refused before TinyXML recurses into them. Line breaks are normalized so that
 * error rows match editors, and parsing runs under one process-wide lock because it changes
 * TinyXML's global white-space setting. Failures are left in the document as TinyXML errors, which
 * XmlErrorText turns into a message prefixed with the path. Two helpers shape Lua code taken from
 * text nodes so that Lua reports the file's own line numbers.
 */
#include "engine/scene/xml_file.h"

#include "engine/frame/data_file.h"
#include "engine/frame/mediator.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

size_t XmlElementDepth(const std::string& text)
{
    // Gives the index just past the next end marker, or npos when the marker never appears, which
    // ends the outer loop.
    const auto skipPast = [&text](size_t from, const char* end) {
        const size_t found = text.find(end, from);
        return found == std::string::npos ? found : found + std::strlen(end);
    };
    size_t depth = 0, deepest = 0;
    size_t at = 0;
    // at < size also stops the loop after npos, since npos exceeds any size.
    while (at < text.size() && (at = text.find('<', at)) != std::string::npos)
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            at = skipPast(at + 4, "-->");
            continue;
        }
        if (text.compare(at, 9, "<![CDATA[") == 0)
        {
            at = skipPast(at + 9, "]]>");
            continue;
        }
        const unsigned char next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        // Bytes 127 and above count as name starts, so UTF-8 tag names are counted like ASCII
        // ones.
        const bool startTag = next == '_' || next >= 127 || std::isalpha(next);
        if (!startTag)
        {
            // An end tag closes one level; "<!" and "<?" sections are skipped without counting.
            if (next == '/' && depth > 0)
                --depth;
            at = skipPast(at + 1, ">");
            continue;
        }
        // A start tag ends at the first '>' outside quotes, and "/>" opens nothing.
        deepest = std::max(deepest, ++depth);
        size_t end = at + 1;
        while (end < text.size() && text[end] != '>')
        {
            if (text[end] == '"' || text[end] == '\'')
            {
                // An unclosed quote ends the scan with the deepest level reached so far.
                end = text.find(text[end], end + 1);
                if (end == std::string::npos)
                    return deepest;
            }
            ++end;
        }
        // A start tag cut off before its '>' ends the scan.
        if (end >= text.size())
            break;
        // For "<a><b/></a>": <a> gives depth 1, <b/> reaches 2 and drops back to 1, </a> returns
        // to 0, and the result is 2.
        if (text[end - 1] == '/')
            --depth;
        at = end + 1;
    }
    return deepest;
}

std::string XmlErrorText(const TiXmlDocument& document, const std::string& path)
{
    // ErrorDesc can be null, in which case the message falls back to "parse error".
    const std::string what = document.ErrorDesc() ? document.ErrorDesc() : "parse error";
    // Errors found before parsing (an unreadable file, a refused nesting) have no place.
    if (document.ErrorRow() <= 0)
        return path + ": " + what;
    return path + ":" + std::to_string(document.ErrorRow()) + ":" + std::to_string(document.ErrorCol()) + ": " +
           what;
}

std::unique_lock<std::mutex> LockXmlParsing()
{
    static std::mutex parsing;
    return std::unique_lock<std::mutex>(parsing);
}

bool ParseXmlText(TiXmlDocument& document, const std::string& text, const std::string& path,
                  bool keepLines, TiXmlEncoding encoding)
{
    document.SetValue(path);
    if (XmlElementDepth(text) > kMaxXmlDepth)
    {
        const std::string limit = std::to_string(kMaxXmlDepth);
        ReportError("Error: xml file %s is refused - its elements are nested deeper than %s levels",
                    path.c_str(), limit.c_str());
        // The refusal is recorded as TinyXML's element-parsing error with no position.
        document.SetError(TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    // As TinyXML's own file loading does: any line break becomes "\n", so rows count as editors do.
    std::string normalized;
    normalized.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A "\r\n" pair becomes a single "\n", and a lone "\r" also becomes "\n".
        if (text[i] == '\r')
        {
            normalized += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
            normalized += text[i];
    }
    // The lock covers both the change to the global condense setting and the parse, so no other
    // parse runs with this call's setting.
    const std::unique_lock<std::mutex> lock = LockXmlParsing();
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    if (keepLines)
        TiXmlBase::SetCondenseWhiteSpace(false);
    document.Parse(normalized.c_str(), nullptr, encoding);
    // The previous global setting is restored whether or not the parse succeeded.
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return !document.Error();
}

bool LoadXmlFile(TiXmlDocument& document, const std::string& path, bool keepLines)
{
    std::string text;
    // Any result other than kRead is treated as a file that cannot be opened.
    if (ReadDataFile(path, text) != DataFileResult::kRead)
    {
        document.SetValue(path);
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return ParseXmlText(document, text, path, keepLines);
}

std::string LuaChunkAtLine(const std::string& code, int line)
{
    return std::string(size_t(std::max(line, 1) - 1), '\n') + code;
}

std::string LuaChunkName(const std::string& path)
{
    // The "@" prefix makes Lua treat the chunk name as a file name in its messages.
    return "@" + path;
}
