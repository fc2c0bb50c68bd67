# Embeds text files in a library at build time: a source file is generated
# that defines `std::string_view <function>(std::string_view name)`, which
# returns the text of <folder>/<name>.<ext> (empty for an unknown name). The
# function is declared in a header of the library's own sources.
#
#   gx_embed_files(gx_platform
#     FOLDER gpu/shaders EXT glsl FUNCTION GxGpuShaderSource
#     INCLUDE platform/gpu/gpu_shader_source.h)
set(GX_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GxEmbedFilesScript.cmake)

function(gx_embed_files target)
  cmake_parse_arguments(GX "" "FOLDER;EXT;FUNCTION;INCLUDE" "" ${ARGN})
  file(GLOB inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${GX_FOLDER}/*.${GX_EXT})
  string(MAKE_C_IDENTIFIER ${GX_FUNCTION} stem)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${stem}_embedded.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DINPUTS=${inputs}" "-DFUNCTION=${GX_FUNCTION}"
            "-DINCLUDE=${GX_INCLUDE}" -P ${GX_EMBED_SCRIPT}
    DEPENDS ${inputs} ${GX_EMBED_SCRIPT}
    COMMENT "Embedding ${GX_FOLDER}/*.${GX_EXT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
