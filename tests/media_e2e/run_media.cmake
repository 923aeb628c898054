# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DSOURCE=... -DWORK=... -P run_media.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/user)
file(COPY ${SOURCE}/data DESTINATION ${WORK})
set(DATA ${WORK}/data)

find_program(CONVERT convert REQUIRED)
find_program(FFMPEG ffmpeg REQUIRED)

function(checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed: ${err}")
    endif()
endfunction()

# Two 16 x 16 atlas cells (red, green), a white square, and a fifth of a second of tone.
checked(${CONVERT} -size 16x16 xc:red xc:lime +append ${DATA}/assets/anims/blink_page.png)
checked(${CONVERT} -size 16x16 xc:white ${DATA}/assets/flash/square.png)
file(MAKE_DIRECTORY ${DATA}/assets/sounds)
checked(${FFMPEG} -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.2 -ac 1 -c:a libvorbis
        ${DATA}/assets/sounds/beep.ogg)

function(run_zekron)
    execute_process(COMMAND ${ZEKRON} --data ${DATA} --headless --fixed-step --user-dir ${WORK}/user
                            --log ${WORK}/log.txt ${ARGN}
        WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
    message(STATUS "zekron ${ARGN} -> ${code}\n${out}${err}")
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "expected exit 0, got ${code}")
    endif()
    file(READ ${WORK}/log.txt log)
    set(log "${log}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
    string(FIND "${text}" "${what}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "expected to find '${what}' in:\n${text}")
    endif()
endfunction()

# The colour of one pixel as "r,g,b".
function(expect_pixel png x y expected)
    execute_process(COMMAND ${CONVERT} ${png} -crop 1x1+${x}+${y} -depth 8 txt:- OUTPUT_VARIABLE text
                    RESULT_VARIABLE code)
    string(REGEX MATCH "\\(([0-9]+),([0-9]+),([0-9]+)" found "${text}")
    set(r ${CMAKE_MATCH_1})
    set(g ${CMAKE_MATCH_2})
    set(b ${CMAKE_MATCH_3})
    string(REPLACE "," ";" want "${expected}")
    list(GET want 0 wr)
    list(GET want 1 wg)
    list(GET want 2 wb)
    foreach(channel r g b)
        math(EXPR diff "${${channel}} - ${w${channel}}")
        if(diff GREATER 3 OR diff LESS -3)
            message(FATAL_ERROR "${png} at ${x},${y} is ${r},${g},${b}; expected ${expected}")
        endif()
    endforeach()
endfunction()

if(CASE STREQUAL "AnimationsAdvanceBetweenScreenshotsAndASoundEndReachesTheLog")
    run_zekron(--frames 60 --screenshot 3:early.png --screenshot 10:late.png)
    # The sprite shows its red frame first, its green one a tenth of a second later; the flash
    # animation's square moves 40 pixels to the right in that time.
    expect_pixel(${WORK}/early.png 105 105 "255,0,0")
    expect_pixel(${WORK}/late.png 105 105 "0,255,0")
    expect_pixel(${WORK}/early.png 205 105 "255,255,255")
    expect_pixel(${WORK}/early.png 245 105 "0,0,0")
    expect_pixel(${WORK}/late.png 205 105 "0,0,0")
    expect_pixel(${WORK}/late.png 245 105 "255,255,255")
    expect_in("${log}" "beep ended, reported by zK_Sound")
    expect_in("${log}" "Error:: sound could not find \"assets/sounds/absent\" file!")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
