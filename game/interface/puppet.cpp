/*
 * Builds the puppet's nine videos as hidden children and switches among them on script messages.
 * SetPuppetState stops and hides every video, then starts the main video for the asked state, and
 * for appear and disappear also an effect video. Update watches that main video. Once it ends, or
 * cannot be opened, Update moves the puppet on to a fresh idle, or to hidden after disappearing.
 * Video indexes follow the row order of kVideos, which is read by VideoIndex.
 */
#include "game/interface/puppet.h"

#include "engine/media/video.h"
#include "game/flow/messages.h"

#include <cstdlib>

namespace {

// One row per video in VideoIndex order: the suffix added to the puppet's name, and the resource
// path.
struct VideoRow
{
    const char* suffix;
    const char* res;
};

const VideoRow kVideos[nG_Puppet::kVideoCount] = {
    {"_show", "assets/interface/puppet/puppet_app"},
    {"_hide", "assets/interface/puppet/puppet_disapear"},
    {"_st0", "assets/interface/puppet/puppet_ambient_1"},
    {"_st1", "assets/interface/puppet/puppet_ambient_2"},
    {"_st2", "assets/interface/puppet/puppet_ambient_3"},
    {"_facepalm", "assets/interface/puppet/puppet_facepalm"},
    {"_cheers", "assets/interface/puppet/puppet_cheers"},
    {"_effect0", "assets/interface/puppet/vd_app"},
    {"_effect1", "assets/interface/puppet/vd_disapear"},
};

// The idle videos sit at kIdle0 and the two indexes after it; SetPuppetState draws 0, 1 or 2 and
// adds kIdle0.
constexpr int kIdleCount = 3;
constexpr int kAdditiveBlend = 2;

} // namespace

nG_Puppet::nG_Puppet(const std::string& puppetName)
{
    name = puppetName;
    input = false;
    for (int i = 0; i < kVideoCount; ++i)
    {
        auto video = std::make_unique<zK_Video>();
        video->name = name + kVideos[i].suffix;
        video->SetRes(kVideos[i].res);
        video->visible = false;
        // Only the two effect videos get an offset, posZ 1 and the additive blend; the main videos
        // keep their default placement.
        if (i == kEffect0 || i == kEffect1)
        {
            video->posX = -32;
            video->posY = -100;
            video->posZ = 1;
            video->params.blendMode = kAdditiveBlend;
        }
        // The puppet keeps only a link, since AddChild takes ownership; Video() therefore checks
        // the link rather than trusting it.
        videos_[i] = video.get();
        AddChild(this, std::move(video));
    }
    if (zK_Mediator* mediator = GetMediator())
        mediator->Listen(MSG_PUPPET_STATE, this);
}

nG_Puppet::~nG_Puppet()
{
    if (zK_Mediator* mediator = GetMediator())
        mediator->UnlistenAll(this);
}

zK_Video* nG_Puppet::Video(int index) const
{
    if (index < 0 || index >= kVideoCount)
        return nullptr;
    return static_cast<zK_Video*>(videos_[index].get());
}

void nG_Puppet::PlayFromStart(int index)
{
    zK_Video* video = Video(index);
    if (!video)
        return;
    // Every video was stopped before this, so Play starts it over from its first frame.
    video->Play("");
    video->visible = true;
}

void nG_Puppet::SetPuppetState(int n)
{
    for (int i = 0; i < kVideoCount; ++i)
        if (zK_Video* video = Video(i))
        {
            // Stopping rewinds and decodes a picture; a hidden video at rest need not pay for it.
            if (video->IsPlaying() || video->visible)
                video->Stop();
            video->visible = false;
        }
    // The state is reset before the switch, so kHidden and any unknown state leave no main video,
    // and Update returns at once.
    playing_ = kNone;
    puppetState_ = n;
    switch (n)
    {
    case kAppear:
        playing_ = kShow;
        PlayFromStart(kEffect0);
        break;
    case kDisappear:
        playing_ = kHide;
        PlayFromStart(kEffect1);
        break;
    case kIdle: {
        int idle = 0;
        // Redraws until the pick differs from the last idle, so the same idle never plays twice in
        // a row. For example, after idle 1 only 0 or 2 is accepted. The first pick is free because
        // lastIdle_ starts at -1.
        do
            idle = std::rand() % kIdleCount;
        while (idle == lastIdle_);
        lastIdle_ = idle;
        playing_ = kIdle0 + idle;
        break;
    }
    case kFacepalmState:
        playing_ = kFacepalm;
        break;
    case kCheer:
        playing_ = kCheers;
        break;
    default:
        break;
    }
    // The effect is started first, inside the switch; the main video follows here, both from their
    // first frame.
    if (playing_ != kNone)
        PlayFromStart(playing_);
}

void nG_Puppet::Update(const UpdateTime& time)
{
    zK_Object::Update(time);
    if (playing_ == kNone)
        return;
    const zK_Video* video = Video(playing_);
    // A video that could not be opened would never end; it counts as over so the puppet moves on.
    if (video && video->IsOpen() && video->IsPlaying())
        return;
    // After kDisappear the puppet goes to kHidden, which stops everything and plays nothing. Every
    // other finished video, including each idle, leads to a new idle.
    SetPuppetState(puppetState_ == kDisappear ? kHidden : kIdle);
}

void nG_Puppet::OnMessage(int id, void* data)
{
    // The data points to an int state; a null pointer is ignored.
    if (id == MSG_PUPPET_STATE && data)
        SetPuppetState(*static_cast<const int*>(data));
}
