# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DDEMO=... -DWORK=... -P run_video_frame.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(shots)

# A copy of a data folder with the demo's interface pack and a plain green hall.
function(game_folder name)
    file(COPY ${DATA}/${name} DESTINATION ${WORK})
    set(assets ${WORK}/${name}/assets)
    foreach(shared interface fonts cursors levels)
        if(EXISTS ${DEMO}/${shared})
            file(COPY ${DEMO}/${shared} DESTINATION ${assets})
        endif()
    endforeach()
    run_checked(${CONVERT} -size 1024x768 xc:rgb\(40,140,60\) ${assets}/hall.png)
endfunction()

# Sets `out` to the brightest red level (0 to 255) inside the rectangle of the screenshot: the white
# text is the only red there is on these green and black screens.
function(max_red png x y w h out)
    execute_process(COMMAND ${CONVERT} ${png} -crop ${w}x${h}+${x}+${y} +repage -channel R -separate
                            -format "%[fx:round(255*maxima)]" info:
        OUTPUT_VARIABLE value RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "cannot measure ${png}")
    endif()
    string(STRIP "${value}" value)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(expect_no_errors)
    if(log MATCHES "Error:")
        message(FATAL_ERROR "unexpected error in the log:\n${log}")
    endif()
endfunction()

set(shots ${WORK}/shots)
if(CASE STREQUAL "LetterboxedCutSceneWithSubtitleSkippedByClick")
    game_folder(cutscene)
    set(videos ${WORK}/cutscene/assets/videos)
    file(MAKE_DIRECTORY ${videos})
    # 4 s of a flat blue at 25 fps, and one cue from 0.5 s to 3.5 s written out in the file itself.
    run_checked(ffmpeg -v error -y -f lavfi -i "color=c=0x3060C0:s=320x180:r=25" -frames:v 100
        -c:v libtheora -q:v 10 -pix_fmt yuv420p -f ogg ${videos}/intro.ogg)
    file(WRITE ${videos}/intro.srt "1\n00:00:00,500 --> 00:00:03,500\nThe bell tolls twice\n\n")
    # Frame 180 (3 s): a click on the skip caption at 512 + 1024 / 2 - 80 on the top bar.
    file(WRITE ${WORK}/play.events "180 mousedown 944 28\n181 mouseup 944 28\n")
    run_zekron(${WORK}/cutscene --frames 260 --events ${WORK}/play.events
        --screenshot 26:${shots}/opening.png --screenshot 120:${shots}/open.png
        --screenshot 250:${shots}/closed.png)
    expect_in("${log}" "cut-scene started")
    expect_in("${log}" "cut-scene skipped by ng_videoframe")
    if(log MATCHES "cut-scene ended")
        message(FATAL_ERROR "the skipped video should not have reached its end:\n${log}")
    endif()
    expect_no_errors()

    # Open: black bars over the hall, the video between them, the subtitle on the bottom bar.
    expect_pixel(${shots}/open.png 100 20 0 0 0 4)
    expect_pixel(${shots}/open.png 100 750 0 0 0 4)
    expect_pixel(${shots}/open.png 100 384 40 140 60 6)
    expect_pixel(${shots}/open.png 512 384 48 96 192 12)
    max_red(${shots}/open.png 212 722 600 36 subtitle)
    if(subtitle LESS 180)
        message(FATAL_ERROR "no subtitle line on the bottom bar (brightest red ${subtitle})")
    endif()
    # Just before the cue (the interface has faded out by then) the bottom bar holds no text.
    max_red(${shots}/opening.png 212 722 600 36 early)
    if(early GREATER 60)
        message(FATAL_ERROR "a subtitle line before its cue (brightest red ${early})")
    endif()
    # Skipped: the bars have faded out and the hall is back; the script hid the video.
    expect_pixel(${shots}/closed.png 100 20 40 140 60 6)
    expect_pixel(${shots}/closed.png 512 384 40 140 60 6)
elseif(CASE STREQUAL "TypedNameBecomesAProfile")
    game_folder(naming)
    # "Z" wipes the preset "Player"; "ë" follows; the left arrow goes back before it and "o" is inserted
    # there; the dot is refused by the letters-and-digits filter; Enter runs the field's trigger.
    file(WRITE ${WORK}/play.events
        "20 char 90\n21 char 235\n22 keydown 1073741904\n23 keyup 1073741904\n24 char 111\n30 char 46\n"
        "40 keydown 13\n41 keyup 13\n")
    run_zekron(${WORK}/naming --frames 80 --events ${WORK}/play.events --screenshot 35:${shots}/typed.png)
    expect_in("${log}" "name entered: Zoë by name_edit")
    expect_in("${log}" "profile added: Zoë")
    expect_no_errors()
    file(READ ${WORK}/user/profile_list.xml list)
    expect_in("${list}" "Zoë")
    max_red(${shots}/typed.png 412 280 200 40 text)
    if(text LESS 180)
        message(FATAL_ERROR "the typed name is not on screen (brightest red ${text})")
    endif()
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
