# The GUI's pictures, sounds and wind meter model: gui_data.py draws the logo,
# the page background and the arrow and synthesises the two widget sounds;
# hvr4-image makes the background a JPEG and oggenc (vorbis-tools) encodes the
# sounds. oggenc's stream serial number is fixed so the bytes stay the same.
find_program(HVR4_OGGENC oggenc REQUIRED)
set(hvr4_gui_scratch ${CMAKE_BINARY_DIR}/data-gen/scratch/gui)
set(hvr4_gui_names Sprites/hvr-logo.png 3DModels/windmeter.xml Sprites/statsbg.jpg Sounds/highlight.ogg
    Sounds/down.ogg)
list(TRANSFORM hvr4_gui_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_gui_outputs)
add_custom_command(OUTPUT ${hvr4_gui_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/gui_data.py ${HVR4_ARCHIVE_GEN_DIR}
                           ${hvr4_gui_scratch}
                   COMMAND hvr4-image jpeg ${hvr4_gui_scratch}/statsbg.png
                           ${HVR4_ARCHIVE_GEN_DIR}/Sprites/statsbg.jpg 90
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${HVR4_ARCHIVE_GEN_DIR}/Sounds
                   COMMAND ${HVR4_OGGENC} -Q --serial 1 -q 4 -o ${HVR4_ARCHIVE_GEN_DIR}/Sounds/highlight.ogg
                           ${hvr4_gui_scratch}/highlight.wav
                   COMMAND ${HVR4_OGGENC} -Q --serial 2 -q 4 -o ${HVR4_ARCHIVE_GEN_DIR}/Sounds/down.ogg
                           ${hvr4_gui_scratch}/down.wav
                   DEPENDS ${HVR4_GEN_TOOLS}/gui_data.py ${HVR4_GEN_TOOLS}/models.py ${HVR4_GEN_TOOLS}/meshkit.py
                           ${HVR4_GEN_TOOLS}/png.py
                           ${HVR4_GEN_TOOLS}/wave_tools.py
                           hvr4-image
                   VERBATIM)
add_custom_target(gen_gui_data DEPENDS ${hvr4_gui_outputs})
hvr4_archive_generator(gen_gui_data OUTPUTS ${hvr4_gui_names})
