# Installs the programs and their manual pages under the prefix, and describes the Debian
# package that CPack builds from the same install rules (cpack -G DEB in the build directory).
include(GNUInstallDirs)

# The programs a user runs; each folder defines its own, so install those that exist.
set(TOOLS_INSTALLED_PROGRAMS "")
foreach(program fyndex sorvad sorpif tamvedit ZENTO)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND TOOLS_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

install(FILES
  ${PROJECT_SOURCE_DIR}/man/fyndex.1
  ${PROJECT_SOURCE_DIR}/man/sorvad.1
  ${PROJECT_SOURCE_DIR}/man/sorpif.1
  ${PROJECT_SOURCE_DIR}/man/tamvedit.1
  ${PROJECT_SOURCE_DIR}/man/ZENTO.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/man/tamvik.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)

# sorvad's systemd user unit, naming the installed program: filled in at install time, since the
# package installs under another prefix than the build was configured with.
if(TARGET sorvad)
  install(CODE "
    file(READ \"${PROJECT_SOURCE_DIR}/scheduler/sorvad.service.in\" unit)
    string(REPLACE \"@SORVAD_PATH@\" \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sorvad\" unit \"\${unit}\")
    file(WRITE \"${PROJECT_BINARY_DIR}/scheduler/sorvad.service\" \"\${unit}\")")
  install(FILES ${PROJECT_BINARY_DIR}/scheduler/sorvad.service DESTINATION lib/systemd/user)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamvik-tools)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Tamvik Tools")
set(CPACK_PACKAGE_CONTACT "Tamvik Tools maintainers <tamvik-tools@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "schedule editor, multi-pattern search, crontab scheduler and file-name completion")
set(CPACK_PACKAGE_DESCRIPTION
  "Four small programs first made for MS-DOS: tamvedit edits the job schedule TAMVIK.SCH,\n\
fyndex prints the lines that contain any of up to 100 fixed strings, sorvad starts programs\n\
from a crontab and keeps a shared log, and ZENTO completes file names on a hot key.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies are read from the programs when dpkg-shlibdeps is at hand.
find_program(TOOLS_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOOLS_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libvterm0")
endif()
include(CPack)
