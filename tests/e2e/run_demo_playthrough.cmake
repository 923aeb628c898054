# The demo played through by the real zekron, headless, from play scripts (tools/playthrough):
#   cmake -DZEKRON=... -DPYTHON=... -DTOOL=.../playthrough.py -DGAME=games/demo -DSCRIPTS=... -DWORK=...
#         [-DUPDATE_REFS=ON|ALL] -P run_demo_playthrough.cmake
# Each sitting is SCRIPTS/<name>.play: its events and screenshots come from the tool, and its log must show
# the script's expected lines in order and no line but the game's own traces and the allowed ones below.
# Screenshots named in SCRIPTS/refs are compared with those references at half size, with a tolerance.
# With UPDATE_REFS the references are rewritten from this run instead (look at them before committing):
# ON rewrites the existing ones, ALL also adds one for every other screenshot of the scripts.
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
find_program(COMPARE compare REQUIRED)
fresh_work_folder(shots)

# Log lines that are not faults (regular expressions). Every entry says why it is expected.
set(allowed_lines
    # The demo's map has two screens; the map notes each of the three unused ones once per level.
    "^map screen file \"assets/interface/map/screen_[345]/screen.xml\" is absent"
)

# Fails on any log line that is neither a trace of the game (its "demo: " and "menu: " lines, a video's
# subtitle trace) nor allowed: everything else is a reported error or warning.
function(expect_only_game_lines log sitting)
    string(REPLACE ";" "," text "${log}")
    string(REPLACE "\n" ";" lines "${text}")
    set(unexpected "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "" OR line MATCHES "^(demo|menu): " OR line MATCHES "^video [^ ]+: subtitle ")
            continue()
        endif()
        set(ok FALSE)
        foreach(pattern IN LISTS allowed_lines)
            if(line MATCHES "${pattern}")
                set(ok TRUE)
            endif()
        endforeach()
        if(NOT ok)
            string(APPEND unexpected "  ${line}\n")
        endif()
    endforeach()
    if(NOT unexpected STREQUAL "")
        message(FATAL_ERROR "the ${sitting} sitting logged unexpected lines:\n${unexpected}")
    endif()
endfunction()

# Fails unless the lines of the file `expected` appear in the log in that order.
function(expect_lines_in_order log expected sitting)
    file(STRINGS ${expected} lines)
    set(rest "${log}")
    foreach(line IN LISTS lines)
        string(FIND "${rest}" "${line}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the ${sitting} sitting: expected '${line}' (after the lines before it in "
                                "${sitting}.play) in:\n${log}")
        endif()
        string(LENGTH "${line}" length)
        math(EXPR after "${at} + ${length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)
    endforeach()
endfunction()

# Plays SCRIPTS/<sitting>.play in the shared user folder; sets `log`.
function(play sitting)
    run_checked(${PYTHON} ${TOOL} ${SCRIPTS}/${sitting}.play --events ${WORK}/${sitting}.events
                --shots ${WORK}/shots --args ${WORK}/${sitting}.args --expect ${WORK}/${sitting}.expect)
    file(STRINGS ${WORK}/${sitting}.args shot_args)
    file(STRINGS ${WORK}/${sitting}.events last_line REGEX "^[0-9]+ quit")
    if(NOT last_line)
        message(FATAL_ERROR "${sitting}.play does not quit")
    endif()
    # The script's quit ends the run; the frame limit only stops a game that ignores it.
    run_zekron(${GAME} --events ${WORK}/${sitting}.events --frames 20000 ${shot_args})
    file(WRITE ${WORK}/${sitting}_log.txt "${log}")
    expect_lines_in_order("${log}" ${WORK}/${sitting}.expect ${sitting})
    expect_only_game_lines("${log}" ${sitting})
    set(log "${log}" PARENT_SCOPE)
endfunction()

# Half-size copies differ from the reference in at most 1% of their pixels by more than 8%.
function(compare_with_references)
    file(GLOB refs ${SCRIPTS}/refs/*.png)
    foreach(ref IN LISTS refs)
        get_filename_component(name ${ref} NAME)
        set(shot ${WORK}/shots/${name})
        if(NOT EXISTS ${shot})
            message(FATAL_ERROR "no screenshot ${name} for the reference ${ref}")
        endif()
        run_checked(${CONVERT} ${shot} -resize 50% -depth 8 ${WORK}/half_${name})
        execute_process(COMMAND ${COMPARE} -metric AE -fuzz 8% ${WORK}/half_${name} ${ref}
                                ${WORK}/diff_${name}
            ERROR_VARIABLE count)
        string(STRIP "${count}" count)
        if(NOT count MATCHES "^[0-9]+$" OR count GREATER 1966)
            message(FATAL_ERROR "${name} differs from its reference in ${count} of 196608 pixels "
                                "(see ${WORK}/diff_${name})")
        endif()
    endforeach()
endfunction()

function(update_references)
    file(GLOB shots ${WORK}/shots/*.png)
    foreach(shot IN LISTS shots)
        get_filename_component(name ${shot} NAME)
        if(NOT UPDATE_REFS STREQUAL "ALL" AND NOT EXISTS ${SCRIPTS}/refs/${name})
            continue()
        endif()
        run_checked(${CONVERT} ${shot} -resize 50% -depth 8 -strip ${SCRIPTS}/refs/${name})
    endforeach()
endfunction()

# First sitting: a new player from the menu into the game, closed in the middle of the hidden-object scene.
play(first)
read_user(profile_list.xml list)
expect_in("${list}" "<profile name=\"Ann\" />")
read_user(p_Ann.xml saved)
expect_in("${saved}" "<s_room v=\"library\" />")
expect_in("${saved}" "<b_feather_mul0 v=\"1\" />")
expect_in("${saved}" "v=\"desk_key\"")

# Second sitting: Continue resumes where Ann left, and the game goes on to its end.
play(second)
expect_not_in("${log}" "demo: greeted by Hobb")
expect_not_in("${log}" "demo: found feather_mul0")
read_user(p_Ann.xml saved)
expect_in("${saved}" "<b_finished v=\"1\" />")

if(UPDATE_REFS)
    file(MAKE_DIRECTORY ${SCRIPTS}/refs)
    update_references()
else()
    compare_with_references()
endif()
