# The GUI's sprite sheets: the mouse pointer and the widget sheet.
set(hvr4_sprites_outputs
    ${HVR4_ARCHIVE_GEN_DIR}/Sprites/cursor.png
    ${HVR4_ARCHIVE_GEN_DIR}/Sprites/common-v2.png
    ${HVR4_ARCHIVE_GEN_DIR}/Sprites/palette.png
    ${HVR4_ARCHIVE_GEN_DIR}/Sprites/palette2.png
    ${HVR4_ARCHIVE_GEN_DIR}/Sprites/startlight.png)
add_custom_command(OUTPUT ${hvr4_sprites_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/sprites.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/sprites.py ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_sprites DEPENDS ${hvr4_sprites_outputs})
hvr4_archive_generator(gen_sprites OUTPUTS Sprites/cursor.png Sprites/common-v2.png Sprites/palette.png
                       Sprites/palette2.png Sprites/startlight.png)
