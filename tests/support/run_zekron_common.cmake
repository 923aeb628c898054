# Shared by the end-to-end case scripts (cmake -P): a fresh work folder, zekron run headless on a
# data folder, and checks of its log and screenshots. The including script is given ZEKRON and WORK.

if(NOT CONVERT)
    find_program(CONVERT convert REQUIRED)
endif()

# Empties WORK and makes WORK/user (zekron's user folder) and the given folders below WORK.
function(fresh_work_folder)
    file(REMOVE_RECURSE ${WORK})
    set(folders ${WORK}/user)
    foreach(folder IN LISTS ARGN)
        list(APPEND folders ${WORK}/${folder})
    endforeach()
    file(MAKE_DIRECTORY ${folders})
endfunction()

# Runs a helper command in WORK; fails with its output unless it exits with 0.
function(run_checked)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out
        ERROR_VARIABLE err TIMEOUT 100)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "${ARGN}\n-> ${code}\n${out}${err}")
    endif()
endfunction()

# Runs zekron headless with fixed steps on the data folder, with WORK/user as its user folder and
# WORK/log.txt as its log, the other arguments after; fails unless it exits with 0. Sets `log` to
# the log's text.
function(run_zekron data)
    execute_process(COMMAND ${ZEKRON} --data ${data} --headless --fixed-step --user-dir ${WORK}/user
                            --log ${WORK}/log.txt ${ARGN}
        WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 100)
    message(STATUS "zekron ${ARGN} -> ${code}\n${out}${err}")
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "expected exit 0, got ${code}")
    endif()
    file(READ ${WORK}/log.txt text)
    set(log "${text}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
    string(FIND "${text}" "${what}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "expected to find '${what}' in:\n${text}")
    endif()
endfunction()

# Sets `out` to the colour of one pixel of a PNG as the list "r;g;b" (0 to 255).
function(read_pixel png x y out)
    if(NOT EXISTS ${png})
        message(FATAL_ERROR "no image ${png}")
    endif()
    execute_process(COMMAND ${CONVERT} ${png} -crop 1x1+${x}+${y} -depth 8 txt:- OUTPUT_VARIABLE text
        RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR NOT text MATCHES "\\(([0-9]+),([0-9]+),([0-9]+)")
        message(FATAL_ERROR "cannot read pixel ${x},${y} of ${png}")
    endif()
    set(${out} "${CMAKE_MATCH_1};${CMAKE_MATCH_2};${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

# Fails unless every channel of the pixel is within `tolerance` levels of (r, g, b).
function(expect_pixel png x y r g b tolerance)
    read_pixel(${png} ${x} ${y} value)
    list(GET value 0 vr)
    list(GET value 1 vg)
    list(GET value 2 vb)
    foreach(c r g b)
        math(EXPR d "${v${c}} - ${${c}}")
        if(d GREATER tolerance OR d LESS -${tolerance})
            message(FATAL_ERROR "${png} at ${x},${y} is (${value}); expected (${r};${g};${b})")
        endif()
    endforeach()
endfunction()

function(expect_order text first second)
    string(FIND "${text}" "${first}" a)
    string(FIND "${text}" "${second}" b)
    if(a EQUAL -1 OR b EQUAL -1 OR NOT a LESS b)
        message(FATAL_ERROR "expected '${first}' before '${second}' in:\n${text}")
    endif()
endfunction()

function(expect_not_in text what)
    string(FIND "${text}" "${what}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "did not expect '${what}' in:\n${text}")
    endif()
endfunction()

# Reads a file the run wrote into the user folder ${WORK}/user; fails when there is none.
function(read_user file out)
    if(NOT EXISTS ${WORK}/user/${file})
        message(FATAL_ERROR "no ${file} in the user folder")
    endif()
    file(READ ${WORK}/user/${file} text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Copies the interface pack (the pictures, fonts, effects and cursors the runtime reads by fixed names)
# from a game's assets folder into a test game's.
function(copy_interface_pack from assets)
    foreach(shared interface fonts levels cursors)
        if(EXISTS ${from}/${shared})
            file(COPY ${from}/${shared} DESTINATION ${assets})
        endif()
    endforeach()
endfunction()
