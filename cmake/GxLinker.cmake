# The linker each build links with, and the options of the shipped player's link.
# Included by the top CMakeLists.txt and by the configure test in tests/cmake/linker.
#
# Sets GX_LINKER_MOLD (a plain variable, decided anew at every configure) and
# GX_SHIPPED_LINK_OPTIONS, and adds the link options of every program.

# The programs are position independent; their thousands of relative
# relocations (vtables, string tables) packed into a few kilobytes keep the
# start from reading and holding most of a megabyte of relocation records.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" GX_LINKER_PACKS_RELOCS)

# The sanitizer build links its twenty-odd programs with mold where it is
# installed (tools/setup.sh installs it where the system offers it): a test
# program's link took 10-17 s with the system linker and 2-3 s with mold side by
# side on two busy cores, and the last links of the build run one after another.
# The shipped player is never linked by it: the optimised build keeps the system
# linker, and so does the sanitizer build's start-ordered player, which checks
# that link (src/app/CMakeLists.txt); mold rejects the start-order linker script.
# mold does not mark packed relocations with the version the C library asks for
# before it loads them, so the programs it links keep theirs unpacked.
#
# Whether mold is there is cached (GX_HAVE_MOLD); whether this build uses it is
# not, so a folder configured once with the sanitizers and again as an
# optimised build links the latter with the system linker.
unset(GX_LINKER_MOLD CACHE)  # the cached answer of folders configured before
set(GX_LINKER_MOLD OFF)
if(GX_SANITIZE AND NOT GX_BUILD_FUZZ)
  check_linker_flag(CXX "-fuse-ld=mold" GX_HAVE_MOLD)
  if(GX_HAVE_MOLD)
    set(GX_LINKER_MOLD ON)
  endif()
endif()

# What the shipped player links with: the system linker, relocations packed.
set(GX_SHIPPED_LINK_OPTIONS "")
if(GX_LINKER_PACKS_RELOCS)
  list(APPEND GX_SHIPPED_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
endif()
if(GX_LINKER_MOLD)
  add_link_options(-fuse-ld=mold)
  list(PREPEND GX_SHIPPED_LINK_OPTIONS -fuse-ld=bfd)
else()
  add_link_options(${GX_SHIPPED_LINK_OPTIONS})
endif()
