# The spectator crowd's images: 36 views of body, top and bottom, summer and
# winter (tools/gen/crowd_textures.py).
set(hvr4_crowd_entries)
foreach(season "" "winter-")
  foreach(part body top bottom)
    foreach(view RANGE 1 36)
      list(APPEND hvr4_crowd_entries Textures/spectator-${season}${part}-${view}.png)
    endforeach()
  endforeach()
endforeach()
hvr4_archive_script(gen_crowd crowd_textures.py OUTPUTS ${hvr4_crowd_entries} DEPENDS ${HVR4_GEN_TOOLS}/png.py
                    COMMENT "Drawing the spectator crowd images")

# The crowd's material, written by hand in data/materials/crowd.xml, enters
# the archive under the name the crowd asks for.
set(hvr4_crowd_material ${HVR4_ARCHIVE_GEN_DIR}/Materials/spectator.xml)
add_custom_command(OUTPUT ${hvr4_crowd_material}
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/materials/crowd.xml ${hvr4_crowd_material}
                   DEPENDS ${CMAKE_SOURCE_DIR}/data/materials/crowd.xml VERBATIM)
add_custom_target(gen_crowd_material DEPENDS ${hvr4_crowd_material})
hvr4_archive_generator(gen_crowd_material OUTPUTS Materials/spectator.xml)
