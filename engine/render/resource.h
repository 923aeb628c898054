// The base of every named resource the cache hands out (textures, atlases, fonts).
#pragma once

#include <string>

class zK_Resource
{
public:
    zK_Resource() = default;
    virtual ~zK_Resource() = default;
    zK_Resource(const zK_Resource&) = delete;
    zK_Resource& operator=(const zK_Resource&) = delete;

    // Stores the name; kinds that read files do so here and report whether it worked.
    virtual bool Load(const std::string& name);

    const std::string& Name() const { return name_; }

protected:
    std::string name_ = "zk_dummyres";
};
