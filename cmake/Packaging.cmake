# The Debian package: `cpack -G DEB` in a configured build folder (scripts/package.sh does it all) makes
# quorvel_<version>_<architecture>.deb of everything the install rules deliver, under /usr.

# The program shows its version as major.minor with two digits.revision with three (1.4.0 is 1.04.000);
# the catalogue entry uses that spelling so users see one version everywhere.
function(qv_zero_pad value width out)
    string(LENGTH "${value}" length)
    while(length LESS width)
        string(PREPEND value "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()
qv_zero_pad(${PROJECT_VERSION_MINOR} 2 qv_minor)
qv_zero_pad(${PROJECT_VERSION_PATCH} 3 qv_patch)
set(QV_DISPLAY_VERSION "${PROJECT_VERSION_MAJOR}.${qv_minor}.${qv_patch}")

# The date of this release, for the catalogue entry and the package's changelog (change both together).
set(QV_RELEASE_DATE "2026-12-16")
set(QV_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 12:00:00 +0000")

set(QV_MAINTAINER "Quorvel Software <support@quorvel.example>")
set(QV_HOMEPAGE "https://quorvel.example/" CACHE STRING "Where the program is published")
set(QV_SCREENSHOTS_URL "${QV_HOMEPAGE}docs/screenshots" CACHE STRING "Where docs/screenshots is published")
set(QV_APPSTREAM_ID "example.quorvel.Quorvel2008")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel Software")
# Debian compares 1.4.0 and 1.04.000 as equal, so the project's own version is the package's.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "South African payroll and income tax calculator, 2008 tax year")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel 2008 works out the income tax, fringe benefits and salary packages
of South African employees for the 2008 tax year (1 March 2007 to 29 February
2008): annual, monthly, weekly and daily tax with UIF and the skills levy,
salary packages from net to gross and gross to net, the car allowance, the
company car and company house benefits and a car comparison. Calculations are
previewed, printed or exported to PDF, ODT or HTML.
.
The command quorvel-calc runs the same calculators from a terminal or a
script, on JSON or CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Files are 0644 and folders 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QV_HOMEPAGE}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries come from dpkg-shlibdeps; Qt loads its SQLite driver as a plugin, which no linker
# dependency reveals, and without it no database opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")

include(CPack)
