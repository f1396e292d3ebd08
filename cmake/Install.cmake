# Installation and the Debian package.
#
# The program finds its skin in Skin/ beside its own executable, so the
# executable and Skin/ live together in a private program folder,
# <prefix>/lib/tingshu, and <prefix>/bin/tingshu is a relative symbolic link
# to it (Qt resolves the link: the program's directory is the real one). The
# desktop entry, the AppStream metainfo and the icon go where the freedesktop
# specifications look for them under <prefix>/share.

include(GNUInstallDirs)

# The AppStream component is known by a reverse-DNS name; the desktop entry
# by the program's own name, which the program gives the window system as its
# desktop file name, so that docks and task switchers match its windows to it.
set(TINGSHU_APP_ID "cn.lanzhu.tingshu" CACHE STRING "AppStream component id")
set(TINGSHU_DESKTOP_ID "tingshu")
set(TINGSHU_ICON_NAME "tingshu")
set(TINGSHU_RELEASE_DATE "2026-12-22")
set(TINGSHU_INSTALL_PROGRAMDIR "lib/tingshu" CACHE STRING
    "Folder under the prefix holding the program and its Skin/ folder")

install(TARGETS tingshu tingshu-render-worker RUNTIME DESTINATION ${TINGSHU_INSTALL_PROGRAMDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Skin/ DESTINATION ${TINGSHU_INSTALL_PROGRAMDIR}/Skin
        PATTERN CMakeLists.txt EXCLUDE)

# The Mandarin front end's reading index, compiled by the build from the
# dictionaries, lies beside the program that maps it, and so does
# tingshu-pinyin, which prints the readings the program would speak.
install(TARGETS tingshu-pinyin RUNTIME DESTINATION ${TINGSHU_INSTALL_PROGRAMDIR})
install(FILES ${TINGSHU_PINYIN_INDEX_FILE} DESTINATION ${TINGSHU_INSTALL_PROGRAMDIR})

# The manual page, compressed as Debian installs manual pages (-n: no time
# stamp in it, so that the package builds the same twice).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/tingshu.1.gz
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/data/tingshu.1
            ${CMAKE_BINARY_DIR}/data/tingshu.1.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/tingshu.1 VERBATIM)
add_custom_target(tingshu_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/data/tingshu.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/data/tingshu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The links are made in the build tree and installed as links.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
foreach(_program tingshu tingshu-pinyin)
    file(RELATIVE_PATH _tingshu_link_target /prefix/${CMAKE_INSTALL_BINDIR}
         /prefix/${TINGSHU_INSTALL_PROGRAMDIR}/${_program})
    file(CREATE_LINK ${_tingshu_link_target} ${CMAKE_BINARY_DIR}/install-link/${_program} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/install-link/${_program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/data/tingshu.desktop.in
               ${CMAKE_BINARY_DIR}/data/${TINGSHU_DESKTOP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/tingshu.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/${TINGSHU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/${TINGSHU_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/data/${TINGSHU_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# OPTIONAL: looked for when installing, so the icon goes in as soon as it is
# drawn, without configuring again.
install(FILES ${PROJECT_SOURCE_DIR}/data/tingshu.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TINGSHU_ICON_NAME}.svg OPTIONAL)

# `make package`: a .deb for Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tingshu)
set(CPACK_PACKAGE_VENDOR "岚竹听书")
set(CPACK_PACKAGE_CONTACT "岚竹听书 developers <tingshu@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese text-to-speech reader (岚竹听书)")
# The extended description; CPack indents it under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads Chinese texts aloud, from a short article to a whole novel, and
selects each word in the text as it is spoken. Reading can be paused,
resumed and stopped; the text can be loaded from text files and EPUB,
HTML or FB2 books, saved to text files, or rendered into a WAV, FLAC,
Ogg Vorbis, Opus or MP3 file, also chapter by chapter from the command
line without a display (tingshu --export). Speech comes from espeak-ng.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries the program links (Qt, Qt Multimedia, espeak-ng, libsndfile)
# come from dpkg-shlibdeps; what it only loads at run time is listed by hand:
# the Mandarin voice data, OpenCC's conversion tables for texts in
# traditional characters, the SVG plugins for the icon, Qt's Chinese
# translations of its own dialogs, and the Song and Kai faces the windows are
# designed with. (The sound server's client library is linked, but is named
# too: it is what the program plays through.)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6 (>= 6.4), espeak-ng-data, libopencc-data, libpulse0, qt6-translations-l10n, fonts-noto-cjk, fonts-arphic-uming, fonts-arphic-ukai")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, qt6-wayland")
include(CPack)
