# The File menu's windows: the Open and Save-as windows and their lists.
target_sources(varnok_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lists.h
  ${CMAKE_CURRENT_LIST_DIR}/lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/openform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saveform.cpp
)
