/*
 * Checks a game data folder without running the game and collects findings, each with a file, a
 * line, a severity and a message. Run first indexes every regular file and parses each XML file
 * once into docs_, leaving out the string-table workbooks. It then gathers trigger names from
 * modules and string keys from tables before any check looks them up, so its steps must keep this
 * order. Existing resolves each reference to candidate paths and also reports names whose letter
 * case differs. Each atlas, animation, flash, particle or guide file is followed once through
 * checked_. FindingsText and FindingsJson render the sorted, deduplicated list.
 */
#include "game/check/content_check.h"

#include "engine/frame/data_file.h"
#include "engine/scene/factory.h"
#include "engine/scene/xml_file.h"
#include "game/check/fixed_assets.h"
#include "game/check/script_scan.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string text)
{
    // The cast to unsigned char keeps bytes of 0x80 and above legal for tolower. Only letters
    // covered by the C locale change case.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A reference as the engine opens it, relative to the data folder: slashes, no "." steps.
std::string Normalise(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string normal = fs::path(path).lexically_normal().generic_string();
    return normal == "." ? std::string() : normal;
}

// The extension is appended unless the name already holds it anywhere, as the loaders do.
std::string WithExtension(const std::string& name, const char* extension)
{
    // The match is a plain substring search, so "ui/btn" gets ".png" added, while "ui/btn.png" and
    // "my.png.old" are left as they are.
    return name.find(extension) == std::string::npos ? name + extension : name;
}

std::string FolderOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    // The trailing slash is kept so that callers can prefix a name directly. For example,
    // "anim/door" gives "anim/", and a name with no slash gives "".
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string Quote(const std::string& text)
{
    return "\"" + text + "\"";
}

const char* Attr(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    // A missing element or attribute yields "" rather than null, so callers can build strings and
    // test empty() without checking for null.
    return value ? value : "";
}

// The file line of an attribute; TinyXML stamps attributes where their name starts.
int AttrLine(const TiXmlElement* element, const char* name)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (a->NameTStr() == name && a->Row() > 0)
            return a->Row();
    // If the attribute is absent, or TinyXML gave it no row, the finding points at the element's
    // own line instead.
    return element->Row();
}

const char* TextOf(const TiXmlElement* element)
{
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    // Only a text node that is the first child counts. A comment or element placed before the text
    // makes the result "".
    return first && first->ToText() && first->Value() ? first->Value() : "";
}

int TextLine(const TiXmlElement* element)
{
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    // This is the line where the text itself begins, which is used as the first line of a script
    // so that Lua errors map back to file lines. It falls back to the element's line, or to 0 with
    // no element.
    return first ? first->Row() : (element ? element->Row() : 0);
}

// The sections of a module: the "module" element, or the document itself (as the loader does).
const TiXmlNode* ModuleSections(const TiXmlDocument& doc)
{
    const TiXmlNode* sections = &doc;
    // An empty "module" element does not count as the container: the sections are then looked up
    // at the top level of the document.
    if (const TiXmlElement* root = doc.FirstChildElement("module"))
        if (root->FirstChild())
            sections = root;
    return sections;
}

bool IsModule(const TiXmlDocument& doc)
{
    if (doc.FirstChildElement("module"))
        return true;
    // A file counts as a module either through a wrapping "module" element or through one of the
    // sections sitting at the top level of the document.
    return doc.FirstChildElement("objs") || doc.FirstChildElement("trigs") || doc.FirstChildElement("code");
}

bool IsInteger(const std::string& text, long& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol skips leading whitespace and accepts a sign, and only trailing whitespace may follow
    // the number. For example, " 7 " passes, while "12px" and "" fail. Values out of range are
    // clamped by strtol and still pass. value is written even when the text fails.
    value = std::strtol(start, &end, 10);
    if (end == start)
        return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

bool IsNumber(const std::string& text, double& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod also takes exponents and the forms it knows for infinity and hex, so "1e3" passes.
    // "0,5" stops at the comma and fails.
    value = std::strtod(start, &end);
    if (end == start)
        return false;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '\0';
}

std::string Suggest(const std::string& word, const std::vector<std::string>& candidates)
{
    const std::string nearest = NearestWord(word, candidates);
    // An empty nearest word leaves the message unchanged.
    return nearest.empty() ? std::string() : " (did you mean " + Quote(nearest) + "?)";
}

// Ties a script function and the position of one of its arguments to what that argument names. A
// function can appear several times in the table, once for each argument the checker follows.
struct ScriptUse
{
    const char* function;
    int arg; // from 1
    enum What
    {
        Call,
        Module,
        Sound,
        Video,
        Kind,
        Key,
        File,
    } what;
};

// Arguments of script functions that name something the checker can follow when they are literals.
const ScriptUse kScriptUses[] = {
    {"ModLoad", 1, ScriptUse::Module},        {"SwitchLevel", 1, ScriptUse::Module},
    {"SwitchLevel", 2, ScriptUse::Call},      {"TrgExecute", 1, ScriptUse::Call},
    {"TimerStart", 2, ScriptUse::Call},       {"SndPlay", 1, ScriptUse::Sound},
    {"SndPlay", 5, ScriptUse::Call},          {"PlaySfx", 1, ScriptUse::Sound},
    {"PlaySfx", 3, ScriptUse::Call},          {"PlayEnv", 1, ScriptUse::Sound},
    {"PlayEnv", 3, ScriptUse::Call},          {"PlaySoundtrack", 1, ScriptUse::Sound},
    {"PlaySoundtrack", 3, ScriptUse::Call},   {"PlayVoice", 1, ScriptUse::Sound},
    {"PlayVoice", 3, ScriptUse::Call},        {"AnmPlay", 3, ScriptUse::Call},
    {"ObjAnimate", 5, ScriptUse::Call},       {"AddObjectToInv", 3, ScriptUse::Call},
    {"VidPlay", 2, ScriptUse::Call},         {"ObjCreate", 2, ScriptUse::Kind},
    {"ShowPopup", 1, ScriptUse::Key},         {"AddTask", 1, ScriptUse::Key},
    {"ShowDialog", 1, ScriptUse::Key},        {"ShowBlackBarText", 1, ScriptUse::Key},
    {"CopyFileToMyDocs", 1, ScriptUse::File}, {"SetWallpaper", 1, ScriptUse::File},
};
} // namespace

std::string FindingsText(const std::vector<nG_Finding>& findings)
{
    std::string text;
    for (const nG_Finding& f : findings)
    {
        text += f.file;
        // A line of 0 marks a finding about the whole file, which is printed as "file: error:
        // message" with no line. Otherwise the form is "file:12: warning: message".
        if (f.line > 0)
            text += ":" + std::to_string(f.line);
        text += f.error ? ": error: " : ": warning: ";
        text += f.message + "\n";
    }
    return text;
}

namespace {
std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}
} // namespace

std::string FindingsJson(const std::vector<nG_Finding>& findings)
{
    // The errors are counted from the list itself because this function has no checker object. The
    // warnings are the remainder.
    int errors = 0;
    for (const nG_Finding& f : findings)
        errors += f.error ? 1 : 0;
    std::string json = "{\"errors\": " + std::to_string(errors) +
                       ", \"warnings\": " + std::to_string(int(findings.size()) - errors) + ", \"findings\": [";
    for (size_t i = 0; i < findings.size(); ++i)
    {
        const nG_Finding& f = findings[i];
        // The line field is always written, including 0 for findings about a whole file.
        json += std::string(i ? ",\n  " : "\n  ") + "{\"file\": " + JsonString(f.file) +
                ", \"line\": " + std::to_string(f.line) + ", \"severity\": " +
                (f.error ? "\"error\"" : "\"warning\"") + ", \"message\": " + JsonString(f.message) + "}";
    }
    // An empty list closes as "[]" on the same line. Otherwise the closing bracket goes on a line
    // of its own.
    return json + (findings.empty() ? "]}\n" : "\n]}\n");
}

nG_ContentCheck::nG_ContentCheck(std::string dir) : dir_(std::move(dir)) {}
nG_ContentCheck::~nG_ContentCheck() = default;

int nG_ContentCheck::ErrorCount() const
{
    // After Run, this counts the findings that are left once duplicates are removed.
    return int(std::count_if(findings_.begin(), findings_.end(), [](const nG_Finding& f) { return f.error; }));
}

void nG_ContentCheck::Report(const Loc& at, bool error, const std::string& message)
{
    findings_.push_back({at.file, at.line, error, message});
}

const std::vector<nG_Finding>& nG_ContentCheck::Run()
{
    // Only findings_ is cleared here. files_, docs_, modules_ and the name tables keep whatever
    // the steps below put into them.
    findings_.clear();
    IndexFiles();
    ParseXmlFiles();
    CollectTriggers();
    LoadStringTables();
    CheckConfig();
    for (const std::string& module : modules_)
        CheckModule(module);
    CheckMapScreens();
    CheckFixedAssets();
    // The stable sort keeps the order of reporting among findings at the same position. unique
    // removes only neighbours, so equal findings must be next to each other first.
    std::stable_sort(findings_.begin(), findings_.end(), [](const nG_Finding& a, const nG_Finding& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    // A reference made twice from one place is one finding.
    findings_.erase(std::unique(findings_.begin(), findings_.end(),
                                [](const nG_Finding& a, const nG_Finding& b) {
                                    return a.file == b.file && a.line == b.line && a.message == b.message;
                                }),
                    findings_.end());
    return findings_;
}

void nG_ContentCheck::IndexFiles()
{
    std::error_code error;
    // Passing an error code makes the walk stop quietly on the first failure instead of throwing.
    // Anything that is not a regular file is skipped.
    for (fs::recursive_directory_iterator it(dir_, error), end; !error && it != end; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        // Paths are stored relative to the data folder with forward slashes, such as
        // "assets/config.xml", which is the form every lookup uses.
        const std::string rel = fs::relative(it->path(), dir_, error).generic_string();
        files_.insert(rel);
        // When two files differ only in letter case, emplace keeps whichever the walk met first,
        // and the walk order is not specified.
        lowerFiles_.emplace(Lower(rel), rel);
    }
}

const TiXmlDocument* nG_ContentCheck::Doc(const std::string& file) const
{
    auto found = docs_.find(file);
    // Returns null for files that are not XML, did not parse, or were skipped as string workbooks,
    // so callers must test the result.
    return found == docs_.end() ? nullptr : found->second.get();
}

void nG_ContentCheck::ParseXmlFiles()
{
    std::vector<std::string> xml;
    // The ".xml" suffix is matched in any letter case, and a file named just ".xml" is left out.
    for (const std::string& file : files_)
        if (file.size() > 4 && Lower(file.substr(file.size() - 4)) == ".xml")
            xml.push_back(file);
    // Sorting fixes the order of parsing and of modules_, and so which definition of a trigger
    // counts as the first.
    std::sort(xml.begin(), xml.end());
    for (const std::string& file : xml)
    {
        // Read as the runtime reads data: a FIFO or device named like a file is refused, not waited on.
        std::string text;
        ReadDataFile(dir_ + "/" + file, text);
        // String tables are scanned as text by the runtime, not parsed.
        if (text.find("<Workbook") != std::string::npos)
            continue;
        auto doc = std::make_unique<TiXmlDocument>();
        if (!ParseXmlText(*doc, text, file, true))
        {
            // ErrorRow can be 0, and the text output then shows the finding with no line.
            Report({file, doc->ErrorRow()}, true,
                   std::string("XML does not parse: ") + (doc->ErrorDesc() ? doc->ErrorDesc() : "parse error") +
                       (doc->ErrorRow() > 0 ? " (column " + std::to_string(doc->ErrorCol()) + ")" : ""));
            continue;
        }
        if (IsModule(*doc))
            modules_.push_back(file);
        // docs_ owns each document. Doc hands out pointers that stay valid as long as the checker
        // does.
        docs_.emplace(file, std::move(doc));
    }
}

void nG_ContentCheck::CollectTriggers()
{
    for (const std::string& file : modules_)
    {
        // Doc cannot be null here, because modules_ only lists files that parsed.
        const TiXmlElement* trigs = ModuleSections(*Doc(file))->FirstChildElement("trigs");
        for (const TiXmlElement* trig = trigs ? trigs->FirstChildElement("trig") : nullptr; trig;
             trig = trig->NextSiblingElement("trig"))
        {
            const std::string name = Attr(trig, "name");
            const Loc at{file, trig->Row()};
            if (name.empty())
            {
                Report(at, false, "trigger without a name: no call can reach it");
                continue;
            }
            auto [found, added] = triggers_.emplace(name, at);
            // Modules of different levels may well share a name: each level starts without triggers.
            if (!added && found->second.file == file)
                Report(at, false,
                       "trigger " + Quote(name) + " is also defined at " + found->second.file + ":" +
                           std::to_string(found->second.line) + "; the first definition is kept");
        }
    }
}

void nG_ContentCheck::LoadStringTables()
{
    std::vector<std::pair<std::string, Loc>> tables{{"assets/strings", {"assets/config.xml", 0}}};
    if (const TiXmlDocument* doc = Doc("assets/config.xml"))
        if (const TiXmlElement* config = doc->FirstChildElement("config"))
            if (const TiXmlElement* list = config->FirstChildElement("strings_list"))
                for (const TiXmlElement* s = list->FirstChildElement("strings"); s;
                     s = s->NextSiblingElement("strings"))
                    tables.push_back({Attr(s, "res"), {"assets/config.xml", AttrLine(s, "res")}});
    for (const auto& [name, at] : tables)
    {
        // Existing reports a table it does not find and returns "". Only tables that are found get
        // scanned.
        const std::string file = Existing(at, "string table", name, {Normalise(WithExtension(name, ".xml"))});
        if (!file.empty())
            ScanStringTable(file);
    }
}

// Rows as the runtime reads them: the text is scanned for "<Row" and "<Data", not parsed.
void nG_ContentCheck::ScanStringTable(const std::string& file)
{
    stringTables_.insert(file);
    std::string text;
    ReadDataFile(dir_ + "/" + file, text);
    // Anything after "</Workbook>" is cut off, so rows placed there never define keys.
    const size_t workbookEnd = text.find("</Workbook>");
    if (workbookEnd != std::string::npos)
        text.resize(workbookEnd);
    std::vector<size_t> lineStarts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            lineStarts.push_back(i + 1);
    const auto lineOf = [&lineStarts](size_t at) {
        return int(std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin());
    };
    size_t row = text.find("<Row");
    while (row != std::string::npos)
    {
        // The search starts past the current "<Row", and the row runs up to the next one or to the
        // end of the text.
        const size_t next = text.find("<Row", row + 4);
        const size_t end = next == std::string::npos ? text.size() : next;
        const size_t data = text.find("<Data", row);
        // Only the first "<Data" inside the row is the key. A row whose first "<Data" lies in a
        // later row has no key.
        if (data != std::string::npos && data < end)
        {
            const size_t open = text.find('>', data);
            const size_t close = open == std::string::npos ? open : text.find('<', open + 1);
            if (close != std::string::npos)
            {
                // The key is the raw text between the tag's ">" and the next "<", with no trimming
                // and no entity decoding. For example, <Data ss:Type="String">menu_start</Data>
                // gives "menu_start".
                const std::string key = text.substr(open + 1, close - open - 1);
                // Empty keys, and keys that begin with "{", are not recorded.
                if (!key.empty() && key[0] != '{')
                {
                    const Loc at{file, lineOf(data)};
                    // strings_ keeps the location where the key was first defined, for use in
                    // later messages.
                    auto [found, added] = strings_.emplace(key, at);
                    if (!added)
                        Report(at, false,
                               "string key " + Quote(key) + " is defined again (first at " + found->second.file +
                                   ":" + std::to_string(found->second.line) + "); the later text wins");
                }
            }
        }
        row = next;
    }
}

void nG_ContentCheck::CheckConfig()
{
    const std::string file = "assets/config.xml";
    if (!Has(file))
    {
        Report({file, 0}, true, "the game has no configuration file: it starts with nothing to load");
        return;
    }
    const TiXmlDocument* doc = Doc(file);
    // A file that does not parse was already reported by ParseXmlFiles.
    if (!doc)
        return; // reported as a parse error
    const TiXmlElement* config = doc->FirstChildElement("config");
    if (!config)
    {
        Report({file, 1}, true, "no \"config\" element: the game starts with nothing to load");
        return;
    }
    if (const TiXmlElement* start = config->FirstChildElement("start_point"))
    {
        // A missing attribute comes through Attr as "". CheckRes and CheckCall both return
        // silently on it, so an absent module or trigger attribute is not reported here.
        CheckRes({file, AttrLine(start, "module")}, Res::Module, Attr(start, "module"));
        CheckCall({file, AttrLine(start, "trigger")}, Attr(start, "trigger"), "start trigger");
    }
    else
        Report({file, config->Row()}, true, "no \"start_point\": the game starts with nothing to load");
    if (const TiXmlElement* defaults = config->FirstChildElement("default_settings"))
    {
        // Only these attributes of default_settings are type-checked. Any other attribute is not
        // looked at.
        static const std::pair<const char*, nG_PropType> kDefaults[] = {
            {"fullscreen", nG_PropType::Bool},    {"widescreen", nG_PropType::Bool},
            {"syscursor", nG_PropType::Bool},     {"env_volume", nG_PropType::Float},
            {"sfx_volume", nG_PropType::Float},   {"soundtrack_volume", nG_PropType::Float},
            {"voice_volume", nG_PropType::Float}, {"performance", nG_PropType::Int}};
        for (const auto& [key, type] : kDefaults)
            if (const char* value = defaults->Attribute(key))
                CheckValue({file, AttrLine(defaults, key)}, key, value, type);
    }
}

void nG_ContentCheck::CheckModule(const std::string& file)
{
    const TiXmlNode* sections = ModuleSections(*Doc(file));
    if (const TiXmlElement* objs = sections->FirstChildElement("objs"))
    {
        // Only the first element inside "objs" is treated as the object tree; every element after
        // it gets a warning.
        const TiXmlElement* root = objs->FirstChildElement();
        if (root)
            CheckObject(root, file);
        for (const TiXmlElement* extra = root ? root->NextSiblingElement() : nullptr; extra;
             extra = extra->NextSiblingElement())
            Report({file, extra->Row()}, false,
                   "\"objs\" holds more than one element: only the first is loaded; put " + Quote(extra->ValueStr()) +
                       " inside it");
    }
    if (const TiXmlElement* trigs = sections->FirstChildElement("trigs"))
        for (const TiXmlElement* trig = trigs->FirstChildElement("trig"); trig; trig = trig->NextSiblingElement("trig"))
            if (const TiXmlElement* code = trig->FirstChildElement("code"))
                CheckCode(TextOf(code), {file, TextLine(code)});
    if (const TiXmlElement* code = sections->FirstChildElement("code"))
        CheckCode(TextOf(code), {file, TextLine(code)});
}

void nG_ContentCheck::CheckObject(const TiXmlElement* element, const std::string& file)
{
    const std::string kind = element->ValueStr();
    const nG_KindInfo* info = kinds_.Find(kind);
    if (!info)
    {
        // The object's children are not visited when its kind is unknown, which matches the
        // message.
        std::vector<std::string> names;
        for (const nG_KindInfo& known : kinds_.Kinds())
            names.push_back(known.kind);
        Report({file, element->Row()}, true,
               "unknown object kind " + Quote(kind) + Suggest(kind, names) + ": the element and everything in it "
               "are skipped");
        return;
    }
    std::vector<std::string> keys;
    for (const nG_PropKey& key : info->keys)
        keys.push_back(key.key);
    long rawText = 0;
    // The return value is ignored, so the number strtol reads still counts. For example,
    // disprawtext="1x" gives 1, and "abc" gives 0.
    IsInteger(Attr(element, "disprawtext"), rawText);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    {
        const std::string key = a->Name();
        const std::string value = a->Value();
        // TinyXML may give an attribute no row; the element's line is used then.
        const Loc at{file, a->Row() > 0 ? a->Row() : element->Row()};
        const nG_PropKey* prop = info->Find(key);
        if (!prop)
        {
            Report(at, true, "unknown property " + Quote(key) + " on " + Quote(kind) + Suggest(key, keys));
            continue;
        }
        CheckValue(at, key, value, prop->type);
        if (!prop->condition.empty())
        {
            long flag = 0;
            // The condition holds only when the other attribute is an integer other than 0. If it
            // is missing, "yes" or "0", the property gets a warning.
            if (!IsInteger(Attr(element, prop->condition.c_str()), flag) || flag == 0)
                Report(at, false, Quote(key) + " is ignored unless " + prop->condition + "=\"1\"");
        }
        // An empty value is type-checked but never followed as a reference.
        if (value.empty())
            continue;
        if (key == "res")
        {
            // What "res" names depends on the object kind. For kinds not in this map, "res" is not
            // followed at all.
            static const std::map<std::string, Res> kRes = {
                {"spr", Res::Image},        {"room", Res::Image},          {"subroom", Res::Image},
                {"ateffect", Res::Image},   {"anim", Res::Anim},           {"flashanim", Res::Flash},
                {"partsys", Res::Particle}, {"partsys_gm", Res::Particle}, {"partsys_pm", Res::Particle},
                {"text", Res::Font},        {"textedit", Res::Font},       {"video", Res::Video},
                {"str_guide", Res::Guide}};
            auto found = kRes.find(kind);
            if (found != kRes.end())
                CheckRes(at, found->second, value);
        }
        else if (key.compare(0, 6, "event_") == 0 || key.compare(0, 4, "trg_") == 0 || key == "endtrig")
            CheckCall(at, value, Quote(key));
        else if (key == "text" && prop->type == nG_PropType::String && rawText == 0)
            CheckKey(at, value, "text");
        else if (key.compare(0, 5, "param") == 0 && value.size() > 2 && value.front() == '%' && value.back() == '%')
            CheckKey(at, value.substr(1, value.size() - 2), Quote(key));
    }
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        CheckObject(child, file);
}

void nG_ContentCheck::CheckValue(const Loc& at, const std::string& key, const std::string& value, nG_PropType type,
                                 bool warnOnly)
{
    const std::string shown = key + "=" + Quote(value);
    // String properties take any text, so they are never reported.
    if (type == nG_PropType::String)
        return;
    if (type == nG_PropType::Vec2 || type == nG_PropType::Vec3)
    {
        std::stringstream parts(value);
        std::string part;
        int count = 0;
        // Each part between ";" is checked as a number, and then the parts are counted. For
        // example, "1;2" on a Vec3 passes both parts and then warns that it needs 3 numbers.
        while (std::getline(parts, part, ';'))
        {
            ++count;
            CheckValue(at, key, part, nG_PropType::Float, warnOnly);
        }
        const int wanted = type == nG_PropType::Vec2 ? 2 : 3;
        if (count != wanted)
            Report(at, false, shown + " needs " + std::to_string(wanted) + " numbers separated by \";\"");
        return;
    }
    const std::string lower = Lower(value);
    if (lower == "true" || lower == "yes" || lower == "on" || lower == "false" || lower == "no" || lower == "off")
    {
        const bool meantOn = lower == "true" || lower == "yes" || lower == "on";
        // Each of these words reads as 0. "false", "no" and "off" already mean 0, so they only
        // warn, while "true", "yes" and "on" are errors unless warnOnly is set.
        Report(at, meantOn && !warnOnly,
               shown + " is read as a number, so it means 0 (off); write 1 for on and 0 for off");
        return;
    }
    double number = 0;
    long integer = 0;
    // A float property takes anything strtod reads in full. The other numeric types must read in
    // full as an integer.
    if (type == nG_PropType::Float ? IsNumber(value, number) : IsInteger(value, integer))
        return;
    if (type != nG_PropType::Float && IsNumber(value, number))
    {
        // A decimal on an integer property warns only when it loses a fraction. For example, "2.5"
        // warns that it is read as 2, and "2.0" passes.
        if (number != double(long(number)))
            Report(at, false, shown + " is read as the whole number " + std::to_string(long(number)));
        return;
    }
    const char* start = value.c_str();
    char* end = nullptr;
    number = std::strtod(start, &end);
    // Integer properties show what atol reads and float properties show what strtod reads. For
    // example, "12px" on an Int is read as 12 and gets the "no units" message, while "0,5" on a
    // Float is read as 0 and gets the comma message.
    const long read = type == nG_PropType::Float ? 0 : std::atol(start);
    std::ostringstream readText;
    if (type == nG_PropType::Float)
        readText << number;
    else
        readText << read;
    if (end == start)
        Report(at, !warnOnly, shown + " is not a number; it is read as 0");
    else if (*end == ',')
        Report(at, !warnOnly,
               shown + " is read as " + readText.str() + ": numbers take a decimal point, not a comma");
    else
        Report(at, !warnOnly, shown + " is read as " + readText.str() + ": numbers take no units");
}

// Every attribute of the element and its descendants is a number, except those named in textKeys.
void nG_ContentCheck::CheckNumbers(const TiXmlElement* element, const std::string& file,
                                   const std::set<std::string>& textKeys)
{
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (!textKeys.count(a->Name()))
            CheckValue({file, a->Row() > 0 ? a->Row() : element->Row()}, a->Name(), a->Value(), nG_PropType::Float);
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        CheckNumbers(child, file, textKeys);
}

void nG_ContentCheck::CheckCode(const std::string& code, const Loc& at)
{
    int line = 0;
    std::string message;
    // CompileScript gets the file line of the script's first line and returns the failing line in
    // the file. On failure the calls are not scanned.
    if (!CompileScript(code, at.line, line, message))
    {
        Report({at.file, line}, true, "Lua does not compile: " + message);
        return;
    }
    // Each call is matched against every table entry, so SndPlay, for example, is checked at both
    // argument 1 and argument 5. Arguments that are missing, not literals or empty are skipped.
    for (const nG_ScriptCall& call : ScanScriptCalls(code, at.line))
        for (const ScriptUse& use : kScriptUses)
        {
            if (call.function != use.function || int(call.args.size()) < use.arg)
                continue;
            const nG_ScriptArg& arg = call.args[size_t(use.arg - 1)];
            if (!arg.literal || arg.value.empty())
                continue;
            const Loc where{at.file, arg.line};
            const std::string what = call.function + " argument " + std::to_string(use.arg);
            switch (use.what)
            {
            case ScriptUse::Call:
                CheckCall(where, arg.value, what);
                break;
            case ScriptUse::Module:
                CheckRes(where, Res::Module, arg.value);
                break;
            case ScriptUse::Sound:
                CheckRes(where, Res::Sound, arg.value);
                break;
            case ScriptUse::Video:
                CheckRes(where, Res::Video, arg.value);
                break;
            case ScriptUse::Kind:
                if (!kinds_.Find(arg.value))
                    Report(where, true, what + ": unknown object kind " + Quote(arg.value) + "; nothing is created");
                break;
            case ScriptUse::Key:
                CheckKey(where, arg.value, what);
                break;
            case ScriptUse::File:
                // The literal path is taken relative to the data folder, with no extension added.
                Existing(where, "file", arg.value, {Normalise(arg.value)});
                break;
            }
        }
}

void nG_ContentCheck::CheckCall(const Loc& at, const std::string& call, const std::string& what)
{
    // A blank call means "none" (scripts pass " " for an animation without an end call).
    if (call.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    const size_t paren = call.find('(');
    // The trigger name is the text before "(". For example, "open(1)" gives "open", and a call
    // with no parenthesis is all name.
    const std::string name = call.substr(0, paren);
    if (triggers_.count(name))
    {
        // rfind looks anywhere in the text, so any ")" counts as the closing one.
        if (paren != std::string::npos && call.rfind(')') == std::string::npos)
            Report(at, true, what + " " + Quote(call) + " has no closing parenthesis: the call is dropped");
        return;
    }
    // A call that starts with "*" is inline Lua: the text after the star must compile, and it
    // names no trigger.
    if (call[0] == '*')
    {
        int line = 0;
        std::string message;
        if (!CompileScript(call.substr(1), at.line, line, message))
            Report(at, true, what + ": Lua does not compile: " + message);
        return;
    }
    std::vector<std::string> names;
    for (const auto& [known, where] : triggers_)
        names.push_back(known);
    Report(at, true, what + " calls trigger " + Quote(name) + ", which no module defines" + Suggest(name, names));
}

void nG_ContentCheck::CheckKey(const Loc& at, const std::string& key, const std::string& what)
{
    // An empty key is never reported.
    if (key.empty() || strings_.count(key))
        return;
    std::vector<std::string> names;
    // Keys of 64 characters or more get no suggestion.
    if (key.size() < 64)
        for (const auto& [known, where] : strings_)
            names.push_back(known);
    Report(at, true, what + " uses string key " + Quote(key) + ", which no string table defines" + Suggest(key, names));
}

std::string nG_ContentCheck::Existing(const Loc& at, const std::string& what, const std::string& name,
                                      const std::vector<std::string>& candidates, bool required)
{
    // Candidates are tried in order, exact matches first. The first file that exists is returned
    // for the caller to follow.
    for (const std::string& candidate : candidates)
        if (Has(candidate))
            return candidate;
    for (const std::string& candidate : candidates)
    {
        auto found = lowerFiles_.find(Lower(candidate));
        if (found != lowerFiles_.end())
        {
            // A match that differs only in case is reported as an error when required and as a
            // warning otherwise. It returns "", so the caller does not follow it. For example,
            // candidates {"ui/btn.png", "ui/btn.jpg"} with only "UI/btn.png" present name both
            // "ui/btn.png" and "UI/btn.png".
            Report(at, required, what + " " + Quote(name) + ": there is no " + Quote(candidate) + ", only " +
                                     Quote(found->second) + " (letter case differs; it loads only where case "
                                     "is ignored)");
            return std::string();
        }
    }
    if (required)
    {
        std::string looked;
        for (const std::string& candidate : candidates)
            looked += (looked.empty() ? "" : ", ") + candidate;
        // The message lists every candidate, separated by commas.
        Report(at, true, what + " " + Quote(name) + " not found (looked for " + looked + ")");
    }
    return std::string();
}

void nG_ContentCheck::CheckRes(const Loc& at, Res type, const std::string& name)
{
    // An empty name means no resource and is never reported.
    if (name.empty())
        return;
    std::string file;
    switch (type)
    {
    case Res::Image:
    {
        std::string n = name;
        // Backslashes are turned into slashes before the extension is added. The ".png" form is
        // tried first, then ".jpg".
        std::replace(n.begin(), n.end(), '\\', '/');
        Existing(at, "image", name, {Normalise(WithExtension(n, ".png")), Normalise(WithExtension(n, ".jpg"))});
        return;
    }
    case Res::Atlas:
        file = Existing(at, "frame atlas", name, {Normalise(WithExtension(name, ".xml"))});
        // checked_ holds pairs of type and file, so a file referenced many times is opened once.
        // The reference itself is still checked each time.
        if (!file.empty() && checked_.insert({int(type), file}).second)
            CheckAtlasFile(file, name);
        return;
    case Res::Anim:
        file = Existing(at, "animation", name, {Normalise(ResolveFileName(name, ".xml"))});
        if (!file.empty() && checked_.insert({int(type), file}).second)
            CheckAnimFile(file, Normalise(ResolveFileName(name, "")));
        return;
    case Res::Flash:
        file = Existing(at, "flash animation", name, {Normalise(ResolveFileName(name, ".xml"))});
        if (!file.empty() && checked_.insert({int(type), file}).second)
            CheckFlashFile(file, Normalise(ResolveFileName(name, "")));
        return;
    case Res::Particle:
        file = Existing(at, "particle file", name, {Normalise(ResolveFileName(name, ".xml"))});
        if (!file.empty() && checked_.insert({int(type), file}).second)
            CheckParticleFile(file);
        return;
    case Res::Font:
        Existing(at, "font", name,
                 {Normalise(ResolveFileName(name, ".zkfnt")), Normalise(ResolveFileName(name, ".ttf"))});
        return;
    case Res::Video:
        file = Existing(at, "video", name, {Normalise(ResolveFileName(name, ".ogg"))});
        if (!file.empty())
        {
            // Alpha and subtitles are optional companions; only a near miss is worth a word.
            Existing(at, "alpha of video", name,
                     {Normalise(ResolveFileName(name, ".zalpha")), Normalise(ResolveFileName(name, ".oggalpha"))},
                     false);
            Existing(at, "subtitles of video", name, {Normalise(ResolveFileName(name, ".srt"))}, false);
        }
        return;
    case Res::Sound:
        Existing(at, "sound", name, {Normalise(ResolveFileName(name, ".ogg"))});
        return;
    case Res::Module:
        Existing(at, "module", name, {Normalise(ResolveFileName(name, ".xml"))});
        return;
    case Res::Guide:
        file = Existing(at, "strategy guide", name, {Normalise(ResolveFileName(name, ".xml"))});
        if (!file.empty() && checked_.insert({int(type), file}).second)
            CheckGuideFile(file);
        return;
    case Res::Cursor:
        // A cursor is an animation when "<name>.xml" exists, and an image otherwise.
        if (Has(Normalise(WithExtension(name, ".xml"))))
            CheckRes(at, Res::Anim, name);
        else
            CheckRes(at, Res::Image, WithExtension(name, ".png"));
        return;
    }
}

void nG_ContentCheck::CheckAtlasFile(const std::string& file, const std::string& res)
{
    const TiXmlDocument* doc = Doc(file);
    const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
    // A missing document was already reported at the reference or as a parse error.
    if (!doc)
        return;
    if (!root || root->ValueStr() != "frametexture")
    {
        Report({file, root ? root->Row() : 1}, true, "a frame atlas needs the root element \"frametexture\"");
        return;
    }
    // Every attribute except texture must be a number.
    CheckNumbers(root, file, {"texture"});
    const std::string folder = FolderOf(Normalise(res));
    // Frame textures are relative to the folder of the reference. For example, res "anim/door"
    // with texture "door_0" checks the image "anim/door_0".
    for (const TiXmlElement* frame = root->FirstChildElement("frame"); frame; frame = frame->NextSiblingElement("frame"))
        CheckRes({file, AttrLine(frame, "texture")}, Res::Image, folder + Attr(frame, "texture"));
}

void nG_ContentCheck::CheckAnimFile(const std::string& file, const std::string& res)
{
    const TiXmlDocument* doc = Doc(file);
    const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
    if (!doc)
        return;
    if (!root || root->ValueStr() != "animation")
    {
        Report({file, root ? root->Row() : 1}, true, "an animation needs the root element \"animation\"");
        return;
    }
    CheckNumbers(root, file, {"frame_texture", "name"});
    // The atlas is looked up in the folder of the resolved animation name and is itself followed
    // once through checked_.
    CheckRes({file, AttrLine(root, "frame_texture")}, Res::Atlas, FolderOf(res) + Attr(root, "frame_texture"));
}

void nG_ContentCheck::CheckFlashFile(const std::string& file, const std::string& res)
{
    const TiXmlDocument* doc = Doc(file);
    const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
    if (!doc)
        return;
    if (!root || root->ValueStr() != "animation")
    {
        Report({file, root ? root->Row() : 1}, true, "a flash animation needs the root element \"animation\"");
        return;
    }
    CheckNumbers(root, file, {"res", "type"});
    const TiXmlElement* objects = root->FirstChildElement("objects");
    for (const TiXmlElement* object = objects ? objects->FirstChildElement("object") : nullptr; object;
         object = object->NextSiblingElement("object"))
    {
        const std::string type = Attr(object, "type");
        const Loc at{file, AttrLine(object, "res")};
        // Object resources are relative to the folder of the flash reference. The type decides
        // whether the name is an image or an atlas.
        const std::string name = FolderOf(res) + Attr(object, "res");
        if (type == "texture")
            CheckRes(at, Res::Image, name);
        else if (type == "frametexture")
            CheckRes(at, Res::Atlas, name);
        else
            Report({file, AttrLine(object, "type")}, true,
                   "flash object type " + Quote(type) + " is neither \"texture\" nor \"frametexture\"");
    }
}

void nG_ContentCheck::CheckParticleFile(const std::string& file)
{
    const TiXmlDocument* doc = Doc(file);
    // The first element counts as the root, whatever its name.
    const TiXmlElement* root = doc ? doc->FirstChildElement() : nullptr;
    if (!doc || !root)
        return;
    const std::string type = Attr(root, "type");
    // "rusk" systems list their images on each "emit" element, and each such element must
    // otherwise be numeric.
    if (type == "rusk")
    {
        for (const TiXmlElement* emit = root->FirstChildElement("emit"); emit; emit = emit->NextSiblingElement("emit"))
        {
            CheckNumbers(emit, file, {"res"});
            CheckRes({file, AttrLine(emit, "res")}, Res::Image, Attr(emit, "res"));
        }
        return;
    }
    // A missing type is treated as "complex".
    if (!type.empty() && type != "complex")
    {
        Report({file, AttrLine(root, "type")}, true,
               "particle type " + Quote(type) + " is neither \"rusk\" nor \"complex\": the system draws nothing");
        return;
    }
    static const char* const kSnippets[] = {"bornpart", "diepart", "processpart", "process"};
    // In a complex system, each child of the first "emit" may name an image and carry Lua
    // snippets, and each snippet is compiled like trigger code.
    if (const TiXmlElement* emit = root->FirstChildElement("emit"))
        for (const TiXmlElement* e = emit->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            if (e->Attribute("res"))
                CheckRes({file, AttrLine(e, "res")}, Res::Image, Attr(e, "res"));
            for (const char* snippet : kSnippets)
                if (const TiXmlElement* code = e->FirstChildElement(snippet))
                    CheckCode(TextOf(code), {file, TextLine(code)});
        }
    // The root's own "process" script is compiled as well.
    if (const TiXmlElement* code = root->FirstChildElement("process"))
        CheckCode(TextOf(code), {file, TextLine(code)});
}

void nG_ContentCheck::CheckGuideFile(const std::string& file)
{
    const TiXmlDocument* doc = Doc(file);
    const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
    if (!root)
        return;
    // Guide pictures sit in "screens/" beside the guide file. The name plus ".png" is tried first,
    // then ".jpg", then the name as written.
    const std::string folder = FolderOf(file) + "screens/";
    const TiXmlElement* guide = root->FirstChildElement("guide");
    for (const TiXmlElement* chapter = guide ? guide->FirstChildElement("chapter") : nullptr; chapter;
         chapter = chapter->NextSiblingElement("chapter"))
        for (const TiXmlElement* page = chapter->FirstChildElement("page"); page; page = page->NextSiblingElement("page"))
            for (const TiXmlElement* img = page->FirstChildElement("img"); img; img = img->NextSiblingElement("img"))
            {
                const std::string src = Attr(img, "src");
                if (!src.empty())
                    Existing({file, AttrLine(img, "src")}, "guide picture", src,
                             {folder + src + ".png", folder + src + ".jpg", folder + src});
                // This runs even without a position attribute. The value then arrives as "", which
                // is reported as an error: not a number, read as 0.
                CheckValue({file, AttrLine(img, "position")}, "position", Attr(img, "position"), nG_PropType::Int);
            }
}

void nG_ContentCheck::CheckMapScreens()
{
    // Only screens 1 to 5 are looked at, and a screen without a parsed screen.xml is skipped.
    for (int number = 1; number <= 5; ++number)
    {
        const std::string folder = "assets/interface/map/screen_" + std::to_string(number) + "/";
        const std::string file = folder + "screen.xml";
        const TiXmlDocument* doc = Doc(file);
        const TiXmlElement* root = doc ? doc->RootElement() : nullptr;
        if (!doc)
            continue;
        if (!root || root->ValueStr() != "screen")
        {
            Report({file, root ? root->Row() : 1}, true, "a map screen needs the root element \"screen\"");
            continue;
        }
        CheckRes({file, root->Row()}, Res::Image, folder + "back");
        CheckNumbers(root, file, {"name"});
        // Each child element is a room. The room needs its image, its "_over" image, and a string
        // key "p_m_" plus its name.
        for (const TiXmlElement* room = root->FirstChildElement(); room; room = room->NextSiblingElement())
        {
            const std::string name = Attr(room, "name");
            const Loc at{file, room->Row()};
            if (name.empty())
            {
                Report(at, true, "a map room without \"name\" is left out");
                continue;
            }
            CheckRes(at, Res::Image, folder + name + "_over");
            CheckRes(at, Res::Image, folder + name);
            CheckKey(at, "p_m_" + name, "map room " + Quote(name));
        }
    }
}

void nG_ContentCheck::CheckFixedAssets()
{
    // Fixed assets are reported against "assets" with no line. Their names are used as given,
    // without Normalise.
    const Loc game{"assets", 0};
    for (const nG_FixedAsset& asset : FixedAssets())
    {
        const std::string what = std::string("fixed asset (") + asset.user + ")";
        const std::string name = asset.name;
        switch (asset.kind)
        {
        case nG_FixedAsset::Image:
            Existing(game, what, name,
                     {WithExtension(name, ".png"), WithExtension(name, ".jpg")});
            break;
        case nG_FixedAsset::Video:
            Existing(game, what, name, {name + ".ogg"});
            break;
        case nG_FixedAsset::Sound:
            Existing(game, what, name, {name + ".ogg"});
            break;
        case nG_FixedAsset::Font:
            Existing(game, what, name, {name + ".zkfnt", name + ".ttf"});
            break;
        case nG_FixedAsset::Particle:
            CheckRes(game, Res::Particle, name);
            break;
        case nG_FixedAsset::Cursor:
            // An existing "<name>.xml" makes the cursor an animation. Otherwise the .xml candidate
            // can match only when its letter case differs.
            if (Has(name + ".xml"))
                CheckRes(game, Res::Anim, name);
            else
                Existing(game, what, name, {name + ".png", name + ".xml"});
            break;
        }
    }
    const Loc config{"assets/config.xml", 0};
    // A fixed trigger that no module defines is only a warning.
    for (const nG_FixedTrigger& trigger : FixedTriggers())
        if (!triggers_.count(trigger.name))
            Report(config, false,
                   std::string("no module defines trigger ") + Quote(trigger.name) + ", which the runtime calls " +
                       trigger.when);
    const Loc strings{"assets/strings.xml", 0};
    // Keys the interface needs are checked like any other key use, so each one missing is an
    // error.
    for (const char* key : FixedStringKeys())
        CheckKey(strings, key, "the interface");
}
