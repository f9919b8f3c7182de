# Run by cpack after it made the .tar.gz: makes it again from the same run
# folder with GNU tar, the members sorted by name, owned by root, their
# times SOURCE_DATE_EPOCH and their modes those of the install rules
# whatever the umask; gzip without a name or time stamp.
get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
get_filename_component(folder "${CPACK_TEMPORARY_DIRECTORY}" NAME)
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND tar --sort=name --format=gnu --owner=root:0 --group=root:0 --mtime=@$ENV{SOURCE_DATE_EPOCH}
                --mode=u=rwX,go=rX -C ${top} -cf - ${folder}
    COMMAND gzip -9n
    OUTPUT_FILE ${archive}.sorted
    RESULTS_VARIABLE results)
  if(NOT results STREQUAL "0;0")
    message(FATAL_ERROR "could not make ${archive} again, sorted (tar and gzip: ${results})")
  endif()
  file(RENAME ${archive}.sorted ${archive})
endforeach()
