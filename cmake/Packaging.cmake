# What `cmake --install` puts where, and the packages CPack makes of it: a .deb and a .zip
# on Linux, contract-encoder-VERSION-win64.zip for Windows.
if(WIN32)
    # The zip holds the programs, the README and the example side by side.
    set(ce_doc_dir .)
    # The guide for people who unpack the zip; README.md is for those who build. Notepad
    # and every Windows editor read CRLF line ends.
    file(READ ${PROJECT_SOURCE_DIR}/windows/README.txt ce_readme)
    string(REPLACE "\n" "\r\n" ce_readme "${ce_readme}")
    file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${ce_readme}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS windows/README.txt)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION ${ce_doc_dir})
else()
    set(ce_doc_dir ${CMAKE_INSTALL_DOCDIR})
    foreach(page contract-encoder contract-dump contract-check)
        set(VERSION ${PROJECT_VERSION})
        configure_file(man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
        install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endforeach()
    install(FILES README.md DESTINATION ${ce_doc_dir})
endif()
install(FILES examples/contracts.txt DESTINATION ${ce_doc_dir}/examples)

set(CPACK_PACKAGE_NAME contract-encoder)
set(CPACK_PACKAGE_VENDOR contract-encoder)
set(CPACK_PACKAGE_CONTACT "contract-encoder maintainers <maintainers@contract-encoder.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "contract-encoder turns a UCS-2 big-endian contracts list \
into contracts.bin; contract-dump reads a contracts.bin back, and contract-check finds and \
repairs what is wrong in a list.")
if(WIN32)
    set(CPACK_SYSTEM_NAME win64)
    set(CPACK_GENERATOR ZIP)
else()
    string(TOLOWER ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR} CPACK_SYSTEM_NAME)
    set(CPACK_GENERATOR DEB ZIP)
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
