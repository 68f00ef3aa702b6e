target_sources(varnok_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/print.h
  ${CMAKE_CURRENT_LIST_DIR}/print.cpp
)
