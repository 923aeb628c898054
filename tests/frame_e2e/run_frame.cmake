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

elseif(CASE STREQUAL "LoopingTriggerIsStoppedByItsBudgetAndFramesGoOn")
    # Every tick the timer runs a trigger that never ends; the configuration's budget stops each.
    run_zekron(${DATA}/looping --frames 6 --screenshot 5:last.png)
    expect_in("${log}" "Error: trigger spin try to execute - lua error: script ran past its work budget of 1 million instructions")
    expect_in("${log}" "ng_close ran")
    if(NOT EXISTS ${WORK}/last.png)
        message(FATAL_ERROR "the frames after the stopped trigger were not drawn")
    endif()
    read_settings(settings)

elseif(CASE STREQUAL "QuitSignalStopsALoopingScriptAndSavesTheSettings")
    # With no budget to speak of, only the signal can end the loop.
    file(COPY ${DATA}/looping/assets DESTINATION ${WORK}/game)
    file(READ ${WORK}/game/assets/config.xml config)
    string(REPLACE "instructions=\"1000000\"" "instructions=\"1000000000000000\"" config "${config}")
    file(WRITE ${WORK}/game/assets/config.xml "${config}")
    # Wait until the trigger loops, then send SIGTERM; the run must end on its own.
    execute_process(COMMAND sh -c "\"$0\" --data game --headless --user-dir user --log log.txt & pid=$!
        n=0
        until grep -q spinning log.txt 2>/dev/null || [ $n -ge 600 ]; do sleep 0.1; n=$((n+1)); done
        sleep 0.3
        kill -TERM $pid
        wait $pid" ${ZEKRON}
        WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    message(STATUS "zekron -> ${code}\n${out}${err}")
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "expected exit 0 after the signal, got ${code}")
    endif()
    file(READ ${WORK}/log.txt log)
    expect_in("${log}" "spinning")
    expect_in("${log}" "Error: trigger spin try to execute - lua error: stopped: the game is quitting")
    expect_in("${log}" "ng_close ran")
    read_settings(settings)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
