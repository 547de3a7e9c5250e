# The record server's package, triquel-records: the server and its confined
# verifier beside the game's program, the systemd unit that runs it as a user of
# its own on SQLite under /var/lib, and its documentation. It plays on the game's
# installed set, so it depends on the game's package of the same version.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME triquel)
# Each package's description with its own summary as its first line: CPack would put
# the one summary of the whole project before both.
set(CPACK_DEBIAN_GAME_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
if(NOT TARGET triquel-records)
    set(CPACK_COMPONENTS_ALL game)
    return()
endif()
set(CPACK_COMPONENTS_ALL game records)

set(RECORDS_PROGRAM ${CPACK_PACKAGING_INSTALL_PREFIX}/${TRIQUEL_PROGRAM_DIR}/triquel-records)
configure_file(packaging/triquel-records.service.in ${PACKAGING_OUT}/triquel-records.service @ONLY)
install(TARGETS triquel-records triquel-records-verify RUNTIME DESTINATION ${TRIQUEL_PROGRAM_DIR} COMPONENT records)
install(FILES ${PACKAGING_OUT}/triquel-records.service DESTINATION lib/systemd/system COMPONENT records)
install(FILES packaging/copyright ${PACKAGING_OUT}/changelog.gz docs/RECORDS.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/triquel-records COMPONENT records)

set(CPACK_DEBIAN_RECORDS_PACKAGE_NAME triquel-records)
set(CPACK_DEBIAN_RECORDS_PACKAGE_SECTION games)
set(CPACK_DEBIAN_RECORDS_PACKAGE_DEPENDS "triquel (= ${PROJECT_VERSION}), bubblewrap")
string(CONCAT CPACK_DEBIAN_RECORDS_DESCRIPTION
    "shared record server for TRIQUEL's games\n"
    "triquel-records keeps one board of records for a club, a class or a family.\n"
    "Every ranked game starts from a start the server issued, and every\n"
    "submitted replay is played again by the server itself, in a confined\n"
    "child, before its result reaches a board. HTTP with JSON; SQLite by\n"
    "default, PostgreSQL for several servers sharing one database.\n"
    "\n"
    "A systemd unit runs it as a user of its own: systemctl enable --now\n"
    "triquel-records.")
