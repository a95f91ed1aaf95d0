# Build settings: values the game is built with that are not code. Each can be overridden on the
# cmake command line (-DNAME=value). They reach the code through the generated header
# "build_settings.h" (never through compiler flags, so secrets stay out of build logs).

set(ZIGZAG_APP_NAME "zigzag" CACHE STRING "Name of the per-user data folder")

# The keys of the stored progress (SPrefs: DES key and IV; SecurePrefs: the AES key text). A build
# that changes them can no longer read what earlier builds stored. They are secrets: the checks
# below never print them.
set(ZIGZAG_DES_KEY_HEX "70A26E160E7A25F7" CACHE STRING "DES key of the stored progress (16 hex digits)")
set(ZIGZAG_DES_IV_HEX "5F906D87ACD70303" CACHE STRING "DES IV of the stored progress (16 hex digits)")
set(ZIGZAG_AES_KEY "Q63VulfB8MKwN5ic1q80PSy2C42WjLLz" CACHE STRING "AES key text (32 letters and digits)")

foreach(setting ZIGZAG_DES_KEY_HEX ZIGZAG_DES_IV_HEX)
  if(NOT "${${setting}}" MATCHES "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
    message(FATAL_ERROR "${setting} must be exactly 16 hexadecimal digits (8 bytes).")
  endif()
endforeach()
if(NOT "${ZIGZAG_AES_KEY}" MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "ZIGZAG_AES_KEY must be 32 ASCII letters and digits.")
endif()
string(LENGTH "${ZIGZAG_AES_KEY}" zz_aes_key_length)
if(NOT zz_aes_key_length EQUAL 32)
  message(FATAL_ERROR "ZIGZAG_AES_KEY must be 32 ASCII letters and digits.")
endif()

# DES ignores the low (parity) bit of each key byte, so keys are compared with those bits cleared.
# The four weak and twelve semi-weak keys: with any of them, enciphering twice (or with the key's
# pair) gives the plain text back, and Nettle refuses them.
function(zz_des_key_core hex out)
  string(TOUPPER "${hex}" hex)
  set(core "")
  foreach(i RANGE 0 14 2)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    math(EXPR byte "0x${byte} & 254" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND core "${byte}")
  endforeach()
  set(${out} "${core}" PARENT_SCOPE)
endfunction()
set(zz_des_weak_keys
  0101010101010101 FEFEFEFEFEFEFEFE E0E0E0E0F1F1F1F1 1F1F1F1F0E0E0E0E
  011F011F010E010E 1F011F010E010E01 01E001E001F101F1 E001E001F101F101
  01FE01FE01FE01FE FE01FE01FE01FE01 1FE01FE00EF10EF1 E01FE01FF10EF10E
  1FFE1FFE0EFE0EFE FE1FFE1FFE0EFE0E E0FEE0FEF1FEF1FE FEE0FEE0FEF1FEF1)
zz_des_key_core("${ZIGZAG_DES_KEY_HEX}" zz_des_key_core_value)
foreach(weak IN LISTS zz_des_weak_keys)
  zz_des_key_core("${weak}" zz_weak_core)
  if(zz_des_key_core_value STREQUAL zz_weak_core)
    message(FATAL_ERROR "ZIGZAG_DES_KEY_HEX is a weak or semi-weak DES key; choose another.")
  endif()
endforeach()

# "70A2..." -> "0x70, 0xA2, ..." for the generated header.
string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1, " ZIGZAG_DES_KEY_BYTES "${ZIGZAG_DES_KEY_HEX}")
string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1, " ZIGZAG_DES_IV_BYTES "${ZIGZAG_DES_IV_HEX}")

# Remote configuration: the address of the settings document (https; empty: built-in defaults
# only). The environment variable ZIGZAG_REMOTE_CONFIG_URL overrides it at run time.
set(ZIGZAG_REMOTE_CONFIG_URL "" CACHE STRING "Address of the remote settings document")
# Trusted time: the default NTP host lists, space-separated ("name" or "name:port").
set(ZIGZAG_NTP_SERVERS_A "0.pool.ntp.org 1.pool.ntp.org 2.pool.ntp.org 3.pool.ntp.org pool.ntp.org time.google.com"
    CACHE STRING "NTP hosts asked for the trusted time, in order")
set(ZIGZAG_NTP_SERVERS_I "time.apple.com time1.apple.com time2.apple.com time3.apple.com"
    CACHE STRING "NTP hosts of the other mobile platform's list")

# Platform services. The title of the game's notifications; the web host of the privacy policy
# and the terms of use (scheme and host, no path: the pages' paths are fixed); the game's page in
# the app store; the game-services identifier of the "HIGH_LEVEL" board; the ad network's account
# key and rewarded ad unit. Only http(s) addresses are accepted, so the game never hands the
# system anything else to open.
set(ZIGZAG_DISPLAY_NAME "Zigzag" CACHE STRING "The game's name as players see it")
set(ZIGZAG_WEB_PAGES_HOST "https://zigzag.example.com" CACHE STRING "Web host of the privacy policy and terms")
set(ZIGZAG_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=com.example.zigzag"
    CACHE STRING "The game's page in the app store")
set(ZIGZAG_LEADERBOARD_HIGH_LEVEL_ID "CgkIzzHighLevel001" CACHE STRING "Game-services id of the HIGH_LEVEL board (18 letters and digits)")
set(ZIGZAG_AD_SDK_KEY "J1pdBTzmk-6oUwvxesUfuVkPHusFtNY8hx2I70j6lnisrMsnLiH3-alrnMXooOrgcR53ZnLE0FezKkA-rQUun7"
    CACHE STRING "Ad network account key (86 letters, digits, - and _)")
set(ZIGZAG_REWARDED_AD_UNIT "bd07293314be2666" CACHE STRING "Rewarded ad unit (16 lower-case hex digits)")
set(ZIGZAG_ANALYTICS_API_KEY "5b2e9c41-7d08-4f6a-b3c5-91e04d7a28f6"
    CACHE STRING "Analytics API key (8-4-4-4-12 lower-case hex digits)")

if(NOT "${ZIGZAG_DISPLAY_NAME}" MATCHES "^[A-Za-z0-9 .!'-]+$")
  message(FATAL_ERROR "ZIGZAG_DISPLAY_NAME must be letters, digits, spaces and . ! ' -")
endif()
if(NOT "${ZIGZAG_WEB_PAGES_HOST}" MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "ZIGZAG_WEB_PAGES_HOST must be http(s)://host[:port] with no path.")
endif()
if(NOT "${ZIGZAG_STORE_PAGE_URL}" MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?([/?#][!#-~]*)?$"
   OR "${ZIGZAG_STORE_PAGE_URL}" MATCHES "[\\]")
  message(FATAL_ERROR "ZIGZAG_STORE_PAGE_URL must be an http(s) address without spaces or quotes.")
endif()
if(NOT "${ZIGZAG_LEADERBOARD_HIGH_LEVEL_ID}" MATCHES "^[A-Za-z0-9]+$")
  message(FATAL_ERROR "ZIGZAG_LEADERBOARD_HIGH_LEVEL_ID must be letters and digits.")
endif()
if(NOT "${ZIGZAG_AD_SDK_KEY}" MATCHES "^[A-Za-z0-9_-]+$")
  message(FATAL_ERROR "ZIGZAG_AD_SDK_KEY must be letters, digits, - and _.")
endif()
if(NOT "${ZIGZAG_REWARDED_AD_UNIT}" MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "ZIGZAG_REWARDED_AD_UNIT must be lower-case hexadecimal digits.")
endif()
string(LENGTH "${ZIGZAG_ANALYTICS_API_KEY}" zz_analytics_key_length)
if(NOT "${ZIGZAG_ANALYTICS_API_KEY}" MATCHES "^[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-[0-9a-f]+$"
   OR NOT zz_analytics_key_length EQUAL 36)
  message(FATAL_ERROR "ZIGZAG_ANALYTICS_API_KEY must be 8-4-4-4-12 lower-case hexadecimal digits.")
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)

# The day of the build (UTC midnight, seconds since 1970; SOURCE_DATE_EPOCH when set): a trusted
# clock never reads earlier than the build it runs in.
string(TIMESTAMP zz_build_seconds "%s" UTC)
math(EXPR ZIGZAG_BUILD_DAY_UNIX "${zz_build_seconds} / 86400 * 86400")
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_date.h.in
               ${CMAKE_BINARY_DIR}/generated/build_date.h @ONLY)
