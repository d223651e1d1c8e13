# Debian packages through CPack: "talvenor", the desktop program, and
# "libtalvenor-rules-dev", the rules library for other programs.
#   cpack -G DEB   (in the build directory)
set(CPACK_PACKAGE_NAME talvenor)
set(CPACK_PACKAGE_VENDOR "Talvenor")
set(CPACK_PACKAGE_CONTACT "Talvenor developers <talvenor@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME talvenor)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Verify and generate Taiwanese national identification numbers\n\
A small desktop tool that tells whether a national identification number of\n\
the Republic of China (Taiwan) is valid, and if not whether its length, its\n\
form or its check digit is wrong; it also generates random valid numbers for\n\
a chosen household-registration place and gender.")
# The libraries the program links come from dpkg-shlibdeps; what it loads at
# run time is named here: the X11 platform plugin, the Ming font its window
# is drawn in, and Qt's Traditional Chinese texts for its dialogs.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-arphic-uming, qt6-translations-l10n")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtalvenor-rules-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Taiwanese national identification number rules (C++ library)\n\
Static C++20 library and CMake package talvenor::rules: region letters,\n\
verification and generation of identification numbers, standard library\n\
only.")

include(CPack)
