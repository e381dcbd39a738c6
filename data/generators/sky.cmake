# The sky's textures: sun, glow, ten moon phases and three cloud layers
# (tools/gen/sky_textures.py).
set(hvr4_sky_names Textures/sun.png Textures/shine.png)
foreach(phase RANGE 1 10)
  list(APPEND hvr4_sky_names Textures/moon${phase}.png)
endforeach()
list(APPEND hvr4_sky_names Textures/clouds1.png Textures/clouds2.png Textures/clouds3.png)
hvr4_archive_script(gen_sky sky_textures.py OUTPUTS ${hvr4_sky_names} DEPENDS ${HVR4_GEN_TOOLS}/png.py)
