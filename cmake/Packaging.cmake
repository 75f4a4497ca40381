# Installation: the program, its launcher, icons, AppStream metadata, manual pages (English and
# Chinese), copyright, changelog and the teachers' guide to the course files; and a Debian
# package of them (cpack -G DEB in the build folder).
include(GNUInstallDirs)

# Who makes the Debian package: the Maintainer of its control file and of its changelog.
# The default is the source tree's git identity when it has a usable one.
if(NOT DEFINED CACHE{LUNZHOU_MAINTAINER})
    set(maintainer "Lunzhou Academy developers <lunzhou@lunzhou.invalid>")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} config user.name
                        OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} config user.email
                        OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # An address on this machine (root@localhost) is no contact for a package.
        if(git_name AND git_email MATCHES "^[^@ ]+@[^@ ]+\\.[^@ ]+$"
           AND NOT git_email MATCHES "@localhost")
            set(maintainer "${git_name} <${git_email}>")
        endif()
    endif()
    set(LUNZHOU_MAINTAINER "${maintainer}" CACHE STRING
        "Maintainer of the Debian package, as \"Name <email>\" (default: git config user.name and user.email)")
endif()
if(NOT LUNZHOU_MAINTAINER MATCHES "^[^<>,]+ <[^<>@ ]+@[^<>@ .]+(\\.[^<>@ .]+)+>$")
    message(FATAL_ERROR "LUNZHOU_MAINTAINER must read \"Name <user@host.domain>\" (one name, "
                        "no comma): ${LUNZHOU_MAINTAINER}")
endif()
message(STATUS "Debian package maintainer (LUNZHOU_MAINTAINER): ${LUNZHOU_MAINTAINER}")

# The program's home page: the AppStream homepage (its screenshots are expected under
# screenshots/ there, as in docs/screenshots) and the package's Homepage. Like the update
# page's default, the default names no real site.
set(LUNZHOU_HOMEPAGE "https://lunzhou.invalid/" CACHE STRING
    "Home page of the program (AppStream metadata, Debian package); screenshots/ below it holds docs/screenshots")
# It goes into XML and troff as it is, hence no &, <, >, " or backslash.
if(NOT LUNZHOU_HOMEPAGE MATCHES "^https?://[^/ &<>\"\\]+(/[^ &<>\"\\]*)?$")
    message(FATAL_ERROR "LUNZHOU_HOMEPAGE must be an http or https address without spaces, "
                        "&, <, >, \" or backslashes: ${LUNZHOU_HOMEPAGE}")
endif()
string(REGEX REPLACE "/+$" "" LUNZHOU_SCREENSHOTS_URL "${LUNZHOU_HOMEPAGE}")
string(APPEND LUNZHOU_SCREENSHOTS_URL /screenshots/)

# A file made from its template (configure_file's options follow: @ONLY, or COPYONLY for a file
# taken as it is), and its copy compressed as Debian wants (gzip -9n: no name and no time in the
# header, so the same sources give the same bytes).
function(lz_configure_gzipped template output)
    configure_file(${template} ${output} ${ARGN})
    execute_process(COMMAND gzip -9nkf ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(data ${PROJECT_BINARY_DIR}/data)
configure_file(data/org.lunzhou.Lunzhou.metainfo.xml.in ${data}/org.lunzhou.Lunzhou.metainfo.xml
               @ONLY)
lz_configure_gzipped(data/lunzhou.1.in ${data}/lunzhou.1 @ONLY)
lz_configure_gzipped(data/lunzhou.zh_CN.1.in ${data}/zh_CN/lunzhou.1 @ONLY)
lz_configure_gzipped(data/changelog.Debian.in ${data}/changelog.Debian @ONLY)
# The guide is far above the 4 kB from which Debian compresses a document; --export-course
# writes it as it is into the folder a teacher fills.
lz_configure_gzipped(assets/guide/课程文件说明.md ${data}/课程文件说明.md COPYONLY)

install(TARGETS lunzhou RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/org.lunzhou.Lunzhou.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/org.lunzhou.Lunzhou.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES assets/src/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME org.lunzhou.Lunzhou.svg)
install(DIRECTORY assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${data}/lunzhou.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data}/zh_CN/lunzhou.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES data/copyright ${data}/changelog.Debian.gz ${data}/课程文件说明.md.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/lunzhou.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME lunzhou)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lunzhou)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's own revision of the program's version (3.7-1): its changelog is
# changelog.Debian, and data/changelog.Debian.in must start with this version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "${LUNZHOU_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUNZHOU_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill program for the automobile-construction course (轮轴书院)")
set(CPACK_PACKAGE_DESCRIPTION [[
Lunzhou Academy (轮轴书院) drills the students of a vocational
automobile-construction course taught in Chinese. Fourteen lessons in two
volumes (8 + 6) ask fill-in, true-or-false and picture questions; a right
answer moves on to the next question, and finishing a lesson unlocks the
next one.

With both volumes finished, a random bank of 51 questions opens, with
coins, help cards and a shop. Progress is kept in five small text files in
the user's data folder; those of the earlier Windows version can be copied
there unchanged. At start the program checks an update page for a newer
version.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei, qt6-translations-l10n")
# qt6-wayland: the window on a Wayland desktop without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6 | ibus, xdg-utils, qt6-wayland")
# The program in the package is stripped as Debian strips its own. (CPack's -dbgsym package
# of CMake 3.25 lists its files in md5sums by their build paths and has no copyright, which
# lintian rejects, so the debug information stays in the build folder's program.)
set(CPACK_LUNZHOU_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackage.cmake)
include(CPack)
