// The bicubic resampling of the full-screen picture: the engine provides
// the effect itself; this file names it for the game.
