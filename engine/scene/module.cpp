#include "engine/scene/module.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/data_file.h"
#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "engine/platform/tex_impl_vx4.h"
#include "engine/scene/factory.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/sl_helper.h"
#include "engine/scene/xml_file.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger.h"
#include "engine/script/trigger_manager.h"

namespace {
bool FileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const char* TextOf(const TiXmlElement* element)
{
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    return first && first->Value() ? first->Value() : "";
}

// A module being parsed ahead, and the file it comes from. Its thread goes on after handing the
// document over: it decodes the images the module's objects name, so that loading their textures
// at the level's start only uploads them.
struct Prefetch
{
    std::string file; // emptied once the document is taken
    std::future<std::unique_ptr<TiXmlDocument>> document;
    std::atomic<bool> stop{false};
    std::thread worker;

    ~Prefetch()
    {
        stop = true; // the image being decoded is the last
        if (worker.joinable())
            worker.join();
    }
};
std::unique_ptr<Prefetch> g_prefetch;

// The whole of a regular file no larger than a data file may be; false for anything else, which
// the ordinary read then meets and reports.
bool ReadQuietly(const std::string& file, std::string& text)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) <= kMaxDataFileBytes;
    if (ok)
    {
        text.resize(size_t(info.st_size));
        size_t done = 0;
        while (done < text.size())
        {
            const ssize_t got = ::read(fd, &text[done], text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        char extra;
        ok = done == text.size() && ::read(fd, &extra, 1) == 0; // grew meanwhile: not ours to judge
    }
    ::close(fd);
    return ok;
}

// Runs on the prefetch thread: touches nothing but the file and its own document, and reports
// nothing. Null whenever the ordinary load would have something to say.
std::unique_ptr<TiXmlDocument> ParseAhead(const std::string& file)
{
    std::string text;
    if (!ReadQuietly(file, text) || XmlElementDepth(text) > kMaxXmlDepth)
        return nullptr;
    auto document = std::make_unique<TiXmlDocument>();
    if (!ParseXmlText(*document, text, file, true))
        return nullptr;
    return document;
}

// The names in "res" attributes anywhere in the document, each once, in document order.
std::vector<std::string> ResNames(const TiXmlDocument& document)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::vector<const TiXmlElement*> pending;
    for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        pending.push_back(e);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty())
    {
        const TiXmlElement* element = pending.back();
        pending.pop_back();
        const char* res = element->Attribute("res");
        if (res && *res && seen.insert(res).second)
            names.push_back(res);
        const size_t children = pending.size();
        for (const TiXmlElement* e = element->FirstChildElement(); e; e = e->NextSiblingElement())
            pending.push_back(e);
        std::reverse(pending.begin() + std::ptrdiff_t(children), pending.end());
    }
    return names;
}

// The prefetch thread. Nothing it meets is reported: the load finds and reports it as always.
void PrefetchWork(Prefetch& prefetch, std::string file,
                  std::promise<std::unique_ptr<TiXmlDocument>> parsed)
{
    bool handedOver = false;
    try
    {
        std::unique_ptr<TiXmlDocument> document = ParseAhead(file);
        const std::vector<std::string> images = document ? ResNames(*document) : std::vector<std::string>();
        parsed.set_value(std::move(document));
        handedOver = true;
        for (const std::string& name : images)
        {
            if (prefetch.stop)
                break;
            DecodeTextureAhead(name);
        }
    }
    catch (const std::exception&)
    {
        if (!handedOver)
            parsed.set_value(nullptr); // out of memory, say: the load reads the file itself
    }
}

// The document parsed ahead for this file, if any (and only once). Once it has been taken, the
// load of another module (the next level's) ends the decoding ahead and drops the images it
// decoded that were not loaded.
std::unique_ptr<TiXmlDocument> TakePrefetched(const std::string& file)
{
    if (!g_prefetch)
        return nullptr;
    if (g_prefetch->file != file)
    {
        if (g_prefetch->file.empty())
        {
            g_prefetch.reset();
            ForgetTexturesDecodedAhead();
        }
        return nullptr;
    }
    g_prefetch->file.clear();
    return g_prefetch->document.get();
}

// The file line on which an element's text starts (line breaks are kept in code, so Lua's lines
// follow the file's from there); 0 without text.
int TextLine(const TiXmlElement* element)
{
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    return first ? first->Row() : 0;
}
} // namespace

std::unique_ptr<zK_Object> BuildObject(const TiXmlElement* element)
{
    if (!element)
        return nullptr;
    const char* name = element->Attribute("name");
    std::unique_ptr<zK_Object> object = CreateObject(element->ValueStr(), name ? name : "");
    if (!object)
        return nullptr;
    zK_SLHelper_XML sl(const_cast<TiXmlElement*>(element));
    object->ReadProps(sl);
    // Sorted once, then appended: the same stable pos_z order as adding them one by one, without
    // shifting the list for each child that sorts in front of the last.
    std::vector<std::unique_ptr<zK_Object>> children;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (std::unique_ptr<zK_Object> built = BuildObject(child))
            children.push_back(std::move(built));
    std::stable_sort(children.begin(), children.end(),
                     [](const std::unique_ptr<zK_Object>& a, const std::unique_ptr<zK_Object>& b) {
                         return a->posZ < b->posZ;
                     });
    for (auto& child : children)
        AddChild(object.get(), std::move(child));
    return object;
}

Module LoadModule(const std::string& path)
{
    Module module;
    module.name = path;
    module.path = path;

    const std::string file = ResolveFileName(path, ".xml");
    if (!FileExists(file))
    {
        // A content author would otherwise never learn why a level comes up empty.
        ReportError("Error: module %s could not be loaded - %s", file.c_str(), "no such file");
        return module;
    }
    std::unique_ptr<TiXmlDocument> prefetched = TakePrefetched(file);
    TiXmlDocument loaded;
    if (!prefetched && !LoadXmlKeepingLines(loaded, file))
    {
        ReportError("Error: module %s could not be loaded - %s", file.c_str(),
                    XmlErrorText(loaded, file).c_str());
        return module;
    }
    const TiXmlDocument& doc = prefetched ? *prefetched : loaded;

    const TiXmlNode* sections = &doc;
    if (const TiXmlElement* root = doc.FirstChildElement("module"))
    {
        if (const char* name = root->Attribute("name"))
            module.name = name;
        if (root->FirstChild())
            sections = root;
    }
    if (const TiXmlElement* objs = sections->FirstChildElement("objs"))
        module.root = BuildObject(objs->FirstChildElement());
    if (const TiXmlElement* trigs = sections->FirstChildElement("trigs"))
        for (const TiXmlElement* trig = trigs->FirstChildElement("trig"); trig;
             trig = trig->NextSiblingElement("trig"))
        {
            const char* name = trig->Attribute("name");
            const TiXmlElement* code = trig->FirstChildElement("code");
            auto trigger = std::make_unique<zK_Trigger>(name ? name : "", TextOf(code));
            trigger->file = file;
            trigger->line = TextLine(code);
            module.triggers.push_back(std::move(trigger));
        }
    if (const TiXmlElement* code = sections->FirstChildElement("code"))
    {
        module.code = TextOf(code);
        module.codeLine = TextLine(code);
    }
    module.file = file;
    return module;
}

void PrefetchModule(const std::string& path)
{
    const std::string file = ResolveFileName(path, ".xml");
    if (g_prefetch && g_prefetch->file == file)
        return;
    if (g_prefetch)
    {
        g_prefetch.reset(); // waits for an earlier one
        ForgetTexturesDecodedAhead();
    }
    if (!FileExists(file))
        return;
    auto prefetch = std::make_unique<Prefetch>();
    prefetch->file = file;
    std::promise<std::unique_ptr<TiXmlDocument>> parsed;
    prefetch->document = parsed.get_future();
    try
    {
        prefetch->worker = std::thread(PrefetchWork, std::ref(*prefetch), file, std::move(parsed));
    }
    catch (const std::system_error&)
    {
        return; // no thread to spare: the load reads it as usual
    }
    g_prefetch = std::move(prefetch);
}

void ApplyModule(Module& module)
{
    EngineCore& core = GetCore();
    Scene& scene = core.scene();
    if (module.root)
    {
        // All at once and in document order: taking them one by one from the front would shift the
        // whole list for every object.
        for (std::unique_ptr<zK_Object>& object : TakeChildren(module.root.get()))
            if (!Attach(scene, scene.Storage(), std::move(object)))
                DestroyObject(std::move(object));
        DestroyObject(std::move(module.root));
    }
    for (auto& trigger : module.triggers)
        core.triggers().AddTrigger(std::move(trigger));
    module.triggers.clear();

    lua_State* L = core.lua();
    const int top = lua_gettop(L);
    const std::string chunk = module.codeLine > 0 ? LuaChunkAtLine(module.code, module.codeLine) : module.code;
    const std::string chunkName = module.codeLine > 0 ? LuaChunkName(module.file) : module.path;
    if (LoadScriptChunk(L, chunk, chunkName.c_str()) != 0 || CallScript(L, 0, 0) != ScriptFailure::None)
        ReportError("Error: module %s code - lua error: %s", module.path.c_str(), lua_tostring(L, -1));
    lua_settop(L, top);
}

void ModLoad(const std::string& path)
{
    Module module = LoadModule(path);
    ApplyModule(module);
}
