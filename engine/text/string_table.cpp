/*
 * Holds the engine's one string table and fills it from spreadsheet XML with a plain text scan
 * rather than an XML parser. Each row's first two Data cells become key and value, and three
 * entities in the value are turned back into characters. LookUp then expands percent tokens in a
 * value from its five parameters or from other entries.
 */
#include "engine/text/string_table.h"

#include "engine/frame/data_file.h"
#include "engine/frame/mediator.h"
#include "engine/scene/factory.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

namespace {
std::unique_ptr<StringTable> g_table;

// Searches only [from, limit): rows are scanned within their own bounds so that a row without
// cells never makes the scanner look through the rest of the file (which would be quadratic).
size_t FindBefore(std::string_view text, std::string_view needle, size_t from, size_t limit)
{
    if (from >= limit)
        return std::string_view::npos;
    // Cutting the view at limit also rejects a match that starts before limit but runs past it.
    size_t found = text.substr(0, limit).find(needle, from);
    return found;
}

// The text of a cell: from the first ">" after "<Data" to the next "<". Sets `end` past it.
std::string CellText(std::string_view text, size_t dataPos, size_t limit, size_t& end)
{
    size_t open = FindBefore(text, ">", dataPos, limit);
    if (open == std::string_view::npos)
    {
        // Without a closing '>' the cell is empty and the rest of the row is consumed, so no
        // second cell is sought.
        end = limit;
        return {};
    }
    size_t close = FindBefore(text, "<", open + 1, limit);
    if (close == std::string_view::npos)
        close = limit;
    end = close;
    return std::string(text.substr(open + 1, close - open - 1));
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (text.find(from) == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // The search resumes after each match, so inserted text is never searched again and matches
    // never overlap.
    for (size_t found; (found = text.find(from, start)) != std::string::npos; start = found + from.size())
    {
        out.append(text, start, found - start);
        out.append(to);
    }
    out.append(text, start, std::string::npos);
    text.swap(out);
}

bool AllDigits(const std::string& token)
{
    for (char c : token)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

StringTable* GetStringTable()
{
    return g_table.get();
}

StringTable& CreateStringTable()
{
    // Any earlier table and all its strings are destroyed, so pointers taken from GetStringTable
    // must be fetched again.
    g_table = std::make_unique<StringTable>();
    return *g_table;
}

void DestroyStringTable()
{
    g_table.reset();
}

bool StringTable::LoadStringFile(const std::string& name)
{
    const std::string path = ResolveFileName(name, ".xml");
    std::string text;
    switch (ReadDataFile(path, text))
    {
    case DataFileResult::kRead:
        LoadStringText(std::move(text));
        return true;
    case DataFileResult::kMissing:
        ReportError("Error: stringtable could not find \"%s\" file to load!", name.c_str());
        return false;
    default: // reported
        return false;
    }
}

void StringTable::LoadStringText(std::string buffer)
{
    // Cutting at the workbook's closing tag means no row is sought in anything after it.
    size_t workbookEnd = buffer.find("</Workbook>");
    if (workbookEnd != std::string::npos)
        buffer.resize(workbookEnd);
    const std::string_view text(buffer);

    size_t row = text.find("<Row");
    while (row != std::string_view::npos)
    {
        // A row ends where the next "<Row" starts, or at the end of the text, and every search
        // inside it stays below that limit.
        const size_t nextRow = text.find("<Row", row + 4);
        const size_t limit = nextRow == std::string_view::npos ? text.size() : nextRow;

        std::string key, value;
        size_t keyData = FindBefore(text, "<Data", row, limit);
        size_t after = row;
        if (keyData != std::string_view::npos)
        {
            key = CellText(text, keyData, limit, after);
            size_t valueData = FindBefore(text, "<Data", after, limit);
            if (valueData != std::string_view::npos)
                value = CellText(text, valueData, limit, after);
        }
        // Entities are undone only in the value, while keys keep them as written. A row with no
        // Data cell gives an empty key and is skipped below.
        ReplaceAll(value, "&#10;", "\n");
        ReplaceAll(value, "&quot;", "\"");
        ReplaceAll(value, "&#160;", "\xA0");

        // Empty keys are header rows, keys starting with "{" are the authors' comments.
        if (!key.empty() && key[0] != '{')
        {
            // try_emplace copies the value only for a new key. A repeated key, from this file or
            // an earlier one, takes the later row's value after the warning.
            auto [entry, inserted] = strings_.try_emplace(key, value);
            if (!inserted)
            {
                ReportError("Warning: stringtable already include string \"%s\".", key.c_str());
                entry->second = std::move(value);
            }
        }
        row = nextRow;
    }
}

// Every '%…%' pair is one token. A failing token clears ok, but the scan still runs to the end.
std::string StringTable::LookUp(const std::string& key, const std::string& p1, const std::string& p2,
                                const std::string& p3, const std::string& p4, const std::string& p5) const
{
    auto found = strings_.find(key);
    if (found == strings_.end())
        return kMissing;
    const std::string& text = found->second;
    const std::string* params[5] = {&p1, &p2, &p3, &p4, &p5};

    std::string result;
    bool ok = true;
    // Inserts another entry's stored text as it is, without expanding any tokens inside it.
    auto raw = [&](const std::string& name) {
        auto entry = strings_.find(name);
        if (entry == strings_.end())
            ok = false;
        else
            result += entry->second;
    };
    auto applyToken = [&](const std::string& token) {
        if (token.empty())
        {
            result += '%';
            return;
        }
        if (!AllDigits(token))
        {
            raw(token);
            return;
        }
        // The token's value counts, so leading zeros do not matter ("005" is 5); more than one
        // significant digit is out of range whatever its value, which also avoids overflow.
        const size_t first = token.find_first_not_of('0');
        // "05" gives 5, "0" and "000" give 0, and "12" gives 99, so every value outside 1 to 5
        // fails.
        const int n = first == std::string::npos ? 0 : token.size() - first > 1 ? 99 : token[first] - '0';
        if (n < 1 || n > 5)
        {
            ok = false;
            return;
        }
        const std::string& param = *params[n - 1];
        // A parameter is inserted literally unless it starts with '%'. For example, with p1
        // "%title%", "%1%" inserts the stored text of "title".
        if (param.empty() || param[0] != '%')
            result += param;
        else if (param.size() == 2)
        {
            if (param == "%%")
                result += '%';
            else
                ok = false;
        }
        else if (param.size() > 2 && param.back() == '%')
            raw(param.substr(1, param.size() - 2));
        else
            ok = false;
    };

    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != '%')
        {
            result += text[i++];
            continue;
        }
        const size_t close = text.find('%', i + 1);
        if (close == std::string::npos)
        {
            // For "50%" the empty rest yields a '%', so the result is "50%", with the error
            // reported.
            ReportError("Error: non-matched percent escape found in string %s, '%s'", key.c_str(),
                        text.c_str());
            applyToken(text.substr(i + 1));
            ++i; // the rest holds no "%", so it is copied literally after what the token gave
            continue;
        }
        applyToken(text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    // A single failed token discards the whole expansion.
    return ok ? result : kMissing;
}
