# Installation and packaging: the programs, their manual pages and documents
# under the GNU directory layout, and a Debian package built by CPack.
#
#   cmake --install build --prefix /usr/local    (make install PREFIX=/usr/local)
#   cpack -G DEB                                 (make deb)
include(GNUInstallDirs)

install(TARGETS zeduzuv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/zeduzuv.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/zeduzuv.cfg.5 DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
install(FILES README.md LICENSE doc/zeduzuv.cfg.example DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The system configuration, ZEDUZUV.CFG's last place: /etc for the prefix /usr
# (the package), PREFIX/etc otherwise, never over one that is there already;
# its NODEINDEX points into the state folder made beside it, /var/lib/zeduzuv
# or PREFIX/var/lib/zeduzuv.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zeduzuv_etc /etc)
    set(zeduzuv_state /var/lib/zeduzuv)
  else()
    set(zeduzuv_etc \"\${CMAKE_INSTALL_PREFIX}/etc\")
    set(zeduzuv_state \"\${CMAKE_INSTALL_PREFIX}/var/lib/zeduzuv\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${zeduzuv_state}\")
  if(NOT EXISTS \"\$ENV{DESTDIR}\${zeduzuv_etc}/zeduzuv.cfg\")
    file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/doc/zeduzuv.cfg.system\" cfg)
    string(REPLACE \"/var/lib/zeduzuv\" \"\${zeduzuv_state}\" cfg \"\${cfg}\")
    string(REPLACE \"/etc/zeduzuv.cfg\" \"\${zeduzuv_etc}/zeduzuv.cfg\" cfg \"\${cfg}\")
    file(WRITE \"${CMAKE_CURRENT_BINARY_DIR}/etc-install/zeduzuv.cfg\" \"\${cfg}\")
    file(INSTALL DESTINATION \"\${zeduzuv_etc}\" TYPE FILE
         FILES \"${CMAKE_CURRENT_BINARY_DIR}/etc-install/zeduzuv.cfg\")
  endif()")
set(ZEDUZUV_MAN_PAGES doc/zeduzuv.1 doc/zeduzuv.cfg.5)
if(TARGET zeduzuv-lookup)
  install(FILES doc/zeduzuv-lookup.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES docs/index-format.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  list(APPEND ZEDUZUV_MAN_PAGES doc/zeduzuv-lookup.1)
endif()
if(TARGET zeduzuv-apply)
  install(TARGETS zeduzuv-apply RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES doc/zeduzuv-apply.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  list(APPEND ZEDUZUV_MAN_PAGES doc/zeduzuv-apply.1)
endif()

# The Debian package. dpkg-shlibdeps computes the dependencies from the
# libraries the installed programs link.
set(ZEDUZUV_DEB_MAINTAINER "The zeduzuv authors <zeduzuv@localhost>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME zeduzuv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the zeduzuv authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FidoNet nodelist index compiler")
set(CPACK_PACKAGE_DESCRIPTION
    "zeduzuv reads the text nodelists and pointlists of a FidoNet network and compiles them into one binary index file that mailers, tossers and editors use to find a system by its address or by its sysop's name. It runs unattended from cron and compiles only when the nodelists changed. zeduzuv-lookup finds systems by address or sysop name in the index, and a small C library gives other programs the same look-ups. zeduzuv-apply brings a nodelist series up to date from nodediffs and archived lists.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZEDUZUV_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Two packages, as Debian splits a program and its library for developers.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zeduzuv dev)
set(CPACK_DEBIAN_ZEDUZUV_PACKAGE_NAME zeduzuv)
set(CPACK_DEBIAN_ZEDUZUV_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzeduzuv-dev)
set(CPACK_DEBIAN_DEV_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "C library reading the zeduzuv nodelist index\n libzeduzuv.a, its header zeduzuv/zeduzuv.h and zeduzuv.pc: look-ups by FidoNet address and by sysop name in the index that zeduzuv compiles, and the nodelist lines of the entries found.")
set(CPACK_COMPONENT_ZEDUZUV_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${CPACK_PACKAGE_DESCRIPTION}")
# The archive is C++ inside: a program that links it needs the C++ library.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libc6-dev, libstdc++-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "zeduzuv, pkg-config")
# /etc/zeduzuv.cfg is the administrator's: an upgrade keeps its changes.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles "/etc/zeduzuv.cfg\n")
set(CPACK_DEBIAN_ZEDUZUV_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles)
# zeduzuv-apply loads libarchive only when it meets an archive, so the
# dependency scan of the programs does not see it: name its package here.
find_program(ZEDUZUV_DPKG_QUERY dpkg-query)
if(ZEDUZUV_DPKG_QUERY AND ZEDUZUV_LIBARCHIVE_REAL)
  execute_process(COMMAND ${ZEDUZUV_DPKG_QUERY} -S ${ZEDUZUV_LIBARCHIVE_REAL}
                  OUTPUT_VARIABLE ZEDUZUV_LIBARCHIVE_OWNER ERROR_QUIET RESULT_VARIABLE ZEDUZUV_DPKG_RESULT)
  if(ZEDUZUV_DPKG_RESULT EQUAL 0 AND ZEDUZUV_LIBARCHIVE_OWNER MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
    set(CPACK_DEBIAN_ZEDUZUV_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
  endif()
endif()
include(CPack)

if(ZEDUZUV_TESTS)
  # The package list script on simulated machines.
  add_test(NAME InstallDeps.InstallsOnlyWhatIsMissing
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/install_deps_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  # The installed C library, used through pkg-config; what the archive exports.
  set(ZEDUZUV_C_TEST_FLAGS "")
  if(ZEDUZUV_SANITIZE)
    set(ZEDUZUV_C_TEST_FLAGS "-fsanitize=address,undefined")
  endif()
  add_test(NAME CLibrary.InstalledWithPkgConfigAndExportsOnlyItsApi
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/c_library_test.sh ${CMAKE_CURRENT_BINARY_DIR}
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER} ${ZEDUZUV_C_TEST_FLAGS})
  set_tests_properties(CLibrary.InstalledWithPkgConfigAndExportsOnlyItsApi PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # Every manual page renders without a warning.
  add_test(NAME ManualPages.LintWithoutWarnings
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/man_lint.sh ${ZEDUZUV_MAN_PAGES}
           WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(ManualPages.LintWithoutWarnings PROPERTIES SKIP_RETURN_CODE 77)
  # The Debian package holds a working program and its manual pages.
  add_test(NAME DebianPackage.ExtractsAndRunsTheExampleNetwork
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/deb_package_test.sh
                   ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/examples)
  set_tests_properties(DebianPackage.ExtractsAndRunsTheExampleNetwork PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
