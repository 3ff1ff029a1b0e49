# The Debian package, made by `cpack -G DEB` from the install rules above;
# scripts/package runs it. Nothing of the tests or the benchmarks installs,
# so nothing of them gets in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary developers")
set(CPACK_PACKAGE_CONTACT "Tessary developers <tessary@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION "\
Tessary turns a whole picture, or the squares painted on it with the mouse,
into a mosaic of flat-coloured blocks or into gray, and saves it back over the
file. It reads BMP, JPEG, PNG, HEIC and AVIF from phones, WebP, TIFF, GIF
and Windows icons and shows the picture pixel for pixel. tessary-cli runs the
same operations on many pictures from scripts.")
# Debian wants the licence beside every package, in its own machine-readable
# form, where the package's name (not the project's) names the folder.
configure_file(copyright.in copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessary)

# Packages install under /usr, whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps. Qt loads its
# window-system plugins at run time, which it can't see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET tessary)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
