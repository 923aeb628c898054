# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DDEMO=... -DWORK=... -P run_map.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# The interface pack without its sample map, then the data folder's own map and files over it, and
# one-colour pictures made for the run: rooms, map backgrounds, location pictures and highlights.
function(game_folder name)
    set(assets ${WORK}/${name}/assets)
    file(MAKE_DIRECTORY ${assets})
    copy_interface_pack(${DEMO} ${assets})
    file(GLOB sample_screens ${assets}/interface/map/screen_*)
    file(REMOVE_RECURSE ${sample_screens})
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(60,50,40\) ${assets}/attic.png)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(40,50,60\) ${assets}/study.png)
    set(map ${assets}/interface/map)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(30,90,40\) ${map}/screen_1/back.png)
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(90,90,30\) ${map}/screen_2/back.png)
    foreach(room screen_1/attic screen_1/study screen_1/cellar screen_2/garden)
        run_checked(${CONVERT} -size 160x100 xc:rgb\(200,40,160\) ${map}/${room}.png)
        run_checked(${CONVERT} -size 120x90 xc:rgba\(255,255,200,0.5\) ${map}/${room}_over.png)
    endforeach()
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "HoverACardTravelAndALockedRoom")
    game_folder(travel)
    # 40: open the map from the map button. 80: rest on the study until its card has grown (130).
    # 150: travel to the study. 220: open the map again; 260: press the locked cellar.
    file(WRITE ${WORK}/play.events
        "30 move 954 668\n40 mousedown 954 668\n41 mouseup 954 668\n"
        "80 move 600 300\n150 mousedown 600 300\n151 mouseup 600 300\n"
        "220 mousedown 954 668\n221 mouseup 954 668\n250 move 450 520\n260 mousedown 450 520\n261 mouseup 450 520\n")
    run_zekron(${WORK}/travel --frames 330 --events ${WORK}/play.events
        --screenshot 70:${shots}/open.png --screenshot 130:${shots}/card.png --screenshot 210:${shots}/study.png
        --screenshot 300:${shots}/locked.png)
    # The card is up while the pointer rests on the study, and gone once the player has travelled.
    expect_in("${log}" "report_card: map input true, card visible true alpha 1.00, room attic")
    expect_in("${log}" "teleport study")
    expect_in("${log}" "arrived study")
    # The locked cellar neither travels nor closes the map.
    expect_in("${log}" "report_locked: map input true, card visible true alpha 1.00, room study")
    string(REGEX MATCHALL "teleport " teleports "${log}")
    list(LENGTH teleports count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one travel, got ${count}:\n${log}")
    endif()
    # The open map shows screen 1; the card's picture stands above the study; then the study itself.
    expect_pixel(${shots}/open.png 100 100 30 90 40 6)
    expect_pixel(${shots}/card.png 600 125 200 40 160 12)
    expect_pixel(${shots}/study.png 300 200 40 50 60 6)
    expect_pixel(${shots}/locked.png 100 100 30 90 40 6)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
