# The data build: assembles the game's program folder ${HVR4_GAME_DIR}
# (build/game/ for every configuration) beside the HVR4 program:
#   Data Files/Keys.xml                       public keys and key texts
#   Data Files/Resources/Resource.000, .001   the signed resource archive
#   Data Files/Languages/<Name>.lan           signed language files
#   and the signed or plain files that subsystems add below.
# data/README.md describes the conventions; hvr4-data (tools/data_tool) does the work.
#
# Subsystems only record what they add; the rules are made once, at the end of
# the configuration (hvr4_finish_game_data), so that the order of the
# add_subdirectory calls does not matter.

set(HVR4_GAME_DIR ${CMAKE_BINARY_DIR}/game)
# Generated archive entries: a generator writes <relative path> below this
# folder and it becomes the entry "<relative path with \>".
set(HVR4_ARCHIVE_GEN_DIR ${CMAKE_BINARY_DIR}/data-gen/archive)

set(HVR4_KEY_DIR "" CACHE PATH
    "Folder holding the RSA signing keys <id>.pem of the data build (empty: generated in the build folder)")

# hvr4_archive_generator(<target> OUTPUTS <files>...)
# Declares a target that writes archive entries below ${HVR4_ARCHIVE_GEN_DIR}
# (OUTPUTS relative to it, or absolute). The archive is packed after the target
# and again whenever one of the outputs changes.
function(hvr4_archive_generator target)
  cmake_parse_arguments(ARG "" "" "OUTPUTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY HVR4_ARCHIVE_GENERATOR_TARGETS ${target})
  foreach(output IN LISTS ARG_OUTPUTS)
    if(NOT IS_ABSOLUTE "${output}")
      set(output "${HVR4_ARCHIVE_GEN_DIR}/${output}")
    endif()
    set_property(GLOBAL APPEND PROPERTY HVR4_ARCHIVE_GENERATED_FILES "${output}")
  endforeach()
endfunction()

# hvr4_signed_game_file(KEY <rsa id> SOURCE <file> NAME <game name> [DEPENDS <targets or files>...])
# Signs SOURCE with the key <rsa id> of data/keys/rsa-keys.txt as the game will
# read it under NAME (the path text the game passes, such as
# "Data Files\\Hills\\Oslo.hil") and places it there in the program folder.
function(hvr4_signed_game_file)
  cmake_parse_arguments(ARG "" "KEY;SOURCE;NAME" "DEPENDS" ${ARGN})
  if(NOT ARG_KEY OR NOT ARG_SOURCE OR NOT ARG_NAME)
    message(FATAL_ERROR "hvr4_signed_game_file needs KEY, SOURCE and NAME")
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE)
  _hvr4_record_game_file("${ARG_KEY}" "${source}" "${ARG_NAME}" "${ARG_DEPENDS}")
endfunction()

# hvr4_signed_game_folder(KEY <rsa id> FOLDER <source folder> GAME_FOLDER <game folder>)
# hvr4_signed_game_file for every file directly in FOLDER (names starting
# with "." skipped), signed as GAME_FOLDER + "\" + file name.
function(hvr4_signed_game_folder)
  cmake_parse_arguments(ARG "" "KEY;FOLDER;GAME_FOLDER" "" ${ARGN})
  get_filename_component(folder "${ARG_FOLDER}" ABSOLUTE)
  file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
  foreach(file IN LISTS files)
    get_filename_component(leaf "${file}" NAME)
    if(NOT leaf MATCHES "^\\.")
      _hvr4_record_game_file("${ARG_KEY}" "${file}" "${ARG_GAME_FOLDER}\\${leaf}" "")
    endif()
  endforeach()
endfunction()

# hvr4_plain_game_file(SOURCE <file> NAME <game name> [DEPENDS ...])
# Copies a file unchanged to NAME in the program folder.
function(hvr4_plain_game_file)
  cmake_parse_arguments(ARG "" "SOURCE;NAME" "DEPENDS" ${ARGN})
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE)
  _hvr4_record_game_file("-" "${source}" "${ARG_NAME}" "${ARG_DEPENDS}")
endfunction()

# hvr4_custom_cpu_table(TARGET <target> HILL <custom hill file> IMAGE <decoded table> OUTPUT <file>)
# The CPU table of a custom hill that ships with the game, in the form the
# game keeps a downloaded table in "Hovarin\Custom Hills AI": the image signed
# with the custom tables' key and wrapped as a protected user file, both for
# the path that the hill's identity gives (hvr4-sample-hill --table-name tells
# it). The target (built by default) writes OUTPUT; hvr4-sample-hill installs it.
function(hvr4_custom_cpu_table)
  cmake_parse_arguments(ARG "" "TARGET;HILL;IMAGE;OUTPUT" "" ${ARGN})
  foreach(part TARGET HILL IMAGE OUTPUT)
    if(NOT ARG_${part})
      message(FATAL_ERROR "hvr4_custom_cpu_table needs ${part}")
    endif()
  endforeach()
  get_filename_component(hill "${ARG_HILL}" ABSOLUTE)
  get_filename_component(image "${ARG_IMAGE}" ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY HVR4_CUSTOM_CPU_TABLES "${ARG_TARGET}")
  set_property(GLOBAL PROPERTY HVR4_CUSTOM_CPU_TABLE_${ARG_TARGET} "${hill}" "${image}" "${ARG_OUTPUT}")
endfunction()

# Records are kept as four parallel lists, so no separator has to survive.
function(_hvr4_record_game_file key source name depends)
  string(REPLACE ";" "," depends "${depends}")
  set_property(GLOBAL APPEND PROPERTY HVR4_GAME_FILE_KEYS "${key}")
  set_property(GLOBAL APPEND PROPERTY HVR4_GAME_FILE_SOURCES "${source}")
  set_property(GLOBAL APPEND PROPERTY HVR4_GAME_FILE_NAMES "${name}")
  set_property(GLOBAL APPEND PROPERTY HVR4_GAME_FILE_DEPENDS "${depends},")
endfunction()

# The program-folder path of a game name ("Data Files\x" -> ${HVR4_GAME_DIR}/Data Files/x).
function(_hvr4_game_path name out)
  string(REPLACE "\\" "/" relative "${name}")
  set(${out} "${HVR4_GAME_DIR}/${relative}" PARENT_SCOPE)
endfunction()

# Runs the data tool; leak checks of a sanitizer build stay off for this
# build step (the tests check the same code with them on).
set(HVR4_DATA_TOOL ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:hvr4-data>)

function(hvr4_finish_game_data)
  if(NOT TARGET hvr4-data)
    return()
  endif()
  set(keys_source ${CMAKE_SOURCE_DIR}/data/keys)
  set(data_files "${HVR4_GAME_DIR}/Data Files")
  set(outputs)

  # The key pairs: kept in the builder's folder, or generated once in ours.
  file(STRINGS ${keys_source}/rsa-keys.txt key_lines)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${keys_source}/rsa-keys.txt)
  set(key_ids)
  foreach(line IN LISTS key_lines)
    string(STRIP "${line}" line)
    if(line AND NOT line MATCHES "^#")
      # "id" or "id bits" (2048 when not given).
      if(line MATCHES "^([^ \t]+)[ \t]+([0-9]+)$")
        set(line ${CMAKE_MATCH_1})
        set(key_bits_${line} ${CMAKE_MATCH_2})
      else()
        set(key_bits_${line} 2048)
      endif()
      list(APPEND key_ids ${line})
    endif()
  endforeach()
  if(HVR4_KEY_DIR)
    set(key_dir ${HVR4_KEY_DIR})
    foreach(id IN LISTS key_ids)
      if(NOT EXISTS ${key_dir}/${id}.pem)
        message(FATAL_ERROR "HVR4_KEY_DIR has no key ${key_dir}/${id}.pem; make one with "
                            "\"hvr4-data genkey ${key_dir}/${id}.pem\" or leave HVR4_KEY_DIR empty")
      endif()
    endforeach()
  else()
    set(key_dir ${CMAKE_BINARY_DIR}/keys)
    foreach(id IN LISTS key_ids)
      # Only a missing key is made; a rebuilt tool never replaces one.
      add_custom_command(OUTPUT ${key_dir}/${id}.pem
        COMMAND ${HVR4_DATA_TOOL} genkey --bits ${key_bits_${id}} --keep ${key_dir}/${id}.pem
        COMMENT "Generating the signing key ${id}"
        VERBATIM)
    endforeach()
  endif()
  foreach(id IN LISTS key_ids)
    set(key_${id} ${key_dir}/${id}.pem)
  endforeach()

  # Data Files/Keys.xml.
  set(key_files)
  foreach(id IN LISTS key_ids)
    list(APPEND key_files ${key_dir}/${id}.pem)
  endforeach()
  add_custom_command(OUTPUT "${data_files}/Keys.xml"
    COMMAND ${HVR4_DATA_TOOL} keys-xml --key-dir ${key_dir} --rsa-ids ${keys_source}/rsa-keys.txt
            --key-texts ${keys_source}/key-texts.txt --out "${data_files}/Keys.xml"
    DEPENDS hvr4-data ${key_files} ${keys_source}/rsa-keys.txt ${keys_source}/key-texts.txt
    COMMENT "Writing Data Files/Keys.xml"
    VERBATIM)
  list(APPEND outputs "${data_files}/Keys.xml")

  # Language files, signed with the "data" key.
  file(GLOB languages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/languages/*.txt)
  foreach(source IN LISTS languages)
    get_filename_component(language ${source} NAME_WE)
    set(output "${data_files}/Languages/${language}.lan")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${HVR4_DATA_TOOL} language --key ${key_data} --out "${output}" ${source}
      DEPENDS hvr4-data ${key_data} ${source}
      COMMENT "Signing the language file ${language}.lan"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()

  # The resource archive: data/archive and the generators' folder. The list of
  # inputs is a file too, so that removing an entry also repacks.
  file(GLOB_RECURSE archive_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/archive/*)
  get_property(generated GLOBAL PROPERTY HVR4_ARCHIVE_GENERATED_FILES)
  get_property(generators GLOBAL PROPERTY HVR4_ARCHIVE_GENERATOR_TARGETS)
  set(input_list ${CMAKE_BINARY_DIR}/data-gen/archive-inputs.txt)
  string(REPLACE ";" "\n" input_text "${archive_files};${generated}")
  file(CONFIGURE OUTPUT ${input_list} CONTENT "${input_text}\n" @ONLY)
  file(MAKE_DIRECTORY ${HVR4_ARCHIVE_GEN_DIR})
  set(index "${data_files}/Resources/Resource.000")
  set(data "${data_files}/Resources/Resource.001")
  add_custom_command(OUTPUT "${index}" "${data}"
    COMMAND ${HVR4_DATA_TOOL} pack --key ${key_archive} --index "${index}" --data "${data}"
            ${CMAKE_SOURCE_DIR}/data/archive ${HVR4_ARCHIVE_GEN_DIR}
    DEPENDS hvr4-data ${key_archive} ${input_list} ${archive_files} ${generated} ${generators}
    COMMENT "Packing the resource archive"
    VERBATIM)
  list(APPEND outputs "${index}" "${data}")

  # Files that subsystems added.
  get_property(file_keys GLOBAL PROPERTY HVR4_GAME_FILE_KEYS)
  get_property(file_sources GLOBAL PROPERTY HVR4_GAME_FILE_SOURCES)
  get_property(file_names GLOBAL PROPERTY HVR4_GAME_FILE_NAMES)
  get_property(file_depends GLOBAL PROPERTY HVR4_GAME_FILE_DEPENDS)
  list(LENGTH file_keys count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET file_keys ${i} key)
      list(GET file_sources ${i} source)
      list(GET file_names ${i} name)
      list(GET file_depends ${i} depends)
      string(REPLACE "," ";" depends "${depends}")
      _hvr4_game_path("${name}" output)
      if(key STREQUAL "-")
        add_custom_command(OUTPUT "${output}"
          COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${output}"
          DEPENDS "${source}" ${depends}
          VERBATIM)
      else()
        if(NOT DEFINED key_${key})
          message(FATAL_ERROR "The game file ${name} names the key \"${key}\", which data/keys/rsa-keys.txt lacks")
        endif()
        add_custom_command(OUTPUT "${output}"
          COMMAND ${HVR4_DATA_TOOL} sign --key ${key_${key}} --name "${name}" "${source}" "${output}"
          DEPENDS hvr4-data ${key_${key}} "${source}" ${depends}
          COMMENT "Signing ${name}"
          VERBATIM)
      endif()
      list(APPEND outputs "${output}")
    endforeach()
  endif()

  # The shipped custom hills' CPU tables, outside the program folder.
  get_property(custom_tables GLOBAL PROPERTY HVR4_CUSTOM_CPU_TABLES)
  foreach(target IN LISTS custom_tables)
    get_property(table GLOBAL PROPERTY HVR4_CUSTOM_CPU_TABLE_${target})
    list(GET table 0 hill)
    list(GET table 1 image)
    list(GET table 2 output)
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${CMAKE_COMMAND} -DSAMPLE_HILL_TOOL=$<TARGET_FILE:hvr4-sample-hill>
              -DDATA_TOOL=$<TARGET_FILE:hvr4-data> -DKEY=${key_custom-cpu-tables}
              -DKEY_TEXTS=${keys_source}/key-texts.txt -DHILL=${hill} -DIMAGE=${image} -DOUTPUT=${output}
              -P ${CMAKE_SOURCE_DIR}/cmake/StoreCustomCpuTable.cmake
      DEPENDS hvr4-data hvr4-sample-hill ${key_custom-cpu-tables} ${keys_source}/key-texts.txt "${hill}" "${image}"
              "${data_files}/Keys.xml" ${CMAKE_SOURCE_DIR}/cmake/StoreCustomCpuTable.cmake
      # The tool reads the program folder's keys, as the game does.
      WORKING_DIRECTORY ${HVR4_GAME_DIR}
      COMMENT "Storing the CPU table of ${hill}"
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${output}")
  endforeach()

  add_custom_target(hvr4_game_data ALL DEPENDS ${outputs})
  if(TARGET HVR4)
    add_dependencies(HVR4 hvr4_game_data)
  endif()
  # Setup lists the language files of the program folder.
  if(TARGET Setup)
    add_dependencies(Setup hvr4_game_data)
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL hvr4_finish_game_data)
