# The Qt window "nomira": the form as an object library (shared by the program and the
# window tests, so the embedded help pages and icon come along) and the program itself.
include(GNUInstallDirs)

qt_add_resources(NOMIRA_WINDOW_RESOURCES ${PROJECT_SOURCE_DIR}/resources/nomira.qrc)

add_library(nomira_window OBJECT Main.cpp Main.h ${NOMIRA_WINDOW_RESOURCES})
set_target_properties(nomira_window PROPERTIES AUTOMOC ON)
target_link_libraries(nomira_window PUBLIC nomira_console Qt6::Widgets)

add_executable(nomira main_window.cpp)
target_link_libraries(nomira PRIVATE nomira_window)

# Start-up and command-rate figures of the window (bench/window-start.sh runs the first).
if(NOMIRA_BENCH AND EXISTS ${PROJECT_SOURCE_DIR}/bench/window/window_rate.cpp)
  add_executable(nomira_window_rate ${PROJECT_SOURCE_DIR}/bench/window/window_rate.cpp)
  target_link_libraries(nomira_window_rate PRIVATE nomira_window)
endif()
