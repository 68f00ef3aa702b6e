# Helpers of single tests, built beside them.

# The process that the interrupted-save test kills while it writes.
add_executable(interrupted_save_writer ${CMAKE_CURRENT_LIST_DIR}/interrupted_save_writer.cpp)
target_link_libraries(interrupted_save_writer PRIVATE varnok_core varnok_warnings)
if(TARGET tst_interrupted_save)
  add_dependencies(tst_interrupted_save interrupted_save_writer)
  target_compile_definitions(tst_interrupted_save PRIVATE
    VARNOK_SAVE_WRITER="$<TARGET_FILE:interrupted_save_writer>")
endif()
