// Map screen files: the input is the first screen's "screen.xml"; the map is built, shown for a
// few frames and told about its rooms as the game scripts would.
#include "engine/frame/mediator.h"
#include "fuzz/fuzz_support.h"
#include "game/flow/messages.h"
#include "game/screens/map.h"

#include <memory>
#include <sys/stat.h>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zk_fuzz::Init(argc, argv);
    // WriteInput needs the folders to exist, so they are made once per process; mkdir on an
    // existing folder just fails.
    for (const char* folder : {"assets", "assets/interface", "assets/interface/map", "assets/interface/map/screen_1"})
        mkdir(folder, 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk_fuzz::WriteInput("assets/interface/map/screen_1/screen.xml", data, size);
    zk_fuzz::StartCore();
    {
        zK_Object* map = zk_fuzz::AttachAndRun(std::make_unique<nG_Map>("ng_map"), 2);
        zK_Mediator* mediator = GetMediator();
        // The empty name adds a case with no room. For "hall", the button message names
        // "ng_map_hall".
        for (const char* room : {"a", "hall", ""})
        {
            MapRoomMsg visit{room, "task", true};
            // Each room gets the task, visit and lock messages in that order, then the pointer
            // enter and click on its button.
            mediator->Broadcast(MSG_MAP_ADD_ROOM_TASK, &visit);
            mediator->Broadcast(MSG_MAP_VISIT_ROOM, &visit);
            mediator->Broadcast(MSG_MAP_LOCK_ROOM, &visit);
            NameMsg button{std::string("ng_map_") + room};
            mediator->Broadcast(MSG_MAP_ROOM_ENTER, &button);
            mediator->Broadcast(MSG_MAP_ROOM_CLICK, &button);
        }
        // The screen name ends in "screen_1", like the folder the input was written to.
        NameMsg screen{"ng_map_screen_1"};
        mediator->Broadcast(MSG_MAP_SHOW_SCREEN, &screen);
        // Refresh carries no payload, so it is broadcast with nullptr.
        mediator->Broadcast(MSG_MAP_REFRESH, nullptr);
        (void)map;
        // Two more frames draw the map after the messages changed it.
        zk_fuzz::RunScene(2);
    }
    zk_fuzz::EndCore();
    return 0;
}
