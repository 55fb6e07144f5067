# Install rules and the Debian package. `cmake --install` gives bin/zel, bin/zel-check and
# bin/zel-csv, their compressed manual pages share/man/man1/zel.1.gz, zel-check.1.gz and
# zel-csv.1.gz, and share/doc/zel (README, copyright, changelog, the examples) under the prefix;
# `cpack -G DEB` packs the same files under /usr.
# The Windows build packs a ZIP instead.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

include(GNUInstallDirs)

set(package_docs ${PROJECT_BINARY_DIR}/package-docs)
file(MAKE_DIRECTORY ${package_docs})

# Debian wants both compressed with gzip -9n: no name and no time stamp, so the bytes are the
# same on every build.
foreach(document IN LISTS zel_manual_pages ITEMS ${PROJECT_SOURCE_DIR}/docs/changelog)
  get_filename_component(compressed ${document} NAME)
  add_custom_command(OUTPUT ${package_docs}/${compressed}.gz
    COMMAND sh -c "gzip -9n <'${document}' >'${package_docs}/${compressed}.gz'"
    DEPENDS ${document}
    VERBATIM)
  list(APPEND compressed_docs ${package_docs}/${compressed}.gz)
endforeach()
add_custom_target(zel_compressed_docs ALL DEPENDS ${compressed_docs})

# The copyright file in Debian's machine-readable format, with the licence text from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license_body "${license_text}")
string(REGEX REPLACE "\n+$" "" license_body "${license_body}")
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " license_body "${license_body}")
file(CONFIGURE OUTPUT ${package_docs}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zel

Files: *
Copyright: 2026 zel developers
License: Expat
 ${license_body}
" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# First of all, before any file: which folders this install makes, and under which DESTDIR, for
# the uninstall target. The folders are those the rules below put files in.
file(GLOB_RECURSE example_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS
     RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/examples/*)
set(install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
    ${CMAKE_INSTALL_DOCDIR}/examples)
foreach(entry IN LISTS example_entries)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${entry})
    list(APPEND install_folders ${CMAKE_INSTALL_DOCDIR}/${entry})
  endif()
endforeach()
# The Python package, where Debian's python3 finds modules of every Python 3 version.
set(python_install_dir lib/python3/dist-packages/zel)
if(TARGET zel_python_module)
  list(APPEND install_folders ${python_install_dir})
endif()
install(CODE "set(zel_install_folders [==[${install_folders}]==])
set(zel_install_record [==[${PROJECT_BINARY_DIR}/install_record.cmake]==])")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install-record.cmake)
# Removes what the last install from this build put in place, files and folders; refuses the
# manifest of an install under DESTDIR.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=${PROJECT_BINARY_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the files and folders of the last install from this build"
  VERBATIM)

install(TARGETS zel zel-check zel-csv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# An install with --strip (as the package build does) also drops the compiler's .comment
# section, which strip keeps.
foreach(program zel zel-check zel-csv)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
install(FILES ${package_docs}/zel.1.gz ${package_docs}/zel-check.1.gz
              ${package_docs}/zel-csv.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${package_docs}/copyright ${package_docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR}
        PATTERN ".git*" EXCLUDE)
if(TARGET zel_python_module)
  install(TARGETS zel_python_module LIBRARY DESTINATION ${python_install_dir})
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${python_install_dir}/$<TARGET_FILE_NAME:zel_python_module>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
  install(FILES ${ZEL_PYTHON_FILES} DESTINATION ${python_install_dir})
  # pandas for zel, Dask for zel.dask: neither is needed by the programs.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3, python3-pandas, python3-dask, python3-distributed")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zel developers")
set(CPACK_PACKAGE_CONTACT "zel developers <zel@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zel compiles a short column script and turns every line of a fixed-column
text file into one or more output lines: column ranges, quoted column ranges,
literal texts, record and line numbers and line breaks, with an optional
separator between the pieces. Output lines end with CR LF. zel-check shows
what a script compiles to, warns of its traps and runs it on the first
records of a data file. zel-csv turns a fixed-width file into CSV (RFC 4180,
UTF-8) by a record layout table: text trimmed, numbers with their signs and
implied decimals, dates as YYYY-MM-DD, quotes doubled, and every value that
does not read reported.")
# Depends is computed by dpkg-shlibdeps from the shared libraries the binary links against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

include(CPack)
