# cmake -DZEKRON=... -DZALPHA=... -DDATA=... -DWORK=... -P run_video.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(frames)
file(COPY ${DATA}/assets DESTINATION ${WORK}/game)
set(assets ${WORK}/game/assets)
file(MAKE_DIRECTORY ${assets}/videos ${assets}/images)

# 20 frames at 25 fps (0.8 s), frame k a flat grey of luma 30 + 10 k.
run_checked(ffmpeg -v error -y -f lavfi -i "nullsrc=s=64x48:r=25,geq=lum='30+10*N':cb=128:cr=128" -frames:v 20
    -c:v libtheora -q:v 10 -pix_fmt yuv420p -f ogg ${assets}/videos/clip.ogg)
# Alpha: the left half transparent, the right half opaque, as greyscale images for the tool.
run_checked(ffmpeg -v error -y -f lavfi -i "nullsrc=s=64x48:r=25,geq=lum='if(lt(X,32),0,255)':cb=128:cr=128"
    -frames:v 20 -pix_fmt gray ${WORK}/frames/alpha_%04d.png)
run_checked(${ZALPHA} --frames 20 ${assets}/videos/clip.zalpha ${WORK}/frames/alpha_%04d.png)
run_checked(ffmpeg -v error -y -f lavfi -i "color=c=0x00C000:s=16x16" -frames:v 1 ${assets}/images/bg.png)
file(WRITE ${assets}/videos/clip.srt
    "1\n00:00:00,200 --> 00:00:00,400\nfirst_cue\n\n2\n00:00:00,500 --> 00:00:00,700\nsecond_cue\n\n")

run_zekron(${WORK}/game --frames 90 --screenshot 15:${WORK}/early.png --screenshot 35:${WORK}/late.png)

function(expect_match regex)
    if(NOT log MATCHES "${regex}")
        message(FATAL_ERROR "expected the log to match '${regex}':\n${log}")
    endif()
endfunction()
expect_match("clip started")
expect_match("clip ended")
# Cues arrive on the first tick at or after their times (ticks are 1/60 s apart).
expect_match("video clip: subtitle shown at 0\\.2[01][0-9] s: first_cue")
expect_match("video clip: subtitle hidden at 0\\.4[01][0-9] s")
expect_match("video clip: subtitle shown at 0\\.5[01][0-9] s: second_cue")
expect_match("video clip: subtitle hidden at 0\\.7[01][0-9] s")
if(log MATCHES "Error: (video clip|subtitles)")
    message(FATAL_ERROR "unexpected error in the log:\n${log}")
endif()

# The video covers 384..640 x 288..480: its left half lets the green background through.
foreach(shot early late)
    expect_pixel(${WORK}/${shot}.png 420 384 0 192 0 6)
    expect_pixel(${WORK}/${shot}.png 100 100 0 192 0 6)
    read_pixel(${WORK}/${shot}.png 600 384 ${shot}_right)
    list(GET ${shot}_right 1 ${shot}_green)
    list(GET ${shot}_right 0 ${shot}_red)
    if(NOT ${shot}_red EQUAL ${shot}_green)
        message(FATAL_ERROR "the right half of the video should be grey, got (${${shot}_right})")
    endif()
endforeach()
# Two different frames: the later one is a lighter grey.
math(EXPR step "${late_red} - ${early_red}")
if(step LESS 20)
    message(FATAL_ERROR "the screenshots show the same frame (${early_right} and ${late_right})")
endif()
message(STATUS "early ${early_right}, late ${late_right}")
