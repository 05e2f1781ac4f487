# Builds the Debian package from the built tree and checks what it holds and what it depends on:
#   cmake -DCPACK=<cpack> -DBINARY_DIR=<build> -DOUT_DIR=<dir> -DPACKAGING_DIR=<packaging sources> -P ...
file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT_DIR}" --config "${BINARY_DIR}/CPackConfig.cmake"
                WORKING_DIRECTORY "${BINARY_DIR}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs "${OUT_DIR}/cosale_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one cosale_*.deb in ${OUT_DIR}, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --contents "${debs}" RESULT_VARIABLE rc OUTPUT_VARIABLE contents)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed")
endif()
set(expected ./usr/bin/cosale ./usr/bin/cosale-xls ./usr/share/applications/cn.orvel.cosale.desktop
    ./usr/share/metainfo/cn.orvel.cosale.metainfo.xml ./usr/share/man/man1/cosale.1.gz
    ./usr/share/man/man1/cosale-xls.1.gz ./usr/share/doc/cosale/copyright ./usr/share/doc/cosale/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/cn.orvel.cosale.png)
endforeach()
set(missing "")
foreach(path ${expected})
  string(REPLACE "." "\\." pattern "${path}")
  if(NOT contents MATCHES " ${pattern}\n")
    list(APPEND missing "${path}")
  endif()
endforeach()
# Nothing of the tests or benchmarks goes along.
if(contents MATCHES "test_|bench_|cosale_icons")
  list(APPEND missing "(no test, benchmark or build tool expected)")
endif()

execute_process(COMMAND dpkg-deb --field "${debs}" Depends OUTPUT_VARIABLE depends)
foreach(dep libqt6widgets6 libqt6sql6 libqt6printsupport6 libqt6sql6-sqlite qt6-qpa-plugins libsqlite3-0
            libxlsxwriter libfreexl libzip fonts-arphic-uming fonts-wqy-zenhei)
  if(NOT depends MATCHES "(^|[ ,])${dep}")
    list(APPEND missing "Depends: ${dep}")
  endif()
endforeach()

# The desktop entry and the metainfo as a software centre reads them.
execute_process(COMMAND desktop-file-validate "${PACKAGING_DIR}/cn.orvel.cosale.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR out MATCHES "error")
  list(APPEND missing "a valid desktop entry: ${out}${err}")
endif()
execute_process(COMMAND appstreamcli validate --no-net "${PACKAGING_DIR}/cn.orvel.cosale.metainfo.xml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  list(APPEND missing "valid metainfo: ${out}${err}")
endif()

# Debian's own checks of a package, where lintian is installed: any error fails; the rest is shown.
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --fail-on error --display-info "${debs}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(APPEND missing "no lintian error:\n${out}${err}")
  elseif(out)
    message(STATUS "lintian:\n${out}")
  endif()
else()
  message(STATUS "lintian is not installed: the package's Debian checks are skipped")
endif()

if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "The package ${debs} lacks:\n  ${text}\nContents:\n${contents}\nDepends: ${depends}")
endif()
message(STATUS "${debs}: ${count} package, Depends: ${depends}")
