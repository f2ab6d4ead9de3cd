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
# zeduzuv-apply loads libarchive only when it meets an archive, so the
# dependency scan of the programs does not see it: name its package here.
find_program(ZEDUZUV_DPKG_QUERY dpkg-query)
if(ZEDUZUV_DPKG_QUERY AND ZEDUZUV_LIBARCHIVE_REAL)
  execute_process(COMMAND ${ZEDUZUV_DPKG_QUERY} -S ${ZEDUZUV_LIBARCHIVE_REAL}
                  OUTPUT_VARIABLE ZEDUZUV_LIBARCHIVE_OWNER ERROR_QUIET RESULT_VARIABLE ZEDUZUV_DPKG_RESULT)
  if(ZEDUZUV_DPKG_RESULT EQUAL 0 AND ZEDUZUV_LIBARCHIVE_OWNER MATCHES "^([a-z0-9.+-]+)(:[a-z0-9]+)?: ")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${CMAKE_MATCH_1})
  endif()
endif()
include(CPack)

if(ZEDUZUV_TESTS)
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
