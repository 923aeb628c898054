// The little companion on the map button: appear, disappear, idle, facepalm and cheer videos,
// switched by SetPuppetState and chained so that it idles between them.
#pragma once

#include "engine/frame/mediator.h"
#include "engine/scene/object.h"

#include <string>

class zK_Video;

class nG_Puppet : public zK_Object, public zK_Listener
{
public:
    // The nine videos by index; the two effects play beside appear and disappear.
    enum VideoIndex : int
    {
        kShow = 0,
        kHide = 1,
        kIdle0 = 2, // three idles, 2 ... 4
        kFacepalm = 5,
        kCheers = 6,
        kEffect0 = 7,
        kEffect1 = 8,
        kVideoCount = 9,
    };
    // The states scripts ask for; anything else hides the puppet.
    enum State : int
    {
        kHidden = 0,
        kAppear = 1,
        kDisappear = 2,
        kIdle = 3,
        kFacepalmState = 4,
        kCheer = 5,
    };
    static constexpr int kNone = 7; // `playing` when no main video plays

    explicit nG_Puppet(const std::string& puppetName);
    ~nG_Puppet() override;

    void SetPuppetState(int n);
    // Once the main video has ended: the next idle, or hidden after disappearing.
    void Update(const UpdateTime& time) override;
    void OnMessage(int id, void* data) override;

    int PuppetState() const { return puppetState_; }
    int Playing() const { return playing_; }
    int LastIdle() const { return lastIdle_; }
    // Null when the video has been taken away.
    zK_Video* Video(int index) const;

private:
    void PlayFromStart(int index);

    zK_ObjectLink videos_[kVideoCount];
    int puppetState_ = kHidden;
    int playing_ = kNone;
    int lastIdle_ = -1; // none yet, so the first idle may be any of the three
};
