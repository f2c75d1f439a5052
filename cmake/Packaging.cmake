# cpack -G DEB makes qvb_<version>_amd64.deb of what cmake --install lays out, under
# /usr. Its dependencies are those of the libraries the programs link (dpkg-shlibdeps),
# and the Qt plugins the programs load by name: the SQLite driver always; the SQL
# Server driver, the fonts of the reports and Qt's Swedish texts where they can be had.
set(CPACK_PACKAGE_NAME qvb)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Valdrona")
set(CPACK_PACKAGE_CONTACT "Valdrona <support@valdrona.se>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Valdrona konteringsprogram: kontering av företagskortens fakturor")
set(CPACK_PACKAGE_DESCRIPTION
  "Varje kortfaktura blir en verifikation med ett köp per kvitto; köpen konteras, \
verifikationerna skrivs ut och en periods verifikationer exporteras som en SIE 4-fil \
till bokföringsprogrammet. Med kommandoradsprogrammet qvb-cli för skript.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.valdrona.se/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-odbc, tdsodbc, fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
