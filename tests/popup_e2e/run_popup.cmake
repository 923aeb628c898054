# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DDEMO=... -DWORK=... -P run_popup.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# A copy of a data folder with the demo's interface pack and one-colour pictures made for the run.
function(game_folder name)
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    set(assets ${WORK}/${name}/assets)
    copy_interface_pack(${DEMO} ${assets})
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(200,190,170\) ${assets}/hall.png)
    run_checked(${CONVERT} -size 80x80 xc:rgb\(200,40,40\) ${assets}/vase.png)
    run_checked(${CONVERT} -size 100x80 xc:rgb\(120,70,30\) ${assets}/chest.png)
    run_checked(${CONVERT} -size 60x100 xc:rgb\(90,60,90\) ${assets}/door.png)
    run_checked(${CONVERT} -size 400x300 xc:rgb\(40,60,160\) ${assets}/panel.png)
    run_checked(${CONVERT} -size 60x40 xc:rgb\(30,200,30\) ${assets}/plate.png)
    run_checked(${CONVERT} -size 400x300 xc:rgb\(40,120,60\) ${assets}/closeup.png)
endfunction()

function(count_of text what out)
    string(REGEX MATCHALL "${what}" found "${text}")
    list(LENGTH found n)
    set(${out} ${n} PARENT_SCOPE)
endfunction()

# Fails when every channel of the pixel is within `tolerance` levels of (r, g, b).
function(expect_not_pixel png x y r g b tolerance)
    read_pixel(${png} ${x} ${y} value)
    set(far FALSE)
    list(GET value 0 vr)
    list(GET value 1 vg)
    list(GET value 2 vb)
    foreach(c r g b)
        math(EXPR d "${v${c}} - ${${c}}")
        if(d GREATER tolerance OR d LESS -${tolerance})
            set(far TRUE)
        endif()
    endforeach()
    if(NOT far)
        message(FATAL_ERROR "${png} at ${x},${y} is (${value}); expected something other than (${r};${g};${b})")
    endif()
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "PopupModalWindowAndSubroomFrame")
    game_folder(rooms)
    # 30: onto the vase, whose remark grows out of the pointer; 100: off it again.
    # 110: the chest lifts the panel in a blocking window; 130: a press on the vase beside the panel is
    # kept from it; 170: the panel's plate closes it; 190: the vase takes the press again.
    # 210-220: the door opens the close-up; 270: onto the frame's knob; 310: the knob closes it.
    file(WRITE ${WORK}/play.events
        "30 move 300 400\n100 move 800 400\n110 mousedown 800 400\n111 mouseup 800 400\n"
        "130 mousedown 300 400\n131 mouseup 300 400\n170 mousedown 662 264\n171 mouseup 662 264\n"
        "190 mousedown 300 400\n191 mouseup 300 400\n"
        "210 move 100 150\n220 mousedown 100 150\n221 mouseup 100 150\n270 move 716 233\n"
        "310 mousedown 716 233\n311 mouseup 716 233\n")
    run_zekron(${WORK}/rooms --frames 420 --events ${WORK}/play.events
        --screenshot 85:${shots}/popup.png --screenshot 150:${shots}/modal.png --screenshot 290:${shots}/frame.png)

    # The popup grew above the pointer and is fully there; its card is the pack's dark fill.
    if(NOT log MATCHES "popup: x ([0-9]+) y ([0-9]+) alp 1.00")
        message(FATAL_ERROR "the popup should be grown:\n${log}")
    endif()
    set(px ${CMAKE_MATCH_1})
    set(py ${CMAKE_MATCH_2})
    if(NOT px EQUAL 300 OR NOT py LESS 350 OR py LESS 300)
        message(FATAL_ERROR "the popup should sit 50 pixels and half its height above the pointer: ${px}, ${py}")
    endif()
    math(EXPR inside "${px} - 35")
    expect_pixel(${shots}/popup.png ${inside} ${py} 33 22 13 16)
    expect_pixel(${shots}/popup.png 275 430 200 40 40 4)

    # The window ran its trigger with its own name, took the press beside the panel, and let go of
    # the scene once its panel had been closed.
    expect_in("${log}" "panel opened by ng_modalwindow")
    expect_order("${log}" "panel opened" "modal click")
    expect_order("${log}" "modal click" "panel closed")
    expect_order("${log}" "panel closed" "vase pressed")
    count_of("${log}" "vase pressed" pressed)
    if(NOT pressed EQUAL 1)
        message(FATAL_ERROR "the vase should take only the press after the panel closed (${pressed}):\n${log}")
    endif()
    expect_pixel(${shots}/modal.png 512 384 40 60 160 4)
    expect_pixel(${shots}/modal.png 662 264 30 200 30 4)

    # The frame came with the close-up, its knob lit under the pointer, and went with it.
    expect_in("${log}" "frame: visible true, input true, knob lit true, room closeup")
    if(NOT log MATCHES "frame: visible false, input false, knob lit [a-z]+, room hall")
        message(FATAL_ERROR "the frame should have gone with the close-up:\n${log}")
    endif()
    expect_pixel(${shots}/frame.png 512 384 40 120 60 4)
    # The top edge's moulding covers the blurred hall just above the close-up.
    expect_not_pixel(${shots}/frame.png 512 224 200 190 170 40)
    expect_not_pixel(${shots}/frame.png 300 384 200 190 170 40)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
