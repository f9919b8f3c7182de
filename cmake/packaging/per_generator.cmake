# Read by cpack once per generator: the archives and the Windows installer
# hold the run folder, the .deb the installation under /usr.
if(CPACK_GENERATOR STREQUAL "DEB")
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
    string(APPEND CPACK_UDA_NSIS_SHORTCUTS
           "  CreateShortCut \"\${MENU_FOLDER}\\${title}.lnk\" \"$INSTDIR\\${program}.exe\"\n")
    string(APPEND CPACK_UDA_NSIS_UNSHORTCUTS "  Delete \"\${MENU_FOLDER}\\${title}.lnk\"\n")
  endforeach()
endif()
