# The Debian package: `cpack -G DEB` in a build directory (README.md, "Packaging"). It holds
# what `cmake --install` installs, under /usr; its dependencies are the shared libraries the
# program links (found by dpkg-shlibdeps) plus the font it reads at run time.
set(CPACK_PACKAGE_NAME ropehaul)
set(CPACK_PACKAGE_VENDOR "The Ropehaul developers")
set(CPACK_PACKAGE_CONTACT "The Ropehaul developers <maintainers@ropehaul.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A level-based 3D physics game for touch screens. Tap the ground to place rope pullers; each one throws a rope at the crate, pins it, and hauls it towards the goal by reeling in and backing away. Strained ropes turn from green to red, thin out and snap.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The OpenGL driver: Mesa's, unless the system brings its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
