# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DDEMO=... -DWORK=... -P run_guide.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# Parchment, arrow and screenshot colours the checks below look for.
set(parchment 200 180 140)
set(hall 220 40 40)
set(desk 40 180 60)
set(rose 200 40 160)
set(tower 40 60 220)

# A copy of a data folder with the demo's interface pack and one-colour pictures made for the run.
function(game_folder name)
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    set(assets ${WORK}/${name}/assets)
    copy_interface_pack(${DEMO} ${assets})
    string(REPLACE ";" "," colour "${parchment}")
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(${colour}\) ${assets}/parchment.png)
    run_checked(${CONVERT} -size 60x40 xc:rgb\(90,60,30\) ${assets}/arrow.png)
    file(MAKE_DIRECTORY ${assets}/book/screens)
    foreach(picture hall desk rose tower)
        string(REPLACE ";" "," colour "${${picture}}")
        run_checked(${CONVERT} -size 640x480 xc:rgb\(${colour}\) ${assets}/book/screens/${picture}.png)
    endforeach()
    run_checked(${CONVERT} -size 640x480 xc:rgb\(120,120,120\) ${assets}/book/screens/gate.png)
    run_checked(${CONVERT} -size 640x480 xc:rgb\(20,20,20\) ${assets}/book/screens/well.png)
endfunction()

function(expect_colour png x y colour tolerance)
    list(GET colour 0 r)
    list(GET colour 1 g)
    list(GET colour 2 b)
    expect_pixel(${png} ${x} ${y} ${r} ${g} ${b} ${tolerance})
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "OpenPageAndEnlargeAPicture")
    game_folder(book)
    # 70: the second contents entry leads to the garden (page 2). 140: next, to the tower; 210-330:
    # back three pages to the hall. 400: enlarge the hall picture; 410: a press while it still fades
    # in is ignored; 450: a press closes it. 500: back to the contents.
    file(WRITE ${WORK}/play.events
        "70 mousedown 512 250\n71 mouseup 512 250\n"
        "140 mousedown 960 700\n141 mouseup 960 700\n"
        "210 mousedown 64 700\n211 mouseup 64 700\n270 mousedown 64 700\n271 mouseup 64 700\n"
        "330 mousedown 64 700\n331 mouseup 64 700\n"
        "400 mousedown 868 267\n401 mouseup 868 267\n410 mousedown 100 100\n411 mouseup 100 100\n"
        "450 mousedown 100 100\n451 mouseup 100 100\n"
        "500 mousedown 300 720\n501 mouseup 300 720\n")
    run_zekron(${WORK}/book --frames 580 --events ${WORK}/play.events
        --screenshot 60:${shots}/contents.png --screenshot 130:${shots}/garden.png
        --screenshot 200:${shots}/tower.png --screenshot 390:${shots}/hall.png
        --screenshot 440:${shots}/big.png --screenshot 490:${shots}/closed.png
        --screenshot 560:${shots}/back.png)
    expect_in("${log}" "guide at 2")
    expect_order("${log}" "guide at 2" "guide next -> 3")
    expect_order("${log}" "guide next -> 3" "guide prev -> 2")
    expect_order("${log}" "guide prev -> 2" "guide prev -> 1")
    expect_order("${log}" "guide prev -> 1" "guide prev -> 0")
    expect_order("${log}" "guide prev -> 0" "guide toc -> -1")
    string(FIND "${log}" "strategy guide" complaint)
    if(NOT complaint EQUAL -1)
        message(FATAL_ERROR "the guide file should read cleanly:\n${log}")
    endif()

    # The contents show no pictures; the garden page shows the rose in slot 0, the tower page the
    # tower in slot 1, the hall page the hall in slot 0 and the desk in slot 3.
    expect_colour(${shots}/contents.png 868 267 "${parchment}" 6)
    expect_colour(${shots}/garden.png 868 267 "${rose}" 6)
    expect_colour(${shots}/garden.png 684 267 "${parchment}" 6)
    expect_colour(${shots}/tower.png 684 267 "${tower}" 6)
    expect_colour(${shots}/tower.png 868 267 "${parchment}" 6)
    expect_colour(${shots}/hall.png 868 267 "${hall}" 6)
    expect_colour(${shots}/hall.png 684 407 "${desk}" 6)
    # Enlarged: the hall fills the middle over the page darkened to 40 %; then it is gone again.
    expect_colour(${shots}/big.png 512 384 "${hall}" 6)
    expect_pixel(${shots}/big.png 100 400 80 72 56 6)
    expect_colour(${shots}/closed.png 512 384 "${parchment}" 6)
    expect_colour(${shots}/closed.png 868 267 "${hall}" 6)
    expect_colour(${shots}/back.png 868 267 "${parchment}" 6)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
