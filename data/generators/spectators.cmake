# The spectator crowd's images: 36 views of body, top and bottom, summer and
# winter (tools/gen/spectators.py).
set(hvr4_spectator_entries)
foreach(season "" "winter-")
  foreach(part body top bottom)
    foreach(view RANGE 1 36)
      list(APPEND hvr4_spectator_entries Textures/spectator-${season}${part}-${view}.png)
    endforeach()
  endforeach()
endforeach()
list(TRANSFORM hvr4_spectator_entries PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_spectator_outputs)
add_custom_command(OUTPUT ${hvr4_spectator_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/spectators.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/spectators.py ${HVR4_GEN_TOOLS}/png.py
                   COMMENT "Drawing the spectator crowd images" VERBATIM)
add_custom_target(gen_spectators DEPENDS ${hvr4_spectator_outputs})
hvr4_archive_generator(gen_spectators OUTPUTS ${hvr4_spectator_entries})
