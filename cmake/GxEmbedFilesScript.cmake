# Script half of gx_embed_files (see GxEmbedFiles.cmake): writes OUTPUT from
# the files in INPUTS. The bytes are written as numbers, so no text in a file
# can end a string literal early.
set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name ${input} NAME_WE)
  file(READ ${input} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kFile${index}[] = {\n    ${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(text "// Generated at build time from the embedded files; do not edit.
#include \"${INCLUDE}\"

#include <cstddef>

namespace {

${arrays}
struct Entry {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

const Entry kEntries[] = {
${entries}    {nullptr, nullptr, 0},
};

}  // namespace

std::string_view ${FUNCTION}(std::string_view name) {
    for (const Entry* e = kEntries; e->name; ++e) {
        if (name == e->name) return {reinterpret_cast<const char*>(e->bytes), e->size};
    }
    return {};
}
")
file(WRITE ${OUTPUT} "${text}")
