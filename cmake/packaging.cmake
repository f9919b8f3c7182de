# Installing and packaging.
#
# cmake --install lays out one run folder, the way the programs expect to be
# started: the programs, bmp_cube/ with the textures, sounds/ with the
# walk's sounds, an empty map/ and the LICENSE side by side (component
# run_folder). CPack packs that folder as a .tar.gz on Linux, and as a .zip
# and a per-user installer from the Windows cross build.
#
# The .deb installs under /usr instead (component deb), laid out as Debian
# lays out games: for each program a launcher in games/, the program in
# lib/games/uda/, the textures in share/games/uda/bmp_cube/ and the sounds
# in share/games/uda/sounds/, a desktop entry, AppStream data, icons and a
# manual page. The launcher gives the
# user a run folder of their own, $XDG_DATA_HOME/uda, so that maps never
# land in the installed tree.

set(uda_version ${PROJECT_VERSION})
# The release's date, in the AppStream data and the changelog. The manual
# pages' headers (packaging/man/) name the version and date too: change
# them with these.
set(uda_release_date 2026-12-24)
set(uda_release_stamp "Thu, 24 Dec 2026 12:00:00 +0000")
# The same moment in seconds since 1970: the packages' file times where the
# source is not a git checkout (packaging/per_generator.cmake).
set(uda_release_epoch 1798113600)
set(uda_vendor "The uda developers")
set(uda_maintainer "${uda_vendor} <developers@uda-game.org>")
set(uda_homepage "https://uda-game.org/")

# Every program of the project. The title is the window's and the desktop
# entry's name; the id names the desktop entry, the AppStream data and
# the icon.
set(uda_programs uda uda_walk)
set(uda_title "UDA")
set(uda_comment "Spin a textured cube over a painted backdrop")
set(uda_keywords "cube;texture;OpenGL;spin;")
set(uda_categories "Game;")
set(uda_walk_title "UDA WALK")
set(uda_walk_comment "Walk a dungeon carved out of a block of rock")
set(uda_walk_keywords "dungeon;maze;labyrinth;explore;map;")
set(uda_walk_categories "Game;AdventureGame;")
set(uda_id_prefix org.uda_game)
# For the Windows programs' version information.
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
set(version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")

if(CMAKE_CROSSCOMPILING)
  # make_textures and make_sounds cannot run here: take what a native build made.
  set(UDA_TEXTURE_DIR "" CACHE PATH "A native build's bmp_cube/, for installing the cross build")
  set(UDA_SOUND_DIR "" CACHE PATH "A native build's sounds/, for installing the cross build")
  set(uda_texture_dir "${UDA_TEXTURE_DIR}")
  set(uda_sound_dir "${UDA_SOUND_DIR}")
else()
  set(uda_texture_dir "$<TARGET_FILE_DIR:uda>/bmp_cube")
  set(uda_sound_dir "$<TARGET_FILE_DIR:uda_walk>/sounds")
endif()

# Under /usr, relative to the prefix; the launcher finds the others from
# where it lies.
set(uda_launcher_dir games)
set(program_dir lib/games/uda)
set(texture_dir share/games/uda/bmp_cube)
set(sound_dir share/games/uda/sounds)
set(uda_packaging ${CMAKE_CURRENT_LIST_DIR}/packaging)
set(uda_generated ${CMAKE_BINARY_DIR}/packaging)
# The package's folders as Debian wants them, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Compressed as Debian asks: at most, and without a name or time stamp, so
# that the same page gives the same bytes.
function(uda_gzip source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

# Installs a program into a folder of a component (and EXCLUDE_FROM_ALL
# after them). A stripped install, as every package's is, also drops the
# compiler's version note in .comment, which nothing reads.
function(uda_install_program program destination component)
  install(TARGETS ${program} RUNTIME DESTINATION ${destination} COMPONENT ${component} ${ARGN})
  if(NOT WIN32)
    set(file "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${program}")
    string(REPLACE "/./" "/" file "${file}")
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"${file}\" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"objcopy could not drop .comment from ${file}\")
  endif()
endif()" COMPONENT ${component} ${ARGN})
  endif()
endfunction()

set(uda_installed_programs)
foreach(program IN LISTS uda_programs)
  if(NOT TARGET ${program})
    continue()
  endif()
  list(APPEND uda_installed_programs ${program})
  set(title "${${program}_title}")
  uda_install_program(${program} . run_folder)
  if(WIN32)
    # Built into the .exe: its icon (packaging/icons/, from make_icons) and
    # version information.
    set(icon ${uda_packaging}/icons/${program}.ico)
    set(manifest ${uda_packaging}/program.manifest)
    set(product "${uda_title}")
    configure_file(${uda_packaging}/program.rc.in ${uda_generated}/${program}.rc @ONLY)
    target_sources(${program} PRIVATE ${uda_generated}/${program}.rc)
    set_property(SOURCE ${uda_generated}/${program}.rc APPEND PROPERTY OBJECT_DEPENDS ${icon} ${manifest})
    continue()
  endif()
  set(id ${uda_id_prefix}.${program})
  set(comment "${${program}_comment}")
  set(keywords "${${program}_keywords}")
  set(categories "${${program}_categories}")
  uda_install_program(${program} ${program_dir} deb EXCLUDE_FROM_ALL)
  configure_file(${uda_packaging}/launcher.in ${uda_generated}/${program} @ONLY)
  install(PROGRAMS ${uda_generated}/${program} DESTINATION ${uda_launcher_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  configure_file(${uda_packaging}/program.desktop.in ${uda_generated}/${id}.desktop @ONLY)
  install(FILES ${uda_generated}/${id}.desktop DESTINATION share/applications COMPONENT deb EXCLUDE_FROM_ALL)
  configure_file(${uda_packaging}/${id}.metainfo.xml.in ${uda_generated}/${id}.metainfo.xml @ONLY)
  install(FILES ${uda_generated}/${id}.metainfo.xml DESTINATION share/metainfo COMPONENT deb EXCLUDE_FROM_ALL)
  foreach(size 48 128 256)
    install(FILES ${uda_packaging}/icons/${size}/${id}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
            COMPONENT deb EXCLUDE_FROM_ALL)
  endforeach()
  uda_gzip(${uda_packaging}/man/${program}.6 ${uda_generated}/${program}.6.gz)
  install(FILES ${uda_generated}/${program}.6.gz DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
endforeach()

if(NOT WIN32)
  # A package made here is its own upstream: a native package, whose
  # changelog is changelog.gz.
  configure_file(${uda_packaging}/changelog.in ${uda_generated}/changelog @ONLY)
  uda_gzip(${uda_generated}/changelog ${uda_generated}/changelog.gz)
  install(FILES ${uda_packaging}/copyright ${uda_generated}/changelog.gz DESTINATION share/doc/uda
          COMPONENT deb EXCLUDE_FROM_ALL)
endif()

if(CMAKE_CROSSCOMPILING AND (NOT UDA_TEXTURE_DIR OR NOT UDA_SOUND_DIR))
  install(CODE "message(FATAL_ERROR \"Set UDA_TEXTURE_DIR and UDA_SOUND_DIR to a native build's bmp_cube/ and sounds/ to install the cross build\")"
          COMPONENT run_folder)
else()
  install(DIRECTORY ${uda_texture_dir}/ DESTINATION bmp_cube COMPONENT run_folder
          FILES_MATCHING PATTERN "*.bmp")
  install(DIRECTORY ${uda_sound_dir}/ DESTINATION sounds COMPONENT run_folder
          FILES_MATCHING PATTERN "*.wav")
  if(NOT WIN32)
    install(DIRECTORY ${uda_texture_dir}/ DESTINATION ${texture_dir} COMPONENT deb EXCLUDE_FROM_ALL
            FILES_MATCHING PATTERN "*.bmp")
    install(DIRECTORY ${uda_sound_dir}/ DESTINATION ${sound_dir} COMPONENT deb EXCLUDE_FROM_ALL
            FILES_MATCHING PATTERN "*.wav")
  endif()
endif()
install(DIRECTORY DESTINATION map COMPONENT run_folder)
if(NOT WIN32 AND uda_installed_programs)
  # The .tar.gz's start script, for starting a program from anywhere.
  list(GET uda_installed_programs 0 run_default)
  list(JOIN uda_installed_programs " | " run_choices)
  configure_file(${uda_packaging}/run.in ${uda_generated}/run @ONLY)
  install(PROGRAMS ${uda_generated}/run DESTINATION . COMPONENT run_folder)
endif()
# The MIT terms go with every copy: the run folders carry them beside the
# programs (the .deb has them in its copyright file). On Windows as
# LICENSE.txt, which a double-click opens.
if(WIN32)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT run_folder)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT run_folder)
endif()

set(CPACK_PACKAGE_NAME uda)
set(CPACK_PACKAGE_VERSION ${uda_version})
set(CPACK_PACKAGE_VENDOR "${uda_vendor}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "textured cube demo and grid dungeon walker")
set(CPACK_PACKAGE_CONTACT "${uda_maintainer}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${uda_homepage}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The installer needs makensis (Debian's nsis); without it, the .zip alone.
  find_program(UDA_MAKENSIS makensis)
  if(UDA_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE "${UDA_MAKENSIS}")
  endif()
  set(CPACK_PACKAGE_FILE_NAME "uda-${CPACK_PACKAGE_VERSION}-windows-x64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY uda)
  # Our own installer script (NSIS.template.in): per user, into
  # %LOCALAPPDATA%\Programs\uda.
  set(CPACK_MODULE_PATH ${uda_packaging})
  set(CPACK_UDA_ICON ${uda_packaging}/icons/uda.ico)
  # The installer's own version information.
  set(CPACK_UDA_COPYRIGHT "${copyright}")
  set(CPACK_UDA_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(CPACK_UDA_TITLES)
  foreach(program IN LISTS uda_installed_programs)
    list(APPEND CPACK_UDA_TITLES "${${program}_title}")
  endforeach()
else()
  set(CPACK_GENERATOR "TGZ;DEB")
  set(CPACK_PACKAGE_FILE_NAME "uda-${CPACK_PACKAGE_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${uda_maintainer}")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${uda_homepage}")
  # The extended description; cpack puts the summary above it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Two small OpenGL programs that draw into one border-less window a
320 x 240 picture magnified one to four times.
.
uda shows a brick cube turning over a painted backdrop, with a title bar,
lines of text and a crosshair at the pointer; the function keys change
the magnification and the texture, the arrow keys the cube's spin.
.
uda_walk carves a dungeon out of a block of rock and lets the player walk
through it cell by cell, with a minimap, flags, digging and filling, and
ten map slots to save and load.")
  # The libraries the programs link come from dpkg-shlibdeps; SDL loads
  # libGL and Mesa's drivers by name at run time, which it cannot see.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0, libgl1-mesa-dri")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
# Which component, and where, depends on the generator (see the file).
set(CPACK_PROJECT_CONFIG_FILE ${uda_packaging}/per_generator.cmake)
set(CPACK_UDA_BINARY_DIR ${CMAKE_BINARY_DIR})
set(CPACK_UDA_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_UDA_PACKAGING_DIR ${uda_packaging})
set(CPACK_UDA_RELEASE_EPOCH ${uda_release_epoch})
set(CPACK_UDA_PROGRAMS ${uda_installed_programs})
include(CPack)
