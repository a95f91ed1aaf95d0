# Build settings: values the game is built with that are not code. Each can be overridden on the
# cmake command line (-DNAME=value). They reach the code through the generated header
# "build_settings.h" (never through compiler flags, so secrets stay out of build logs).

set(ZIGZAG_APP_NAME "zigzag" CACHE STRING "Name of the per-user data folder")

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
