# One static library per folder of src/. A library links only the libraries
# below it; the layering test checks the #include lines against the same order.
#
#   kalmo_library(<name> FOLDERS <folder>... [DEPS <lib>...] [PACKAGES <target>...])
#
# Sources are every .cpp of the folders (picked up again when files are added).
# A folder without sources yet gives an INTERFACE library, so dependants link
# it unchanged once it fills.
function(kalmo_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PACKAGES" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PACKAGES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PACKAGES})
  endif()
endfunction()

# kalmo_test(<folder> LIBS <lib>... [ENV <var=value>...] [OWN_MAIN]):
# tests/<folder>/**.cpp as one GoogleTest executable test_<folder>, its
# cases registered with CTest. OWN_MAIN: the suite has its own main().
function(kalmo_test folder)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${folder} ${sources})
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Golden pictures of the suite lie in tests/<folder>/golden.
  target_compile_definitions(test_${folder} PRIVATE KALMO_TEST_FOLDER="${folder}")
  target_link_libraries(test_${folder} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(test_${folder} PRIVATE GTest::gtest_main)
  endif()
  # Test names carry their folder ("trace.SystemTrace.CleanPass"), so that
  # `ctest -R trace` picks a folder's suites.
  gtest_discover_tests(test_${folder}
    TEST_PREFIX "${folder}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()
