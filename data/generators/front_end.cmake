# The front end's pictures and the intro music (tools/gen/front_end_data.py):
# the maker's and the product's logo lettered with DejaVu Sans Bold, which
# hvr4-font rasterises through FreeType into a scratch bitmap font first; the
# menu and loading backgrounds, made JPEG by hvr4-image; the intro chords,
# encoded by oggenc with a fixed stream serial number.
find_program(HVR4_OGGENC oggenc REQUIRED)
set(hvr4_fe_scratch ${CMAKE_BINARY_DIR}/data-gen/scratch/front_end)
set(hvr4_fe_letters ${hvr4_fe_scratch}/letters)
set(hvr4_fe_names Sprites/quillaron.png Sprites/hvr.png Sprites/menubg.jpg Sprites/loadingbg.jpg
    Sounds/intro.ogg)
list(TRANSFORM hvr4_fe_names PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_fe_outputs)
file(WRITE ${hvr4_fe_scratch}/letters.txt "QUILLARONHVR4")
add_custom_command(OUTPUT ${hvr4_fe_outputs}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${hvr4_fe_letters}
                   COMMAND hvr4-font --font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf --name letters
                           --texture-prefix "" --size 96 --page 2048 --pages 1
                           --chars-from ${hvr4_fe_scratch}/letters.txt ${hvr4_fe_letters}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/front_end_data.py ${HVR4_ARCHIVE_GEN_DIR}
                           ${hvr4_fe_scratch} ${hvr4_fe_letters}
                   COMMAND hvr4-image jpeg ${hvr4_fe_scratch}/menubg.png ${HVR4_ARCHIVE_GEN_DIR}/Sprites/menubg.jpg 90
                   COMMAND hvr4-image jpeg ${hvr4_fe_scratch}/loadingbg.png
                           ${HVR4_ARCHIVE_GEN_DIR}/Sprites/loadingbg.jpg 90
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${HVR4_ARCHIVE_GEN_DIR}/Sounds
                   COMMAND ${HVR4_OGGENC} -Q --serial 7 -q 3 -o ${HVR4_ARCHIVE_GEN_DIR}/Sounds/intro.ogg
                           ${hvr4_fe_scratch}/intro.wav
                   DEPENDS ${HVR4_GEN_TOOLS}/front_end_data.py ${HVR4_GEN_TOOLS}/png.py
                           ${HVR4_GEN_TOOLS}/texture_tools.py ${HVR4_GEN_TOOLS}/wave_tools.py hvr4-font hvr4-image
                   VERBATIM)
add_custom_target(gen_front_end DEPENDS ${hvr4_fe_outputs})
hvr4_archive_generator(gen_front_end OUTPUTS Sprites/quillaron.png Sprites/hvr.png Sprites/menubg.jpg
                       Sprites/loadingbg.jpg Sounds/intro.ogg)
