# The GUI's sprite sheets: the mouse pointer and the widget sheet.
hvr4_archive_script(gen_sprites sprites.py
                    OUTPUTS Sprites/cursor.png Sprites/common-v2.png Sprites/palette.png Sprites/palette2.png
                            Sprites/startlight.png
                    DEPENDS ${HVR4_GEN_TOOLS}/png.py)
