# The editor's own sources, every one but the program's main: the one list
# that the program's build and the fuzz build (tests/fuzz) both take.
file(GLOB_RECURSE QX_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/engine/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console/*.cpp)
list(REMOVE_ITEM QX_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/loop/main.cpp)
