# Build settings: values the game is built with that are not code. Each can be overridden on the
# cmake command line (-DNAME=value). They reach the code through the generated header
# "build_settings.h" (never through compiler flags, so secrets stay out of build logs).

set(ZIGZAG_APP_NAME "zigzag" CACHE STRING "Name of the per-user data folder")

# Remote configuration: the address of the settings document (https; empty: built-in defaults
# only). The environment variable ZIGZAG_REMOTE_CONFIG_URL overrides it at run time.
set(ZIGZAG_REMOTE_CONFIG_URL "" CACHE STRING "Address of the remote settings document")
# Trusted time: the default NTP host lists, space-separated ("name" or "name:port").
set(ZIGZAG_NTP_SERVERS_A "0.pool.ntp.org 1.pool.ntp.org 2.pool.ntp.org 3.pool.ntp.org pool.ntp.org time.google.com"
    CACHE STRING "NTP hosts asked for the trusted time, in order")
set(ZIGZAG_NTP_SERVERS_I "time.apple.com time1.apple.com time2.apple.com time3.apple.com"
    CACHE STRING "NTP hosts of the other mobile platform's list")

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
