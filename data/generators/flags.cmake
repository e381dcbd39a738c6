# The nation flags: a cloth texture and a sprite for every code of the
# country table, and the texture of nations without one. "sui" and "nep" are
# shaped flags, named without the "2" of the others.
set(hvr4_flags_countries ${CMAKE_SOURCE_DIR}/data/archive/Language/countries.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hvr4_flags_countries})
file(STRINGS ${hvr4_flags_countries} hvr4_flags_lines REGEX "id=\"CC-[A-Za-z]+\"")
set(hvr4_flags_names Textures/no-flag.png)
foreach(line IN LISTS hvr4_flags_lines)
  string(REGEX MATCH "id=\"CC-([A-Za-z]+)\"" match "${line}")
  string(TOLOWER "${CMAKE_MATCH_1}" code)
  if(code STREQUAL "sui" OR code STREQUAL "nep")
    list(APPEND hvr4_flags_names Textures/flag-${code}.png)
  else()
    list(APPEND hvr4_flags_names Textures/flag-${code}2.png)
  endif()
  list(APPEND hvr4_flags_names Sprites/flag-${code}.png)
endforeach()
list(REMOVE_DUPLICATES hvr4_flags_names)
list(TRANSFORM hvr4_flags_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_flags_outputs)
add_custom_command(OUTPUT ${hvr4_flags_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/flags.py ${HVR4_ARCHIVE_GEN_DIR}
                           ${hvr4_flags_countries}
                   DEPENDS ${HVR4_GEN_TOOLS}/flags.py ${HVR4_GEN_TOOLS}/flag_designs.py ${HVR4_GEN_TOOLS}/png.py ${hvr4_flags_countries}
                   VERBATIM)
add_custom_target(gen_flags DEPENDS ${hvr4_flags_outputs})
hvr4_archive_generator(gen_flags OUTPUTS ${hvr4_flags_names})
