# Installing and packaging.
#
# cmake --install lays out one run folder, the way the programs expect to be
# started: the programs, bmp_cube/ with the textures and an empty map/ side
# by side (component run_folder). CPack packs that folder as a .tar.gz on
# Linux and as a .zip from the Windows cross build.
#
# The .deb installs under /usr instead (component deb): the programs in
# lib/uda/, the textures in share/uda/bmp_cube/, and for each program a
# launcher in bin/ and a desktop entry. The launcher gives the user a run
# folder of their own, $XDG_DATA_HOME/uda, so that maps never land in the
# installed tree.

# Every program of the project, with its window title: the desktop entry's
# name.
set(uda_programs uda "UDA" uda_walk "UDA WALK")

if(CMAKE_CROSSCOMPILING)
  # make_textures cannot run here: take the textures a native build made.
  set(UDA_TEXTURE_DIR "" CACHE PATH "A native build's bmp_cube/, for installing the cross build")
  set(uda_texture_dir "${UDA_TEXTURE_DIR}")
else()
  set(uda_texture_dir "$<TARGET_FILE_DIR:uda>/bmp_cube")
endif()

set(uda_installed_programs)
while(uda_programs)
  list(POP_FRONT uda_programs program title)
  if(NOT TARGET ${program})
    continue()
  endif()
  list(APPEND uda_installed_programs ${program})
  install(TARGETS ${program} RUNTIME DESTINATION . COMPONENT run_folder)
  if(NOT WIN32)
    install(TARGETS ${program} RUNTIME DESTINATION lib/uda COMPONENT deb EXCLUDE_FROM_ALL)
    install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/packaging/launcher RENAME ${program} DESTINATION bin
            COMPONENT deb EXCLUDE_FROM_ALL)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/packaging/program.desktop.in
                   ${CMAKE_BINARY_DIR}/packaging/${program}.desktop @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${program}.desktop DESTINATION share/applications
            COMPONENT deb EXCLUDE_FROM_ALL)
  endif()
endwhile()

if(CMAKE_CROSSCOMPILING AND NOT UDA_TEXTURE_DIR)
  install(CODE "message(FATAL_ERROR \"Set UDA_TEXTURE_DIR to a native build's bmp_cube/ to install the cross build\")"
          COMPONENT run_folder)
else()
  install(DIRECTORY ${uda_texture_dir}/ DESTINATION bmp_cube COMPONENT run_folder
          FILES_MATCHING PATTERN "*.bmp")
  if(NOT WIN32)
    install(DIRECTORY ${uda_texture_dir}/ DESTINATION share/uda/bmp_cube COMPONENT deb EXCLUDE_FROM_ALL
            FILES_MATCHING PATTERN "*.bmp")
  endif()
endif()
install(DIRECTORY DESTINATION map COMPONENT run_folder)

set(CPACK_PACKAGE_NAME uda)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "uda")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A spinning textured cube over a software frame, and a block dungeon")
set(CPACK_PACKAGE_CONTACT "uda developers <uda@localhost>")
set(CPACK_STRIP_FILES TRUE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "uda-${CPACK_PACKAGE_VERSION}-windows-x64")
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_FILE_NAME "uda-${CPACK_PACKAGE_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  # The libraries the programs link come from dpkg-shlibdeps; SDL loads
  # libGL and Mesa's drivers by name at run time, which it cannot see.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libgl1-mesa-dri")
endif()
# Which component, and where, depends on the generator (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging/per_generator.cmake)
set(CPACK_UDA_BINARY_DIR ${CMAKE_BINARY_DIR})
include(CPack)
