# Interoperability with another dBase engine: Perl's XBase modules (libdbd-xbase-perl) read
# what orqdb writes and write what orqdb reads. Each script is a TAP test run by prove.
foreach(script our_tables xbase_tables damaged_tables shipped_tables)
  add_test(NAME interop.${script}
           COMMAND prove --norc --failures ${CMAKE_CURRENT_LIST_DIR}/interop/${script}.t :: $<TARGET_FILE:orqdb>)
  set_tests_properties(interop.${script} PROPERTIES LABELS interop
                       ENVIRONMENT ORQ_REFERENCIAS=${PROJECT_BINARY_DIR}/data/referencias)
endforeach()
