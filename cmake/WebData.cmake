# Stages the players' data for the browser build (cmake -DSOURCE=<repo> -DDATA=<dir> -P): the
# level files and the game's assets, not the designers' guide, the solution scripts or the
# scripts that generate assets.
file(GLOB_RECURSE levels RELATIVE ${SOURCE}/levels ${SOURCE}/levels/*.json)
foreach(f ${levels})
  if(NOT f MATCHES "^solutions/")
    configure_file(${SOURCE}/levels/${f} ${DATA}/levels/${f} COPYONLY)
  endif()
endforeach()
file(GLOB_RECURSE assets RELATIVE ${SOURCE}/assets ${SOURCE}/assets/*.json ${SOURCE}/assets/*.wav
     ${SOURCE}/assets/*.png ${SOURCE}/assets/*.ttf)
list(FILTER assets EXCLUDE REGEX "^icons/")  # the page's icons are files of the site
foreach(f ${assets})
  configure_file(${SOURCE}/assets/${f} ${DATA}/assets/${f} COPYONLY)
endforeach()
