// Loading XML files whose text nodes hold Lua code.
#pragma once

#include <tinyxml.h>

#include <string>

// Loads the file with its text nodes' line breaks kept. Lua code read from the document then
// runs as it was written: a "--" comment ends at its line instead of swallowing every line after
// it, and Lua's error messages name real line numbers.
inline bool LoadXmlKeepingLines(TiXmlDocument& document, const std::string& path)
{
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    const bool loaded = document.LoadFile(path.c_str());
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return loaded;
}
