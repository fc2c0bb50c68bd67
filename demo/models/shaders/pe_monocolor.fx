// The mono-colour post effect: the engine provides the effect itself; this
// file names it for the game.
