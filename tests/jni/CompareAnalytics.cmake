# The Java desktop host plays by itself through the bridge and writes the same analytics
# file as the desktop program for the same seed and clock.
# cmake -DGLIMZO=... -DJAVA=... -DCLASSES=... -DLIBDIR=... -DWORK=... -P CompareAnalytics.cmake
set(common --headless --autoplay --frames 20000 --seed 11 --clock 1798000000)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GLIMZO} ${common} --data-dir ${WORK}/desktop
  RESULT_VARIABLE desktop_rc OUTPUT_QUIET ERROR_FILE ${WORK}/desktop.log)
if(NOT desktop_rc EQUAL 0)
  message(FATAL_ERROR "the desktop program failed (${desktop_rc}); see ${WORK}/desktop.log")
endif()
execute_process(COMMAND ${JAVA} -cp ${CLASSES} -Djava.library.path=${LIBDIR} com.halden.glimzo.host.DesktopHost
  ${common} --data-dir ${WORK}/java
  RESULT_VARIABLE java_rc OUTPUT_QUIET ERROR_FILE ${WORK}/java.log)
if(NOT java_rc EQUAL 0)
  message(FATAL_ERROR "the Java desktop host failed (${java_rc}); see ${WORK}/java.log")
endif()
file(READ ${WORK}/desktop/analytics.jsonl desktop)
file(READ ${WORK}/java/analytics.jsonl java)
if(desktop STREQUAL "")
  message(FATAL_ERROR "the desktop program wrote no analytics")
endif()
if(NOT desktop STREQUAL java)
  message(FATAL_ERROR "the analytics differ:\n--- desktop\n${desktop}--- java\n${java}")
endif()
string(REGEX MATCHALL "\n" lines "${desktop}")
list(LENGTH lines n)
message(STATUS "the same ${n} analytics lines from both hosts")
