# libkorvo: the library layer and every layer beneath it (not the command
# line) as one shared library, libkorvo.so.MAJOR, and one static archive,
# libkorvo.a, both exporting only what include/korvo.h declares; installed
# with the header, a pkg-config file (korvo.pc) and a CMake package
# (find_package(korvo) gives korvo::korvo, and korvo::korvo_static).
# The program keeps linking the static layers themselves.
set(korvo_engine_layers korvo_library korvo_archive korvo_filters korvo_model korvo_text korvo_platform)

# The layers' objects are the libraries' objects: position-independent, and
# hidden unless marked KORVO_API, so that calls inside the library stay
# direct and nothing of the C++ beneath the interface is exported.
set_target_properties(${korvo_engine_layers} PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
set(korvo_engine_objects "")
foreach(layer ${korvo_engine_layers})
  list(APPEND korvo_engine_objects $<TARGET_OBJECTS:${layer}>)
endforeach()

set(korvo_public_include $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

add_library(korvo_shared SHARED ${korvo_engine_objects})
add_library(korvo::korvo ALIAS korvo_shared)
set_target_properties(korvo_shared PROPERTIES
  OUTPUT_NAME korvo
  EXPORT_NAME korvo
  VERSION ${KORVO_VERSION}
  SOVERSION ${KORVO_VERSION_MAJOR}
  LINKER_LANGUAGE CXX
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/korvo.map)
target_include_directories(korvo_shared INTERFACE ${korvo_public_include})
# The version script keeps the dynamic symbol table to korvo_* whatever the
# headers beneath mark visible (the standard library's templates are), and
# every reference must resolve when the library is linked (not under the
# sanitizers: clang leaves their runtime to the program).
target_link_options(korvo_shared PRIVATE
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/korvo.map
  $<$<NOT:$<BOOL:${KORVO_SANITIZE}>>:-Wl,--no-undefined>)
target_link_libraries(korvo_shared PRIVATE ${KORVO_XXHASH_LIBRARY})

add_library(korvo_static STATIC ${korvo_engine_objects})
add_library(korvo::korvo_static ALIAS korvo_static)
set_target_properties(korvo_static PROPERTIES OUTPUT_NAME korvo EXPORT_NAME korvo_static)
target_include_directories(korvo_static INTERFACE ${korvo_public_include})
# A C program linking the archive needs what its C++ needs.
target_link_libraries(korvo_static INTERFACE
  $<BUILD_INTERFACE:${KORVO_XXHASH_LIBRARY}> $<INSTALL_INTERFACE:xxhash> stdc++ m)

install(TARGETS korvo_shared korvo_static EXPORT korvoTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/korvo.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(korvo_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/korvo)
install(EXPORT korvoTargets NAMESPACE korvo:: DESTINATION ${korvo_package_dir})
include(CMakePackageConfigHelpers)
# The soname changes with the major version, and so does compatibility.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/generated/korvoConfigVersion.cmake
  VERSION ${KORVO_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/korvoConfig.cmake ${CMAKE_BINARY_DIR}/generated/korvoConfigVersion.cmake
  DESTINATION ${korvo_package_dir})

# korvo.pc is written when it is installed, so that it names the prefix given
# then (cmake --install --prefix P); DESTDIR only moves where it is written.
install(CODE "
  set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
  set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
  foreach(dir libdir includedir)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\\\${prefix}/\${\${dir}}\")
    endif()
  endforeach()
  set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(version \"${KORVO_VERSION}\")
  set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/korvo.pc\")
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_LIBDIR}\")
    set(pc \"\$ENV{DESTDIR}${CMAKE_INSTALL_LIBDIR}/pkgconfig/korvo.pc\")
  endif()
  message(STATUS \"Installing: \${pc}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/cmake/korvo.pc.in\" \"\${pc}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc}\")
")

if(KORVO_TESTS)
  # Fails when the shared library exports anything korvo.h does not declare,
  # or misses anything it does.
  add_test(NAME Package.SharedLibraryExportsExactlyThePublicInterface
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:korvo_shared> -DHEADER=${CMAKE_SOURCE_DIR}/include/korvo.h
      -DNM=${CMAKE_NM} -P ${CMAKE_SOURCE_DIR}/cmake/CheckExports.cmake)
endif()

# The examples, built here against the library just built (and by CI against
# an installed copy); not in fuzzing builds, whose flags are clang's.
if(NOT KORVO_FUZZ)
  add_subdirectory(examples)
endif()
