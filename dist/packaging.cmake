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
set(depends)
set(recommends)
if(TARGET tessary)
    list(APPEND depends qt6-qpa-plugins)
    # In a Wayland session the window runs natively through Qt's plugin;
    # without it, through XWayland, which blurs it on a scaled output.
    list(APPEND recommends qt6-wayland)
endif()
# Debian 12's libheif (1.15) has its HEVC and AV1 codecs built in; from 1.16
# on Debian ships each as a plug-in that libheif loads at run time, which
# dpkg-shlibdeps can't see either. Without a decoder a phone's HEIC or AVIF
# can't be opened at all, so those are needed; without an encoder only
# saving as .heic or .avif fails, with a message, so those are recommended.
if(TESSARY_MORE_FORMATS AND HEIF_VERSION VERSION_GREATER_EQUAL 1.16)
    list(APPEND depends libheif-plugin-libde265 "libheif-plugin-dav1d | libheif-plugin-aomdec")
    list(APPEND recommends libheif-plugin-x265 libheif-plugin-aomenc)
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
