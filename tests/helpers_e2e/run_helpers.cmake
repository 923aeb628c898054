# cmake -DZEKRON=... -DDATA=... -DDEMO=... -DWORK=... -P run_helpers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

file(COPY ${DATA}/study DESTINATION ${WORK})
set(assets ${WORK}/study/assets)
copy_interface_pack(${DEMO} ${assets})
run_checked(${CONVERT} -size 1024x768 xc:rgb\(40,50,60\) ${assets}/study.png)
foreach(colour red yellow blue white)
    run_checked(${CONVERT} -size 40x40 xc:${colour} ${assets}/${colour}.png)
endforeach()

# 60: the hint. 120-180: the four objects; the reward dialog shows the medal; 270: its OK button.
# 5.5 s: a minigame with a charged skip, pressed at 420. 7.5 s and 9.5 s: dialogs, each closed by a press.
set(shots ${WORK}/shots)
file(WRITE ${WORK}/play.events
    "60 mousedown 73 690\n61 mouseup 73 690\n"
    "120 mousedown 150 150\n121 mouseup 150 150\n140 mousedown 350 250\n141 mouseup 350 250\n"
    "160 mousedown 550 150\n161 mouseup 550 150\n180 mousedown 750 250\n181 mouseup 750 250\n"
    "270 mousedown 512 518\n271 mouseup 512 518\n"
    "420 mousedown 73 690\n421 mouseup 73 690\n"
    "510 mousedown 512 300\n511 mouseup 512 300\n"
    "630 mousedown 512 300\n631 mouseup 512 300\n")
run_zekron(${WORK}/study --frames 700 --events ${WORK}/play.events
    --screenshot 80:${shots}/hint.png --screenshot 250:${shots}/reward.png
    --screenshot 400:${shots}/skip.png --screenshot 500:${shots}/character.png --screenshot 620:${shots}/story.png)

# The hint marks a remaining object and starts recharging: full right after the press, then falling.
expect_in("${log}" "hint timer before: 0.000")
string(REGEX MATCH "hint timer after: ([0-9.]+)" _ "${log}")
set(after ${CMAKE_MATCH_1})
string(REGEX MATCH "hint timer later: ([0-9.]+)" _ "${log}")
set(later ${CMAKE_MATCH_1})
if(NOT after OR NOT later OR after LESS_EQUAL later OR after GREATER 1 OR later LESS_EQUAL 0)
    message(FATAL_ERROR "the hint should recharge after its use (after ${after}, later ${later}):\n${log}")
endif()
string(FIND "${log}" "hint: nothing to mark" nothing)
if(NOT nothing EQUAL -1)
    message(FATAL_ERROR "the hint found nothing to mark:\n${log}")
endif()
expect_order("${log}" "found cup" "found bell")
expect_order("${log}" "found bell" "reward dialog closed")
expect_order("${log}" "minigame shown" "minigame skipped")
expect_order("${log}" "minigame skipped" "character dialog closed by a click")
expect_order("${log}" "character dialog closed by a click" "story dialog closed by a click")
