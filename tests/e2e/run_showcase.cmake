# Runs one end-to-end case on games/showcase:
#   cmake -DZEKRON=... -DGAME=... -DCASE=... -DWORK=... [-DGENERATOR=... -DZKFNT=... -DZALPHA=...] -P run_showcase.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/user)
find_program(CONVERT convert REQUIRED)
find_program(COMPARE compare REQUIRED)

# Headless unless WINDOWED is set: then a window of SDL's offscreen driver, presented each frame.
function(run_showcase events)
    file(WRITE ${WORK}/play.events "${events}")
    set(mode --headless)
    if(WINDOWED)
        set(mode "")
    endif()
    execute_process(COMMAND ${ZEKRON} --data ${GAME} ${mode} --fixed-step --user-dir ${WORK}/user
                            --log ${WORK}/log.txt --events ${WORK}/play.events ${ARGN}
        WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
    message(STATUS "zekron ${ARGN} -> ${code}\n${out}${err}")
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "expected exit 0, got ${code}")
    endif()
    file(READ ${WORK}/log.txt log)
    set(log "${log}" PARENT_SCOPE)
endfunction()

# Fails unless the lines appear in the text in this order.
function(expect_in_order text)
    set(rest "${text}")
    foreach(line IN LISTS ARGN)
        string(FIND "${rest}" "${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "expected '${line}' (in this order: ${ARGN}) in:\n${text}")
        endif()
        string(LENGTH "${line}" length)
        math(EXPR after "${at} + ${length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
    endforeach()
endfunction()

# The colour of one pixel must be "r,g,b" within a few levels per channel.
function(expect_pixel png x y expected)
    execute_process(COMMAND ${CONVERT} ${WORK}/${png} -crop 1x1+${x}+${y} -depth 8 txt:- OUTPUT_VARIABLE text)
    string(REGEX MATCH "\\(([0-9]+),([0-9]+),([0-9]+)" found "${text}")
    set(got ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    string(REPLACE "," ";" want "${expected}")
    foreach(i 0 1 2)
        list(GET got ${i} g)
        list(GET want ${i} w)
        math(EXPR diff "${g} - ${w}")
        if(diff GREATER 4 OR diff LESS -4)
            message(FATAL_ERROR "${png} at ${x},${y} is ${got}; expected ${expected}")
        endif()
    endforeach()
endfunction()

# Mean grey level (0 ... 1) of a W x H region at X, Y.
function(region_mean png x y w h out)
    execute_process(COMMAND ${CONVERT} ${WORK}/${png} -crop ${w}x${h}+${x}+${y} +repage -colorspace Gray
                            -format "%[fx:mean]" info:
        OUTPUT_VARIABLE mean)
    set(${out} ${mean} PARENT_SCOPE)
endfunction()

# Number of pixels of a W x H region that differ by more than 10% between two screenshots.
function(region_changes a b x y w h out)
    foreach(png ${a} ${b})
        execute_process(COMMAND ${CONVERT} ${WORK}/${png} -crop ${w}x${h}+${x}+${y} +repage ${WORK}/crop_${png})
    endforeach()
    execute_process(COMMAND ${COMPARE} -metric AE -fuzz 10% ${WORK}/crop_${a} ${WORK}/crop_${b} null:
        ERROR_VARIABLE count)
    string(STRIP "${count}" count)
    set(${out} ${count} PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "PlayerFindsAnObjectOpensTheChestAndSurvivesAFocusLoss")
    # Frame 31: press on the apple. 50: press on the locked chest. 71-92: drag the key onto the
    # chest. 120/150: the window loses and regains focus. 170: press on the (now open) chest.
    run_showcase([=[
30 move 660 490
31 mousedown 660 490
32 mouseup 660 490
50 mousedown 880 660
51 mouseup 880 660
70 move 560 690
71 mousedown 560 690
75 move 620 680
80 move 700 670
85 move 800 665
90 move 870 660
92 mouseup 870 660
120 activate 0
150 activate 1
170 mousedown 880 660
171 mouseup 880 660
200 quit
]=] --frames 400 --desktop 1920x1080 --screenshot 20:before.png --screenshot 110:after.png
        --screenshot 201:too_late.png)
    expect_in_order("${log}"
        "showcase: started, engine 0.3"
        "showcase: found apple (1 of 12)"
        "showcase: the chest is locked"
        "showcase: key dropped on the chest, the chest opens"
        "showcase: second 2"
        "showcase: the chest is open"
        "showcase: closing with 1 of 12 found")
    # The half second out of focus pauses the game's timers: the third second comes too late.
    string(FIND "${log}" "showcase: second 3" third)
    if(NOT third EQUAL -1)
        message(FATAL_ERROR "the timers ran on while the game was paused:\n${log}")
    endif()
    # The video's subtitles reach the log through the video's own trace.
    expect_in_order("${log}" "The mirror remembers the room." "Find what was lost before the rain stops.")
    if(log MATCHES "Error|Warning")
        message(FATAL_ERROR "the showcase reported a problem:\n${log}")
    endif()
    if(EXISTS ${WORK}/too_late.png)
        message(FATAL_ERROR "frames were drawn after the quit request")
    endif()

    # The wall is untouched; the apple is there, then gone; the chest shows its lock, then its gold.
    expect_pixel(before.png 512 40 "72,58,91")
    expect_pixel(after.png 512 40 "72,58,91")
    expect_pixel(before.png 660 495 "200,40,30")
    expect_pixel(after.png 660 495 "52,42,69")
    expect_pixel(before.png 880 650 "200,160,64")
    expect_pixel(after.png 880 650 "240,200,80")
    # The video's alpha hides its corner and shows its middle over the mirror's dark niche.
    expect_pixel(before.png 425 128 "29,22,38")
    region_mean(before.png 445 140 110 90 mirror)
    if(NOT mirror GREATER 0.25)
        message(FATAL_ERROR "the mirror shows no video (mean ${mirror})")
    endif()
    # The counter line of the panel was rendered again with the new count.
    region_changes(before.png after.png 30 668 300 16 changed)
    if(NOT changed GREATER 20)
        message(FATAL_ERROR "the found counter did not change (${changed} pixels)")
    endif()

    # The settings were written at exit: the configuration's defaults, a window on a large desktop.
    file(READ ${WORK}/user/settings.xml settings)
    foreach(expected "fullscreen=\"0\"" "widescreen=\"0\"" "env_volume=\"0.8\"" "sfx_volume=\"1\"")
        string(FIND "${settings}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "settings.xml lacks ${expected}:\n${settings}")
        endif()
    endforeach()

elseif(CASE STREQUAL "KeyDroppedBesideTheChestStaysLocked")
    run_showcase([=[
10 move 560 690
11 mousedown 560 690
20 move 700 740
22 mouseup 700 740
40 mousedown 880 660
41 mouseup 880 660
60 quit
]=] --frames 100 --screenshot 50:shot.png)
    expect_in_order("${log}" "showcase: key dropped beside the chest" "showcase: the chest is locked")
    # The key went back to its place on the rug, the chest is still closed.
    expect_pixel(shot.png 880 650 "200,160,64")
    region_mean(shot.png 530 684 20 12 key)
    if(NOT key GREATER 0.4)
        message(FATAL_ERROR "the key is not back on the rug (mean ${key})")
    endif()

elseif(CASE STREQUAL "AWindowShowsWhatHeadlessDraws")
    # A window of the screen's size is drawn into directly (its rows run bottom up in GL); the
    # picture must be the one a headless run draws off-screen, the key dragged over the panel's
    # clipped strip included. Flipped rows only move the odd pixel of a one-pixel rain streak
    # whose edge falls exactly on a pixel centre (under a hundred); a picture upside down, or a clip
    # in the wrong place, changes tens of thousands.
    set(events "30 move 660 490\n71 mousedown 560 690\n75 move 620 680\n80 move 700 670\n")
    run_showcase("${events}" --frames 90 --screenshot 85:headless.png)
    set(WINDOWED ON)
    run_showcase("${events}" --frames 90 --screenshot 85:window.png)
    execute_process(COMMAND ${COMPARE} -metric AE -fuzz 10% ${WORK}/headless.png ${WORK}/window.png null:
        ERROR_VARIABLE differing)
    string(STRIP "${differing}" differing)
    if(NOT differing MATCHES "^[0-9]+$" OR differing GREATER 400)
        # Where they differ tells which part of the scene went its own way.
        execute_process(COMMAND ${COMPARE} -fuzz 10% -compose src -highlight-color white
                                -lowlight-color black ${WORK}/headless.png ${WORK}/window.png ${WORK}/differ.png)
        execute_process(COMMAND ${CONVERT} ${WORK}/differ.png -alpha off -format "%@" info:
            OUTPUT_VARIABLE where ERROR_QUIET)
        message(FATAL_ERROR "the window differs from the headless picture in ${differing} pixels, "
                            "all within ${where} (pictures kept in ${WORK})")
    endif()

elseif(CASE STREQUAL "GeneratorReproducesTheCommittedAssets")
    # Every generated file is made again; text files must match byte for byte. Encoded media can
    # differ with encoder versions, so for them the same set of files is required.
    execute_process(COMMAND ${GENERATOR} --out ${WORK}/assets --zkfnt ${ZKFNT} --zalpha ${ZALPHA}
        RESULT_VARIABLE code ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the generator failed: ${err}")
    endif()
    file(GLOB_RECURSE made RELATIVE ${WORK}/assets ${WORK}/assets/*)
    foreach(path IN LISTS made)
        if(NOT EXISTS ${GAME}/assets/${path})
            message(FATAL_ERROR "${path} is generated but not committed")
        endif()
        if(path MATCHES "\\.(xml|srt)$")
            file(READ ${WORK}/assets/${path} fresh)
            file(READ ${GAME}/assets/${path} committed)
            if(NOT fresh STREQUAL committed)
                message(FATAL_ERROR "${path} differs from what the generator writes")
            endif()
        endif()
    endforeach()

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
