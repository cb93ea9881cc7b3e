# Installing the game: the GNU layout under CMAKE_INSTALL_PREFIX, relocatable as a whole (the
# program finds its data relative to itself, platform/assets/AssetPaths.h):
#   bin/ropehaul
#   share/ropehaul/{levels,assets}               the game's data
#   share/applications, share/metainfo, share/icons/hicolor   desktop integration
#   share/doc/ropehaul/copyright                 the licence
# Text is drawn with DejaVu Sans from the system's fonts (Debian: fonts-dejavu-core, in
# /usr/share/fonts/truetype/dejavu); without it the game runs with unmeasured text.
include(GNUInstallDirs)

set(ROPEHAUL_APP_ID io.ropehaul.Ropehaul)
set(ROPEHAUL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/ropehaul)

# Where the installed program looks for its data, relative to its own folder.
file(RELATIVE_PATH ROPEHAUL_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${ROPEHAUL_INSTALL_DATADIR})
set_property(SOURCE platform/assets/AssetPaths.cpp TARGET_DIRECTORY platform_assets APPEND PROPERTY COMPILE_DEFINITIONS
                                                                  ROPEHAUL_DATA_FROM_BIN="${ROPEHAUL_DATA_FROM_BIN}")

install(TARGETS ropehaul RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY levels assets DESTINATION ${ROPEHAUL_INSTALL_DATADIR} PATTERN "*.py" EXCLUDE)
install(FILES packaging/${ROPEHAUL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${ROPEHAUL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 64 128 256 512)
  install(FILES assets/icons/ropehaul-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ROPEHAUL_APP_ID}.png)
endforeach()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
