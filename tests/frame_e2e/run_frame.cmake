# One end-to-end case: cmake -DZEKRON=... -DCASE=... -DDATA=... -DWORK=... -P run_frame.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(empty)

function(read_settings out)
    if(NOT EXISTS ${WORK}/user/settings.xml)
        message(FATAL_ERROR "no settings file in the user folder")
    endif()
    file(READ ${WORK}/user/settings.xml text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "StartTriggerRunsAndSettingsAreSavedAtExit")
    run_zekron(${DATA}/minimal --frames 120 --desktop 1920x1080)
    expect_in("${log}" "start trigger ran")
    expect_in("${log}" "ng_close ran")
    read_settings(settings)
    # A wide window fits a 1920 x 1080 desktop; the configuration's volumes are the defaults.
    expect_in("${settings}" "<settings performance=\"0\" fullscreen=\"0\" widescreen=\"1\" syscursor=\"0\" sfx_volume=\"1\" env_volume=\"0.5\" soundtrack_volume=\"0.8\"")

elseif(CASE STREQUAL "QuitRequestStillRunsTheCloseTrigger")
    file(WRITE ${WORK}/quit.events "3 quit\n")
    run_zekron(${DATA}/minimal --frames 1000 --events ${WORK}/quit.events)
    expect_in("${log}" "start trigger ran")
    expect_in("${log}" "ng_close ran")
    read_settings(settings)

elseif(CASE STREQUAL "MissingConfigStartsWithDefaults")
    # Defaults ask for wide fullscreen; a 1280 x 1024 desktop is not wide, so the saved
    # settings say fullscreen without widescreen.
    run_zekron(${WORK}/empty --frames 5 --desktop 1280x1024)
    expect_in("${log}" "Error: could not find config file assets/config.xml.")
    read_settings(settings)
    expect_in("${settings}" "fullscreen=\"1\" widescreen=\"0\"")

elseif(CASE STREQUAL "BrokenFilesStartWithDefaults")
    file(WRITE ${WORK}/user/settings.xml "<settings gamma=\"1.5\" fullscreen=")
    run_zekron(${DATA}/broken --frames 5 --desktop 1920x1080)
    expect_in("${log}" "Error: non-matched percent escape found in string window_title, 'Broken %title'")
    expect_in("${log}" "Error: stringtable could not find \"assets/absent\" file to load!")
    read_settings(settings)
    # The malformed settings file is replaced by the defaults (wide fullscreen, gamma 1).
    expect_in("${settings}" "fullscreen=\"1\" widescreen=\"1\"")
    expect_in("${settings}" "gamma=\"1\"")

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
