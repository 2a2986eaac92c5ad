# The Debian package, made from a configured build folder with `cpack -G DEB`.
set(CPACK_PACKAGE_NAME lexorin)
set(CPACK_PACKAGE_VENDOR "example.org")
set(CPACK_PACKAGE_CONTACT "Lexorin <lexorin@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/programs.html")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "learn question and answer cards by timed repetition")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_NAME lexorin)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it and indents it as the control file needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lexorin shows question and answer cards, such as foreign words and their
translations, one after another with a delay before the question and another
before the answer; a card shown often enough moves from the list to learn to
the list learnt. Cards are typed in or loaded from dictionary files. Its user
interface is in Russian.")
# The libraries the executable links, computed by dpkg-shlibdeps (libqt6gui6 among them, which
# holds the X11 platform plugin), and what it loads at run time that no link names: the SVG
# image plugin that draws its icon, Qt's Russian translations, the fonts it substitutes for
# the design's, and the speech of cards: Qt's speech-dispatcher engine plugin, and the service
# with an output module that speaks Russian and English (espeak-ng, or another the user has).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-translations-l10n, fonts-urw-base35, fonts-liberation | fonts-dejavu-core, \
qt6-speech-speechd-plugin, speech-dispatcher, \
speech-dispatcher-espeak-ng | speech-dispatcher-flite | speech-dispatcher-festival")

include(CPack)
