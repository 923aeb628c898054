// Loading XML files: every failure names the file and the line, and text nested too deeply for
// the parser's recursion is refused before it is parsed.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <mutex>
#include <string>

// The deepest element nesting any XML file may have. TinyXML builds and frees elements
// recursively, so tens of thousands of levels overflow the stack; no content goes near this.
constexpr size_t kMaxXmlDepth = 256;

// The deepest element nesting of an XML text, found without building it. The scan takes markup
// apart as TinyXML does: comments, CDATA, other "<!" and "<?" sections, end tags, and start tags
// (a letter or '_' after '<') with their quoted attribute values.
size_t XmlElementDepth(const std::string& text);

// TinyXML's white-space setting is one global that a parse reads all along; any parse that may
// run beside another thread's (a module read ahead) holds this lock. ParseXmlText takes it.
std::unique_lock<std::mutex> LockXmlParsing();

// "<path>:<line>:<column>: <TinyXML's description>" for a document whose parse failed.
std::string XmlErrorText(const TiXmlDocument& document, const std::string& path);

// Parses text read from path (the path only names it in messages). Text nested deeper than
// kMaxXmlDepth is refused unparsed, reported at once with the file's name, and left in the
// document as TinyXML's element parsing error; any other failure is the document's own, with its
// row and column (see XmlErrorText). keepLines keeps the line breaks of text nodes, for documents
// whose text holds Lua code: a "--" comment then ends at its line, and Lua names real lines.
bool ParseXmlText(TiXmlDocument& document, const std::string& text, const std::string& path,
                  bool keepLines = false, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);

// Reads the file and parses it as ParseXmlText does. A file that cannot be read leaves TinyXML's
// "cannot open file" error in the document.
bool LoadXmlFile(TiXmlDocument& document, const std::string& path, bool keepLines = false);

inline bool LoadXmlKeepingLines(TiXmlDocument& document, const std::string& path)
{
    return LoadXmlFile(document, path, true);
}

// Lua code that came from a text node starting at file line `line`: padded so that Lua's line
// numbers are the file's, with a chunk name ("@path") under which Lua names the file itself.
std::string LuaChunkAtLine(const std::string& code, int line);
std::string LuaChunkName(const std::string& path);
