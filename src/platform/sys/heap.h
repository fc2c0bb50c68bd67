// The heap's policy for large blocks. The program frees and takes back large
// blocks all the time (a frame's draws in the software renderer, a model's
// vertex arrays when it loads); glibc's default maps each block from 128 KiB
// up apart and returns the heap's top on every such free, so each new block
// costs one page fault per page. Keeping freed memory lets the next block
// reuse pages already faulted in. Blocks of a mebibyte and more (a texture's
// pixels, a picture decoded whole) come and go with scenes, a few hundred in
// a whole play of the card game: kept in the heap they left holes that stayed
// resident after the scene that freed them (about 20 MiB), so they are mapped
// apart and given back as they are freed.
#pragma once

#include <cstddef>

// The heap serves blocks below 1 MiB itself and keeps up to 256 MiB freed.
// Called once the program starts its device (and by benchmarks that measure
// what the program does).
void GxSysKeepFreedMemory();
// Hands freed memory back to the system when more than `keptBytes` is held.
void GxSysReleaseFreedMemory(size_t keptBytes);
