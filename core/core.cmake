# The client's core: shared routines, field names, data module.
file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
tamberlo_library(tamberlo_core SOURCES ${core_sources}
  LIBS Qt6::Widgets tamberlo_ini tamberlo_ui tamberlo_dataset tamberlo_remote)
