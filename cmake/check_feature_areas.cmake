# The build refuses screens that reach into another area: a file under
# features/<area>/ may include its own area's headers, the parts the areas
# share (features/common) and the two libraries without widgets beneath them
# (the bill rules and the report documents), which include only themselves.
# features/pages puts the areas together and may include any of them.
# Run as: cmake -DROOT=<src folder> -DSTAMP=<file touched when all is well> -P this
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/features/*.h ${ROOT}/features/*.cpp)
set(found "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^features/[^/]+/" area "${file}")
  if(area STREQUAL "features/pages/")
    continue()
  elseif(file MATCHES "^features/bill/rules/")
    set(allowed "features/bill/rules/")
  elseif(area STREQUAL "features/reports/")
    set(allowed "features/reports/")
  else()
    set(allowed "${area}" "features/common/" "features/bill/rules/" "features/reports/")
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"features/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    set(ok FALSE)
    foreach(prefix IN LISTS allowed)
      string(FIND "${header}" "${prefix}" at)
      if(at EQUAL 0)
        set(ok TRUE)
      endif()
    endforeach()
    if(NOT ok)
      string(APPEND found "\n  ${file}: ${header}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Screens that include another area's headers (move what both need to "
                      "features/common, or open the other area through its route):${found}")
endif()
file(TOUCH ${STAMP})
