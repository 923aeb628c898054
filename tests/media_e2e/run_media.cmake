# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DSOURCE=... -DWORK=... -P run_media.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder()
file(COPY ${SOURCE}/data DESTINATION ${WORK})
set(DATA ${WORK}/data)

find_program(FFMPEG ffmpeg REQUIRED)

# Two 16 x 16 atlas cells (red, green), a white square, and a fifth of a second of tone.
run_checked(${CONVERT} -size 16x16 xc:red xc:lime +append ${DATA}/assets/anims/blink_page.png)
run_checked(${CONVERT} -size 16x16 xc:white ${DATA}/assets/flash/square.png)
file(MAKE_DIRECTORY ${DATA}/assets/sounds)
run_checked(${FFMPEG} -loglevel error -y -f lavfi -i sine=frequency=440:duration=0.2 -ac 1 -c:a libvorbis
        ${DATA}/assets/sounds/beep.ogg)

if(CASE STREQUAL "AnimationsAdvanceBetweenScreenshotsAndASoundEndReachesTheLog")
    run_zekron(${DATA} --frames 60 --screenshot 3:early.png --screenshot 10:late.png)
    # The sprite shows its red frame first, its green one a tenth of a second later; the flash
    # animation's square moves 40 pixels to the right in that time.
    expect_pixel(${WORK}/early.png 105 105 255 0 0 3)
    expect_pixel(${WORK}/late.png 105 105 0 255 0 3)
    expect_pixel(${WORK}/early.png 205 105 255 255 255 3)
    expect_pixel(${WORK}/early.png 245 105 0 0 0 3)
    expect_pixel(${WORK}/late.png 205 105 0 0 0 3)
    expect_pixel(${WORK}/late.png 245 105 255 255 255 3)
    expect_in("${log}" "beep ended, reported by zK_Sound")
    expect_in("${log}" "Error:: sound could not find \"assets/sounds/absent\" file!")
else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
