# `cpack -G DEB` in the build folder makes the Debian package of what `cmake --install` puts in
# place. dpkg-shlibdeps reads the libraries the programs link; what they only open at run time
# (the fonts, the GL and EGL libraries SDL and libepoxy load) is named here by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aviora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Aviora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D bird-racing game, offline and online")
# CPack puts the summary first; the lines after it stay under 80 columns, as dpkg and apt show
# them unwrapped.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a bird along a course in five styles of play: hop and dash, aim and
charge jumps up a shaft, or fly and eat to stay in the air. Endless races,
numbered levels, and online races in rooms of 2, 4 or 6 players.
.
The package also holds the room server, aviora-server.")
# Whoever builds a package for others to install puts their own address here.
set(AVIORA_PACKAGE_MAINTAINER "The Aviora developers <maintainers@aviora.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${AVIORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${AVIORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libegl1, libgles2, libgl1")
# The faces for text DejaVu lacks (other scripts, Chinese, Japanese and Korean, emoji) and the
# software GL driver for machines without a GPU driver of their own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-noto-core, fonts-droid-fallback, fonts-noto-color-emoji, libgl1-mesa-dri")
# Debug info would make the package several times larger; players have no use for it.
set(CPACK_STRIP_FILES ON)
include(CPack)
