# Run by cpack after it made the .deb: cpack's ar writer gives each member
# (debian-binary, control.tar.gz, data.tar.gz) the mode its file has, which
# the umask chose. Each member's mode becomes 0644, as dpkg-deb writes it,
# so that the same commit gives the same bytes under any umask. An ar
# header is 60 bytes: the mode, in octal, 8 bytes from byte 40; the size,
# in decimal, 10 bytes from byte 48; members start on even bytes.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE ${deb} size)
  set(at 8)  # after "!<arch>\n"
  while(at LESS size)
    file(READ ${deb} header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at byte ${at}")
    endif()
    math(EXPR mode_at "${at} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=\"$2\" count=8 conv=notrunc status=none"
              sh ${deb} ${mode_at}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "could not set the mode of the ar member at byte ${at} of ${deb}")
    endif()
    math(EXPR at "${at} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
