# Read by cpack once per generator: the archives and the Windows installer
# hold the run folder, the .deb the installation under /usr.

# Every time in a package is the last commit's, so that two builds of one
# commit give the same bytes: cpack takes SOURCE_DATE_EPOCH for the files
# and the archives' headers. One already set, as a distribution's build
# sets it, wins; outside a git checkout of our own, the release's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch ${CPACK_UDA_RELEASE_EPOCH})
  find_program(git git)
  if(git)
    execute_process(COMMAND ${git} -C ${CPACK_UDA_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND top STREQUAL CPACK_UDA_SOURCE_DIR)
      execute_process(COMMAND ${git} -C ${CPACK_UDA_SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(commit_time MATCHES "^[0-9]+$")
        set(source_date_epoch ${commit_time})
      endif()
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})
endif()
# cpack's .tar.gz lists its members in the order the file system gives and
# with the builder's owner: made again from the same folder, sorted, owned
# by root (sorted_archive.cmake).
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_UDA_PACKAGING_DIR}/sorted_archive.cmake)
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  # The ar members' modes as dpkg-deb writes them, whatever the umask
  # (deb_member_modes.cmake).
  set(CPACK_POST_BUILD_SCRIPTS ${CPACK_UDA_PACKAGING_DIR}/deb_member_modes.cmake)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UDA_BINARY_DIR};uda;deb;/")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_UDA_BINARY_DIR};uda;run_folder;/")
endif()
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  # A Start-menu shortcut for each program, made and removed by the
  # installer script (NSIS.template.in).
  set(CPACK_UDA_NSIS_SHORTCUTS)
  set(CPACK_UDA_NSIS_UNSHORTCUTS)
  foreach(program title IN ZIP_LISTS CPACK_UDA_PROGRAMS CPACK_UDA_TITLES)
    # No arguments; the program's own icon.
    string(APPEND CPACK_UDA_NSIS_SHORTCUTS
           "  CreateShortCut \"\${MENU_FOLDER}\\${title}.lnk\" \"$INSTDIR\\${program}.exe\" \"\" "
           "\"$INSTDIR\\${program}.exe\" 0\n")
    string(APPEND CPACK_UDA_NSIS_UNSHORTCUTS "  Delete \"\${MENU_FOLDER}\\${title}.lnk\"\n")
  endforeach()
endif()
