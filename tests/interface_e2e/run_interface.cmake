# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DDEMO=... -DWORK=... -P run_interface.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# A copy of a data folder with the demo's interface pack and one-colour pictures made for the run.
function(game_folder name)
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    set(assets ${WORK}/${name}/assets)
    copy_interface_pack(${DEMO} ${assets})
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(60,50,40\) ${assets}/attic.png)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(40,50,60\) ${assets}/study.png)
    foreach(colour red green blue yellow white)
        run_checked(${CONVERT} -size 40x40 xc:${colour} ${assets}/${colour}.png)
    endforeach()
    run_checked(${CONVERT} -size 120x80 xc:rgb\(120,70,30\) ${assets}/chest.png)
    run_checked(${CONVERT} -size 60x100 xc:rgb\(90,60,90\) ${assets}/door.png)
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "PickUpScrollUseAndFindEverything")
    game_folder(pickup)
    # 20-60: pick up five things (six more were handed over at the start): eleven items, nine shown.
    # 90-200: over the strip, drag the key from its slot onto the chest. 230-270: scroll left.
    # 320: to the study, where the task panel rises; 400-460: find the four objects of its three lines.
    file(WRITE ${WORK}/play.events
        "20 mousedown 100 200\n21 mouseup 100 200\n30 mousedown 200 200\n31 mouseup 200 200\n"
        "40 mousedown 300 200\n41 mouseup 300 200\n50 mousedown 400 200\n51 mouseup 400 200\n"
        "60 mousedown 500 200\n61 mouseup 500 200\n"
        "90 move 808 731\n150 mousedown 808 731\n151 mouseup 808 731\n170 move 800 500\n180 move 800 300\n"
        "200 mousedown 800 300\n201 mouseup 800 300\n"
        "230 move 160 735\n270 mousedown 160 735\n271 mouseup 160 735\n272 move 600 400\n"
        "320 mousedown 950 100\n321 mouseup 950 100\n"
        "400 mousedown 150 150\n401 mouseup 150 150\n420 mousedown 350 250\n421 mouseup 350 250\n"
        "440 mousedown 550 150\n441 mouseup 550 150\n460 mousedown 750 250\n461 mouseup 750 250\n")
    run_zekron(${WORK}/pickup --frames 600 --events ${WORK}/play.events
        --screenshot 140:${shots}/strip.png --screenshot 260:${shots}/arrow.png --screenshot 290:${shots}/scrolled.png --screenshot 390:${shots}/tasks.png --screenshot 590:${shots}/done.png)
    foreach(thing p1 p2 p3 p4 key)
        expect_in("${log}" "picked ${thing}")
    endforeach()
    expect_in("${log}" "the key opens the chest")
    # After the left arrow the first item is back in the window and the last one, p4, has left it.
    expect_in("${log}" "window: s1 alpha 1.00, p4 alpha 0.00")
    expect_order("${log}" "found cup" "found bell")
    if(NOT log MATCHES "tasks: visible (true|1), inventory input (false|0)")
        message(FATAL_ERROR "the task panel should be up in the study:\n${log}")
    endif()
    if(NOT log MATCHES "tasks: visible (false|0), inventory input (true|1)")
        message(FATAL_ERROR "the task panel should have sunk after the last line:\n${log}")
    endif()
    # The strip, raised under the pointer, shows p1 (red) in the middle slot.
    expect_pixel(${shots}/strip.png 512 731 255 0 0 40)
    # The found objects are gone from the study.
    expect_pixel(${shots}/done.png 150 150 40 50 60 6)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
