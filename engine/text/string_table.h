// The engine-wide string table: every displayed text, looked up by key with up to five parameters.
#pragma once

#include <string>
#include <unordered_map>

class StringTable
{
public:
    // What a lookup yields when the key, a parameter or a nested key is missing.
    static constexpr const char* kMissing = "#####";

    void Clear() { strings_.clear(); }
    // Reads one spreadsheet file (".xml" appended unless the name holds it). Later files replace
    // entries with the same key. False when the file cannot be opened.
    bool LoadStringFile(const std::string& name);
    // Reads spreadsheet text already in memory (the scanner behind LoadStringFile).
    void LoadStringText(std::string text);
    // Translates a key: "%1%" … "%5%" insert a parameter, "%key%" another key's raw text, "%%" a
    // percent sign. Never fails; answers kMissing when anything the text needs is missing.
    std::string LookUp(const std::string& key, const std::string& p1 = "", const std::string& p2 = "",
                       const std::string& p3 = "", const std::string& p4 = "",
                       const std::string& p5 = "") const;

    bool Has(const std::string& key) const { return strings_.count(key) != 0; }
    size_t Size() const { return strings_.size(); }

private:
    std::unordered_map<std::string, std::string> strings_;
};

// The engine's table, or null before CreateStringTable and after DestroyStringTable.
StringTable* GetStringTable();
StringTable& CreateStringTable();
void DestroyStringTable();
