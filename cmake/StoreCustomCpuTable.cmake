# cmake -DSAMPLE_HILL_TOOL=... -DDATA_TOOL=... -DKEY=<custom tables key> -DKEY_TEXTS=<key-texts.txt>
#       -DHILL=<custom hill file> -DIMAGE=<decoded table> -DOUTPUT=<file> -P StoreCustomCpuTable.cmake
# Writes the table as the game keeps a downloaded one: signed for, then
# protected for, the path below "Hovarin" that the hill's identity gives. Runs
# in the program folder, whose keys the tool that names the path reads.
execute_process(COMMAND ${SAMPLE_HILL_TOOL} --table-name ${HILL}
  OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT name)
  message(FATAL_ERROR "No table name for ${HILL}")
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(signed "${OUTPUT}.signed")
execute_process(COMMAND ${DATA_TOOL} sign --key ${KEY} --name ${name} ${IMAGE} ${signed} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Signing ${IMAGE} as ${name} failed")
endif()
execute_process(COMMAND ${DATA_TOOL} user-file --key-texts ${KEY_TEXTS} --key-text-id ai-timestamps
                        --relative ${name} ${signed} ${OUTPUT}
  RESULT_VARIABLE failed)
file(REMOVE ${signed})
if(failed)
  message(FATAL_ERROR "Protecting ${IMAGE} as ${name} failed")
endif()
