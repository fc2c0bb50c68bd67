// The lit, textured effect of models without a shader of their own: the engine
// provides the effect itself; this file names it for the game.
