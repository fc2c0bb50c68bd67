// The pictures the novel module carries inside the program (the files of
// src/novel/signature, embedded at build time).
#pragma once

#include <string_view>

// The bytes of the embedded file of that name (without its extension); empty
// for a name that is not embedded.
std::string_view VynEmbeddedImage(std::string_view name);
