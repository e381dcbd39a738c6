# The particle textures of precipitation, landing splashes and ski trails.
set(hvr4_particles_names Textures/precipitation.png Textures/splash.png Textures/trail.png)
hvr4_archive_script(gen_particles particle_textures.py OUTPUTS ${hvr4_particles_names}
                    DEPENDS ${HVR4_GEN_TOOLS}/png.py)
