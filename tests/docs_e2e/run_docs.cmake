# One end-to-end case of the guide's example game:
# cmake -DZEKRON=... -DCASE=... -DEXAMPLE=... -DDEMO=... -DEVENTS=... -DWORK=... -P run_docs.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)

fresh_work_folder()
file(COPY ${EXAMPLE}/ DESTINATION ${WORK}/game)
copy_interface_pack(${DEMO} ${WORK}/game/assets)

# Every report the runtime makes about content starts with "Error"; the example must make none.
function(expect_no_errors text)
    expect_not_in("${text}" "Error")
    expect_not_in("${text}" "error")
endfunction()

# The panel's lower edge is a blue line across the screen.
function(expect_panel_edge png expected)
    read_pixel(${png} 900 346 colour)
    list(GET colour 2 blue)
    if(expected AND blue LESS 150)
        message(FATAL_ERROR "no console panel in ${png} (${colour})")
    elseif(NOT expected AND NOT blue LESS 150)
        message(FATAL_ERROR "a console panel in ${png} (${colour})")
    endif()
endfunction()

# What the console case types (console.events) must show in the log.
function(expect_console_session)
    expect_in("${log}" "console: > TrgExecute('ex_missing')")
    expect_in("${log}" "Error: object zk_undef try to call trigger ex_missing - no such trigger")
    expect_in("${log}" "console: > ObjGet('study_key').pos_x\nconsole: 260\n")
    expect_in("${log}" "console: > 1+2\nconsole: 3\n")
    expect_in("${log}" "console: {[1]=\"study\", [2]=1024}")
    # The press on the key came while the panel was open: the room never saw it.
    expect_not_in("${log}" "example: picked up")
endfunction()

if(CASE STREQUAL "ExamplePlaysWithoutErrors")
    run_zekron(${WORK}/game --frames 100 --events ${EVENTS}/example.events --screenshot 90:${WORK}/shot.png)
    expect_in("${log}" "example: the study is open")
    expect_in("${log}" "example: picked up study_key")
    expect_in("${log}" "example: closing")
    expect_no_errors("${log}")
    expect_panel_edge(${WORK}/shot.png FALSE)

elseif(CASE STREQUAL "DevOptionConsoleRunsLuaAndShowsErrors")
    run_zekron(${WORK}/game --dev --frames 160 --events ${EVENTS}/console.events
               --screenshot 60:${WORK}/overlay.png --screenshot 150:${WORK}/console.png)
    expect_console_session()
    expect_panel_edge(${WORK}/overlay.png FALSE)
    expect_panel_edge(${WORK}/console.png TRUE)
    # The closed console shows the reported error in red at the top left: its second line there is
    # the error (the first, the room's trace).
    execute_process(COMMAND ${CONVERT} ${WORK}/overlay.png -crop 520x16+16+42
                            -fx "(r>0.7&&g<0.6&&b<0.6)?1:0" -format "%[fx:mean]" info:
        OUTPUT_VARIABLE red_share RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR red_share LESS 0.05)
        message(FATAL_ERROR "no red error line at the top left of the overlay (${red_share})")
    endif()

elseif(CASE STREQUAL "ConfigurationTurnsTheConsoleOn")
    file(READ ${WORK}/game/assets/config.xml config)
    string(REPLACE "<developer console=\"0\"/>" "<developer console=\"1\"/>" config "${config}")
    file(WRITE ${WORK}/game/assets/config.xml "${config}")
    run_zekron(${WORK}/game --frames 160 --events ${EVENTS}/console.events --screenshot 150:${WORK}/console.png)
    expect_console_session()
    expect_panel_edge(${WORK}/console.png TRUE)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
