# The bridge's tests against a real JVM (included from tests/CMakeLists.txt): the Java test
# program, the Java desktop host's self-played run against the desktop program's, and the
# library's exported symbols. The C++ tests of the JNI-free parts are test_jni.
if(TARGET test_jni)
  target_link_libraries(test_jni PRIVATE glimzo_jni_core)
endif()
if(NOT GLIMZO_HAVE_JNI)
  message(STATUS "Glimzo: the JVM tests of the bridge are skipped (no JDK)")
  return()
endif()

add_test(NAME jni_library_exports_only_jni_functions
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:glimzo_jni>
    -DEXPECTED=${CMAKE_CURRENT_SOURCE_DIR}/jni/exported-symbols.txt
    -P ${CMAKE_CURRENT_SOURCE_DIR}/jni/CheckExports.cmake)

# A cross build's library is for another processor than this machine's JVM.
if(NOT GLIMZO_HAVE_JAVA OR CMAKE_CROSSCOMPILING)
  message(STATUS "Glimzo: the JVM tests of the bridge are skipped (no JDK, or a cross build)")
  return()
endif()

set(jni_test_classes ${CMAKE_CURRENT_BINARY_DIR}/jni-test-classes)
file(GLOB_RECURSE jni_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/jni/java/*.java)
add_custom_command(OUTPUT ${jni_test_classes}.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${jni_test_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror --release 11
          -cp ${GLIMZO_JAVA_CLASSES} -d ${jni_test_classes} ${jni_test_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${jni_test_classes}.stamp
  DEPENDS ${jni_test_sources} glimzo_host_java
  COMMENT "Compiling the Java bridge test"
  VERBATIM)
add_custom_target(glimzo_jni_java_tests ALL DEPENDS ${jni_test_classes}.stamp)
add_dependencies(glimzo_jni_java_tests glimzo_host_java glimzo_jni)

# A sanitizer build's library needs the sanitizer runtimes loaded before the JVM; the JVM
# uses SIGSEGV itself and keeps memory the leak checker would report.
set(jni_test_env "")
if(GLIMZO_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE ubsan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(jni_test_env "LD_PRELOAD=${asan}:${ubsan}"
    "ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:use_sigaltstack=0")
endif()

add_test(NAME jni_bridge_from_java
  COMMAND ${CMAKE_COMMAND} -E env ${jni_test_env}
    ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp ${GLIMZO_JAVA_CLASSES}:${jni_test_classes}
    -Djava.library.path=$<TARGET_FILE_DIR:glimzo_jni>
    com.halden.glimzo.test.BridgeTest ${CMAKE_CURRENT_BINARY_DIR}/jni-bridge-data)
set_tests_properties(jni_bridge_from_java PROPERTIES FIXTURES_REQUIRED jni_bridge_data)
add_test(NAME jni_bridge_data_fresh
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/jni-bridge-data)
set_tests_properties(jni_bridge_data_fresh PROPERTIES FIXTURES_SETUP jni_bridge_data)

add_test(NAME jni_java_host_plays_like_the_desktop_program
  COMMAND ${CMAKE_COMMAND} -E env ${jni_test_env}
    ${CMAKE_COMMAND} -DGLIMZO=$<TARGET_FILE:glimzo> -DJAVA=${Java_JAVA_EXECUTABLE}
    -DCLASSES=${GLIMZO_JAVA_CLASSES} -DLIBDIR=$<TARGET_FILE_DIR:glimzo_jni>
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/jni-autoplay
    -P ${CMAKE_CURRENT_SOURCE_DIR}/jni/CompareAnalytics.cmake)
