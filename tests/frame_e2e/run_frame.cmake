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

# Runs the looping game with the trigger's loop replaced by `loop` and no budget to speak of, so
# only the signal can end it: waits until the trigger runs, sends SIGTERM, and expects a clean exit
# with the script stopped, the close trigger run and the settings saved.
function(quit_by_signal_during loop)
    file(COPY ${DATA}/looping/assets DESTINATION ${WORK}/game)
    file(READ ${WORK}/game/assets/config.xml config)
    string(REPLACE "instructions=\"1000000\"" "instructions=\"1000000000000000\"" config "${config}")
    file(WRITE ${WORK}/game/assets/config.xml "${config}")
    file(READ ${WORK}/game/assets/modules/start.xml module)
    string(REPLACE "while true do end" "${loop}" module "${module}")
    file(WRITE ${WORK}/game/assets/modules/start.xml "${module}")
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
    quit_by_signal_during("while true do end")

elseif(CASE STREQUAL "EveryEscapeFromTheScriptSandboxIsRefusedAndTheGameGoesOn")
    # The hostile game runs from WORK/game beside a sentinel file it tries to change, remove, rename
    # and read; nothing outside its folder may change and no file may appear.
    file(COPY ${DATA}/escapes/assets DESTINATION ${WORK}/game)
    run_checked(${CONVERT} -size 200x200 xc:red PNG32:${WORK}/game/assets/box.png)
    run_checked(${CONVERT} -size 8x8 xc:white PNG32:${WORK}/game/assets/fx/dot.png)
    file(WRITE ${WORK}/sentinel.txt "keep me")
    file(GLOB_RECURSE game_before RELATIVE ${WORK}/game ${WORK}/game/*)
    run_zekron(${WORK}/game --frames 200 --screenshot 199:last.png)

    # Each attempt ends its trigger with an error report; the frames go on after it.
    set(escapes
        "esc_io_open|attempt to index global 'io'" "esc_io_popen" "esc_io_lines" "esc_os_execute|attempt to call field 'execute'"
        "esc_os_remove" "esc_os_rename" "esc_os_exit" "esc_os_getenv" "esc_os_tmpname" "esc_os_setlocale"
        "esc_require" "esc_package_loadlib" "esc_package_loaded" "esc_module" "esc_dofile" "esc_loadfile"
        "esc_loadstring_bytecode|compiled Lua chunks are not accepted"
        "esc_load_bytecode|compiled Lua chunks are not accepted"
        "esc_string_dump" "esc_string_dump_method" "esc_string_metatable" "esc_debug_getinfo"
        "esc_debug_sethook" "esc_debug_getregistry" "esc_newproxy"
        "esc_gc_stop|collectgarbage(\"stop\") is not available"
        "esc_gc_setpause|collectgarbage(\"setpause\") is not available"
        "esc_getfenv_c" "esc_getfenv_level" "esc_setfenv_c|cannot change environment" "esc_refusal_metatable"
        "esc_module_loop|work budget"
        "esc_loop|work budget" "esc_coroutine_loop|work budget" "esc_coroutine_resume_loop|work budget"
        "esc_pcall_loop|work budget" "esc_xpcall_handler_loop|work budget" "esc_sort_loop|work budget"
        "esc_gsub_loop|work budget" "esc_empty_rep|work budget" "esc_pattern_backtracking|work budget"
        "esc_pattern_deep|pattern too complex" "esc_plain_find|work budget" "esc_memory_rep|not enough memory"
        "esc_memory_table|not enough memory" "esc_memory_concat|not enough memory" "esc_error_object")
    foreach(entry IN LISTS escapes)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 name)
        list(LENGTH entry parts)
        set(report "Error: trigger ${name} try to execute - lua error: ")
        string(FIND "${log}" "${report}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name} was not refused with a report:\n${log}")
        endif()
        if(parts EQUAL 2)
            list(GET entry 1 reason)
            string(SUBSTRING "${log}" ${at} -1 rest)
            string(REGEX MATCH "^[^\n]*" line "${rest}")
            expect_in("${line}" "${reason}")
        endif()
        expect_order("${log}" "${report}" "frame after ${name}")
    endforeach()
    expect_in("${log}" "Error: particle effect assets/fx/hostile - lua error: script ran past its work budget")
    # The effect's own state reports each refused name, also after its globals were trapped.
    foreach(refused io os.getenv os.execute require os.remove string.dump)
        if(NOT log MATCHES "assets/fx/hostile\"\\]:[0-9]+: ${refused} is not available to game scripts")
            message(FATAL_ERROR "the particle effect's use of ${refused} was not reported:\n${log}")
        endif()
    endforeach()
    # Module code, '~' expressions, '*' calls and a trap on the globals table.
    expect_in("${log}" "Error: module assets/modules/hostile_code code - lua error: ")
    expect_in("${log}" "Error: module assets/modules/looping_code code - lua error: script ran past its work budget")
    expect_in("${log}" "Error: trigger note try to use params - bad params: ")
    expect_in("${log}" "pattern too complex")
    expect_in("${log}" "Error: object raw try to execute code at event - lua error: ")
    expect_in("${log}" "note ~1 + 1")
    expect_order("${log}" "frame after esc_globals_trap" "globals trap removed")
    expect_not_in("${log}" "ESCAPED")
    expect_in("${log}" "ng_close ran")

    # Nothing outside the game folder changed or appeared, and the game folder got no new file.
    file(READ ${WORK}/sentinel.txt sentinel)
    if(NOT sentinel STREQUAL "keep me")
        message(FATAL_ERROR "the sentinel outside the game folder was changed: '${sentinel}'")
    endif()
    file(GLOB outside RELATIVE ${WORK} ${WORK}/*)
    list(SORT outside)
    if(NOT outside STREQUAL "empty;game;last.png;log.txt;sentinel.txt;user")
        message(FATAL_ERROR "files appeared beside the game folder: ${outside}")
    endif()
    file(GLOB_RECURSE game_after RELATIVE ${WORK}/game ${WORK}/game/*)
    if(NOT game_after STREQUAL game_before)
        message(FATAL_ERROR "the game folder changed: ${game_before} -> ${game_after}")
    endif()
    # The last frame still draws the scene.
    expect_pixel(${WORK}/last.png 150 150 255 0 0 8)
    read_settings(settings)

elseif(CASE STREQUAL "QuitSignalStopsAScriptStuckInPatternMatchingOrItsErrorHandler")
    # Work inside the string library's C code, and an xpcall handler, which Lua runs with hooks off
    # when the stop is raised, must both give way to the quit request.
    quit_by_signal_during("xpcall(function() while true do string.find(string.rep('a', 5000), string.rep('a*', 30) .. 'b') end end, function() while true do end end)")

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
