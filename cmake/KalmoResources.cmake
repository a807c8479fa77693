# Resource scripts compiled at build time.
#
#   kalmo_resources(<target> <script.krc>... [NAME <symbol>])
#
# Runs tools/rescomp on the scripts (relative to the calling folder) and adds
# the C++ source it writes to <target>, which must compile sources (a static
# library or an executable). The source defines
# `const plat::res::Table <symbol>` (default <target>_resources; "ns::name"
# puts it in a namespace). The scripts and the .bmp files they name are
# dependencies, so editing either recompiles.
function(kalmo_resources target)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kalmo_resources(${target}): no script given")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "kalmo_resources(${target}): the target compiles no sources")
  endif()
  if(NOT ARG_NAME)
    string(MAKE_C_IDENTIFIER "${target}_resources" ARG_NAME)
  endif()

  set(scripts)
  foreach(script IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(path ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND scripts ${path})
  endforeach()

  string(MAKE_C_IDENTIFIER "${target}_${ARG_NAME}" stem)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/krc)
  set(out ${dir}/${stem}.cpp)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${out}
    COMMAND rescomp -o ${out} -n ${ARG_NAME} -d ${out}.d ${scripts}
    DEPENDS rescomp ${scripts}
    DEPFILE ${out}.d
    COMMENT "Compiling the resource scripts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
