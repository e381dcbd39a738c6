# The bitmap fonts: "Fonts\default.xml" (DejaVu Sans) and "Fonts\hill.xml"
# (DejaVu Sans Bold) with their textures, rasterised by hvr4-font from the
# fonts of fonts-dejavu-core. Besides Latin-1 and Latin Extended-A they hold
# every character of the English texts, and the code boxes drawn for the
# characters they lack.
set(hvr4_font_dir /usr/share/fonts/truetype/dejavu)
set(hvr4_font_texts ${CMAKE_SOURCE_DIR}/data/languages/English.txt)
foreach(font default hill)
  if(font STREQUAL "default")
    set(face ${hvr4_font_dir}/DejaVuSans.ttf)
  else()
    set(face ${hvr4_font_dir}/DejaVuSans-Bold.ttf)
  endif()
  set(names Fonts/${font}.xml Fonts/${font}-0.png)
  list(TRANSFORM names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE outputs)
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${HVR4_ARCHIVE_GEN_DIR}/Fonts
                     COMMAND hvr4-font --font ${face} --name ${font} --texture-prefix "Fonts\\"
                             --size 32 --page 512 --pages 1 --chars-from ${hvr4_font_texts}
                             ${HVR4_ARCHIVE_GEN_DIR}/Fonts
                     DEPENDS hvr4-font ${face} ${hvr4_font_texts}
                     VERBATIM)
  add_custom_target(gen_font_${font} DEPENDS ${outputs})
  hvr4_archive_generator(gen_font_${font} OUTPUTS ${names})
endforeach()
