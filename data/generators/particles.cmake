# The particle textures of precipitation, landing splashes and ski trails.
set(hvr4_particles_names Textures/precipitation.png Textures/splash.png Textures/trail.png)
list(TRANSFORM hvr4_particles_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_particles_outputs)
add_custom_command(OUTPUT ${hvr4_particles_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/particle_textures.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/particle_textures.py ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_particles DEPENDS ${hvr4_particles_outputs})
hvr4_archive_generator(gen_particles OUTPUTS ${hvr4_particles_names})
