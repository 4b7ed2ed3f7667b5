# Under a source folder whose path holds a character Ninja splits a dependency file's paths at (a
# quote, an ampersand, ...), each compile goes through scripts/compile-relative, which writes those
# paths relative to the build folder; otherwise every make there rebuilt everything.
if(CMAKE_GENERATOR MATCHES "Ninja" AND CMAKE_SOURCE_DIR MATCHES "['\"&;|<>?*^`\t]")
  foreach(lang C CXX)
    list(PREPEND CMAKE_${lang}_COMPILER_LAUNCHER bash "${CMAKE_CURRENT_LIST_DIR}/compile-relative" "${CMAKE_SOURCE_DIR}")
  endforeach()
endif()
