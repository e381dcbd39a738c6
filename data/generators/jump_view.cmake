# The jump view's sounds (tools/gen/jump_sounds.py synthesises them, oggenc
# encodes them with fixed stream serials so the bytes stay the same) and its
# own models with their textures (tools/gen/jump_view_models.py).
find_program(HVR4_OGGENC oggenc REQUIRED)
set(hvr4_jump_sounds light timeout start bodyslide skislide takeoff air landing bodyhit wind)
set(hvr4_jump_sounds_scratch ${CMAKE_BINARY_DIR}/data-gen/scratch/jump-sounds)
set(hvr4_jump_sound_names)
set(hvr4_jump_sound_commands)
set(hvr4_jump_sound_serial 4101)
foreach(sound IN LISTS hvr4_jump_sounds)
  list(APPEND hvr4_jump_sound_names Sounds/${sound}.ogg)
  list(APPEND hvr4_jump_sound_commands COMMAND ${HVR4_OGGENC} -Q --serial ${hvr4_jump_sound_serial} -q 3 -o
       ${HVR4_ARCHIVE_GEN_DIR}/Sounds/${sound}.ogg ${hvr4_jump_sounds_scratch}/${sound}.wav)
  math(EXPR hvr4_jump_sound_serial "${hvr4_jump_sound_serial} + 1")
endforeach()
list(TRANSFORM hvr4_jump_sound_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_jump_sound_outputs)
add_custom_command(OUTPUT ${hvr4_jump_sound_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/jump_sounds.py ${hvr4_jump_sounds_scratch}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${HVR4_ARCHIVE_GEN_DIR}/Sounds
                   ${hvr4_jump_sound_commands}
                   DEPENDS ${HVR4_GEN_TOOLS}/jump_sounds.py ${HVR4_GEN_TOOLS}/wave_tools.py
                   COMMENT "Synthesising the jump sounds" VERBATIM)
add_custom_target(gen_jump_sounds DEPENDS ${hvr4_jump_sound_outputs})
hvr4_archive_generator(gen_jump_sounds OUTPUTS ${hvr4_jump_sound_names})

set(hvr4_jump_view_names 3DModels/startbanner.xml 3DModels/startbanner-light.xml 3DModels/skijumper-shadow.xml
    3DModels/ski-shadow.xml Textures/shadow.png Textures/startbanner.png)
hvr4_archive_script(gen_jump_view_models jump_view_models.py OUTPUTS ${hvr4_jump_view_names}
                    DEPENDS ${HVR4_GEN_TOOLS}/models.py ${HVR4_GEN_TOOLS}/scene_models.py
                            ${HVR4_GEN_TOOLS}/meshkit.py ${HVR4_GEN_TOOLS}/png.py
                    COMMENT "Writing the jump view's models")
