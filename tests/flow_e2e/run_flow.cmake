# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DPACK=... -DWORK=... -P run_flow.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# A copy of a data folder with the interface pack and one-colour pictures made for the run.
function(game_folder name)
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    file(COPY ${PACK} DESTINATION ${WORK}/${name}/assets)
    set(assets ${WORK}/${name}/assets)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(200,30,30\) ${assets}/red.png)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(30,30,200\) ${assets}/blue.png)
    run_checked(${CONVERT} -size 400x300 xc:rgb\(30,200,30\) ${assets}/box.png)
    run_checked(${CONVERT} -size 20x20 xc:white ${assets}/dot.png)
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "RoomsSubRoomPauseAndSavedGame")
    game_folder(rooms)
    # Frame 60: blue starts fading in over red. Frame 150: the box grows for 0.6 s. Frame 230: a
    # click outside the box closes it. Frames 300 to 360: the window loses focus, then regains it.
    file(WRITE ${WORK}/play.events "230 mousedown 60 400\n231 mouseup 60 400\n300 activate 0\n360 activate 1\n")
    set(run_args --frames 460 --desktop 1920x1080 --events ${WORK}/play.events)
    foreach(frame 0 30 78 120 200 280 340 450)
        list(APPEND run_args --screenshot ${frame}:${shots}/f${frame}.png)
    endforeach()
    run_zekron(${WORK}/rooms ${run_args})
    # The black cover hides the first frames, then the red room shows.
    expect_pixel(${shots}/f0.png 512 100 0 0 0 4)
    expect_pixel(${shots}/f30.png 512 100 200 30 30 4)
    # Halfway through the cross-fade both rooms mix; then blue alone.
    read_pixel(${shots}/f78.png 512 100 mid)
    list(GET mid 0 mid_red)
    list(GET mid 2 mid_blue)
    if(mid_red LESS 60 OR mid_red GREATER 170 OR mid_blue LESS 60 OR mid_blue GREATER 170)
        message(FATAL_ERROR "frame 78 should mix red and blue, got ${mid}")
    endif()
    expect_pixel(${shots}/f120.png 512 100 30 30 200 4)
    # The open sub-room over the blurred room: green box in the middle, blurred blue around it.
    expect_pixel(${shots}/f200.png 512 300 30 200 30 6)
    expect_pixel(${shots}/f200.png 100 600 30 30 200 12)
    # Closed again by the click outside it.
    expect_pixel(${shots}/f280.png 512 300 30 30 200 4)
    # Paused: the dark layer at 0.6 over the room.
    expect_pixel(${shots}/f340.png 100 600 12 12 80 6)
    expect_pixel(${shots}/f450.png 100 600 30 30 200 4)
    expect_in("${log}" "profile loaded: 0")
    expect_in("${log}" "run 1 score 1234567 name Zoë first red third true")
    expect_order("${log}" "preopen red" "opened red, current red")
    expect_order("${log}" "preopen blue" "closed red")
    expect_order("${log}" "closed red" "opened blue, current blue")
    expect_order("${log}" "opened blue" "opened box, current box")
    expect_order("${log}" "opened box, current box" "closed box")
    expect_not_in("${log}" "item clicked")
    if(NOT EXISTS ${WORK}/user/p_Tester.xml OR NOT EXISTS ${WORK}/user/profile_list.xml)
        message(FATAL_ERROR "the profile was not saved")
    endif()
    file(READ ${WORK}/user/p_Tester.xml saved)
    expect_in("${saved}" "<n_score v=\"1234567\" />")
    # A second run loads the saved game back.
    run_zekron(${WORK}/rooms --frames 20)
    expect_in("${log}" "profile loaded: 1")
    expect_in("${log}" "run 2 score 1234567 name Zoë first red third true")

elseif(CASE STREQUAL "LevelSwitchFromTriggerStartsClean")
    game_folder(switch)
    run_zekron(${WORK}/switch --frames 400)
    expect_in("${log}" "a: switch requested, still in a: true")
    # The old level's objects, timers and script table are gone before the new module loads.
    expect_in("${log}" "b: loading; a_thing nil, a_timer")
    expect_in("${log}" "ng_global.kept nil")
    expect_order("${log}" "a: switch requested" "b: loading")
    expect_in("${log}" "b: started by ng_level")
    expect_not_in("${log}" "b: a_start of b")
    expect_not_in("${log}" "a: late timer fired")

elseif(CASE STREQUAL "WideDesktopCentresTheContent")
    game_folder(rooms)
    # Wide fullscreen on 1920 x 1080: the 1366 x 768 logical screen scaled by 1.40625 and centred.
    file(WRITE ${WORK}/user/settings.xml "<settings fullscreen=\"1\" widescreen=\"1\" />")
    run_zekron(${WORK}/rooms --frames 40 --desktop 1920x1080 --screenshot 30:${shots}/wide.png)
    # The 1024-wide room covers x 240 ... 1680; the bars beside it stay black.
    expect_pixel(${shots}/wide.png 260 540 200 30 30 4)
    expect_pixel(${shots}/wide.png 1660 540 200 30 30 4)
    expect_pixel(${shots}/wide.png 220 540 0 0 0 4)
    expect_pixel(${shots}/wide.png 1700 540 0 0 0 4)

elseif(CASE STREQUAL "DemoGamePlaysThrough")
    file(COPY ${DATA}/../../../games/demo DESTINATION ${WORK})
    # Straight into the game level, past the menu: the level makes its own player when none exists.
    file(READ ${WORK}/demo/assets/config.xml config)
    string(REGEX REPLACE "<start_point [^>]*>" "<start_point module=\"assets/modules/start\" trigger=\"demo_start\"/>"
        config "${config}")
    file(WRITE ${WORK}/demo/assets/config.xml "${config}")
    # Hear Hobb out, open the writing desk, take the brass key, close the desk by a click beside it.
    file(WRITE ${WORK}/demo.events
        "130 mousedown 600 620\n131 mouseup 600 620\n170 mousedown 600 620\n171 mouseup 600 620\n"
        "220 mousedown 530 400\n221 mouseup 530 400\n290 mousedown 662 420\n291 mouseup 662 420\n"
        "330 mousedown 900 150\n331 mouseup 900 150\n")
    run_zekron(${WORK}/demo --frames 400 --events ${WORK}/demo.events --screenshot 280:${shots}/desk.png)
    expect_in("${log}" "demo: new game for Player")
    expect_order("${log}" "demo: now in hall" "demo: greeted by Hobb")
    expect_order("${log}" "demo: greeted by Hobb" "demo: opened the desk close-up")
    expect_order("${log}" "demo: opened the desk close-up" "demo: took the desk_key")
    expect_order("${log}" "demo: took the desk_key" "demo: closed the desk close-up")
    run_zekron(${WORK}/demo --frames 10)
    expect_in("${log}" "demo: resumed in hall holding 1 items, 0 hidden objects found")

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
