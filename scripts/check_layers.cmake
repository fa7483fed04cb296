# Checks that the layers depend on each other one way only:
#   host > metafile > core > fonts > codecs > platform
# and within platform
#   jpeg > gdi > fonts > text > base,  gdi > io > base
# (fonts and codecs stand side by side under core; fonts may use codecs).
# A layer's sources may include only its own headers and those of the
# layers below it, and its CMakeLists.txt may link only the libraries of the
# layers below it.
#
#   cmake -DROOT=<source folder> -P scripts/check_layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: set ROOT to the source folder")
endif()

set(layers platform/base platform/io platform/text platform/fonts platform/gdi platform/jpeg codecs fonts core metafile host)
set(platform_layers platform/base platform/io platform/text platform/fonts platform/gdi platform/jpeg)

# What each layer may use besides itself.
set(below_platform/base "")
set(below_platform/io platform/base)
set(below_platform/text platform/base)
set(below_platform/fonts platform/text platform/base)
set(below_platform/gdi platform/fonts platform/io platform/text platform/base)
set(below_platform/jpeg platform/gdi platform/fonts platform/io platform/text platform/base)
set(below_codecs ${platform_layers})
set(below_fonts codecs ${platform_layers})
set(below_core fonts codecs ${platform_layers})
set(below_metafile core fonts codecs ${platform_layers})
# The host also includes the library's public interface, include/kelvo.h.
set(below_host include metafile core fonts codecs ${platform_layers})

# The layer of each library target.
set(library_platform/base kelvo_platform_base)
set(library_platform/io kelvo_platform_io)
set(library_platform/text kelvo_platform_text)
set(library_platform/fonts kelvo_platform_fonts)
set(library_platform/gdi kelvo_platform_gdi)
set(library_platform/jpeg kelvo_platform_jpeg)
set(library_codecs kelvo_codecs)
set(library_fonts kelvo_fonts)
set(library_core kelvo_core)
set(library_metafile kelvo_metafile)
set(library_host kelvo_host)
foreach(layer IN LISTS layers)
  set(layer_of_${library_${layer}} ${layer})
endforeach()

set(faults 0)
macro(fault text)
  message(SEND_ERROR "${text}")
  math(EXPR faults "${faults} + 1")
endmacro()

# The layer a quoted include names: its first folder, or its first two
# under platform/; empty when it names no folder.
function(included_layer path out)
  string(REGEX MATCH "^[^/]+/" first "${path}")
  if(first STREQUAL "platform/")
    string(REGEX MATCH "^platform/[^/]+/" first "${path}")
  endif()
  string(REGEX REPLACE "/$" "" first "${first}")
  set(${out} "${first}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  set(allowed ${layer} ${below_${layer}})
  string(REPLACE ";" ", " shown "${allowed}")

  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.c")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
      included_layer("${path}" target)
      if(target STREQUAL "")
        fault("${name}: \"${path}\" is included without its folder")
      elseif(NOT target IN_LIST allowed)
        fault("${name}: includes \"${path}\"; ${layer} may use only ${shown}")
      endif()
    endforeach()
  endforeach()

  set(lists "${ROOT}/${layer}/CMakeLists.txt")
  if(EXISTS "${lists}")
    file(STRINGS "${lists}" lines)
    set(text "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*$" "" line "${line}")
      string(APPEND text " ${line}")
    endforeach()
    string(REGEX MATCHALL "target_link_libraries[ \t]*\\([^)]*\\)" calls "${text}")
    set(allowed_libraries "")
    foreach(below IN LISTS allowed)
      if(DEFINED library_${below})
        list(APPEND allowed_libraries ${library_${below}})
      endif()
    endforeach()
    foreach(call IN LISTS calls)
      string(REGEX REPLACE "^target_link_libraries[ \t]*\\([ \t]*([^ \t)]+).*$" "\\1" target "${call}")
      string(REGEX REPLACE "^target_link_libraries[ \t]*\\([ \t]*[^ \t)]+" "" linked "${call}")
      string(REGEX MATCHALL "kelvo_[A-Za-z0-9_]+" libraries "${linked}")
      foreach(library IN LISTS libraries)
        if(NOT DEFINED layer_of_${library})
          fault("${layer}/CMakeLists.txt: ${target} links ${library}, which is no layer's library")
        elseif(NOT library IN_LIST allowed_libraries)
          fault("${layer}/CMakeLists.txt: ${target} links ${library} of ${layer_of_${library}}; "
                "${layer} may use only ${shown}")
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} dependency fault(s)")
endif()
message(STATUS "check_layers: every layer uses only the layers below it")
