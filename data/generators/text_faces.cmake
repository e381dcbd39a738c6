# The TrueType faces the bibs are printed with: DejaVu Sans, Serif and Sans
# Mono, regular and bold, from fonts-dejavu-core, copied unchanged into the
# archive as "Fonts\<file>.ttf" together with their licence.
set(hvr4_face_dir /usr/share/fonts/truetype/dejavu)
set(hvr4_face_licence /usr/share/doc/fonts-dejavu-core/copyright)
set(hvr4_face_files DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSerif.ttf DejaVuSerif-Bold.ttf
    DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf)
set(hvr4_face_names)
set(hvr4_face_commands)
set(hvr4_face_sources)
foreach(file IN LISTS hvr4_face_files)
  list(APPEND hvr4_face_names Fonts/${file})
  list(APPEND hvr4_face_sources ${hvr4_face_dir}/${file})
  list(APPEND hvr4_face_commands COMMAND ${CMAKE_COMMAND} -E copy ${hvr4_face_dir}/${file}
       ${HVR4_ARCHIVE_GEN_DIR}/Fonts/${file})
endforeach()
list(APPEND hvr4_face_names Fonts/DejaVu-licence.txt)
list(TRANSFORM hvr4_face_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_face_outputs)
add_custom_command(OUTPUT ${hvr4_face_outputs}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${HVR4_ARCHIVE_GEN_DIR}/Fonts
                   ${hvr4_face_commands}
                   COMMAND ${CMAKE_COMMAND} -E copy ${hvr4_face_licence}
                           ${HVR4_ARCHIVE_GEN_DIR}/Fonts/DejaVu-licence.txt
                   DEPENDS ${hvr4_face_sources} ${hvr4_face_licence}
                   VERBATIM)
add_custom_target(gen_text_faces DEPENDS ${hvr4_face_outputs})
hvr4_archive_generator(gen_text_faces OUTPUTS ${hvr4_face_names})
