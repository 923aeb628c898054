// The content checker: reads a game's data folder without running it and reports what would go
// wrong at run time (broken references, typos in kinds and keys, Lua that does not compile, ...).
#pragma once

#include "game/check/kind_keys.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

struct nG_Finding
{
    std::string file; // relative to the data folder
    int line = 0;     // 0 when the finding concerns the whole file
    bool error = true;
    std::string message;
};

// "file:line: error: message" lines, one per finding.
std::string FindingsText(const std::vector<nG_Finding>& findings);
// {"errors": n, "warnings": n, "findings": [{"file", "line", "severity", "message"}, ...]}
std::string FindingsJson(const std::vector<nG_Finding>& findings);

class nG_ContentCheck
{
public:
    explicit nG_ContentCheck(std::string dir);
    ~nG_ContentCheck();

    // Checks the whole folder; the findings come sorted by file and line.
    const std::vector<nG_Finding>& Run();
    const std::vector<nG_Finding>& Findings() const { return findings_; }
    int ErrorCount() const;

private:
    struct Loc
    {
        std::string file;
        int line = 0;
    };
    enum class Res
    {
        Image,
        Atlas,
        Anim,
        Flash,
        Particle,
        Font,
        Video,
        Sound,
        Module,
        Guide,
        Cursor,
    };

    void Report(const Loc& at, bool error, const std::string& message);
    void IndexFiles();
    void ParseXmlFiles();
    void CollectTriggers();
    void LoadStringTables();
    void ScanStringTable(const std::string& file);
    void CheckConfig();
    void CheckModule(const std::string& file);
    void CheckObject(const TiXmlElement* element, const std::string& file);
    void CheckValue(const Loc& at, const std::string& key, const std::string& value, nG_PropType type,
                    bool warnOnly = false);
    void CheckNumbers(const TiXmlElement* element, const std::string& file,
                      const std::set<std::string>& textKeys);
    void CheckCode(const std::string& code, const Loc& at);
    void CheckCall(const Loc& at, const std::string& call, const std::string& what);
    void CheckKey(const Loc& at, const std::string& key, const std::string& what);
    void CheckRes(const Loc& at, Res type, const std::string& name);
    void CheckAnimFile(const std::string& file, const std::string& res);
    void CheckAtlasFile(const std::string& file, const std::string& res);
    void CheckFlashFile(const std::string& file, const std::string& res);
    void CheckParticleFile(const std::string& file);
    void CheckGuideFile(const std::string& file);
    void CheckMapScreens();
    void CheckFixedAssets();

    // The file among candidates that exists (normalised), else "" after reporting what was missing.
    std::string Existing(const Loc& at, const std::string& what, const std::string& name,
                         const std::vector<std::string>& candidates, bool required = true);
    bool Has(const std::string& file) const { return files_.count(file) != 0; }
    const TiXmlDocument* Doc(const std::string& file) const;

    std::string dir_;
    nG_KindKeys kinds_;
    std::unordered_set<std::string> files_;
    std::unordered_map<std::string, std::string> lowerFiles_;
    std::map<std::string, std::unique_ptr<TiXmlDocument>> docs_; // parsed XML files that parse
    std::vector<std::string> modules_;
    std::map<std::string, Loc> triggers_;
    std::map<std::string, Loc> strings_;
    std::set<std::string> stringTables_;
    std::set<std::pair<int, std::string>> checked_; // resources already followed, by type
    std::vector<nG_Finding> findings_;
};
