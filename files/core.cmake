# The data-file format: plain C++ in the core library.
target_sources(varnok_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/datafile.h
  ${CMAKE_CURRENT_LIST_DIR}/datafile.cpp
)
