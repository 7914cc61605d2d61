# tamberlo_serverlib: the application server without its program entry: the Firebird
# layer (db/), the schema scripts (schema/), sessions, providers and methods.
file(GLOB serverlib_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/db/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/db/*.h)
tamberlo_library(tamberlo_serverlib SOURCES ${serverlib_sources}
  LIBS Qt6::Core Qt6::Network ${FBCLIENT_LIB} tamberlo_remote tamberlo_dataset tamberlo_serverfiles)
qt_add_resources(tamberlo_serverlib "schema" PREFIX "/schema" BASE schema
  FILES schema/library.sql schema/users.sql)
