// The message bus by integer id, and the one error path of the engine.
#pragma once

#include <map>
#include <vector>

// Engine-level message ids; the game layer's ids continue from these.
enum Msg : int
{
    MSG_SUBTITLE = 0,  // data: zK_SubtitleMsg* (engine/media/subtitle_track.h), a cue shown or hidden
    MSG_FULLSCREEN_TOGGLED = 1,  // data: bool*, whether the toggle succeeded
    MSG_ERROR = 2,  // data: const char*, the formatted text
};

class zK_Listener
{
public:
    virtual ~zK_Listener();
    virtual void OnMessage(int id, void* data) = 0;
};

class zK_Mediator
{
public:
    zK_Mediator();
    virtual ~zK_Mediator();

    void Listen(int id, zK_Listener* listener);
    void Unlisten(int id, zK_Listener* listener);
    void UnlistenAll(zK_Listener* listener);
    // Calls every listener of the id in list order. A listener added to the same id during the
    // broadcast is also called; one removed before its turn is not.
    void Broadcast(int id, void* data);

private:
    std::map<int, std::vector<zK_Listener*>> lists_;
};

// The process-wide mediator (null before it is created and after it is destroyed).
zK_Mediator* GetMediator();

// Formats into a 512-character buffer, broadcasts it as MSG_ERROR and writes it to the debug log.
// The format takes up to two string arguments.
void ReportError(const char* format, const char* a = nullptr, const char* b = nullptr);
// A function ReportError calls first for every report (null for none): the script sandbox charges
// reports made during a script call to that call's work budget.
void SetReportObserver(void (*observer)());
// Writes a line to the debug log only: a trace for content authors, not an error.
void WriteDebugLog(const char* text);
