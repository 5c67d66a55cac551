# The peers and the start-up probe of bench/window-bench.sh: a bare Qt main window, the
# same with one line of text, a bare 1 ms precise timer, and a launcher that times a program until its window is mapped.
# (nomira_window_rate, which needs the window's object library, is built beside it.)
add_executable(nomira_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(nomira_bare_window PRIVATE Qt6::Widgets)

add_executable(nomira_text_window ${CMAKE_CURRENT_LIST_DIR}/text_window.cpp)
target_link_libraries(nomira_text_window PRIVATE Qt6::Widgets)

add_executable(nomira_bare_timer ${CMAKE_CURRENT_LIST_DIR}/bare_timer.cpp)
target_link_libraries(nomira_bare_timer PRIVATE Qt6::Widgets)

find_package(X11 QUIET)
if(X11_FOUND)
  add_executable(nomira_window_start ${CMAKE_CURRENT_LIST_DIR}/window_start.cpp)
  target_include_directories(nomira_window_start PRIVATE ${X11_INCLUDE_DIR})
  target_link_libraries(nomira_window_start PRIVATE ${X11_LIBRARIES})
else()
  message(STATUS "Xlib not found: bench/window-bench.sh cannot time the window's start")
endif()
