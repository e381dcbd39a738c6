# The sky's textures: sun, glow, ten moon phases and three cloud layers
# (tools/gen/sky_textures.py).
set(hvr4_sky_names Textures/sun.png Textures/shine.png)
foreach(phase RANGE 1 10)
  list(APPEND hvr4_sky_names Textures/moon${phase}.png)
endforeach()
list(APPEND hvr4_sky_names Textures/clouds1.png Textures/clouds2.png Textures/clouds3.png)
list(TRANSFORM hvr4_sky_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_sky_outputs)
add_custom_command(OUTPUT ${hvr4_sky_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/sky_textures.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/sky_textures.py ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_sky DEPENDS ${hvr4_sky_outputs})
hvr4_archive_generator(gen_sky OUTPUTS ${hvr4_sky_names})
