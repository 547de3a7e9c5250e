# Installation, laid out as Debian lays out games: the starter in games/, the
# program with the game's private binaries in lib/games/triquel/, the
# installed set in share/games/triquel/. `make install` and the package
# (`make deb`, CPack below) install the same files.
include(GNUInstallDirs)
# Two binary packages from one build: the game (every rule below without a component)
# and the record server (packaging/records.cmake).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME game)
set(TRIQUEL_STARTER_DIR games)
set(TRIQUEL_PROGRAM_DIR lib/games/triquel)
set(TRIQUEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/triquel)
set(TRIQUEL_RELEASE_DATE 2026-12-20)
set(TRIQUEL_HOMEPAGE "https://triquel.example" CACHE STRING
    "Where TRIQUEL is published; the metainfo's screenshots are expected under HOMEPAGE/screenshots/")
# The software centres' name for TRIQUEL, in reverse-domain form: once published, it never changes.
set(TRIQUEL_APPSTREAM_ID example.triquel.triquel)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# One starter script, two copies: the installed one finds its files from the
# prefix it sits in, the build's (build/run/triquel, what `make run` starts)
# from the build tree. Both fill the player's game directory by the same rules.
set(STARTER_INSTALLED_SET ${TRIQUEL_DATA_DIR})
set(STARTER_PROGRAM ${TRIQUEL_PROGRAM_DIR}/triquel)
configure_file(packaging/triquel.in ${CMAKE_BINARY_DIR}/starter/triquel @ONLY)
set(STARTER_INSTALLED_SET installed-set)
set(STARTER_PROGRAM triquel)
configure_file(packaging/triquel.in ${CMAKE_BINARY_DIR}/run/triquel @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TRIQUEL_MAINTAINER "TRIQUEL maintainers <maintainers@users.noreply.c-seed-e73aba65.example>")
execute_process(COMMAND date -u -R -d "${TRIQUEL_RELEASE_DATE} 12:00" OUTPUT_VARIABLE TRIQUEL_RELEASE_DATE_RFC2822
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/triquel.metainfo.xml.in ${PACKAGING_OUT}/${TRIQUEL_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${PACKAGING_OUT}/changelog @ONLY)
configure_file(packaging/man/triquel.6.in ${PACKAGING_OUT}/man/triquel.6 @ONLY)
configure_file(packaging/man/triquel.es.6.in ${PACKAGING_OUT}/man/es/triquel.6 @ONLY)

# Manual pages and the changelog, compressed as Debian wants them: gzip -9 with no name or time inside.
set(PACKAGING_GZ ${PACKAGING_OUT}/changelog.gz ${PACKAGING_OUT}/man/triquel.6.gz ${PACKAGING_OUT}/man/es/triquel.6.gz)
add_custom_command(OUTPUT ${PACKAGING_GZ}
    COMMAND gzip -9nc ${PACKAGING_OUT}/changelog > ${PACKAGING_OUT}/changelog.gz
    COMMAND gzip -9nc ${PACKAGING_OUT}/man/triquel.6 > ${PACKAGING_OUT}/man/triquel.6.gz
    COMMAND gzip -9nc ${PACKAGING_OUT}/man/es/triquel.6 > ${PACKAGING_OUT}/man/es/triquel.6.gz
    DEPENDS ${PACKAGING_OUT}/changelog ${PACKAGING_OUT}/man/triquel.6 ${PACKAGING_OUT}/man/es/triquel.6
    COMMENT "Compressing the manual pages and the changelog")
add_custom_target(packaging_files ALL DEPENDS ${PACKAGING_GZ})

# The screenshots the metainfo names, made by the script driver.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/screenshots/.made
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/screenshots.sh $<TARGET_FILE:triquel-script>
            ${CMAKE_BINARY_DIR}/installed-set ${CMAKE_BINARY_DIR}/screenshots
    DEPENDS triquel-script installed_set ${CMAKE_BINARY_DIR}/installed-set/.made scripts/screenshots.sh
    COMMENT "Taking the screenshots for the metainfo")
add_custom_target(screenshots ALL DEPENDS ${CMAKE_BINARY_DIR}/screenshots/.made)

install(TARGETS triquel RUNTIME DESTINATION ${TRIQUEL_PROGRAM_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/starter/triquel DESTINATION ${TRIQUEL_STARTER_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/installed-set/ DESTINATION ${TRIQUEL_DATA_DIR} PATTERN .made EXCLUDE)
install(FILES packaging/triquel.desktop packaging/triquel-replay.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/triquel-replay.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PACKAGING_OUT}/${TRIQUEL_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING_OUT}/man/triquel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING_OUT}/man/es/triquel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man6)
install(FILES packaging/lintian/triquel DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
install(FILES packaging/copyright ${PACKAGING_OUT}/changelog.gz README.md docs/ARCHITECTURE.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian packages: `make deb` writes build/triquel_VERSION_ARCH.deb (and
# build/triquel-records_VERSION_ARCH.deb, packaging/records.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME triquel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${TRIQUEL_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${TRIQUEL_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three 16-colour games from a menu, in Spanish")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Bloquerama (falling blocks), Mabo (falling trios of coloured balls) and\n"
    "Dinamitorio (minesweeper, played with the mouse), offered from one menu\n"
    "with a fractal growing behind it, at 640x480 in 16 colours with the sound\n"
    "of a PC speaker, as they were played on DOS machines. The games speak\n"
    "Spanish.\n"
    "\n"
    "The triquel command gives every player a game directory of their own,\n"
    "~/.local/share/triquel, for the score tables and settings.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(packaging/records.cmake)
include(CPack)
