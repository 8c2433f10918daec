# What `cmake --install` puts in place, laid out as a Debian package wants it, and the package
# that `cpack -G DEB` makes of it.
install(TARGETS fontskim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants the manual page and the changelog compressed with `gzip -9n`: no name and no time
# stamp in the header, so that the same sources make the same bytes.
find_program(FONTSKIM_GZIP gzip REQUIRED)
set(FONTSKIM_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
function(fontskim_gzip source name)
  set(copy ${FONTSKIM_DOC_BUILD_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FONTSKIM_DOC_BUILD_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${FONTSKIM_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
endfunction()
fontskim_gzip(${PROJECT_SOURCE_DIR}/docs/fontskim.1 fontskim.1)
fontskim_gzip(${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog)
add_custom_target(compressed_docs ALL
  DEPENDS ${FONTSKIM_DOC_BUILD_DIR}/fontskim.1.gz ${FONTSKIM_DOC_BUILD_DIR}/changelog.gz)

install(FILES ${FONTSKIM_DOC_BUILD_DIR}/fontskim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${FONTSKIM_DOC_BUILD_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(FONTSKIM_STATIC)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME fontskim)
endif()

set(FONTSKIM_MAINTAINER "fontskim developers <fontskim@example.org>"
    CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_NAME fontskim)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fontskim developers")
set(CPACK_PACKAGE_CONTACT "${FONTSKIM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FONTSKIM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "fontskim reads one TrueType font file and shows, field by field, the values
that decide how the font is classified: weight, italic, width, family class,
Panose and fixed pitch. Each value is shown raw and decoded into words, and
each line begins with the field's offset in the file.")
# Linked statically, the binary loads no shared library and reads no file but the font (the
# locale is taken from the environment's text), so it depends on no package. Linked
# dynamically, dpkg-shlibdeps (package dpkg-dev) names the libraries.
if(NOT FONTSKIM_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
