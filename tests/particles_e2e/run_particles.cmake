# One particle screenshot case: cmake -DZEKRON=... -DCONVERT=... -DCASE=... -DWORK=... -P run_particles.cmake
# The data folder is written here: a configuration, a start module that attaches the effect, a white
# 8 x 8 particle image and the particle file.
include(${CMAKE_CURRENT_LIST_DIR}/../support/run_zekron_common.cmake)
fresh_work_folder(game/assets/modules game/assets/fx)

file(WRITE ${WORK}/game/assets/config.xml [=[<?xml version="1.0"?>
<config>
    <start_point module="assets/modules/start" trigger="start_game"/>
    <default_settings fullscreen="0" widescreen="0" syscursor="0"/>
</config>
]=])
run_checked(${CONVERT} -size 8x8 xc:white PNG32:${WORK}/game/assets/fx/dot.png)

# The start module: one object of the case, attached to the live tree by the start trigger.
function(write_module object)
    file(WRITE ${WORK}/game/assets/modules/start.xml "<?xml version=\"1.0\"?>
<module name=\"start\">
    <objs><obj name=\"holder\">${object}</obj></objs>
    <trigs><trig name=\"start_game\"><code>ObjAttach('fx', 'zk_origin')</code></trig></trigs>
</module>
")
endfunction()

# Forty frames of the game, with a screenshot of frame 30 as out.png.
function(run_game)
    run_zekron(${WORK}/game --frames 40 --screenshot 30:${WORK}/out.png)
    if(NOT EXISTS ${WORK}/out.png)
        message(FATAL_ERROR "expected a screenshot")
    endif()
endfunction()

# Fails unless the mean brightness of the region (W x H at X, Y) is above (or, with BELOW, below) the
# threshold.
function(expect_region x y w h threshold)
    execute_process(COMMAND ${CONVERT} ${WORK}/out.png -crop ${w}x${h}+${x}+${y} +repage -colorspace Gray
                            -format "%[fx:mean]" info:
        OUTPUT_VARIABLE mean RESULT_VARIABLE code)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "could not read the screenshot")
    endif()
    if(ARGN STREQUAL "BELOW")
        if(NOT mean LESS threshold)
            message(FATAL_ERROR "region ${w}x${h}+${x}+${y}: mean ${mean}, expected below ${threshold}")
        endif()
    elseif(NOT mean GREATER threshold)
        message(FATAL_ERROR "region ${w}x${h}+${x}+${y}: mean ${mean}, expected above ${threshold}")
    endif()
    message(STATUS "region ${w}x${h}+${x}+${y}: mean ${mean}")
endfunction()

if(CASE STREQUAL "EmitterEffectDrawsAroundItsObject")
    # A steady cloud of white squares within 40 pixels of the object at (250, 300).
    file(WRITE ${WORK}/game/assets/fx/cloud.xml [=[<effect type="rusk">
  <emit lifetime="120" lifetime_delta="0" delay="2" delay_delta="0" delay_init="0" born_count="5"
        born_count_delta="0" gflag="0" course="0" pos_x="0" pos_y="0" pos_x_delta="40" pos_y_delta="40"
        speed_x="0" speed_y="0" speed_x_delta="0" speed_y_delta="0" speed_xf="1" speed_yf="1" grav="0"
        gravf="1" grotate="0" grotate_delta="0" grotate_speed="0" grotate_speed_delta="0" grotatef="1"
        scale_mode="1" scale_x="1" scale_y="1" scale_x_delta="0" scale_y_delta="0" scale_x_speed="0"
        scale_y_speed="0" scale_x_speed_delta="0" scale_y_speed_delta="0" scale_xf="1" scale_yf="1"
        rotate="0" rotate_delta="0" rotate_speed="0" rotate_speed_delta="0" rotatef="1" alpha="1"
        alpha_delta="0" alpha_speed="0" alpha_speed_delta="0" alpha_peak="0" alpha_mode="0"
        color_r="255" color_g="255" color_b="255" color_r_delta="0" color_g_delta="0" color_b_delta="0"
        color_r_speed="0" color_g_speed="0" color_b_speed="0" color_r_speed_delta="0"
        color_g_speed_delta="0" color_b_speed_delta="0" blend="0" res="assets/fx/dot" preproc="10"/>
</effect>
]=])
    write_module("<partsys name=\"fx\" pos_x=\"250\" pos_y=\"300\" res=\"assets\\fx\\cloud\"/>")
    run_game()
    expect_region(220 270 60 60 0.3)
    expect_region(400 0 624 768 0.001 BELOW)
    expect_region(0 400 1024 368 0.001 BELOW)

elseif(CASE STREQUAL "ScriptedEffectDrawsAroundItsObject")
    # Particles scattered by their bornpart within 60 pixels of the object at (700, 500), doubled in size.
    file(WRITE ${WORK}/game/assets/fx/sparks.xml [=[<!-- Blend: 0 -->
<effect>
  <emit>
    <spark res="assets/fx/dot">
      <process>CreateParticles(ps_dt * 600)</process>
      <bornpart>DieAfter(3) SetProperty(zk_pos_x, Random(-60, 60)) SetProperty(zk_pos_y, Random(-60, 60))
        SetProperty(zk_scale_x, 2) SetProperty(zk_scale_y, 2)</bornpart>
      <processpart>SetProperty(zk_alpha, 1)</processpart>
    </spark>
  </emit>
  <process>if ps_state == 0 then CreateEmitter('spark', 0, 0) ps_state = 1 end</process>
</effect>
]=])
    write_module("<partsys name=\"fx\" pos_x=\"700\" pos_y=\"500\" res=\"assets/fx/sparks\"/>")
    run_game()
    expect_region(650 450 100 100 0.3)
    expect_region(0 0 600 768 0.001 BELOW)
    expect_region(0 0 1024 400 0.001 BELOW)

elseif(CASE STREQUAL "RainFillsTheScreen")
    write_module("<ateffect name=\"fx\" pos_x=\"512\" pos_y=\"384\" res=\"assets/fx/dot\" scr_clip_size=\"1024;768\"
        type=\"1\" particle_scale=\"3\" fast_start=\"50\" dencity=\"1\"/>")
    run_game()
    # Streaks everywhere: every quarter of the screen shows some.
    expect_region(0 0 512 384 0.005)
    expect_region(512 0 512 384 0.005)
    expect_region(0 384 512 384 0.005)
    expect_region(512 384 512 384 0.005)

else()
    message(FATAL_ERROR "unknown case ${CASE}")
endif()
