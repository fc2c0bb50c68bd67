// A post effect the engine makes at start; the engine provides it, this file names it.
