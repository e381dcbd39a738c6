# The ski jumper: its models (tools/gen/jumper_model.py), the shading layers
# of the outfit textures and bibs (outfits.py archive), and the built-in part
# designs and bibs of "Data Files\Outfits" (outfits.py designs), plain files
# of the program folder.
set(hvr4_jumper_models 3DModels/skijumper-body.xml 3DModels/skijumper-modern.xml
    3DModels/skijumper-classic.xml 3DModels/skijumper-face.xml 3DModels/skijumper-helmet.xml
    3DModels/lski.xml 3DModels/rski.xml)
list(TRANSFORM hvr4_jumper_models PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_jumper_model_outputs)
add_custom_command(OUTPUT ${hvr4_jumper_model_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${HVR4_GEN_TOOLS}/jumper_model.py ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${HVR4_GEN_TOOLS}/jumper_model.py ${HVR4_GEN_TOOLS}/meshkit.py
                   VERBATIM)
add_custom_target(gen_jumper_models DEPENDS ${hvr4_jumper_model_outputs})
hvr4_archive_generator(gen_jumper_models OUTPUTS ${hvr4_jumper_models})

set(hvr4_outfit_script ${HVR4_GEN_TOOLS}/outfits.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hvr4_outfit_script})
execute_process(COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} list archive
                OUTPUT_VARIABLE hvr4_outfit_shades OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} list designs
                OUTPUT_VARIABLE hvr4_outfit_designs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

list(TRANSFORM hvr4_outfit_shades PREPEND ${HVR4_ARCHIVE_GEN_DIR}/ OUTPUT_VARIABLE hvr4_outfit_shade_outputs)
add_custom_command(OUTPUT ${hvr4_outfit_shade_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} archive ${HVR4_ARCHIVE_GEN_DIR}
                   DEPENDS ${hvr4_outfit_script} ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_outfit_shades DEPENDS ${hvr4_outfit_shade_outputs})
hvr4_archive_generator(gen_outfit_shades OUTPUTS ${hvr4_outfit_shades})

set(hvr4_outfit_dir ${CMAKE_BINARY_DIR}/data-gen/outfits)
list(TRANSFORM hvr4_outfit_designs PREPEND ${hvr4_outfit_dir}/ OUTPUT_VARIABLE hvr4_outfit_design_outputs)
add_custom_command(OUTPUT ${hvr4_outfit_design_outputs}
                   COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} designs ${hvr4_outfit_dir}
                   DEPENDS ${hvr4_outfit_script} ${HVR4_GEN_TOOLS}/png.py
                   VERBATIM)
add_custom_target(gen_outfit_designs DEPENDS ${hvr4_outfit_design_outputs})
foreach(file IN LISTS hvr4_outfit_designs)
  string(REPLACE "/" "\\" game_name "Data Files/Outfits/${file}")
  hvr4_plain_game_file(SOURCE ${hvr4_outfit_dir}/${file} NAME "${game_name}" DEPENDS gen_outfit_designs)
endforeach()
