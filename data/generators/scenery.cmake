# The textures of the hill scenery (tools/gen/inrun_textures.py). The gate
# digits come from DejaVu Sans Bold, rasterised by hvr4-font into a digits
# font outside the archive that the script cuts the digits from.
set(hvr4_digits_dir ${CMAKE_BINARY_DIR}/data-gen/digits)
set(hvr4_digits_face /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(hvr4_digits_chars ${CMAKE_SOURCE_DIR}/data/digits.txt)
add_custom_command(OUTPUT ${hvr4_digits_dir}/digits.xml ${hvr4_digits_dir}/digits-0.png
                          ${hvr4_digits_dir}/digits-1.png
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${hvr4_digits_dir}
                   COMMAND hvr4-font --font ${hvr4_digits_face} --name digits --texture-prefix "Digits\\"
                           --size 96 --page 1024 --pages 2 --chars-from ${hvr4_digits_chars} ${hvr4_digits_dir}
                   DEPENDS hvr4-font ${hvr4_digits_face} ${hvr4_digits_chars}
                   VERBATIM)

set(hvr4_inrun_names Textures/snow.png Textures/track-winter.png Textures/track-ceramic.png
    Textures/track-summer.png Textures/fbanner.png Textures/fbanner-logo.png Textures/gate-bg.png
    Textures/distance-winter.png Textures/inrun-light-on.png Textures/inrun-light-off.png
    Textures/lightmap.png Textures/lightmap-soft.png Textures/start-light-shine.png Textures/concrete.png
    Textures/metal.png Textures/plastic.png Textures/wood3.png)
foreach(digit RANGE 0 9)
  list(APPEND hvr4_inrun_names Textures/gate-${digit}.png)
endforeach()
list(TRANSFORM hvr4_inrun_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_inrun_outputs)
add_custom_command(OUTPUT ${hvr4_inrun_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/inrun_textures.py ${HVR4_ARCHIVE_GEN_DIR}
                           ${hvr4_digits_dir}
                   DEPENDS ${HVR4_GEN_TOOLS}/inrun_textures.py ${HVR4_GEN_TOOLS}/texture_tools.py
                           ${HVR4_GEN_TOOLS}/png.py ${hvr4_digits_dir}/digits.xml
                   COMMENT "Drawing the inrun scenery's textures" VERBATIM)
add_custom_target(gen_inrun DEPENDS ${hvr4_inrun_outputs})
hvr4_archive_generator(gen_inrun OUTPUTS ${hvr4_inrun_names})

# The textures of the landing hill, the site and the scene models
# (tools/gen/site_textures.py); the banner's rows are encoded as the JPEG
# entry "Textures\banner.jpg" by hvr4-jpeg.
set(hvr4_site_scratch ${CMAKE_BINARY_DIR}/data-gen/site)
set(hvr4_site_names Textures/rock.png Textures/grass.png Textures/zone-summer.png Textures/zone-winter.png
    Textures/distance-snow.png Textures/dist-blank.png Textures/distance-generic.png Textures/blank.png
    Textures/windows.png Textures/fence.png Textures/glass.png Textures/needles.png Textures/tree-summer.png
    Textures/tree-winter.png Textures/stadium-light.png Textures/windflag-ribbon.png)
foreach(digit RANGE 0 9)
  list(APPEND hvr4_site_names Textures/dist-${digit}.png)
endforeach()
list(TRANSFORM hvr4_site_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_site_outputs)
add_custom_command(OUTPUT ${hvr4_site_outputs} ${hvr4_site_scratch}/banner.png
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/site_textures.py ${HVR4_ARCHIVE_GEN_DIR}
                           ${hvr4_digits_dir} ${hvr4_site_scratch}
                   DEPENDS ${HVR4_GEN_TOOLS}/site_textures.py ${HVR4_GEN_TOOLS}/inrun_textures.py
                           ${HVR4_GEN_TOOLS}/texture_tools.py ${HVR4_GEN_TOOLS}/png.py ${hvr4_digits_dir}/digits.xml
                   COMMENT "Drawing the landing hill's and the site's textures" VERBATIM)
add_custom_command(OUTPUT ${HVR4_ARCHIVE_GEN_DIR}/Textures/banner.jpg
                   COMMAND hvr4-jpeg 90 ${hvr4_site_scratch}/banner.png ${HVR4_ARCHIVE_GEN_DIR}/Textures/banner.jpg
                   DEPENDS hvr4-jpeg ${hvr4_site_scratch}/banner.png VERBATIM)
add_custom_target(gen_site DEPENDS ${hvr4_site_outputs} ${HVR4_ARCHIVE_GEN_DIR}/Textures/banner.jpg)
hvr4_archive_generator(gen_site OUTPUTS ${hvr4_site_names} Textures/banner.jpg)

# The scene models the jump view places (tools/gen/scene_models.py).
set(hvr4_scene_model_names 3DModels/judgetower-summer.xml 3DModels/judgetower-winter.xml 3DModels/tree-summer.xml
    3DModels/tree-winter.xml 3DModels/tree-summer-far.xml 3DModels/tree-winter-far.xml
    3DModels/stadium-light-frame.xml 3DModels/stadium-light-shine.xml 3DModels/windflag.xml)
hvr4_archive_script(gen_scene_models scene_models.py OUTPUTS ${hvr4_scene_model_names}
                    DEPENDS ${HVR4_GEN_TOOLS}/models.py ${HVR4_GEN_TOOLS}/meshkit.py)
