#include "engine/script/trigger_manager.h"

#include <map>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/frame/engine_core.h"
#include "engine/frame/mediator.h"
#include "engine/script/sandbox.h"
#include "engine/script/trigger.h"

namespace {
// One parsed trigger call. It shares the trigger, so deleting the trigger while the call waits in
// the queue (TrgDelete from an earlier call) cannot leave it pointing at freed memory.
struct TriggerInvocation
{
    std::shared_ptr<zK_Trigger> trigger;
    std::string params;
    std::string code;
    std::string sender;
};

// Builds the parameter table of an invocation, publishes it as the global zk_params and returns
// a registry reference to it. Each "~" expression is evaluated here, once per call: the table is
// kept so an outer call gets the same values back after a nested one.
int PublishParams(lua_State* L, const TriggerInvocation& call)
{
    const int top = lua_gettop(L);
    lua_newtable(L);
    const int table = lua_gettop(L);
    const std::string& text = call.params;
    int index = 0;
    auto publish = [&](size_t begin, size_t end) {
        std::string key = "param_" + std::to_string(index++);
        const std::string value = text.substr(begin, end - begin);
        lua_pushlstring(L, value.data(), value.size());
        if (!value.empty() && value[0] == '~')
        {
            const std::string chunk = "_G[\"zk_temp_eq\"]=" + value.substr(1) + ";";
            if (LoadScriptChunk(L, chunk, chunk.c_str()) == 0 && CallScript(L, 0, 0) == ScriptFailure::None)
            {
                lua_pop(L, 1);
                GetGlobalRaw(L, "zk_temp_eq");
            }
            else
            {
                ReportError("Error: trigger %s try to use params - bad params: %s",
                            call.trigger ? call.trigger->name.c_str() : "", lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_setfield(L, table, key.c_str());
    };
    if (!text.empty())
    {
        int depth = 0;
        size_t begin = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char c = text[i];
            if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            else if (c == ',' && depth == 0)
            {
                publish(begin, i);
                begin = i + 1;
            }
        }
        if (depth == 0)
            publish(begin, text.size());
    }
    lua_pushlstring(L, call.sender.data(), call.sender.size());
    lua_setfield(L, table, "sender");
    lua_pushvalue(L, table);
    SetGlobalRaw(L, "zk_params");
    lua_pushvalue(L, table);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, top);
    return ref;
}
} // namespace

struct TriggerManager::Impl
{
    std::map<std::string, std::shared_ptr<zK_Trigger>> triggers;
    std::vector<TriggerInvocation> queue;
    // Registry references to the parameter tables of the calls running now, innermost last.
    std::vector<int> running;
    // Bumped by ClearTriggers, so a pass over the queue stops once its level has been discarded.
    unsigned generation = 0;

    bool Parse(const std::string& sender, const std::string& call, TriggerInvocation& out) const;
    void Execute(const TriggerInvocation& call);
};

bool TriggerManager::Impl::Parse(const std::string& sender, const std::string& call,
                                 TriggerInvocation& out) const
{
    if (call.empty())
        return false;
    const size_t open = call.find('(');
    const std::string name = call.substr(0, open);
    auto found = triggers.find(name);
    if (found == triggers.end())
    {
        if (call[0] != '*')
        {
            ReportError("Error: object %s try to call trigger %s - no such trigger", sender.c_str(),
                        name.c_str());
            return false;
        }
        out.code = call.substr(1);
    }
    else
    {
        out.trigger = found->second;
        if (open != std::string::npos)
        {
            const size_t close = call.rfind(')');
            if (close == std::string::npos || close < open)
                return false;
            out.params = call.substr(open + 1, close - open - 1);
        }
    }
    out.sender = sender;
    return true;
}

void TriggerManager::Impl::Execute(const TriggerInvocation& call)
{
    if (!HasCore())
        return;
    lua_State* L = GetCore().lua();
    // A memory error here, under a script's TrgExecute, would unwind this frame without its destructors.
    const ScriptEngineWork engineWork(L);
    running.push_back(PublishParams(L, call));
    if (call.trigger)
        call.trigger->Run();
    else
    {
        const int top = lua_gettop(L);
        if (LoadScriptChunk(L, call.code, call.code.c_str()) != 0 ||
            CallScript(L, 0, LUA_MULTRET) != ScriptFailure::None)
            ReportError("Error: object %s try to execute code at event - lua error: %s", call.sender.c_str(),
                        lua_tostring(L, -1));
        lua_settop(L, top);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, running.back());
    running.pop_back();
    // After a nested call the outer trigger sees its own parameters again, as they were computed.
    if (!running.empty())
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, running.back());
        SetGlobalRaw(L, "zk_params");
    }
}

TriggerManager::TriggerManager() : impl_(std::make_unique<Impl>())
{
}

TriggerManager::~TriggerManager() = default;

bool TriggerManager::AddTrigger(std::unique_ptr<zK_Trigger> trigger)
{
    if (!trigger)
        return false;
    const std::string name = trigger->name;
    return impl_->triggers.emplace(name, std::shared_ptr<zK_Trigger>(std::move(trigger))).second;
}

zK_Trigger* TriggerManager::FindTrigger(const std::string& name) const
{
    auto found = impl_->triggers.find(name);
    return found == impl_->triggers.end() ? nullptr : found->second.get();
}

void TriggerManager::RemoveTrigger(const std::string& name)
{
    impl_->triggers.erase(name);
}

bool TriggerManager::QueueCall(const std::string& sender, const std::string& call)
{
    TriggerInvocation invocation;
    if (!impl_->Parse(sender, call, invocation))
        return false;
    impl_->queue.push_back(std::move(invocation));
    return true;
}

bool TriggerManager::RunCall(const std::string& sender, const std::string& call)
{
    TriggerInvocation invocation;
    if (!impl_->Parse(sender, call, invocation))
        return false;
    impl_->Execute(invocation);
    return true;
}

void TriggerManager::RunQueued()
{
    std::vector<TriggerInvocation> pass;
    pass.swap(impl_->queue);
    const unsigned generation = impl_->generation;
    for (const auto& call : pass)
    {
        if (impl_->generation != generation)
            break;
        impl_->Execute(call);
    }
}

void TriggerManager::ClearTriggers()
{
    impl_->triggers.clear();
    impl_->queue.clear();
    ++impl_->generation;
}

size_t TriggerManager::QueuedCount() const
{
    return impl_->queue.size();
}
