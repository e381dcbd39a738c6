# The ski jumper: its models (tools/gen/jumper_model.py), the shading layers
# of the outfit textures and bibs (outfits.py archive), and the built-in part
# designs and bibs of "Data Files\Outfits" (outfits.py designs), plain files
# of the program folder.
set(hvr4_jumper_models 3DModels/skijumper-body.xml 3DModels/skijumper-modern.xml
    3DModels/skijumper-classic.xml 3DModels/skijumper-face.xml 3DModels/skijumper-helmet.xml
    3DModels/lski.xml 3DModels/rski.xml)
hvr4_archive_script(gen_jumper_models jumper_model.py OUTPUTS ${hvr4_jumper_models}
                    DEPENDS ${HVR4_GEN_TOOLS}/meshkit.py)

set(hvr4_outfit_script ${HVR4_GEN_TOOLS}/outfits.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hvr4_outfit_script})
execute_process(COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} list archive
                OUTPUT_VARIABLE hvr4_outfit_shades OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} list designs
                OUTPUT_VARIABLE hvr4_outfit_designs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The target that has the outfit script write its files of one kind
# ("archive" or "designs"), the names after `folder`, into that folder.
function(hvr4_outfit_files target kind folder)
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE outputs)
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${Python3_EXECUTABLE} ${hvr4_outfit_script} ${kind} ${folder}
                     DEPENDS ${hvr4_outfit_script} ${HVR4_GEN_TOOLS}/png.py
                     VERBATIM)
  add_custom_target(${target} DEPENDS ${outputs})
endfunction()

hvr4_outfit_files(gen_outfit_shades archive ${HVR4_ARCHIVE_GEN_DIR} ${hvr4_outfit_shades})
hvr4_archive_generator(gen_outfit_shades OUTPUTS ${hvr4_outfit_shades})

set(hvr4_outfit_dir ${CMAKE_BINARY_DIR}/data-gen/outfits)
hvr4_outfit_files(gen_outfit_designs designs ${hvr4_outfit_dir} ${hvr4_outfit_designs})
foreach(file IN LISTS hvr4_outfit_designs)
  string(REPLACE "/" "\\" game_name "Data Files/Outfits/${file}")
  hvr4_plain_game_file(SOURCE ${hvr4_outfit_dir}/${file} NAME "${game_name}" DEPENDS gen_outfit_designs)
endforeach()
