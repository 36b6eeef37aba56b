# Included for each production of the capture tests (`number`): no scene of the production allocates
# on the heap in more than a few frames after its first, nor in a later frame without naming what it
# made, and nothing is made at first use, by the log that the production's capture test keeps (production_test.sh and
# viewer_test.sh write production<number>.log in this folder).
# `allocation_check_options`, when set, are further options of check_allocations.py.
add_test(NAME capture.allocations${number}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_allocations.py ${allocation_check_options}
          ${CMAKE_CURRENT_BINARY_DIR}/production${number}.log)
set_tests_properties(capture.allocations${number} PROPERTIES LABELS "production" TIMEOUT 60
  FIXTURES_REQUIRED production${number}_log)

# Nothing of the production (shader program, glyphs, texture, frame buffer) is made at first use,
# its first frame included.
add_test(NAME capture.prepared${number}
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_prepared.py ${CMAKE_CURRENT_BINARY_DIR}/production${number}.log)
set_tests_properties(capture.prepared${number} PROPERTIES LABELS "production" TIMEOUT 60
  FIXTURES_REQUIRED production${number}_log)
