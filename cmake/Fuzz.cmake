# ZIGZAG_FUZZ: the libFuzzer targets of fuzz/ (clang only). Every library is then built with
# coverage for the fuzzer and with AddressSanitizer and UndefinedBehaviorSanitizer, so a memory
# error, a leak or undefined behaviour ends the run as a finding. `make fuzz` configures it.
option(ZIGZAG_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
if(ZIGZAG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZIGZAG_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # clang 14 cannot emit the "function" check's data for coroutines ("Cannot represent a
  # difference across sections"); every other check of -fsanitize=undefined stays.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
