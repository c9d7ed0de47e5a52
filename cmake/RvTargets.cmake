# rv_library(<target> <folder> DEPS ...): a static library of every .cpp/.h directly in <folder>.
# A folder without sources yet becomes an interface library so the program still links the chain.
function(rv_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  # Dependents before their dependencies on the link line, so no library is named twice there (a library
  # linked whole may appear only once).
  list(REVERSE A_DEPS)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    set_property(GLOBAL APPEND PROPERTY RV_STATIC_LIBRARIES ${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# rv_link_whole(<target>): links every object of the program's libraries into <target>, not only those it
# references. The single instances register their factories while the program loads (RV_INSTANZ), so an
# object nobody references by name must still be there.
function(rv_link_whole target)
  get_property(libs GLOBAL PROPERTY RV_STATIC_LIBRARIES)
  foreach(lib ${libs})
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# rv_tests(<target> <folder> LIBS ... [MAIN <main objects>]): one GoogleTest executable of every *_test.cpp
# in <folder>, linked with its own library and the test support, with the test main (widgets by default;
# the console main for folders whose library links no widgets).
function(rv_tests name dir)
  cmake_parse_arguments(A "" "MAIN" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  if(NOT A_MAIN)
    set(A_MAIN rv_testmain_gui)
  endif()
  add_executable(${name} ${srcs} $<TARGET_OBJECTS:${A_MAIN}>)
  target_link_libraries(${name} PRIVATE rv_testsupport ${A_LIBS})
  rv_link_whole(${name})
  # Each case is one CTest test, labelled with its program (ctest -L <program>).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${name})
endfunction()
