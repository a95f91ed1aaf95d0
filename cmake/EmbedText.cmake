# zz_embed_text(TARGET FILE SYMBOL): builds the bytes of FILE into TARGET as
#   namespace zz { extern const unsigned char SYMBOL[]; extern const unsigned long SYMBOLSize; }
# (NUL-terminated; the size leaves the NUL out), regenerated whenever FILE changes, so the game
# finds its content data from a clean build with nothing installed beside the binary.
function(zz_embed_text target file symbol)
  set(out ${CMAKE_BINARY_DIR}/generated/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedTextFile.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/EmbedTextFile.cmake
    COMMENT "Building ${file} into the game"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
