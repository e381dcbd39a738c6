# Shared helpers for the project's targets.

# hvr4_library(<name> [OUTSIDE_GAME] [EXCLUDE <subfolders>...] [DEPS <targets>...]
#              [SYSTEM_LIBS <libs>...])
# Builds a static library from every .cpp of the current folder and its
# subfolders but the EXCLUDE ones. A folder without sources makes no target.
# Every library joins the list that hvr4_link_game_libraries links as one
# group, unless it is OUTSIDE_GAME (the setup program's own).
function(hvr4_library name)
  cmake_parse_arguments(ARG "OUTSIDE_GAME" "" "EXCLUDE;DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARG_DEPS)
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  if(ARG_SYSTEM_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_SYSTEM_LIBS})
  endif()
  if(HVR4_SANITIZE)
    # Coverage instrumentation lets the fuzz targets steer through library code.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(NOT ARG_OUTSIDE_GAME)
    set_property(GLOBAL APPEND PROPERTY HVR4_LIBRARIES ${name})
  endif()
endfunction()

# hvr4_link_game_libraries(<target>)
# Links every project library as one group, so a target need not list the
# libraries in their layer order.
function(hvr4_link_game_libraries target)
  get_property(libs GLOBAL PROPERTY HVR4_LIBRARIES)
  list(JOIN libs "," joined)
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>")
  if(HVR4_SANITIZE)
    # Keeps LLVM's generated code (Mesa's shaders) out of libgcc's unwind
    # tables; see the file. Compiled once for every program.
    if(NOT TARGET hvr4_jit_unwind_guard)
      add_library(hvr4_jit_unwind_guard OBJECT ${CMAKE_SOURCE_DIR}/cmake/jit_unwind_guard.cpp)
    endif()
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:hvr4_jit_unwind_guard>)
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=__register_frame"
                        "LINKER:--export-dynamic-symbol=__deregister_frame")
  endif()
endfunction()

# Every executable target of this folder and the folders below it.
function(hvr4_collect_executables folder out)
  set(found)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    hvr4_collect_executables(${subfolder} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# hvr4_add_leak_suppressions(<list file>)
# Compiles the LeakSanitizer suppression list into every program of the build
# (as __lsan_default_suppressions), so that no program depends on the
# environment to leave third-party leaks out of its report. Called once the
# whole tree is known.
function(hvr4_add_leak_suppressions list)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(READ ${list} HVR4_LSAN_SUPPRESSIONS)
  set(source ${CMAKE_BINARY_DIR}/generated/lsan_suppressions.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/lsan_suppressions.cpp.in ${source} @ONLY)
  hvr4_collect_executables(${CMAKE_SOURCE_DIR} programs)
  # One object, compiled once, in every program, with the one that keeps
  # libraries mapped until exit so that every frame of a report names its
  # module (see the file).
  add_library(hvr4_lsan_suppressions OBJECT ${source} ${CMAKE_SOURCE_DIR}/cmake/kept_modules.cpp)
  foreach(program IN LISTS programs)
    target_sources(${program} PRIVATE $<TARGET_OBJECTS:hvr4_lsan_suppressions>)
    target_link_options(${program} PRIVATE "LINKER:--export-dynamic-symbol=dlclose")
  endforeach()
endfunction()
