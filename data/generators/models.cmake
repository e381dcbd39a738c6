# The small test models of the 3-D engine (a cube, a square, a two-bone arm)
# and their checker texture.
set(hvr4_models_names 3DModels/test-cube.xml 3DModels/test-quad.xml 3DModels/test-arm.xml
    Textures/test-checker.png)
hvr4_archive_script(gen_models models.py OUTPUTS ${hvr4_models_names}
                    DEPENDS ${HVR4_GEN_TOOLS}/meshkit.py ${HVR4_GEN_TOOLS}/png.py)
