# Installation: the programs, their manual pages and documents under the GNU
# directory layout, the C library for developers (COMPONENT dev).
#
#   cmake --install build --prefix /usr/local    (make install PREFIX=/usr/local)
#
# The Debian packages (make deb) are built by debhelper from debian/, which
# installs with the prefix /usr and splits what is installed into zeduzuv and
# libzeduzuv-dev.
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
  # zeduzuv(1) describes every message the compiler prints.
  add_test(NAME ManualPages.CompilerPageDocumentsEveryMessage
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/man_messages_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(ManualPages.CompilerPageDocumentsEveryMessage PROPERTIES SKIP_RETURN_CODE 77)
  # The README's getting-started commands and cron recipes, run as it writes them.
  if(TARGET zeduzuv-apply AND TARGET zeduzuv-lookup)
    add_test(NAME Readme.GettingStartedAndCronRecipesRun
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/readme_recipes_test.sh ${CMAKE_CURRENT_SOURCE_DIR}
                     $<TARGET_FILE_DIR:zeduzuv>)
    set_tests_properties(Readme.GettingStartedAndCronRecipesRun PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endif()
  # The Debian packages, built with debhelper, pass lintian, install into a
  # throwaway root, run the weekly job and purge without a trace.
  add_test(NAME DebianPackage.BuildsPassesLintianInstallsRunsAndPurges
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/deb_package_test.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(DebianPackage.BuildsPassesLintianInstallsRunsAndPurges PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 1200 RUN_SERIAL TRUE)
endif()
