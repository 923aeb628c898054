// The hidden-object collector: lifts a found object out of the scene into the interface, fades it out
// under a sparkle effect, then disposes of it, or keeps it when it is a task group's reward.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>
#include <vector>

class nG_HoCollector : public zK_Object, public zK_Listener
{
public:
    static constexpr const char* kEffectFile = "assets/levels/common/ho_collect_effect";

    // One object on its way out. Both links read null once their object is destroyed elsewhere.
    struct Record
    {
        zK_ObjectLink object;
        bool keep = false;
        zK_ObjectLink effect;
    };

    explicit nG_HoCollector(const std::string& collectorName);
    ~nG_HoCollector() override;

    void Collect(const std::string& objectName);

    // Finishes the records whose fade has ended.
    void Update(const UpdateTime& time) override;
    void OnMessage(int id, void* data) override;

    const std::vector<Record>& Collected() const { return collected_; }
    bool EffectsOn() const { return effectsOn_; }

private:
    bool MayTake(const zK_Object* object) const;
    void StartEffect(zK_Object* object, const std::string& objectName, Record& record);

    std::vector<Record> collected_;
    bool effectsOn_ = true;
};
