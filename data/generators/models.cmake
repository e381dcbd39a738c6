# The small test models of the 3-D engine (a cube, a square, a two-bone arm)
# and their checker texture.
set(hvr4_models_names 3DModels/test-cube.xml 3DModels/test-quad.xml 3DModels/test-arm.xml
    Textures/test-checker.png)
list(TRANSFORM hvr4_models_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_models_outputs)
add_custom_command(OUTPUT ${hvr4_models_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/models.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/models.py ${HVR4_GEN_TOOLS}/meshkit.py ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_models DEPENDS ${hvr4_models_outputs})
hvr4_archive_generator(gen_models OUTPUTS ${hvr4_models_names})
